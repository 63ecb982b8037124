/*
 * Builds the associations' weekly receipts list from five saved Jet queries, or a list of balances
 * by PT1, and shows either in one grid for printing and export. Free functions supply the week
 * arithmetic and the SQL text. cmdCod_Click picks the view, BuildWeeklyQueries or
 * RunSubstationBalances supplies the statement, and showRows swaps the rows into the DataControl.
 * After a successful run m_runView, and for the weekly list m_runMonth and m_runYear, describe the
 * rows on screen whatever the options show, and Print goes by them. Month, year and the payment
 * texts are passed on through application globals.
 */
#include "collections/frmIncasariSaptamanale.h"

#include "app/frmLoad.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/rapSaptamanale.h"
#include "export/exportservice.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor::collections
{

namespace
{

// First entry of the year list; activated() selects the current year at index year - 2002, so the
// two must stay in step.
constexpr int kFirstYear = 2002;

} // namespace

// Week 1 is the one that holds 1 January, and a new week starts each Monday. In 2004, when 1
// January was a Thursday, week 1 is 1-4 January and 5 January opens week 2. The weekly crosstab
// numbers its columns by the same rule, so both must change together.
int WeekOfYearFromMonday(const QDate& day)
{
    return WeekOfYear(DateSerial(day.year(), day.month(), day.day()), vbMonday, vbFirstJan1);
}

// Lists the weeks that touch a month, with their numbers and their days inside it. May 2004 runs
// from Saturday the 1st to Monday the 31st, weeks 18 to 23, and so gives six entries: the first is
// 1-2 May and the last is the 31st alone.
std::vector<MonthWeek> MonthWeeks(int month, int year)
{
    const QDate first(year, month, 1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    const int w0 = WeekOfYearFromMonday(first);
    // Not negative even for December: counted from 1 January, its last days stay in week 53 or so
    // and do not become week 1 of the next year.
    const int n = WeekOfYearFromMonday(last) - w0;
    std::vector<MonthWeek> weeks;
    for (int k = 0; k <= n; ++k) {
        // The Monday of week w0 + k, clipped to the month.
        const QDate monday = first.addDays(7 * k - (first.dayOfWeek() - 1));
        weeks.push_back({w0 + k, std::max(monday, first), std::min(monday.addDays(6), last)});
    }
    return weeks;
}

// The value for a Jet LIKE on PTCT: 1 gives P, 2 gives C, and any other number gives the wildcard
// *. A Null PTCT does not match even the wildcard, so such rows are absent from every choice.
QString AssignmentPattern(int filter)
{
    return filter == 1 ? QStringLiteral("P") : filter == 2 ? QStringLiteral("C") : QStringLiteral("*");
}

// Returns the names and SQL of the five saved queries for one receipts month. The fourth joins the
// first three by their saved names, so a renamed query has to be renamed there, in WeeklyGridSql
// and in BuildWeeklyQueries too.
std::vector<SavedQuery> WeeklyQueries(int month, int year)
{
    const QString N = QStringLiteral("NomAsoc"), D = QStringLiteral("DebitAsoc"), R = QStringLiteral("RulajAsoc"),
                  F = QStringLiteral("FacturiAsoc");
    const QString m = QString::number(month), y = QString::number(year);
    // Receipts of a month are set beside the invoices of the month before: March 2004 looks at
    // February 2004, and January 2005 at December 2004.
    const int invoiceMonth = month == 1 ? 12 : month - 1;
    const int invoiceYear = month == 1 ? year - 1 : year;
    // One row per valid association with its balance summed over DebitAsoc. The join is an inner
    // one, so an association without a DebitAsoc row is missing here and therefore from the whole
    // centraliser.
    const QString nom = QStringLiteral("SELECT ") + N + QStringLiteral(".PT1, ") + N + QStringLiteral(".Den_PT1, ") + N +
                        QStringLiteral(".PTCT, ") + N + QStringLiteral(".Cod, ") + N + QStringLiteral(".Tip, ") + N +
                        QStringLiteral(".Denumire, SUM(") + D + QStringLiteral(".RST) AS Sold ") +
                        QStringLiteral("FROM ") + D + QStringLiteral(", ") + N + QStringLiteral(" ") +
                        QStringLiteral("WHERE ") + D + QStringLiteral(".Cod_Abo_rn = ") + N + QStringLiteral(".cod ") +
                        QStringLiteral("AND ") + N + QStringLiteral(".Valabil=True ") + QStringLiteral("GROUP BY ") +
                        N + QStringLiteral(".PT1, ") + N + QStringLiteral(".Den_PT1, ") + N + QStringLiteral(".PTCT, ") +
                        N + QStringLiteral(".Cod, ") + N + QStringLiteral(".Tip, ") + N + QStringLiteral(".Denumire;");
    // One row per association with receipts in the month, its total, then a column for each week
    // that has any. The 2 in DatePart starts weeks on Monday, and the omitted last argument means
    // the week of 1 January, which matches WeekOfYearFromMonday.
    const QString rulaj = QStringLiteral("TRANSFORM Sum(") + R + QStringLiteral(".s_deb) ") +
                          QStringLiteral("SELECT ") + R + QStringLiteral(".CodPart, Sum(") + R +
                          QStringLiteral(".s_deb) AS TotalLuna ") + QStringLiteral("FROM ") + R + QStringLiteral(" ") +
                          QStringLiteral("WHERE Month(") + R + QStringLiteral(".data_doc) =") + m +
                          QStringLiteral(" ") + QStringLiteral("AND Year(RulajAsoc.data_doc) =") + y +
                          QStringLiteral(" ") + QStringLiteral("GROUP BY ") + R + QStringLiteral(".CodPart ") +
                          QStringLiteral("PIVOT DatePart('ww',") + R + QStringLiteral(".Data_Doc,2); ");
    // One row per association, and the number, date and value of one and the
    // same invoice: the month's last (latest date, then highest number). Two
    // invoices of the month would otherwise list the association twice and
    // count its balance and receipts twice in every total.
    const QString inMonth = QStringLiteral("Month(%1.data_fact)=") + QString::number(invoiceMonth) +
                            QStringLiteral(" AND Year(%1.data_fact)=") + QString::number(invoiceYear);
    // NOT EXISTS drops an invoice when the same association has a later one in the month. With 101
    // dated the 5th and 102 and 103 both dated the 20th, 101 loses by date and 102 by number,
    // which leaves 103. Rows that share number and date are summed as one invoice.
    const QString facturi =
        QStringLiteral("SELECT ") + F + QStringLiteral(".cod_abo_rn AS Cod, ") + F + QStringLiteral(".nr_fc_rn AS NrFact, ") +
        F + QStringLiteral(".data_fact AS DataFact, Sum(") + F + QStringLiteral(".total_rn) AS ValoareFact ") +
        QStringLiteral("FROM FacturiAsoc ") + QStringLiteral("WHERE ") + inMonth.arg(F) + u' ' +
        QStringLiteral("AND NOT EXISTS (SELECT * FROM FacturiAsoc AS G WHERE G.cod_abo_rn=") + F +
        QStringLiteral(".cod_abo_rn AND ") + inMonth.arg(QStringLiteral("G")) + QStringLiteral(" AND (G.data_fact>") + F +
        QStringLiteral(".data_fact OR (G.data_fact=") + F + QStringLiteral(".data_fact AND G.nr_fc_rn>") + F +
        QStringLiteral(".nr_fc_rn))) ") + QStringLiteral("GROUP BY ") + F + QStringLiteral(".cod_abo_rn, ") + F +
        QStringLiteral(".nr_fc_rn, ") + F + QStringLiteral(".data_fact;");
    // The left joins keep associations without receipts or without an invoice, with Null in those
    // columns. iSapFacturi's columns are named one by one to leave out its Cod: a second Cod in
    // the result would make the ORDER BY in WeeklyGridSql ambiguous.
    const QString centralizator =
        QStringLiteral("SELECT iSapNom.*, iSapRulaj.*, iSapFacturi.NrFact, iSapFacturi.DataFact, ") +
        QStringLiteral("iSapFacturi.ValoareFact ") +
        QStringLiteral("FROM (iSapNom LEFT JOIN iSapRulaj ON iSapNom.Cod=iSapRulaj.CodPart) ") +
        QStringLiteral("LEFT JOIN iSapFacturi ON iSapNom.Cod=iSapFacturi.Cod;");
    // The latest receipt dates over the whole table, not just the chosen month. A Max without
    // GROUP BY yields a row even when nothing matches, so both rows are present and DataMax may be
    // Null; PaymentsText allows for that.
    const QString dataMax = QStringLiteral("SELECT 'BANCA' AS Tip,Max(") + R + QStringLiteral(".data_doc) AS DataMax ") +
                            QStringLiteral("FROM ") + R + QStringLiteral(" ") +
                            QStringLiteral("WHERE Casier='-BANCA-' ") + QStringLiteral("UNION ALL ") +
                            QStringLiteral("SELECT 'CASIERI' AS Tip,Max(") + R +
                            QStringLiteral(".data_doc) AS DataMax ") + QStringLiteral("FROM ") + R +
                            QStringLiteral(" ") + QStringLiteral("WHERE Casier<>'-BANCA-';");
    return {{QStringLiteral("iSapNom"), nom},
            {QStringLiteral("iSapRulaj"), rulaj},
            {QStringLiteral("iSapFacturi"), facturi},
            {QStringLiteral("iSapCentralizator"), centralizator},
            {QStringLiteral("iSapDataMax"), dataMax}};
}

// Reads the saved centraliser, so WeeklyQueries must have been saved for the wanted month first;
// the month is not part of this statement.
QString WeeklyGridSql(int filter)
{
    // Ordered, so that the report's groups on PT1 each come once.
    return QStringLiteral("SELECT * ") + QStringLiteral("FROM iSapCentralizator ") +
           QStringLiteral("WHERE PTCT LIKE '") + AssignmentPattern(filter) + QStringLiteral("' ") +
           QStringLiteral("ORDER BY PT1, Cod;");
}

// Lists energy balance, penalties and their sum per association, ordered by PT1 and then code.
// Both joins are inner ones, so a row whose PT1 is not found in NomPTCT is left out. It reads the
// tables directly and needs none of the saved queries.
QString BalancesSql(int filter)
{
    return QStringLiteral("SELECT B.PT1,C.Denumire AS Den_PT1, B.PTCT, ") +
           QStringLiteral("A.cod_abo_rn AS Cod, B.Denumire, A.rst AS Energie, A.penalit AS Penalizari, ") +
           QStringLiteral("(A.rst+A.penalit) AS TotalSold, A.data_fact AS DataSold ") +
           QStringLiteral("FROM Debit AS A, ") + QStringLiteral("NomAsoc AS B, ") + QStringLiteral("NomPTCT AS C ") +
           QStringLiteral("WHERE a.cod_abo_rn = b.cod ") + QStringLiteral("AND a.cod_abo_rn < 8000000 ") +
           QStringLiteral("AND a.Valabil=True ") + QStringLiteral("AND b.PTCT LIKE '") + AssignmentPattern(filter) +
           QStringLiteral("'") + QStringLiteral("AND b.PT1 = c.cod ") + QStringLiteral("ORDER BY b.PT1,A.cod_abo_rn");
}

// Puts the date between the prefix and "(inclusiv)": 5 March 2004 becomes "05.03.2004 (inclusiv)"
// after the prefix. A Null or empty date leaves the day out and keeps the rest of the text.
QString PaymentsText(const QString& prefix, const Variant& date)
{
    const QString day = date.isNull() || date.isEmpty() ? QString() : FormatText(date, QStringLiteral("dd.mm.yyyy"));
    return prefix + day + QStringLiteral(" (inclusiv)");
}

frmIncasariSaptamanale::frmIncasariSaptamanale() : KalvorForm(12450, 7995)
{
    setObjectName(QStringLiteral("frmIncasariSaptamanale"));
    setWindowTitle(QStringLiteral("Incasari saptamanale"));
    // Width of the strip on the left. The frames are placed by hand inside it, from 4 to 186, and
    // the grid's layout uses the same figure as its left margin so that the two do not overlap.
    const int left = 190;

    auto* grpLuna = new QGroupBox(QStringLiteral("Selectati luna "), this);
    grpLuna->setGeometry(4, 4, left - 8, 84);
    cmbLuna = new ui::ComboBox(this);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    cmbAnul = new ui::ComboBox(this);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    {
        auto* g = new QGridLayout(grpLuna);
        g->addWidget(new QLabel(QStringLiteral("Luna :"), grpLuna), 0, 0);
        g->addWidget(cmbLuna, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Anul :"), grpLuna), 1, 0);
        g->addWidget(cmbAnul, 1, 1);
        g->setColumnStretch(1, 1);
    }

    auto* grpArondare = new QGroupBox(QStringLiteral("Arondare "), this);
    grpArondare->setGeometry(4, 92, left - 8, 56);
    cmbTipCent = new QComboBox(this);
    cmbTipCent->setObjectName(QStringLiteral("cmbTipCent"));
    (new QVBoxLayout(grpArondare))->addWidget(cmbTipCent);

    auto* grpTip = new QGroupBox(QStringLiteral("Tip Raport "), this);
    grpTip->setGeometry(4, 152, left - 8, 72);
    {
        auto* g = new QVBoxLayout(grpTip);
        const char* captions[] = {"Incasari Saptamanale", "Solduri PT/CT"};
        for (int i = 0; i < 2; ++i) {
            optTip[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpTip);
            optTip[i]->setObjectName(QStringLiteral("optTip_%1").arg(i));
            g->addWidget(optTip[i]);
            connect(optTip[i], &QRadioButton::clicked, this, [this, i] { chooseView(i); });
        }
    }

    auto* grpRun = new QGroupBox(QStringLiteral("Prelucreaza "), this);
    grpRun->setGeometry(4, 228, left - 8, 60);
    cmdCod = new QPushButton(QStringLiteral("Executa"), grpRun);
    cmdCod->setObjectName(QStringLiteral("cmdCod"));
    cmdCod->setToolTip(QStringLiteral("Prelucreaza datele"));
    (new QVBoxLayout(grpRun))->addWidget(cmdCod);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    ctToolBar1->setGeometry(4, 294, left - 8, 30);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataControl->SetReadOnly(true);
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);
    // The grid fills the window beside the frames, inside the window's border.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(left, 4, 4, 4);
    fill->addWidget(msGrid);

    connect(cmdCod, &QPushButton::clicked, this, &frmIncasariSaptamanale::cmdCod_Click);
    // Unlike activated, currentIndexChanged also fires for changes made by code, including
    // setCurrentIndex(-1). Without the test for -1 the missing item would be read as month 0.
    connect(cmbLuna, &QComboBox::currentIndexChanged, this, [this] {
        if (cmbLuna->currentIndex() < 0) return;
        m_month = cmbLuna->currentData().toInt();
        SelectedMonth = std::int16_t(m_month);
    });
    connect(cmbAnul, &QComboBox::currentIndexChanged, this, [this] {
        if (cmbAnul->currentIndex() < 0) return;
        m_year = cmbAnul->currentData().toInt();
        SelectedYear = std::int16_t(m_year);
    });
    // The item's data is the filter number that AssignmentPattern expects: 0, 1 or 2.
    connect(cmbTipCent, &QComboBox::currentIndexChanged, this, [this] {
        if (cmbTipCent->currentIndex() >= 0) m_filter = cmbTipCent->currentData().toInt();
    });
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmIncasariSaptamanale::layoutGrid);
    // The buttons are told apart by position, so their order in AddListButtons() decides what each
    // one does here.
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) Print();
        if (position == 2) Export();
    });
}

