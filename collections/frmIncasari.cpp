/*
 * Lists receipts and shows which invoices a chosen receipt paid. Two searches fill msGrid through
 * DataControl: SearchByCustomer takes one customer and a date condition, SearchByNumber one
 * receipt number. Each stores m_searchMode and m_gridClass, from which rowClicked and
 * ShowInvoicesPaid later tell how to read a row and which tables it came from. ShowInvoicesPaid
 * puts its result in the second grid, GridCH, and restoreGrid hides that grid again and gives
 * msGrid its full height. Printing and export work on DataControl's recordset, so they need a
 * search that found rows.
 */
#include "collections/frmIncasari.h"

#include "app/frmLoad.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modReport.h"
#include "collections/customerselection.h"
#include "collections/gridtotal.h"
#include "collections/rapIncasari.h"
#include "export/exportservice.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::collections
{

namespace
{

constexpr int kFirstYear = 2002;
// msGrid starts at 570, so at full height it ends at 570 + 5625 = 6195, level with the lower edge
// of GridCH at 3900 + 2295. At the short height it ends at 3885, just above the top of GridCH at
// 3900. A change to one of these figures has to keep both sums in step.
constexpr int kGridFull = 5625;  // twips
constexpr int kGridShort = 3315; // ends above GridCH

// The receipts tables of a class: energy, penalties.
struct ReceiptTables {
    QString energy, penalties;
};
// A class other than 1 or 2 gets the association tables.
ReceiptTables TablesOf(int clasa)
{
    switch (clasa) {
    case 1:
        return {QStringLiteral("RulajPriv"), QStringLiteral("ChitanteMajorariPriv")};
    case 2:
        return {QStringLiteral("RulajLoca"), QStringLiteral("ChitanteMajorariLoca")};
    default:
        return {QStringLiteral("RulajAsoc"), QStringLiteral("ChitanteMajorariAsoc")};
    }
}

QToolButton* RunButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_MediaPlay));
    b->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    return b;
}

int DayNumber(const QDate& d)
{
    return ui::DayNumberOf(d.year(), d.month(), d.day());
}

// Null and empty cells count as zero and do not reach CDbl().
double NumberCell(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

} // namespace

