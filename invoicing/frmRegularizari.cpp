/*
 * Builds the SQL for one customer's regularisations or for the month's class summary, opens it on
 * a data control, and shows, totals, exports or prints the rows. The option buttons and lists
 * query nothing: their handlers store the class, its tables, the period, the month and the year in
 * members, which cmdCod_Click and cmbRapCent_Click read later. Form_Load therefore applies the
 * default options through those same handlers, and Form_Activate gives month and year their first
 * values. DataControl serves the grid and the export, DataChitanta only the printed summary, so
 * printing leaves the rows on screen alone. The TOTAL row exists only in the grid; the export
 * takes the recordset, which lacks it.
 */
#include "invoicing/frmRegularizari.h"

#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "invoicing/facturiqueries.h"
#include "invoicing/rapRegularizari.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::invoicing
{

namespace
{

const QString kForm = QStringLiteral("frmRegularizari");
// Also the base for turning a year into its position in cmbAnul: 2024 stands at 2024 - 2007 = 17.
// Form_Activate relies on this, and its January branch has the same base built into 2008.
constexpr int kFirstYear = 2007;
const QColor kTotalBack(247, 92, 70);
const QColor kTotalFore(Qt::white);
const QString kQtyFormat = QStringLiteral("##0.#####0");

struct ClassTables {
    const char* regularisations;
    const char* customers;
    const char* title;
};
// The position is the index of the optTip button and the value of m_tip, so the order here must
// follow the buttons: 0 associations, 1 agents.
const ClassTables kClasses[] = {
    {"RegularizariAsoc", "NomAsoc", "ASOCIATII"},
    {"RegularizariPriv", "NomPriv", "AGENTI"},
};

// The bold font is meant for the title, but Qt passes a group box's font on to its children; the
// constructor sets them back to plain once they exist.
QGroupBox* Frame(QWidget* parent, const QString& title)
{
    auto* f = new QGroupBox(title, parent);
    QFont bold = f->font();
    bold.setBold(true);
    f->setFont(bold);
    return f;
}

} // namespace

// Builds the widgets, then connects them. The group ids given to the radio buttons equal their
// array indexes, because idClicked passes the id straight to handlers that use it as an index.
frmRegularizari::frmRegularizari() : KalvorForm(10410, 5625)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Regularizari facturi"));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataChitanta = new ui::DataControl(this);
    DataChitanta->setObjectName(QStringLiteral("DataChitanta"));

    // Period.
    QGroupBox* fraPerioada = Frame(this, QStringLiteral("Selectati perioada "));
    auto* grpPerioada = new QButtonGroup(this);
    // Index 1 is created and placed first, so the order on screen is the reverse of the index
    // order; m_perioada holds the index.
    optPerioada[1] = new QRadioButton(QStringLiteral("Numai luna"), fraPerioada);
    optPerioada[0] = new QRadioButton(QStringLiteral("Toata perioada"), fraPerioada);
    for (int i = 0; i < 2; ++i) {
        optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
        grpPerioada->addButton(optPerioada[i], i);
    }
    cmbAnul = new QComboBox(fraPerioada);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbLuna = new ui::ComboBox(fraPerioada);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    auto* perioada = new QGridLayout(fraPerioada);
    perioada->addWidget(optPerioada[1], 0, 0);
    perioada->addWidget(optPerioada[0], 0, 1);
    perioada->addWidget(cmbAnul, 1, 0);
    perioada->addWidget(cmbLuna, 1, 1);

    // Customer.
    QGroupBox* fraTip = Frame(this, QStringLiteral("Regularizari pentru "));
    auto* grpTip = new QButtonGroup(this);
    optTip[0] = new QRadioButton(QStringLiteral("Asociatii"), fraTip);
    optTip[1] = new QRadioButton(QStringLiteral("Agenti"), fraTip);
    for (int i = 0; i < 2; ++i) {
        optTip[i]->setObjectName(QStringLiteral("optTip_%1").arg(i));
        grpTip->addButton(optTip[i], i);
    }
    auto* lblCod = new QLabel(QStringLiteral("Cod :"), fraTip);
    txtCod = new QLineEdit(fraTip);
    txtCod->setObjectName(QStringLiteral("txtCod"));
    cmdCod = new QToolButton(fraTip);
    cmdCod->setObjectName(QStringLiteral("cmdCod"));
    cmdCod->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    cmdCod->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    cmdCaut = new QToolButton(fraTip);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setToolTip(QStringLiteral("Apasati aici sau tasta [F12] pentru a cauta in nomenclator"));
    auto* tip = new QGridLayout(fraTip);
    tip->addWidget(optTip[0], 0, 0, 1, 2);
    tip->addWidget(optTip[1], 0, 2, 1, 2);
    tip->addWidget(lblCod, 1, 0);
    tip->addWidget(txtCod, 1, 1);
    tip->addWidget(cmdCod, 1, 2);
    tip->addWidget(cmdCaut, 1, 3);

    // Print and export.
    QGroupBox* fraPrint = Frame(this, QStringLiteral("Listeaza + Export "));
    cmbRapCent = new QPushButton(QStringLiteral("Centralizator"), fraPrint);
    cmbRapCent->setObjectName(QStringLiteral("cmbRapCent"));
    cmbRapCent->setToolTip(QStringLiteral("Listeaza la imprimanta centralizatorul regularizarilor lunare"));
    cmdExport = new QPushButton(QStringLiteral("Export"), fraPrint);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Exporta datele afisate"));
    auto* print = new QHBoxLayout(fraPrint);
    print->addWidget(cmbRapCent);
    print->addWidget(cmdExport);

    // Has to run after the three frames are filled, as it visits only children that already exist.
    // Setting the weight on each child overrides the bold it inherits and leaves the frame's title
    // bold.
    for (QGroupBox* f : {fraPerioada, fraTip, fraPrint})
        for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QFont plain = w->font();
            plain.setBold(false);
            w->setFont(plain);
        }

    // Result.
    QGroupBox* fraRezultat = new QGroupBox(this);
    lblNume = new QLabel(fraRezultat);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    QFont big = lblNume->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    lblNume->setFont(big);
    lblNume->setStyleSheet(QStringLiteral("color: #1F3B63"));
    msGrid = new ui::DataGrid(fraRezultat);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataControl);
    msGrid->setFont(QFont(QStringLiteral("Arial"), 8));
    msGrid->SetBackColorAlternate(QColor(0xF2, 0xF6, 0xFB));
    auto* rezultat = new QVBoxLayout(fraRezultat);
    rezultat->addWidget(lblNume);
    rezultat->addWidget(msGrid, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(fraPerioada);
    left->addWidget(fraTip);
    left->addWidget(fraPrint);
    left->addStretch(1);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(250);
    left->setContentsMargins(0, 0, 0, 0);
    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addWidget(leftBox);
    all->addWidget(fraRezultat, 1);

    // idClicked and activated answer the user only; checking a button or setting a list index from
    // code does not fire them. Code that does so must call the handler or store the value itself,
    // as Form_Load and Form_Activate do.
    connect(grpPerioada, &QButtonGroup::idClicked, this, &frmRegularizari::optPerioada_Click);
    connect(grpTip, &QButtonGroup::idClicked, this, &frmRegularizari::optTip_Click);
    connect(cmbLuna, &QComboBox::activated, this, [this] { m_month = QString::number(cmbLuna->ItemData(cmbLuna->currentIndex()).toInt()); });
    connect(cmbAnul, &QComboBox::activated, this, [this] { m_year = QString::number(cmbAnul->currentData().toInt()); });
    connect(cmdCod, &QToolButton::clicked, this, &frmRegularizari::cmdCod_Click);
    connect(cmdCaut, &QToolButton::clicked, this, &frmRegularizari::cmdCaut_Click);
    connect(cmbRapCent, &QPushButton::clicked, this, &frmRegularizari::cmbRapCent_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmRegularizari::cmdExport_Click);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmRegularizari::formatGrid);

    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    // The key works while the focus is on this form or any widget inside it, and does not fire for
    // other windows.
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, &frmRegularizari::cmdCaut_Click);
    // Without the filter, Enter in the code box would not reach eventFilter and start the search.
    txtCod->installEventFilter(this);
}