// The report has no parent window. The QPointer is null if the report has already been destroyed,
// and deleting null does nothing.
frmIncasariSaptamanale::~frmIncasariSaptamanale()
{
    delete m_report;
}

void frmIncasariSaptamanale::Form_Load()
{
    ui::WaitCursor wait;
    FillMonthList(cmbLuna);
    FillNumberList(cmbAnul, kFirstYear, std::int16_t(Today().year()));
    const char* kinds[] = {"PT+CT", "PT", "CT"};
    for (int i = 0; i < 3; ++i)
        cmbTipCent->addItem(QString::fromLatin1(kinds[i]), i);
    // A combo box selects its first item as soon as it is filled. Going back to -1 lets
    // activated() recognise the lists as unset and choose today's month and year and the PT+CT
    // entry.
    cmbLuna->setCurrentIndex(-1);
    cmbAnul->setCurrentIndex(-1);
    cmbTipCent->setCurrentIndex(-1);
    optTip[0]->setChecked(true);
    // Called directly because setChecked() does not emit clicked.
    chooseView(0);
    activated();
}

// Each activation of the loaded window runs activated(), which restores the shared month and year
// that another window may have changed.
bool frmIncasariSaptamanale::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isLoaded()) activated();
    return KalvorForm::event(e);
}

