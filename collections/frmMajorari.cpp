/*
 * Looks up, for one customer of a chosen class, the penalty invoices and the receipts that paid
 * them, for every year or a single one. Class and period are shared by both searches, while each
 * has its own code box, data control and grid. A search builds a SELECT, refreshes its data
 * control and then adds a total row; the grid's refresh signal sets out the columns and brings
 * that grid to the front. Double-clicking a receipt opens a third grid with the invoices it paid.
 * Table names and captions are kept from the last search, so details and reports match the rows
 * shown.
 */
#include "collections/frmMajorari.h"

#include "app/frmLoad.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/customerselection.h"
#include "collections/gridtotal.h"
#include "collections/rapMajorari.h"
#include "export/exportservice.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

namespace kalvor::collections
{

namespace
{

// Also the base of the index in cmbAnul: the year 2026 is entry 2026 - 1999 = 27.
constexpr int kFirstYear = 1999;
// From the top at 510 this ends at 6135, which is also where GridCH ends (4860 + 1275).
constexpr int kGridFull = 5625;  // twips
// 510 + 4325 = 4835, which leaves 25 twips before GridCH begins at 4860.
constexpr int kGridShort = 4325; // ends above GridCH

// Both tables are indexed by Selection->Clasa(), so their order must follow the classes
// ThreeClasses() gives, and a new class needs an entry in each.
const char* const kInvoices[] = {"MajorariAsoc", "MajorariPriv", "MajorariLoca"};
const char* const kReceipts[] = {"ChitanteMajorariAsoc", "ChitanteMajorariPriv", "ChitanteMajorariLoca"};

QToolButton* Button(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    return b;
}

// The data control must exist before its grid, as it is bound here. With no fixed columns, grid
// column 0 is the first field of the SELECT; the column numbers used further down rely on that.
ui::DataGrid* Grid(QWidget* parent, const char* name, ui::DataControl* source, int topTwips, int heightTwips)
{
    auto* g = new ui::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->SetFixedCols(0);
    g->SetDataSource(source);
    g->setGeometry(ui::KalvorForm::Px(3570), ui::KalvorForm::Px(topTwips), ui::KalvorForm::Px(6135),
                   ui::KalvorForm::Px(heightTwips));
    return g;
}

// Null and Empty count as 0 and do not reach CDbl, so the WHERE clause built from grid cells gets
// a number.
double NumberCell(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

} // namespace

// Builds the controls and wires the signals; the connection, the year list and the starting
// choices are set in Form_Load.
frmMajorari::frmMajorari() : KalvorForm(9885, 6960)
{
    setObjectName(QStringLiteral("frmMajorari"));
    setWindowTitle(QStringLiteral("Majorari Asociatii si Privati"));
    const QString runTip = QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare");

    auto* grpAbonat = new QGroupBox(QStringLiteral("Selectati Abonatul "), this);
    grpAbonat->setGeometry(4, 4, 230, 48);
    Selection = new CustomerSelection(this, ThreeClasses(), 0, Qt::Key_F11);
    Selection->cmdCaut->setObjectName(QStringLiteral("cmdCautAbonat"));
    Selection->cmdCaut->setToolTip(QStringLiteral("Cauta abonat [F11]"));
    {
        auto* g = new QHBoxLayout(grpAbonat);
        g->setContentsMargins(4, 4, 4, 4);
        for (QRadioButton* o : Selection->optTip)
            g->addWidget(o);
    }

    auto* grpPerioada = new QGroupBox(QStringLiteral("Perioada "), this);
    grpPerioada->setGeometry(4, 56, 230, 52);
    cmbAnul = new QComboBox(this);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    {
        auto* g = new QHBoxLayout(grpPerioada);
        g->setContentsMargins(4, 4, 4, 4);
        const char* captions[] = {"Toate", "Anul"};
        // The index is the period option passed to choosePeriod: 0 for all years, 1 for the year
        // picked in cmbAnul.
        for (int i = 0; i < 2; ++i) {
            optPerioada[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpPerioada);
            optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
            g->addWidget(optPerioada[i]);
            connect(optPerioada[i], &QRadioButton::clicked, this, [this, i] { choosePeriod(i); });
        }
        g->addWidget(cmbAnul, 1);
    }

    auto* grpFacturi = new QGroupBox(QStringLiteral("Facturi majorari "), this);
    grpFacturi->setGeometry(4, 112, 230, 84);
    cmdCod = Button(this, "cmdCod", QStyle::SP_MediaPlay, runTip);
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    {
        auto* g = new QGridLayout(grpFacturi);
        g->setContentsMargins(4, 4, 4, 4);
        // The inner layout has no parent while it is filled; addLayout below moves its widgets,
        // created on the form, into the group box.
        auto* code = new QHBoxLayout;
        code->addWidget(new QLabel(QStringLiteral("Cod"), grpFacturi));
        code->addWidget(Selection->txtCod, 1);
        code->addWidget(cmdCod);
        code->addWidget(Selection->cmdCaut);
        g->addLayout(code, 0, 0);
        g->addWidget(ctToolBar1, 1, 0);
    }

    auto* grpChitante = new QGroupBox(QStringLiteral("Chitante majorari "), this);
    grpChitante->setGeometry(4, 200, 230, 84);
    txtNumar = new QLineEdit(this);
    txtNumar->setObjectName(QStringLiteral("txtNumar"));
    cmdChitanta = Button(this, "cmdChitanta", QStyle::SP_MediaPlay, runTip);
    cmdCaut = Button(this, "cmdCaut", QStyle::SP_FileDialogContentsView, QStringLiteral("Cauta abonat [F12]"));
    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    ctToolBar2->AddListButtons();
    {
        auto* g = new QGridLayout(grpChitante);
        g->setContentsMargins(4, 4, 4, 4);
        auto* code = new QHBoxLayout;
        code->addWidget(new QLabel(QStringLiteral("Cod"), grpChitante));
        code->addWidget(txtNumar, 1);
        code->addWidget(cmdChitanta);
        code->addWidget(cmdCaut);
        g->addLayout(code, 0, 0);
        g->addWidget(ctToolBar2, 1, 0);
    }

    lblNume = new QLabel(this);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    lblNume->setGeometry(6, 290, 228, 40);
    lblNume->setWordWrap(true);
    QFont bold = lblNume->font();
    bold.setBold(true);
    lblNume->setFont(bold);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataChitanta = new ui::DataControl(this);
    DataChitanta->setObjectName(QStringLiteral("DataChitanta"));
    DataChitanteDetaliu = new ui::DataControl(this);
    DataChitanteDetaliu->setObjectName(QStringLiteral("DataChitanteDetaliu"));
    // The two main grids occupy the same rectangle, so the one raised last hides the other.
    msGrid = Grid(this, "msGrid", DataControl, 510, kGridFull);
    msGridChitante = Grid(this, "msGridChitante", DataChitanta, 510, kGridFull);
    GridCH = Grid(this, "GridCH", DataChitanteDetaliu, 4860, 1275);
    GridCH->hide();
    // The receipts grid was created after msGrid and so starts on top of it; m_front has to agree
    // with the stacking order.
    m_front = msGridChitante;

    lblHint = new QLabel(QStringLiteral("Dublu-click pe o chitanta pentru a vedea  ce facturi a achitat."), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setGeometry(Px(3570), Px(510) + Px(kGridFull) + 2, Px(6135), 18);

    for (ui::DataControl* dc : {DataControl, DataChitanta, DataChitanteDetaliu}) {
        dc->SetRecordsetType(ui::vbRSTypeSnapShot);
        dc->SetReadOnly(true);
    }

    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    // F12 works only while the focus is on this form or one of its children, so it does not fire
    // from other windows.
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, [this] { Selection->OpenSearchFor(1); });
    connect(cmdCaut, &QToolButton::clicked, this, [this] { Selection->OpenSearchFor(1); });
    // A class change empties both boxes; the grids keep their rows.
    connect(Selection, &CustomerSelection::ClassChosen, txtNumar, &QLineEdit::clear);
    connect(cmdCod, &QToolButton::clicked, this, &frmMajorari::SearchInvoices);
    connect(Selection->txtCod, &QLineEdit::returnPressed, this, &frmMajorari::SearchInvoices);
    connect(cmdChitanta, &QToolButton::clicked, this, &frmMajorari::SearchReceipts);
    connect(txtNumar, &QLineEdit::returnPressed, this, &frmMajorari::SearchReceipts);
    // This signal comes only from a choice made by the user. Code that sets the index must update
    // m_year itself, as activated() does.
    connect(cmbAnul, &QComboBox::activated, this, [this] { m_year = cmbAnul->currentData().toInt(); });
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmMajorari::layoutInvoices);
    connect(msGridChitante, &ui::DataGrid::AfterDataRefresh, this, &frmMajorari::layoutReceipts);
    connect(msGridChitante, &ui::DataGrid::DblClick, this, &frmMajorari::ShowInvoicesPaid);
    // The details belong to one receipt, so moving to another cell closes them.
    connect(msGridChitante, &ui::DataGrid::RowColChange, this, &frmMajorari::restoreReceipts);
    // Position 1 prints and 2 exports; other positions are ignored. The second toolbar follows the
    // same numbering.
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) PrintInvoices();
        if (position == 2) ExportInvoices();
    });
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) PrintReceipts();
        if (position == 2) ExportReceipts();
    });
}

