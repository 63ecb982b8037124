/*
 * Lets the user pick a year and previews the requests registered in it. The year travels from the
 * list to m_year, either by the user's choice or by the default set in Form_Activate, and
 * cmdOK_Click builds the query from it. The rows are loaded into the DataRaport of the request
 * register, so that window must already be open for a preview to appear.
 */
#include "disconnections/frmSelectDebransari.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "disconnections/frmDebransari.h"
#include "disconnections/rapCereriDebransariAn.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/vberror.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor::disconnections
{

namespace
{

const QString kForm = QStringLiteral("frmSelectDebransari");
// Serves both as the first year in the list and as the base from which Form_Activate computes the
// current year's position; the two must agree.
constexpr int kFirstYear = 2013;

} // namespace

// The year goes into the statement unquoted, so it must be plain digits. cmdOK_Click passes
// m_year, which is made from an integer and is checked for being empty first.
QString RequestYearSql(const QString& year)
{
    return QStringLiteral("SELECT * FROM CereriDebransare WHERE YEAR(DataInreg)=") + year +
           QStringLiteral(" ORDER BY DataInreg");
}

QWidget* ShowSelectDebransari()
{
    frmSelectDebransari* f = ui::SharedForm<frmSelectDebransari>();
    f->Run();
    return f;
}

frmSelectDebransari::frmSelectDebransari() : KalvorForm(6540, 4950)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Selectie raport"));
    // Closing destroys the dialog, and the chosen year goes with it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QGroupBox(this);
    Option1 = new QRadioButton(QStringLiteral("Cereri intrat in anul"), frame);
    Option1->setObjectName(QStringLiteral("Option1"));
    cmbAnul = new ui::ComboBox(frame);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbAnul->setMinimumContentsLength(5); // a year whole, with room to spare
    auto* g = new QGridLayout(frame);
    g->addWidget(Option1, 0, 0);
    g->addWidget(cmbAnul, 0, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(1, 1);
    lblDisclaimer = new QLabel(
        QStringLiteral("Atentie: Selectati raportul pe care doriti sa il imprimati si apoi apasati butonul  [Imprimare]."),
        this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("&Imprimare"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Revocare"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(frame, 1);
    all->addWidget(lblDisclaimer);
    all->addLayout(buttons);

    // 0 is also the initial value, so printing works without a click on the option.
    connect(Option1, &QRadioButton::clicked, this, [this] { indexRaport = 0; });
    // The activated signal comes only from a choice by the user. A selection made in code does not
    // reach m_year this way, which is why Form_Activate sets it too.
    connect(cmbAnul, &QComboBox::activated, this,
            [this](int i) { m_year = QString::number(cmbAnul->ItemData(i).toInt()); });
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectDebransari::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmSelectDebransari::Form_Load()
{
    ui::WaitCursor wait;
    try {
        FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
        // Leaves the list without a selection, which Form_Activate takes as the sign to choose the
        // default year.
        cmbAnul->SetListIndex(-1);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

void frmSelectDebransari::Form_Activate()
{
    // Only an unset list gets the default, so returning to the dialog keeps the user's year. In
    // 2024 the index is 2024 - 2013 = 11, the twelfth entry; the limit holds it inside a shorter
    // list.
    if (cmbAnul->ListIndex() < 0 && cmbAnul->ListCount() > 0)
        cmbAnul->SetListIndex(std::min(Today().year() - kFirstYear, cmbAnul->ListCount() - 1));
    if (cmbAnul->ListIndex() >= 0) m_year = QString::number(cmbAnul->ItemData(cmbAnul->ListIndex()).toInt());
    ui::LetEventsRun();
}

void frmSelectDebransari::cmdOK_Click()
{
    ui::WaitCursor wait;
    frmDebransari* reg = ui::ExistingForm<frmDebransari>();
    // Ends without a message when the register is not open, no year is known or another report
    // index is set.
    if (!reg || m_year.isEmpty() || indexRaport != 0) return;
    ReportTitle = QStringLiteral("CERERI PRIMITE IN ANUL ") + m_year;
    ui::DataControl* data = reg->DataRaport;
    data->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    data->SetRecordsetType(ui::vbRSTypeSnapShot);
    // Replaces whatever DataRaport was set to before. Connection, type and source all have to be
    // in place before Refresh.
    data->SetRecordSource(RequestYearSql(m_year));
    if (!ui::Trap(kForm, QStringLiteral("cmdOK_Click"), [data] { data->Refresh(); })) return;
    // A year without requests ends here, with no preview.
    if (!data->HasCurrentRecord()) return;
    db::Recordset rs = data->Recordset();
    rs.MoveFirst();
    rapCereriDebransariAn& r = RapCereriDebransariAn();
    r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(r, 100);
    r.show();
}

} // namespace kalvor::disconnections