void frmIncasariSaptamanale::activated()
{
    const QDate today = Today();
    // The selection handlers run here too, so the shared month and year and
    // the pattern match what the lists show.
    if (cmbLuna->currentIndex() < 0) cmbLuna->setCurrentIndex(today.month() - 1);
    if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(today.year() - kFirstYear);
    if (cmbTipCent->currentIndex() < 0) cmbTipCent->setCurrentIndex(0);
    // Read again although the handlers do the same: when the lists keep their selection no handler
    // fires, and the globals would keep another window's values.
    m_month = cmbLuna->currentData().toInt();
    m_year = cmbAnul->currentData().toInt();
    m_filter = cmbTipCent->currentData().toInt();
    SelectedMonth = std::int16_t(m_month);
    SelectedYear = std::int16_t(m_year);
    ui::LetEventsRun();
}

// View 0 is the weekly list, view 1 the balances. The balances do not depend on a month, so its
// lists are disabled for them. This sets what the next run does; m_runView tells what the grid
// holds now.
void frmIncasariSaptamanale::chooseView(int view)
{
    m_view = view;
    cmbLuna->setEnabled(view == 0);
    cmbAnul->setEnabled(view == 0);
}

// Runs the chosen view under the wait window. The results are not looked at: a failed statement
// has already been shown by then, and the wait window has to be closed either way.
void frmIncasariSaptamanale::cmdCod_Click()
{
    ui::WaitCursor wait;
    AfiseazaMesaj(QStringLiteral("Incasari Saptamanale "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    if (m_view == 0)
        BuildWeeklyQueries();
    else
        RunSubstationBalances();
    UnloadWaitWindow();
    ui::LetEventsRun();
}

// Saves the five queries for the chosen month, shows the centraliser and reads the two payment
// dates. It returns false, with the run fields untouched, if the queries cannot be saved or the
// rows cannot be opened.
bool frmIncasariSaptamanale::BuildWeeklyQueries()
{
    ui::WaitCursor wait;
    // Copied once, so that the queries and the month and year recorded below agree even if the
    // lists change in between.
    const int month = m_month, year = m_year;
    // On the shared connection, all five or none: a failure is shown and the
    // grid keeps the rows of the last run.
    const bool rebuilt = ui::Trap(objectName(), QStringLiteral("BuildWeeklyQueries"), [&] {
        RebuildSavedQueries(LocalDb, WeeklyQueries(month, year),
                            QStringLiteral("SELECT * FROM iSapCentralizator WHERE 1=0"));
    });
    // The order matters: rows are opened only after the rebuild succeeded, since otherwise the
    // saved queries could belong to another month. m_runView and its month and year are set after
    // both steps, so they keep describing the previous rows on failure.
    if (!rebuilt || !showRows(WeeklyGridSql(m_filter), QStringLiteral("BuildWeeklyQueries"))) return false;
    m_runView = 0;
    m_runMonth = month;
    m_runYear = year;
    // Both dates from one reading of the saved query: a look-up for each
    // would read the whole receipts table four times.
    Variant bank, cash;
    // A failure here does not undo the run: the rows are already on screen, the dates stay empty
    // and the texts appear without a day.
    ui::Trap(objectName(), QStringLiteral("BuildWeeklyQueries"), [&] {
        db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT Tip, DataMax FROM iSapDataMax"),
                                                 db::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Fields are taken by position in the SELECT above: Tip is 0 and DataMax is 1. A row
            // that is not BANCA counts as cash.
            const QString tip = CStr(rs.Fields()[0].Value());
            (tip == QLatin1String("BANCA") ? bank : cash) = rs.Fields()[1].Value();
        }
    });
    BankPaymentsText = PaymentsText(QStringLiteral("Plati prin BANCA pana la: "), bank);
    CashPaymentsText = PaymentsText(QStringLiteral("Plati prin CASA  pana la: "), cash);
    return true;
}

// Shows the balances for the chosen assignment. m_runView changes only once the rows are in the
// grid, so after a failure Print still chooses the report that fits the old rows.
bool frmIncasariSaptamanale::RunSubstationBalances()
{
    ui::WaitCursor wait;
    if (!showRows(BalancesSql(m_filter), QStringLiteral("RunSubstationBalances"))) return false;
    m_runView = 1;
    return true;
}

// Opens the statement and exchanges the grid's recordset for the new one; both views go through
// here. The procedure name is used for reporting the error.
bool frmIncasariSaptamanale::showRows(const QString& sql, const QString& procedure)
{
    // Opened before it is handed over: a statement that cannot run leaves
    // the grid as it was.
    db::Recordset rs;
    if (!ui::Trap(objectName(), procedure, [&] { rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbReadOnly); }))
        return false;
    // The old recordset is closed after the control has let go of it, so the grid is never bound
    // to a closed one. On the first run there is none.
    db::Recordset previous = DataControl->Recordset();
    DataControl->SetRecordset(rs);
    if (previous) previous.Close();
    return true;
}