frmIncasari::frmIncasari() : KalvorForm(10905, 6990)
{
    setObjectName(QStringLiteral("frmIncasari"));
    setWindowTitle(QStringLiteral("Chitante abonati"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    ctToolBar1->setFixedHeight(34);
    // The tool bar spans the window inside its border.
    auto* top = new QVBoxLayout(this);
    // Only the tool bar is in this layout, held at the top by the stretch. The frames and grids
    // are placed by setGeometry(), starting at 38, just below its 34 pixels.
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(ctToolBar1);
    top->addStretch(1);

    auto* grpAbonat = new QGroupBox(QStringLiteral("Selectati abonatul "), this);
    grpAbonat->setGeometry(4, 38, 230, 118);
    Selection = new CustomerSelection(this, ThreeClasses());
    cmdCod = RunButton(this, "cmdCod");
    chkPlati = new QCheckBox(QStringLiteral("inclusiv NC"), this);
    chkPlati->setObjectName(QStringLiteral("chkPlati"));
    {
        auto* g = new QGridLayout(grpAbonat);
        g->setContentsMargins(4, 4, 4, 4);
        g->setHorizontalSpacing(0);
        for (int i = 0; i < 3; ++i)
            g->addWidget(Selection->optTip[std::size_t(i)], 0, i);
        auto* code = new QHBoxLayout;
        code->addWidget(new QLabel(QStringLiteral("Cod"), grpAbonat));
        code->addWidget(Selection->txtCod, 1);
        code->addWidget(cmdCod);
        code->addWidget(Selection->cmdCaut);
        g->addLayout(code, 1, 0, 1, 3);
        g->addWidget(chkPlati, 2, 0, 1, 3);
    }

    auto* grpData = new QGroupBox(QStringLiteral("Selectati data "), this);
    grpData->setGeometry(4, 160, 230, 128);
    cmbLuna = new ui::ComboBox(this);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbAnul = new QComboBox(this);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbStart = new ui::DropDate(this);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStop = new ui::DropDate(this);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    // The period's ends have no label of their own; a refusal names them so.
    cmbStart->setProperty("caption", QStringLiteral("de la"));
    cmbStop->setProperty("caption", QStringLiteral("pana la"));
    {
        auto* g = new QGridLayout(grpData);
        g->setContentsMargins(4, 4, 4, 4);
        const char* captions[] = {"Luna", "Anul", "Perioada"};
        for (int i = 0; i < 3; ++i) {
            optPerioada[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpData);
            optPerioada[i]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
            g->addWidget(optPerioada[i], 0, i);
            connect(optPerioada[i], &QRadioButton::clicked, this, [this, i] { chooseDateKind(i); });
        }
        g->addWidget(cmbLuna, 1, 0, 1, 2);
        g->addWidget(cmbAnul, 1, 2);
        g->addWidget(cmbStart, 2, 0, 1, 2);
        g->addWidget(cmbStop, 3, 0, 1, 2);
    }

    auto* grpChitanta = new QGroupBox(QStringLiteral("Cauta o chitanta "), this);
    grpChitanta->setGeometry(4, 292, 230, 84);
    txtNumar = new QLineEdit(this);
    txtNumar->setObjectName(QStringLiteral("txtNumar"));
    cmdChitanta = RunButton(this, "cmdChitanta");
    {
        auto* g = new QGridLayout(grpChitanta);
        const char* captions[] = {"Energie", "Majorari"};
        for (int i = 0; i < 2; ++i) {
            optTipFactura[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpChitanta);
            optTipFactura[i]->setObjectName(QStringLiteral("optTipFactura_%1").arg(i));
            g->addWidget(optTipFactura[i], 0, i);
            connect(optTipFactura[i], &QRadioButton::clicked, this, [this, i] { m_receiptKind = i; });
        }
        auto* number = new QHBoxLayout;
        number->addWidget(txtNumar, 1);
        number->addWidget(cmdChitanta);
        g->addLayout(number, 1, 0, 1, 2);
    }

    lblNume = new QLabel(this);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    lblNume->setGeometry(6, 382, 224, 30);
    lblNume->setWordWrap(true);
    QFont bold = lblNume->font();
    bold.setBold(true);
    lblNume->setFont(bold);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);
    msGrid->setGeometry(Px(3570), Px(570), Px(7185), Px(kGridFull));

    DataChitanta = new ui::DataControl(this);
    DataChitanta->setObjectName(QStringLiteral("DataChitanta"));
    GridCH = new ui::DataGrid(this);
    GridCH->setObjectName(QStringLiteral("GridCH"));
    GridCH->SetFixedCols(0);
    GridCH->SetDataSource(DataChitanta);
    GridCH->setGeometry(Px(3570), Px(3900), Px(7185), Px(2295));
    GridCH->hide();

    lblHint = new QLabel(QStringLiteral("Dublu-click pe o chitanta pentru a vedea  ce facturi a achitat."), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setGeometry(Px(3570), Px(570) + Px(kGridFull) + 2, Px(7185), 18);

    for (ui::DataControl* dc : {DataControl, DataChitanta}) {
        dc->SetRecordsetType(ui::vbRSTypeSnapShot);
        dc->SetReadOnly(true);
    }

    connect(cmdCod, &QToolButton::clicked, this, &frmIncasari::SearchByCustomer);
    connect(Selection->txtCod, &QLineEdit::returnPressed, this, &frmIncasari::SearchByCustomer);
    connect(cmdChitanta, &QToolButton::clicked, this, &frmIncasari::SearchByNumber);
    connect(txtNumar, &QLineEdit::returnPressed, this, &frmIncasari::SearchByNumber);
    // The combo box emits activated for a choice by the user but not for setCurrentIndex(), so the
    // form's own activated() reads both values again after it selects a default.
    connect(cmbLuna, &QComboBox::activated, this, [this] { m_month = cmbLuna->currentData().toInt(); });
    connect(cmbAnul, &QComboBox::activated, this, [this] { m_year = cmbAnul->currentData().toInt(); });
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmIncasari::layoutGrid);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmIncasari::ShowInvoicesPaid);
    connect(msGrid, &QAbstractItemView::clicked, this, &frmIncasari::rowClicked);
    // Moving to another cell hides the invoice list, since it belongs to the receipt it was opened
    // for.
    connect(msGrid, &ui::DataGrid::RowColChange, this, &frmIncasari::restoreGrid);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) Print();
        if (position == 2) Export();
    });
    msGrid->installEventFilter(this);
}

frmIncasari::~frmIncasari()
{
    delete m_report;
}