void frmRegularizari::Form_Load()
{
    ui::WaitCursor wait;
    try {
        for (ui::DataControl* d : {DataControl, DataChitanta}) {
            d->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
            d->SetRecordsetType(ui::vbRSTypeSnapShot);
        }
        FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
        // The month list shows the name; its item data is the month.
        for (int m = 1; m <= 12; ++m)
            cmbLuna->AddItem(QString::number(m) + u'\n' + MonthNameRo(std::int16_t(m), false), m);
        // No selection is the mark of a first activation: Form_Activate fills in the previous
        // month only while the index is -1.
        cmbAnul->setCurrentIndex(-1);
        cmbLuna->setCurrentIndex(-1);
        optPerioada[1]->setChecked(true);
        // setChecked does not emit idClicked, so the handler is called directly; the same goes for
        // optTip_Click, without which the table names would stay empty.
        optPerioada_Click(1);
        optTip[0]->setChecked(true);
        optTip_Click(0);
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

// Selects the previous month only while none is selected, so coming back to the window keeps the
// user's choice. It returns at once if either list is empty, as after a load that failed early.
void frmRegularizari::Form_Activate()
{
    if (cmbLuna->count() == 0 || cmbAnul->count() == 0) return;
    const QDate today = Today();
    if (cmbLuna->currentIndex() < 0) {
        if (today.month() == 1) {
            // In January the previous month is December of the year before: in January 2025 the
            // indexes are 11 and 2025 - 2008 = 17, which is 2024.
            cmbLuna->setCurrentIndex(11);
            if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(today.year() - 2008);
        } else {
            // List positions start at 0, so the previous month is the month number less 2: in
            // March, 3 - 2 = 1 is February. The year stays the current one, 2025 - 2007 = 18.
            cmbLuna->setCurrentIndex(today.month() - 2);
            if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(today.year() - kFirstYear);
        }
    }
    // Copied on every activation, because an index set from code does not run the activated
    // handlers that otherwise store these values.
    if (cmbLuna->currentIndex() >= 0) m_month = QString::number(cmbLuna->ItemData(cmbLuna->currentIndex()).toInt());
    if (cmbAnul->currentIndex() >= 0) m_year = QString::number(cmbAnul->currentData().toInt());
    ui::LetEventsRun();
    txtCod->setFocus();
}

bool frmRegularizari::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtCod && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            ui::WaitCursor wait;
            cmdCod_Click();
            // Returning true consumes the key, so neither the line edit nor the form handles the
            // same Enter again.
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

void frmRegularizari::optPerioada_Click(int index)
{
    m_perioada = index;
    // The summary is always of one month, so its button is disabled along with the month and year
    // lists when the whole period is chosen.
    for (QWidget* w : {static_cast<QWidget*>(cmbAnul), static_cast<QWidget*>(cmbLuna),
                       static_cast<QWidget*>(cmbRapCent)})
        w->setEnabled(index == 1);
}

// The index must be 0 or 1, as it goes into kClasses unchecked. The code is cleared because it is
// looked up in the customer table of one class and may stand for somebody else, or nobody, in the
// other.
void frmRegularizari::optTip_Click(int index)
{
    m_tip = index;
    m_regTable = QString::fromLatin1(kClasses[index].regularisations);
    m_nomTable = QString::fromLatin1(kClasses[index].customers);
    txtCod->clear();
}

// Closes the wait window on failure, since cmdCod_Click opens it before the call and returns
// straight away on false. On success the caller closes it.
bool frmRegularizari::openSource(ui::DataControl* control, const QString& sql, const QString& procedure)
{
    control->SetRecordSource(sql);
    try {
        control->Refresh();
        return true;
    } catch (const VbError& e) {
        UnloadWaitWindow();
        ReportError(kForm, procedure, e.number(), e.description());
        return false;
    }
}

// Checks that the customer exists before opening the rows, so a wrong code leaves the name and
// grid of the last search as they were.
void frmRegularizari::cmdCod_Click()
{
    ui::WaitCursor wait;
    if (txtCod->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus codul abonatului"), vbCritical, QStringLiteral("Eroare"));
        txtCod->setFocus();
        return;
    }
    // The reduced text, not what was typed, goes into the look-up condition, the caption and the
    // query, so all three use the same code.
    const QString code = LeadingNumber(txtCod->text());
    const Variant name = DLookup(QStringLiteral("Denumire"), m_nomTable, QStringLiteral("Cod = ") + code);
    if (name.isEmpty()) return; // the look-up failed and said so
    // Null, unlike Empty, means the look-up worked but found no such customer. The typed text is
    // then selected, so that the next key replaces it.
    if (name.isNull()) {
        MsgBox(QStringLiteral("Codul tastat nu exista"), vbCritical, QStringLiteral("Eroare"));
        txtCod->setFocus();
        txtCod->setSelection(0, txtCod->text().trimmed().length());
        return;
    }
    lblNume->setText(code + QStringLiteral(" - ") + CStr(name));
    AfiseazaMesaj(QStringLiteral("Regularizari"), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    LocalSql = QStringLiteral("SELECT * ") + QStringLiteral("FROM ") + m_regTable + u' ' + QStringLiteral("WHERE cod=") +
               code;
    // For association 15 in March 2024 the text becomes "SELECT * FROM RegularizariAsoc WHERE
    // cod=15 AND Luna=3 AND An=2024"; for the whole period it ends after "cod=15".
    if (m_perioada == 1)
        LocalSql += u' ' + QStringLiteral("AND Luna=") + m_month + u' ' + QStringLiteral("AND An=") + m_year;
    if (!openSource(DataControl, LocalSql, QStringLiteral("cmdCod_Click"))) return;
    UnloadWaitWindow();
    ui::LetEventsRun();
    // Has to come after the refresh, as it adds up the rows the grid holds at that moment.
    UpdateTotals();
}

// The calling form, the kind of text wanted and the customer class must all be set before Run
// starts the dialog.
void frmRegularizari::cmdCaut_Click()
{
    auto* dialog = new masterdata::frmCautaAbonat();
    dialog->frmApel = this;
    dialog->TipText = masterdata::ttCod;
    dialog->TipAbonat = optTip[0]->isChecked() ? masterdata::abAsociatii : masterdata::abPrivati;
    dialog->Run();
}

void frmRegularizari::cmdExport_Click()
{
    const db::Recordset rs = DataControl->Recordset();
    // Before the first search there is no recordset and the button does nothing.
    if (!rs) return;
    ExportRecordset(rs);
}

// Finds columns by their lower-cased heading rather than by position, because the rows come from
// SELECT * and follow the table's column order. Headings not named here keep the grid's own
// settings.
void frmRegularizari::formatGrid()
{
    msGrid->SetRedraw(false);
    for (int c = 0; c < msGrid->Cols(); ++c) {
        const QString name = msGrid->TextMatrix(0, c).toLower();
        if (name == u"luna" || name == u"an") {
            msGrid->SetColWidth(c, 700);
        } else if (name == u"pt" || name == u"cod") {
            msGrid->SetColHidden(c, true);
        } else if (name == u"dif_a" || name == u"dif_i") {
            msGrid->SetColWidth(c, 1000);
            msGrid->SetColFormat(c, kQtyFormat);
        }
    }
    msGrid->SetRedraw(true);
}

void frmRegularizari::UpdateTotals()
{
    // Removes the totals of an earlier call first; otherwise they would pile up in the grid.
    msGrid->Subtotal(ui::flexSTClear);
    const db::Recordset rs = DataControl->Recordset();
    // With no rows the grid is left without a TOTAL row.
    if (!rs || rs.RecordCount() == 0) return;
    // The -1 groups on no column, so the sum runs over all rows: dif_a values 2 and -0.5 give 1.5.
    // The second loop does the same for dif_i, so dif_a is summed first wherever the two columns
    // stand.
    for (int c = 0; c < msGrid->Cols(); ++c) {
        const QString name = msGrid->TextMatrix(0, c).toLower();
        if (name == u"dif_a") msGrid->Subtotal(ui::flexSTSum, -1, c, {}, kTotalBack, kTotalFore, false);
    }
    for (int c = 0; c < msGrid->Cols(); ++c) {
        const QString name = msGrid->TextMatrix(0, c).toLower();
        if (name == u"dif_i") msGrid->Subtotal(ui::flexSTSum, -1, c, {}, kTotalBack, kTotalFore, false);
    }
    // Rows counts the heading row too, so Rows - 1 is the last row, where the totals stand below
    // the data. ShowCell scrolls to it when the list is longer than the window.
    const int last = msGrid->Rows() - 1;
    msGrid->SetTextMatrix(last, 0, QStringLiteral("TOTAL"));
    msGrid->ShowCell(last, 0);
}

// Covers the whole class for the stored month and year; the customer code plays no part, so it can
// run without a search.
void frmRegularizari::cmbRapCent_Click()
{
    ui::WaitCursor wait;
    const ClassTables& k = kClasses[m_tip];
    ReportTitle = QString::fromLatin1(k.title);
    LocalSql = RegularisationSummarySql(QString::fromLatin1(k.regularisations), QString::fromLatin1(k.customers),
                                        m_year, m_month);
    if (!openSource(DataChitanta, LocalSql, QStringLiteral("cmbRapCent_Click"))) return;
    // A month without regularisations opens no report.
    if (!DataChitanta->HasCurrentRecord()) return;
    try {
        db::Recordset rs = DataChitanta->Recordset();
        rs.MoveFirst();
        rapRegularizari& r = RapRegularizari();
        // The report reads the recordset still held by DataChitanta, so its rows must be attached
        // before show.
        r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
        ui::LetEventsRun();
        SetupReportToolbar(r, 100);
        r.show();
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("cmbRapCent_Click"), e.number(), e.description());
    }
}

void frmRegularizari::Form_Unload()
{
    // Detaching comes before closing, so that neither the control nor the grid bound to it is left
    // on a closed recordset. DataChitanta has none if no summary was printed.
    for (ui::DataControl* d : {DataControl, DataChitanta}) {
        db::Recordset rs = d->Recordset();
        d->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::invoicing