// Finds columns by the heading in row 0, because their positions move: the two views have
// different columns, and in the weekly one the number of week columns before DataFact depends on
// the receipts.
void frmIncasariSaptamanale::layoutGrid()
{
    msGrid->SetRedraw(false);
    for (int c = 0; c < msGrid->Cols(); ++c) {
        const QString name = msGrid->TextMatrix(0, c);
        if (name.compare(QStringLiteral("Denumire"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("Den_PT1"), Qt::CaseInsensitive) == 0)
            msGrid->SetColWidth(c, 2800);
        else if (name.compare(QStringLiteral("DataFact"), Qt::CaseInsensitive) == 0 ||
                 name.compare(QStringLiteral("DataSold"), Qt::CaseInsensitive) == 0)
            msGrid->SetColFormat(c, QStringLiteral("dd.mm.yyyy"));
    }
    msGrid->SetRedraw(true);
}

// Prints the rows of the last run without querying again, in the weekly report for m_runView 0 and
// in the balances report otherwise.
void frmIncasariSaptamanale::Print()
{
    // Before a run there is nothing to print; after one, the rows decide the
    // report, whatever the option shows now.
    if (m_runView < 0 || !DataControl->Recordset()) return;
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    ui::LetEventsRun();
    delete m_report;
    if (m_runView == 0) {
        // The lists may have moved on since the run, so the globals get back the month and year of
        // the printed rows.
        SelectedMonth = std::int16_t(m_runMonth);
        SelectedYear = std::int16_t(m_runYear);
        auto* weekly = new rapIncasariSaptamana;
        // The report is told the number of the month's first week, 18 for May 2004, the same
        // number that heads that week's column in the crosstab.
        weekly->SetWeekColumns(WeekOfYearFromMonday(QDate(m_runYear, m_runMonth, 1)));
        m_report = weekly;
    } else {
        m_report = new rapSoldTotalPTCT;
    }
    m_report->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(*m_report, 100);
    if (m_runView == 0) m_report->setZoom(report::ZoomWholePage);
    m_report->show();
}

// Exports whatever the last successful run put in the control, in either view; before a run it
// does nothing.
void frmIncasariSaptamanale::Export()
{
    if (DataControl->Recordset()) ExportRecordset(DataControl->Recordset());
}

// The control lets go of the recordset before it is closed, for the same reason as in showRows.
void frmIncasariSaptamanale::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

} // namespace kalvor::collections