// The report is created without being given the form as parent, so the form deletes it here.
frmMajorari::~frmMajorari()
{
    delete m_report;
}

void frmMajorari::Form_Load()
{
    ui::WaitCursor wait;
    for (ui::DataControl* dc : {DataControl, DataChitanta, DataChitanteDetaliu}) {
        // The connection is set once for the three controls; the searches change only the record
        // source.
        dc->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
        dc->SetDatabaseName({});
    }
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    // Clearing the selection lets the first activated() pick the current year. A combo box selects
    // its first entry when filled, and activated() would then keep 1999.
    cmbAnul->setCurrentIndex(-1);
    optPerioada[0]->setChecked(true);
    // setChecked does not emit clicked, so the period is set by hand.
    choosePeriod(0);
    Selection->SetClasa(0);
    // Both names start out matching class 0, chosen just above; each search replaces its own.
    m_invoicesTable = QString::fromLatin1(kInvoices[0]);
    m_receiptsTable = QString::fromLatin1(kReceipts[0]);
    activated();
}

bool frmMajorari::event(QEvent* e)
{
    // Before Form_Load has run the year list is still empty, so earlier activations are passed on
    // without further work.
    if (e->type() == QEvent::WindowActivate && isLoaded()) activated();
    return KalvorForm::event(e);
}