void frmIncasari::Form_Load()
{
    ui::WaitCursor wait;
    for (ui::DataControl* dc : {DataControl, DataChitanta}) {
        dc->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
        dc->SetDatabaseName({});
    }
    FillMonthList(cmbLuna);
    // Number and name side by side in the list, the name in the box.
    cmbLuna->SetTextColumn(1);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    // Both lists are left without a selection so that the activated() call at the end picks the
    // current month and year.
    cmbLuna->setCurrentIndex(-1);
    cmbAnul->setCurrentIndex(-1);
    cmbStart->SetValue(ui::DateEdit::kEmpty);
    cmbStop->SetValue(ui::DateEdit::kEmpty);
    optPerioada[0]->setChecked(true);
    // Called directly because setChecked() does not emit clicked; without it m_dateKind and the
    // enabled boxes would not follow the button.
    chooseDateKind(0);
    Selection->SetClasa(0);
    chkPlati->setChecked(true);
    optTipFactura[0]->setChecked(true);
    m_receiptKind = 0;
    m_searchMode = 0;
    activated();
}

bool frmIncasari::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isLoaded()) activated();
    return KalvorForm::event(e);
}

// Runs at load and again when the window is activated later. Only unset lists and empty boxes are
// filled, so a month or date the user has chosen survives a switch to another window.
void frmIncasari::activated()
{
    const QDate today = Today();
    if (cmbLuna->currentIndex() < 0) cmbLuna->setCurrentIndex(cmbLuna->findData(today.month()));
    m_month = cmbLuna->currentData().toInt();
    // The position is worked out, not looked up: with consecutive years from kFirstYear, 2024 sits
    // at 2024 - 2002 = 22. Another start or order of the list would select the wrong year.
    if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(today.year() - kFirstYear);
    m_year = cmbAnul->currentData().toInt();
    const QDate first(today.year(), today.month(), 1);
    // Only an empty box takes the default: a typed impossible date stays for
    // the user to mend after the box that named it.
    if (cmbStart->IsEmpty() && cmbStart->IsValid()) cmbStart->SetValue(DayNumber(first));
    // The last day is the first plus the month's length less one: in February 2024, 1 February
    // plus 28 days is 29 February.
    if (cmbStop->IsEmpty() && cmbStop->IsValid()) cmbStop->SetValue(DayNumber(first.addDays(first.daysInMonth() - 1)));
    ui::LetEventsRun();
    Selection->txtCod->setFocus();
}

// Kind 0 is one month of a year, 1 a whole year and 2 a free period, so the year list stays
// enabled for the first two.
void frmIncasari::chooseDateKind(int kind)
{
    m_dateKind = kind;
    cmbLuna->setEnabled(kind == 0);
    cmbAnul->setEnabled(kind <= 1);
    cmbStart->setEnabled(kind == 2);
    cmbStop->setEnabled(kind == 2);
}

// Each branch opens with WHERE, so the caller can append further conditions with AND. Month 5 of
// 2024 gives "Where Month(data_doc)=5 And Year(data_doc)=2024". A period includes both its end
// days.
QString frmIncasari::dateCondition() const
{
    switch (m_dateKind) {
    case 0:
        return QStringLiteral("Where Month(data_doc)=%1 And Year(data_doc)=%2").arg(m_month).arg(m_year);
    case 1:
        return QStringLiteral("Where Year(data_doc)=%1").arg(m_year);
    default:
        return QStringLiteral("WHERE data_doc BETWEEN ") + JetDateLiteral(cmbStart->Value()) +
               QStringLiteral(" AND ") + JetDateLiteral(cmbStop->Value());
    }
}

