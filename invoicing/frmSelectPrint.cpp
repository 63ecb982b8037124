/*
 * Turns a customer class and a layout number into a printed list. The class supplies two table
 * names and a title, the layout supplies the shape of the query, and cmdOK_Click joins them with
 * the globals SelectedYear and SelectedMonth, runs the SQL through a data control and shows one of
 * two reports over the rows. ReportTitle is a global that those reports read while they format, so
 * it is set before a report is shown. Form_Load selects the first class itself, so the table names
 * are filled from the start.
 */
#include "invoicing/frmSelectPrint.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "invoicing/frmRegularizariFacturare.h"
#include "invoicing/rapRegularizari.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/vberror.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor::invoicing
{

namespace
{

const QString kForm = QStringLiteral("frmSelectPrint");

// The regularisations and customers strings are table names that go into the SQL as they stand, so
// they have to match the database.
struct PrintClass {
    const char* caption;
    const char* regularisations;
    const char* customers;
    const char* title;
    // Layouts 0 to 3, or the tenants' list alone.
    bool tenants;
};
// Form_Load adds the captions in this order and cmbTip_Click uses the combo index to find the same
// row again.
const PrintClass kClasses[] = {
    {"Asociatii", "RegularizariAsoc", "NomAsoc", "ASOCIATII", false},
    {"Agenti", "RegularizariPriv", "NomPriv", "AGENTI", false},
    {"Locatari", "RegularizariLoca", "NomLoca", "LOCATARI", true},
};

// The position is at once the button id, the value of indexRaport and the layout number of
// RegularisationLayoutSql, so entries cannot be reordered here alone.
const char* const kLayouts[] = {"Regularizari pe sectoare", "Regularizari totale", "Regularizari PT",
                                "Regularizari CT", "Regularizari Locatari"};

} // namespace

frmSelectPrint::frmSelectPrint() : KalvorForm(6540, 4950)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Selectie Raport"));

    auto* lblTip = new QLabel(QStringLiteral("Liste pentru ..."), this);
    cmbTip = new ui::ComboBox(this);
    cmbTip->setObjectName(QStringLiteral("cmbTip"));
    cmbTip->SetColumns({QStringLiteral("Rapoarte")});

    auto* fraRapoarte = new QGroupBox(this);
    auto* grp = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        Option1[i] = new QRadioButton(QString::fromLatin1(kLayouts[i]), fraRapoarte);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        grp->addButton(Option1[i], i);
    }
    auto* options = new QGridLayout(fraRapoarte);
    options->addWidget(Option1[0], 0, 0);
    options->addWidget(Option1[1], 1, 0);
    options->addWidget(Option1[4], 2, 0);
    options->addWidget(Option1[2], 0, 1);
    options->addWidget(Option1[3], 1, 1);

    lblDisclaimer = new QLabel(
        QStringLiteral("Atentie: Selectati raportul pe care doriti sa il imprimati si apoi apasati butonul  [Imprimare]."),
        this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setStyleSheet(QStringLiteral("color: #9A3412"));

    cmdOK = new QPushButton(QStringLiteral("&Imprimare"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Revocare"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* all = new QVBoxLayout(this);
    all->addWidget(lblTip);
    all->addWidget(cmbTip);
    all->addWidget(fraRapoarte);
    all->addWidget(lblDisclaimer);
    all->addStretch(1);
    all->addLayout(buttons);

    // activated and idClicked fire on user action only. Code that sets the index or checks a
    // button has to call the handler itself, as Form_Load and cmbTip_Click do.
    connect(cmbTip, &QComboBox::activated, this, &frmSelectPrint::cmbTip_Click);
    connect(grp, &QButtonGroup::idClicked, this, &frmSelectPrint::Option1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectPrint::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmSelectPrint::Form_Load()
{
    ui::WaitCursor wait;
    try {
        for (const PrintClass& k : kClasses)
            cmbTip->AddItem(QString::fromLatin1(k.caption));
        cmbTip->setCurrentIndex(0);
        cmbTip_Click(0);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

void frmSelectPrint::cmbTip_Click(int index)
{
    if (index < 0 || index >= int(std::size(kClasses))) return;
    const PrintClass& k = kClasses[index];
    // An option is enabled when both sides agree: for tenants (true) that is i = 4 alone, for the
    // other classes (false) it is 0 to 3.
    for (int i = 0; i < 5; ++i)
        Option1[i]->setEnabled(k.tenants == (i == 4));
    const int chosen = k.tenants ? 4 : 0;
    Option1[chosen]->setChecked(true);
    // setChecked does not emit idClicked. Without this call indexRaport would keep the previous
    // class's layout, say 2 after a switch to tenants, whose only layout is 4.
    Option1_Click(chosen);
    m_regTable = QString::fromLatin1(k.regularisations);
    m_nomTable = QString::fromLatin1(k.customers);
    m_title = QString::fromLatin1(k.title);
    ReportTitle = m_title;
}

void frmSelectPrint::Option1_Click(int index) { indexRaport = std::int16_t(index); }

// With the register open its own control is returned, so the print's query replaces the record
// source that control had. Otherwise a snapshot control on the local database is made once, owned
// by the dialog and kept for later prints.
ui::DataControl* frmSelectPrint::dataRaport()
{
    if (frmRegularizariFacturare* reg = ui::ExistingForm<frmRegularizariFacturare>()) return reg->DataRaport;
    if (!m_ownData) {
        m_ownData = new ui::DataControl(this);
        m_ownData->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
        m_ownData->SetRecordsetType(ui::vbRSTypeSnapShot);
    }
    return m_ownData;
}

void frmSelectPrint::cmdOK_Click()
{
    ui::WaitCursor wait;
    LocalSql = RegularisationLayoutSql(indexRaport, m_regTable, m_nomTable, SelectedYear, SelectedMonth);
    // The SQL is empty for a layout outside 0 to 4, and then nothing is run or shown.
    if (LocalSql.isEmpty()) return;
    // The PT and CT lists carry their own title, whichever class they list.
    const QString classWord = m_title == u"AGENTI" ? QStringLiteral("AGENTI") : QStringLiteral("ASOCIATII");
    // Layout 2 for the agents gives "AGENTI - PUNCTE TERMICE", while layouts 0, 1 and 4 print the
    // plain class title. Starting from m_title each time keeps a suffix from carrying over to the
    // next print.
    ReportTitle = indexRaport == 2   ? classWord + QStringLiteral(" - PUNCTE TERMICE")
                  : indexRaport == 3 ? classWord + QStringLiteral(" - CENTRALE TERMICE")
                                     : m_title;
    ui::DataControl* data = dataRaport();
    data->SetRecordSource(LocalSql);
    try {
        data->Refresh();
        ui::LetEventsRun();
        // A month without rows ends here, with no report and no message.
        if (!data->HasCurrentRecord()) return;
        db::Recordset rs = data->Recordset();
        rs.MoveFirst();
        report::Report* r = nullptr;
        if (indexRaport == 4) {
            r = &RapRegularizari();
        } else {
            // This report is a shared instance whose sector header reads indexRaport as it
            // formats, so the layout is handed over on each print, before show().
            rapRegularizariPTCT& p = RapRegularizariPTCT();
            p.indexRaport = indexRaport;
            r = &p;
        }
        r->setRowSource(std::make_shared<report::RecordsetSource>(rs));
        ui::LetEventsRun();
        SetupReportToolbar(*r, 100);
        r->show();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("cmdOK_Click"), e.number(), e.description());
    }
}

} // namespace kalvor::invoicing