void frmMajorari::activated()
{
    // Only a missing selection is filled in, so a year picked by the user survives leaving the
    // window and coming back. The index is right only while the list runs year by year from
    // kFirstYear.
    if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(Today().year() - kFirstYear);
    m_year = cmbAnul->currentData().toInt();
    ui::LetEventsRun();
    // Focus is set after the pending events have run, and returns to the invoice code box at each
    // activation.
    Selection->txtCod->setFocus();
}

// Only records the choice; the rows in the grids stay as they are until the next search.
void frmMajorari::choosePeriod(int option)
{
    m_period = option;
    cmbAnul->setEnabled(option == 1);
}

void frmMajorari::SearchInvoices()
{
    ui::WaitCursor wait;
    // Check gives both boxes: an empty code and one without a name.
    const std::optional<ChosenCustomer> customer = Selection->Check();
    if (!customer) return;
    m_invoicesTable = QString::fromLatin1(kInvoices[Selection->Clasa()]);
    // The caption is kept for the report, which must name the customer whose rows are in the grid
    // even if the code box has changed since.
    m_invoicesCustomer = customer->caption();
    lblNume->setText(m_invoicesCustomer);
    AfiseazaMesaj(QStringLiteral("Majorari "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    const QString code = PlainNumber(customer->code);
    // The field order is a contract: layoutInvoices formats column 2 as a date, and UpdateTotals
    // adds up columns 3 to 5 by position.
    const QString select = QStringLiteral("SELECT Cod_Abon, Nr_Fact, Data_Fact,Penalit, Achitat, Ramas ");
    // For class 0, year 2005 and code 120 the text ends "FROM MajorariAsoc WHERE
    // Year(data_fact)=2005 AND cod_abon=120"; for all years the condition on the year is left out.
    const QString sql =
        m_period == 0
            ? select + QStringLiteral("From ") + m_invoicesTable + QStringLiteral(" Where cod_abon=") + code
            : select + QStringLiteral("FROM ") + m_invoicesTable + QStringLiteral(" WHERE Year(data_fact)=") +
                  QString::number(m_year) + QStringLiteral(" AND cod_abon=") + code;
    TrapUnderWaitWindow(objectName(), QStringLiteral("cmdCod_Click"), [&] {
        DataControl->SetRecordSource(sql);
        DataControl->Refresh();
    });
    UnloadWaitWindow();
    ui::LetEventsRun();
    // The total row goes in after the refresh, because it is computed from the rows just loaded.
    UpdateTotals();
    // With the code selected, typing the next one replaces it.
    Selection->txtCod->selectAll();
}

// Checks its own box, since Selection->Check() serves the invoice search. An empty or unknown code
// shows a message and returns before anything is changed, so the previous rows and caption remain.
void frmMajorari::SearchReceipts()
{
    ui::WaitCursor wait;
    if (txtNumar->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus codul abonatului"), vbCritical, QStringLiteral("Eroare"));
        txtNumar->setFocus();
        return;
    }
    const int clasa = Selection->Clasa();
    const double code = CodeValue(txtNumar->text());
    const std::optional<QString> name = Selection->NameOf(clasa, code);
    if (!name) {
        MsgBox(QStringLiteral("Codul tastat nu exista"), vbCritical, QStringLiteral("Eroare"));
        txtNumar->setFocus();
        txtNumar->selectAll();
        return;
    }
    // Kept for ShowInvoicesPaid, which must read the table these receipts came from even if
    // another class is chosen afterwards.
    m_receiptsTable = QString::fromLatin1(kReceipts[clasa]);
    m_receiptsCustomer = ChosenCustomer{code, *name}.caption();
    lblNume->setText(m_receiptsCustomer);
    AfiseazaMesaj(QStringLiteral("Chitante "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    const QString where = m_period == 0 ? QStringLiteral("WHERE codpart=") + PlainNumber(code)
                                        : QStringLiteral("WHERE Year(data_doc)=") + QString::number(m_year) +
                                              QStringLiteral(" AND codpart=") + PlainNumber(code);
    // The table has one line per invoice paid, and grouping joins them into one row per receipt:
    // lines of 30 and 20 with the same date, number, code and type show as 50. Columns 0, 2 and 3
    // (code, number, date) are read back by position in ShowInvoicesPaid.
    const QString sql = QStringLiteral("SELECT codpart,tip_doc,nr_doc, data_doc, SUM(s_deb) AS Suma FROM ") +
                        m_receiptsTable + u' ' + where +
                        QStringLiteral(" GROUP BY data_doc,nr_doc,codpart,tip_doc ORDER BY data_doc,nr_doc");
    TrapUnderWaitWindow(objectName(), QStringLiteral("cmdChitanta_Click"), [&] {
        DataChitanta->SetRecordSource(sql);
        DataChitanta->Refresh();
    });
    // Details still open belong to a receipt of the previous search, so they are closed and the
    // grid gets its full height back.
    GridCH->hide();
    msGridChitante->resize(msGridChitante->width(), Px(kGridFull));
    UnloadWaitWindow();
    ui::LetEventsRun();
    UpdateTotalsChitante();
    txtNumar->selectAll();
}

void frmMajorari::UpdateTotals()
{
    // Columns 3, 4 and 5 are Penalit, Achitat and Ramas.
    AddTotalRow(msGrid, {{3, 4, 5}, QString(), QStringLiteral("TOTAL"), 1});
}

void frmMajorari::UpdateTotalsChitante()
{
    // Column 4 is Suma, the grouped amount.
    AddTotalRow(msGridChitante, {{4}, QString(), QStringLiteral("TOTAL"), 1});
}

void frmMajorari::UpdateTotalsChitanteDetaliu()
{
    AddTotalRow(GridCH, {{2}, QString(), QStringLiteral("TOTAL"), 0});
}

void frmMajorari::layoutInvoices()
{
    msGrid->SetRedraw(false);
    // The column numbers hold only for a result with all six fields; with fewer, the formatting is
    // skipped.
    if (msGrid->Cols() > 5) {
        // The code is the same in every row, as the search is for one customer.
        msGrid->SetColHidden(0, true);
        msGrid->SetColFormat(2, QStringLiteral("dd.mm.yyyy"));
        for (int c = 2; c <= 5; ++c)
            msGrid->SetColWidth(c, 1200);
    }
    msGrid->SetRedraw(true);
    // At full height msGrid also covers the area of GridCH, so open receipt details disappear
    // behind it.
    msGrid->raise();
    m_front = msGrid;
}

void frmMajorari::layoutReceipts()
{
    msGridChitante->SetRedraw(false);
    if (msGridChitante->Cols() > 4) {
        // Hidden but still needed: ShowInvoicesPaid takes the customer code from this column.
        msGridChitante->SetColHidden(0, true);
        for (int c = 1; c <= 4; ++c)
            msGridChitante->SetColWidth(c, 1200);
        msGridChitante->SetColFormat(3, QStringLiteral("dd.mm.yyyy"));
    }
    msGridChitante->SetRedraw(true);
    msGridChitante->raise();
    // Raised after the receipts grid, which would otherwise cover the details wherever the two
    // overlap.
    GridCH->raise();
    m_front = msGridChitante;
}

void frmMajorari::restoreReceipts()
{
    // isHidden() tells whether the grid itself was hidden, whatever the state of the form.
    // Ordinary moves between cells stop here.
    if (GridCH->isHidden()) return;
    GridCH->hide();
    msGridChitante->resize(msGridChitante->width(), Px(kGridFull));
}

void frmMajorari::ShowInvoicesPaid()
{
    const int row = msGridChitante->Row();
    // The TOTAL row and an empty grid hold no receipt to look up.
    if (!DataChitanta->HasCurrentRecord() || row < 1 || msGridChitante->IsSubtotal(row)) return;
    ui::WaitCursor wait;
    AfiseazaMesaj(QStringLiteral("Incasari "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Caut unde s-a descarcat ..."));
    // The receipts grid is shortened first to make room for the details beneath it.
    msGridChitante->resize(msGridChitante->width(), Px(kGridShort));
    GridCH->show();
    GridCH->raise();
    // Fetches the single lines behind the grouped row, found by date, number and code from the
    // grid. A receipt shown as 50 may list 30 and 20 here. The date is turned into text in the
    // query because GridCH has no layout step to format it.
    const QString sql =
        QStringLiteral("SELECT nrpart AS NumarFactura, FORMAT(datapart,'dd.mm.yyyy') AS DataFactura,"
                       "s_deb AS Suma FROM ") +
        m_receiptsTable + QStringLiteral(" WHERE data_doc=") + JetDateLiteralVar(msGridChitante->ValueMatrix(row, 3)) +
        QStringLiteral(" AND nr_doc=") + PlainNumber(NumberCell(msGridChitante->ValueMatrix(row, 2))) +
        QStringLiteral(" AND codpart=") + PlainNumber(NumberCell(msGridChitante->ValueMatrix(row, 0)));
    TrapUnderWaitWindow(objectName(), QStringLiteral("msGridChitante_DblClick"), [&] {
        DataChitanteDetaliu->SetRecordSource(sql);
        DataChitanteDetaliu->Refresh();
    });
    UnloadWaitWindow();
    ui::LetEventsRun();
    UpdateTotalsChitanteDetaliu();
}

// Serves both lists: the flag picks the report class and the caption saved by the matching search.
void frmMajorari::print(ui::DataControl* dc, bool receipts)
{
    // Before a search, or after one that found nothing, there is nothing to print.
    if (!dc->HasCurrentRecord()) return;
    ui::WaitCursor wait;
    db::Recordset rs = dc->Recordset();
    // One report exists at a time; a new print closes the one before.
    delete m_report;
    if (receipts)
        m_report = new rapChitanteMajorari(m_receiptsCustomer);
    else
        m_report = new rapMajorari(m_invoicesCustomer);
    m_report->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(*m_report, 100);
    m_report->show();
}

void frmMajorari::PrintInvoices()
{
    print(DataControl, false);
}

void frmMajorari::PrintReceipts()
{
    print(DataChitanta, true);
}

void frmMajorari::ExportInvoices()
{
    // The recordset is handed over, not the grid, so it includes the code column hidden on screen
    // but not the TOTAL row. Without rows nothing happens.
    if (DataControl->HasCurrentRecord()) ExportRecordset(DataControl->Recordset());
}

void frmMajorari::ExportReceipts()
{
    if (DataChitanta->HasCurrentRecord()) ExportRecordset(DataChitanta->Recordset());
}

void frmMajorari::Form_Unload()
{
    for (ui::DataControl* dc : {DataControl, DataChitanta, DataChitanteDetaliu}) {
        // The handle is taken first, then the control is detached, and only then is the recordset
        // closed, so neither the control nor its grid is left on a closed one. A control that was
        // not used may have none, hence the test.
        db::Recordset rs = dc->Recordset();
        dc->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::collections