void frmIncasari::SearchByCustomer()
{
    ui::WaitCursor wait;
    if (Selection->txtCod->text().isEmpty()) {
        Selection->Check(); // the empty-code box
        return;
    }
    // An impossible date in the period boxes is named, not read as 1899.
    if (!CheckTypedInput(this)) return;
    m_searchMode = 0;
    // An empty filter keeps the 'NC' documents in the list. The trailing space is needed because
    // the next condition is appended directly behind it.
    m_ncFilter = chkPlati->isChecked() ? QString() : QStringLiteral("AND tip_doc<>'NC' ");
    restoreGrid();
    const std::optional<ChosenCustomer> customer = Selection->Check();
    if (!customer) return;
    lblNume->setText(customer->caption());
    AfiseazaMesaj(QStringLiteral("Incasari "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    const ReceiptTables t = TablesOf(Selection->Clasa());
    const QString where = dateCondition() + u' ' + m_ncFilter + QStringLiteral("AND codpart=") +
                          PlainNumber(customer->code) + u' ';
    const QString group = QStringLiteral("GROUP BY data_doc, nr_doc, codpart,tip_doc");
    // Both halves have the same seven columns. Energy amounts stand in column 2 and penalties in
    // column 3, with 0.00 in the other, so each kind can be totalled separately. The rows of one
    // receipt are grouped: payments of 40, 35 and 25 with the same date, number, customer and type
    // become one row of 100 with plati 3.
    const QString sql =
        QStringLiteral("SELECT nr_doc, data_doc, Sum(s_deb) AS Energie, 0.00 AS Majorari, "
                       "codpart, tip_doc, COUNT(*) AS plati From ") +
        t.energy + u' ' + where + group + QStringLiteral(" UNION ALL ") +
        QStringLiteral("SELECT nr_doc, data_doc, 0.00 AS Energie, Sum(s_deb) AS Majorari, "
                       "codpart, tip_doc, COUNT(*) AS plati From ") +
        t.penalties + u' ' + where + group + (m_dateKind == 2 ? QStringLiteral(" ") : QString());
    // Kept with the result because the class buttons can change afterwards, while
    // ShowInvoicesPaid() has to query the tables these rows came from.
    m_gridClass = Selection->Clasa();
    const bool ran = TrapUnderWaitWindow(objectName(), QStringLiteral("cmdCod_Click"), [&] {
        DataControl->SetRecordSource(sql);
        DataControl->Refresh();
        // Stays inside the trap and after the refresh: the total needs the new rows, and a failed
        // load must not be totalled.
        UpdateTotals();
    });
    ShowRunOutcome(ran, DataControl, msGrid, {lblNume}, ctToolBar1);
    // Reached after success and failure alike. A return placed between AfiseazaMesaj() and this
    // call would leave the wait window open.
    UnloadWaitWindow();
    ui::LetEventsRun();
}

void frmIncasari::SearchByNumber()
{
    ui::WaitCursor wait;
    if (txtNumar->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus numarul chitantei"), vbCritical, QStringLiteral("Eroare"));
        txtNumar->setFocus();
        return;
    }
    AfiseazaMesaj(QStringLiteral("Chitante "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    // The number is looked up across all dates, so the period boxes are neither checked nor used.
    // Class and kind are stored for later clicks on the rows.
    m_searchMode = 1;
    m_gridClass = Selection->Clasa();
    m_gridKind = m_receiptKind;
    const ReceiptTables t = TablesOf(m_gridClass);
    lblNume->clear();
    restoreGrid();
    // Suma is the stored amount and SumaDenominata the same amount in new lei: 1250000 dated 30
    // June 2005 shows as 125.00, while from 1 July 2005 on the two are equal. Grouping by codpart
    // keeps apart customers whose receipts carry the same number.
    const QString sql =
        QStringLiteral("SELECT nr_doc, data_doc, Sum(s_deb) AS Suma, "
                       "IIF(data_doc<=#06/30/2005#,ROUND(Suma/10000,2),Suma) AS SumaDenominata, "
                       "codpart, tip_doc, COUNT(*) AS plati From ") +
        (m_gridKind == 1 ? t.penalties : t.energy) + QStringLiteral(" WHERE nr_doc=") +
        PlainNumber(CodeValue(txtNumar->text())) +
        QStringLiteral(" GROUP BY data_doc,nr_doc,codpart,tip_doc ORDER BY data_doc,nr_doc,codpart");
    const bool ran = TrapUnderWaitWindow(objectName(), QStringLiteral("cmdChitanta_Click"), [&] {
        DataControl->SetRecordSource(sql);
        DataControl->Refresh();
    });
    ShowRunOutcome(ran, DataControl, msGrid, {lblNume}, ctToolBar1);
    UnloadWaitWindow();
    ui::LetEventsRun();
}

// Columns 2 and 3 are Energie and Majorari of the customer search. SearchByNumber does not call
// this; its columns 2 and 3 hold one amount before and after conversion.
void frmIncasari::UpdateTotals()
{
    AddTotalRow(msGrid, {{2, 3}});
}

void frmIncasari::layoutGrid()
{
    msGrid->setFont(QFont(QStringLiteral("Arial"), 8));
    // The test against Cols() lets this run on a grid with fewer columns. Column 1 is the date in
    // both searches, so one format serves them.
    for (int c = 0; c < 4 && c < msGrid->Cols(); ++c)
        msGrid->SetColWidth(c, 1000);
    if (msGrid->Cols() > 1) msGrid->SetColFormat(1, QStringLiteral("dd.mm.yyyy"));
}

void frmIncasari::rowClicked()
{
    const int row = msGrid->Row();
    // Only a number search can list several customers; after a customer search the label already
    // names the one chosen. Row 0 is the heading.
    if (m_searchMode != 1 || row < 1 || msGrid->IsSubtotal(row)) return;
    const std::optional<QString> name =
        Selection->NameOf(m_gridClass, NumberCell(msGrid->ValueMatrix(row, 4)));
    if (name) lblNume->setText(*name);
}

void frmIncasari::restoreGrid()
{
    // A search hides GridCH too, so the height is given back whatever
    // GridCH's state.
    GridCH->hide();
    msGrid->resize(msGrid->width(), Px(kGridFull));
}

void frmIncasari::ShowInvoicesPaid()
{
    const int row = msGrid->Row();
    // The TOTAL row and an empty grid hold no receipt to look up.
    if (!DataControl->HasCurrentRecord() || row < 1 || msGrid->IsSubtotal(row)) return;
    ui::WaitCursor wait;
    AfiseazaMesaj(QStringLiteral("Incasari "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Caut unde s-a descarcat ..."));
    // msGrid shrinks before GridCH appears, so that the two do not overlap.
    msGrid->resize(msGrid->width(), Px(kGridShort));
    GridCH->show();
    const ReceiptTables t = TablesOf(m_gridClass);
    // A customer search mixes both kinds, so the row itself decides: Energie 0.00 with Majorari
    // 12.50 leads to the penalties table. A number search reads one table, and m_gridKind
    // remembers which.
    const bool energy = m_searchMode == 0 ? NumberCell(msGrid->ValueMatrix(row, 2)) != 0
                                          : m_gridKind != 1;
    QString sql = QStringLiteral("SELECT tip_doc AS Tip,s_deb AS Suma,nrpart AS NumarFactura, ");
    sql += energy ? QStringLiteral("FORMAT(datapart,'dd.mm.yyyy') AS DataFactura, Casier, Borderou ")
                  : QStringLiteral("FORMAT(datapart,'dd.mm.yyyy') AS DataFactura ");
    // Date, number and customer together pick out the receipt; they come from columns 1, 0 and 4,
    // which hold the same fields after either search. The rows are not grouped here, so each
    // payment shows beside the invoice it went to.
    sql += QStringLiteral("FROM ") + (energy ? t.energy : t.penalties) + QStringLiteral(" WHERE data_doc=") +
           JetDateLiteralVar(msGrid->ValueMatrix(row, 1)) + QStringLiteral(" AND nr_doc=") +
           PlainNumber(NumberCell(msGrid->ValueMatrix(row, 0))) + QStringLiteral(" AND codpart=") +
           PlainNumber(NumberCell(msGrid->ValueMatrix(row, 4)));
    TrapUnderWaitWindow(objectName(), QStringLiteral("msGrid_DblClick"), [&] {
        DataChitanta->SetRecordSource(sql);
        DataChitanta->Refresh();
    });
    UnloadWaitWindow();
}

// Enter on the grid does the same as a double click. Returning true ends the event here, so the
// grid does not act on the key as well.
bool frmIncasari::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == msGrid && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            ShowInvoicesPaid();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

void frmIncasari::Print()
{
    // Before a search, or after one that found nothing, there is nothing to print.
    if (!DataControl->HasCurrentRecord()) return;
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    delete m_report;
    m_report = new rapIncasari(this);
    // The rows come from the recordset, so the total row added to the grid is not among them.
    m_report->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(*m_report, 100);
    m_report->show();
}

void frmIncasari::Export()
{
    if (!DataControl->HasCurrentRecord()) return;
    ExportRecordset(DataControl->Recordset());
}

void frmIncasari::Form_Unload()
{
    for (ui::DataControl* dc : {DataControl, DataChitanta}) {
        // As each control gives up its recordset before the close, neither grid is left on a
        // closed one. GridCH's control may hold none if no receipt was opened, hence the test.
        db::Recordset rs = dc->Recordset();
        dc->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::collections
