/*
 * Builds one customer's account sheet, shows it in a grid with subtotals and works out the closing
 * balance. A run starts in cmdCod_Click, which checks the customer and the period and then loads
 * through IncarcaFisaServer or IncarcaFisaLocala; both leave their rows in DataControl, and
 * UpdateTotalsFisa then sums what the grid holds. The free functions turn class, kind, customer
 * code and day numbers into query text. Both paths must deliver the same columns in the same
 * order, because the grid code addresses them by position. SheetKind, LocalDb, DbfServerDb and
 * ExportFileName are not members of the form, so other code can share them.
 */
#include "collections/frmFisaAnalitica.h"

#include "app/frmLoad.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modReport.h"
#include "collections/customerselection.h"
#include "collections/gridtotal.h"
#include "collections/rapFisaAnalitica.h"
#include "collections/savedqueries.h"
#include "export/exportservice.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvor::collections
{

namespace
{

// One set of names per customer class. They are spliced into the SQL text as they stand, so they
// must match the names in the databases. A null subsidies entry makes FancumSql leave that part
// out of the union.
struct ClassTables {
    const char* receipts;
    const char* invoices;
    const char* balances;
    const char* subsidies; // none for private customers
    const char* penalties;
    const char* penaltyReceipts;
    const char* procedure; // energy; penalties add "Majorari"
};

// The position in the array is the class number, so the order of the rows is fixed. A further
// class needs a row here and a wider clamp in Tables().
const ClassTables kTables[] = {
    {"RulajAsoc", "FacturiAsoc", "SoldAsoc", "Subventii", "MajorariAsoc", "ChitanteMajorariAsoc", "procFisaAnaliticaAsoc"},
    {"RulajPriv", "FacturiPriv", "SoldPriv", nullptr, "MajorariPriv", "ChitanteMajorariPriv", "procFisaAnaliticaPriv"},
    {"RulajLoca", "FacturiLoca", "SoldLoca", "SubventiiLoca", "MajorariLoca", "ChitanteMajorariLoca",
     "procFisaAnaliticaAsoc"},
};

const ClassTables& Tables(int clasa)
{
    // The clamp keeps the index inside the three rows: a class of -1 reads row 0 and a class of 5
    // reads row 2.
    return kTables[std::size_t(std::clamp(clasa, 0, 2))];
}

QDate DateOfDay(int day)
{
    // Day 0 is 30 December 1899, the base of Visual Basic dates, so 44316 gives 30 April 2021.
    // Another base would shift both dates sent to the server.
    return QDate(1899, 12, 30).addDays(day);
}

// year-month-day without leading zeros, as the procedures take it
QString ServerDate(int day)
{
    const QDate d = DateOfDay(day);
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

} // namespace

// Serves both as the default start in activated() and as the lower limit in cmdCod_Click, so the
// default passes that check.
int FisaFirstDay()
{
    return ui::DayNumberOf(2021, 4, 30);
}

// Each variant yields the same seven columns: CodPart, Data_Doc, Tip_Doc, Nr_Doc, Debit, S_Cred
// and Tip. The union matches them by position, and the two queries built on top read them by name.
// Tip is 1 for debits and 2 for credits, so that on the same day invoices sort before payments.
// UNION ALL keeps identical rows, which a plain UNION would merge, losing an amount.
QString FancumSql(int clasa, int kind, double code)
{
    const ClassTables& t = Tables(clasa);
    const QString c = PlainNumber(code);
    const auto table = [](const char* name) { return QString::fromLatin1(name); };
    if (kind != 0)
        // Penalty invoices are the debits, penalty receipts the credits.
        return QStringLiteral("SELECT Cod_Abon AS CodPart, Data_Fact AS Data_Doc, 'FCT' AS Tip_Doc, "
                              "Nr_Fact AS Nr_Doc, Penalit AS Debit,0 AS S_Cred, 1 AS Tip FROM ") +
               table(t.penalties) + QStringLiteral(" WHERE Cod_Abon = ") + c + QStringLiteral(" And Penalit <> 0 ") +
               QStringLiteral("UNION ALL (SELECT CodPart, Data_Doc,Tip_Doc,Nr_Doc,0 AS Debit,Sum(s_deb) AS S_Cred, "
                              "2 AS Tip FROM ") +
               table(t.penaltyReceipts) + QStringLiteral(" WHERE CodPart = ") + c +
               QStringLiteral(" GROUP BY Data_Doc, Nr_Doc, CodPart, Tip_Doc) ORDER BY Data_Doc, Tip;");

    // The balances and invoices tables are read through the same column names, so one select head
    // serves both, and a balance row enters the sheet as a debit marked 'FCT'.
    const QString invoiceSelect =
        QStringLiteral("SELECT cod_abo_rn AS CodPart,  data_fact AS Data_Doc, 'FCT' AS Tip_Doc, "
                       "nr_fc_rn AS Nr_Doc, total_rn AS Debit,0 AS S_Cred, 1 AS Tip ");
    const auto invoices = [&](const char* name) {
        return invoiceSelect + QStringLiteral("FROM ") + table(name) + u' ' + QStringLiteral("WHERE cod_abo_rn = ") +
               c + QStringLiteral(" And total_rn <> 0 ");
    };
    // Without a subsidies table the union has three parts instead of four. Receipts are grouped by
    // date, number, customer and type, so a receipt stored as rows of 60 and 40 shows as one
    // credit of 100.
    if (!t.subsidies)
        return QStringLiteral("(SELECT CodPart,Data_Doc,Tip_Doc,Nr_Doc,0 AS Debit,Sum(s_deb) AS S_Cred, 2 AS Tip ") +
               QStringLiteral("FROM ") + table(t.receipts) + u' ' + QStringLiteral("WHERE CodPart = ") + c + u' ' +
               QStringLiteral("GROUP BY Data_Doc,Nr_Doc,CodPart,Tip_Doc) ") + QStringLiteral("UNION ALL ") +
               invoices(t.balances) + QStringLiteral("UNION ALL ") + invoices(t.invoices) +
               QStringLiteral("ORDER BY Data_Doc, Tip;");
    return invoices(t.balances) + QStringLiteral("UNION ALL ") + invoices(t.invoices) + QStringLiteral("UNION ALL ") +
           QStringLiteral("SELECT  cod_abo_rn AS CodPart,data_fact AS Data_Doc, 'OG ' AS Tip_Doc, ") +
           QStringLiteral("Nr_Doc,0 AS Debit,suma AS S_Cred, 2 AS tip ") + QStringLiteral("FROM ") +
           table(t.subsidies) + u' ' + QStringLiteral("WHERE cod_abo_rn = ") + c +
           QStringLiteral(" AND total_rn <> 0 ") + QStringLiteral("UNION ALL (") +
           QStringLiteral("SELECT  CodPart, Data_Doc,Tip_Doc,Nr_Doc,0 AS Debit,Sum(s_deb) AS S_Cred, 2 AS Tip ") +
           QStringLiteral("FROM ") + table(t.receipts) + u' ' + QStringLiteral("WHERE CodPart = ") + c + u' ' +
           QStringLiteral("GROUP BY Data_Doc, Nr_Doc, CodPart, Tip_Doc) ") + QStringLiteral("ORDER BY Data_Doc, Tip;");
}

// Sums the movements before the start day into one row. Amounts dated before 1 July 2005 are in
// old lei, 10000 of which made one new leu, so a debit of 250000 from June 2005 counts as 25.00.
// Having no GROUP BY, the query returns its row even when there is no earlier movement, with Null
// sums. The start date and Tip 0 sort the row ahead of that day's movements.
QString SoldInitSql(int startDay)
{
    const QString start = JetDateLiteral(startDay);
    return QStringLiteral("SELECT 0 AS CodPart,") + start +
           QStringLiteral(" AS DataDoc, 'SOLD' AS Tip_Doc, 0 AS Nr_Doc, "
                          "ROUND(SUM(IIF(Data_Doc<#7/1/2005#,(Debit/10000),Debit)),2) AS Sold_Debit, "
                          "ROUND(SUM(IIF(Data_Doc<#7/1/2005#,(S_Cred/10000),S_Cred)),2) AS Sold_Credit, 0 AS Tip "
                          "FROM iFancum WHERE Data_Doc<") +
           start + u';';
}

// iSoldInit takes the dates below the start and this query takes the start itself, so a movement
// on that day is counted once. Nothing is divided by 10000 here, since cmdCod_Click refuses a
// start before FisaFirstDay(), which lies well after the change of currency.
QString FisaAnalSql(int startDay, int stopDay)
{
    return QStringLiteral("SELECT CodPart, Data_Doc AS Data, Tip_Doc, Nr_Doc, Debit, S_Cred AS Credit, Tip "
                          "FROM iFancum WHERE Data_Doc BETWEEN ") +
           JetDateLiteral(startDay) + QStringLiteral(" AND ") + JetDateLiteral(stopDay) +
           QStringLiteral(" UNION ALL "
                          "SELECT CodPart,DataDoc AS Data,Tip_Doc,Nr_Doc,Sold_Debit AS Debit,Sold_Credit AS Credit,Tip "
                          "FROM iSoldInit ORDER BY Data, Tip;");
}

QString FisaServerSql(int clasa, int kind, double code, int startDay, int stopDay)
{
    QString procedure = QString::fromLatin1(Tables(clasa).procedure);
    if (kind != 0) procedure += QStringLiteral("Majorari");
    // The stop goes out as the following day: a period ending on 31 May 2021 is sent as
    // @DataStop='2021-6-1'. Adding one to the day number also carries over the ends of months and
    // years.
    return QStringLiteral("EXEC ") + procedure + QStringLiteral(" @cod='") + PlainNumber(code) + u'\'' + u',' +
           QStringLiteral("@DataStart=") + u'\'' + ServerDate(startDay) + u'\'' + u',' + QStringLiteral("@DataStop=") +
           u'\'' + ServerDate(stopDay + 1) + u'\'';
}

frmFisaAnalitica::frmFisaAnalitica() : KalvorForm(12255, 6645)
{
    setObjectName(QStringLiteral("frmFisaAnalitica"));
    setWindowTitle(QStringLiteral("Fisa Analitica"));
    const QString runTip = QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare");
    QFont bold = font();
    bold.setBold(true);

    auto* grpTip = new QGroupBox(QStringLiteral("Selectati tipul fisei "), this);
    grpTip->setGeometry(4, 4, 236, 44);
    {
        auto* g = new QHBoxLayout(grpTip);
        g->setContentsMargins(4, 4, 4, 4);
        const char* captions[] = {"Energie", "Majorari"};
        for (int i = 0; i < 2; ++i) {
            optTipFisa[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpTip);
            optTipFisa[i]->setObjectName(QStringLiteral("optTipFisa_%1").arg(i));
            g->addWidget(optTipFisa[i]);
            connect(optTipFisa[i], &QRadioButton::clicked, this, [i] { SheetKind = std::int16_t(i); });
        }
    }

    auto* grpPerioada = new QGroupBox(QStringLiteral("Selectati data "), this);
    grpPerioada->setGeometry(4, 52, 236, 52);
    cmbStart = new ui::DropDate(this);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStop = new ui::DropDate(this);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    // The period's ends have no label of their own; a refusal names them so.
    cmbStart->setProperty("caption", QStringLiteral("de la"));
    cmbStop->setProperty("caption", QStringLiteral("pana la"));
    {
        auto* g = new QHBoxLayout(grpPerioada);
        g->setContentsMargins(4, 4, 4, 4);
        g->addWidget(cmbStart);
        g->addWidget(cmbStop);
    }

    auto* grpAbonat = new QGroupBox(QStringLiteral("Selectati abonatul "), this);
    grpAbonat->setGeometry(4, 108, 236, 112);
    Selection = new CustomerSelection(this, ThreeClasses());
    Selection->cmdCaut->setToolTip(runTip);
    cmdCod = new QToolButton(this);
    cmdCod->setObjectName(QStringLiteral("cmdCod"));
    cmdCod->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    cmdCod->setToolTip(runTip);
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    {
        auto* g = new QGridLayout(grpAbonat);
        g->setContentsMargins(4, 4, 4, 4);
        auto* classes = new QHBoxLayout;
        for (QRadioButton* o : Selection->optTip)
            classes->addWidget(o);
        g->addLayout(classes, 0, 0);
        auto* code = new QHBoxLayout;
        code->addWidget(new QLabel(QStringLiteral("Cod"), grpAbonat));
        code->addWidget(Selection->txtCod, 1);
        code->addWidget(cmdCod);
        code->addWidget(Selection->cmdCaut);
        g->addLayout(code, 1, 0);
        g->addWidget(ctToolBar1, 2, 0);
    }

    chkServer = new QCheckBox(QStringLiteral("Foloseste LinkedServer"), this);
    chkServer->setObjectName(QStringLiteral("chkServer"));
    chkServer->setGeometry(8, 224, 228, 20);

    auto* grpInfo = new QGroupBox(QStringLiteral("Informatii "), this);
    grpInfo->setGeometry(4, 248, 236, 110);
    {
        auto* g = new QVBoxLayout(grpInfo);
        g->setContentsMargins(4, 4, 4, 4);
        auto* atentie = new QLabel(QStringLiteral("ATENTIE !"), grpInfo);
        atentie->setFont(bold);
        atentie->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
        g->addWidget(atentie);
        for (const char* text : {"Se poate vizualiza fisa analitica numai dupa denominare.",
                                 "Deci data initiala nu poate fi mai mica de 01.07.2005"}) {
            auto* l = new QLabel(QString::fromLatin1(text), grpInfo);
            l->setWordWrap(true);
            g->addWidget(l);
        }
        g->addStretch(1);
    }

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFixedHeight(20);
    lblInfo->setFont(bold);
    auto* lblSoldCaption = new QLabel(QStringLiteral("Sold final :"), this);
    lblSoldCaption->setGeometry(8, 366, 80, 20);
    lblSoldCaption->setFont(bold);
    lblSold = new QLabel(this);
    lblSold->setObjectName(QStringLiteral("lblSold"));
    lblSold->setGeometry(90, 366, 146, 20);
    lblSold->setFont(bold);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataControl->SetReadOnly(true);
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);
    // The heading and the grid fill the window beside the frames, inside the
    // window's border.
    auto* fill = new QVBoxLayout(this);
    // The left margin of 248 clears the frames, which end at 4 + 236 = 240. The frames are placed
    // by setGeometry() and are not in this layout, so they stay put when the window is resized.
    fill->setContentsMargins(248, 4, 4, 4);
    fill->setSpacing(4);
    fill->addWidget(lblInfo);
    fill->addWidget(msGrid, 1);

    connect(cmdCod, &QToolButton::clicked, this, &frmFisaAnalitica::cmdCod_Click);
    connect(Selection->txtCod, &QLineEdit::returnPressed, this, &frmFisaAnalitica::cmdCod_Click);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmFisaAnalitica::layoutGrid);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) Print();
        if (position == 2) Export();
    });
}

frmFisaAnalitica::~frmFisaAnalitica()
{
    // The report gets no parent from this form, so the form has to delete it. m_report is a
    // QPointer and turns null if the report is destroyed first, and deleting null does nothing.
    delete m_report;
}

void frmFisaAnalitica::Form_Load()
{
    // The shared LocalDb serves the data control: reopening DB.mdb here
    // without its password could only fail.
    ui::Trap(objectName(), QStringLiteral("Form_Load()"), [this] {
        DataControl->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
        DataControl->SetDatabaseName({});
        cmbStart->SetValue(ui::DateEdit::kEmpty);
        cmbStop->SetValue(ui::DateEdit::kEmpty);
        Selection->SetClasa(0);
        optTipFisa[0]->setChecked(true);
        // setChecked() does not emit clicked, so the handler that stores the kind does not run and
        // the value is set here.
        SheetKind = 0;
        chkServer->setChecked(true);
        activated();
    });
}

bool frmFisaAnalitica::event(QEvent* e)
{
    // An activation that arrives before the form is loaded is skipped; Form_Load calls activated()
    // itself once the controls are set up.
    if (e->type() == QEvent::WindowActivate && isLoaded()) activated();
    return KalvorForm::event(e);
}

void frmFisaAnalitica::activated()
{
    const QDate today = Today();
    // Only an empty box takes the default: a typed impossible date stays for
    // the user to mend after the box that named it.
    if (cmbStart->IsEmpty() && cmbStart->IsValid()) cmbStart->SetValue(FisaFirstDay());
    if (cmbStop->IsEmpty() && cmbStop->IsValid()) cmbStop->SetValue(ui::DayNumberOf(today.year(), today.month(), today.day()));
    ui::LetEventsRun();
    Selection->txtCod->setFocus();
}

void frmFisaAnalitica::cmdCod_Click()
{
    ui::WaitCursor wait;
    // An empty box or a code no customer has: its box, and no sheet.
    const std::optional<ChosenCustomer> customer = Selection->Check();
    if (!customer) return;
    const double code = customer->code;
    // An impossible date is named, not taken for a date before the
    // denomination or a period that ends before it starts.
    if (!CheckTypedInput(this)) return;
    if (cmbStart->Value() < FisaFirstDay()) {
        MsgBox(QStringLiteral("Se pot vizualiza numai fisa analitice dupa denominare."), vbCritical,
               QStringLiteral("Eroare data"));
        // The start is corrected but the run still ends here, so the user sees the new date and
        // has to start again.
        cmbStart->SetValue(FisaFirstDay());
        cmbStart->setFocus();
        return;
    }
    const bool loaded = chkServer->isChecked() ? IncarcaFisaServer(code) : IncarcaFisaLocala(code);
    ShowRunOutcome(loaded, DataControl, msGrid, {lblInfo, lblSold}, ctToolBar1);
    if (!loaded) return;
    // Named only once its sheet shows: a refused run keeps the shown sheet's.
    lblInfo->setText(customer->caption());
    // Last, because the totals are computed from the rows now in the grid.
    UpdateTotalsFisa();
}

bool frmFisaAnalitica::IncarcaFisaLocala(double code)
{
    ui::WaitCursor wait;
    const int start = cmbStart->Value(), stop = cmbStop->Value();
    // The order matters: iSoldInit reads iFancum and iFisaAnal reads both, so each query comes
    // after those it names. The probe with WHERE 1=0 can return no rows, yet it names the last
    // query and through it the other two.
    const std::vector<SavedQuery> queries = {
        {QStringLiteral("iFancum"), FancumSql(Selection->Clasa(), SheetKind, code)},
        {QStringLiteral("iSoldInit"), SoldInitSql(start)},
        {QStringLiteral("iFisaAnal"), FisaAnalSql(start, stop)},
    };
    // All three or none: a failure leaves the previous sheet's queries
    // untouched.
    const bool rebuilt = ui::Trap(objectName(), QStringLiteral("IncarcaFisaLocala"), [&] {
        RebuildSavedQueries(LocalDb, queries, QStringLiteral("SELECT * FROM iFisaAnal WHERE 1=0"));
    });
    ui::LetEventsRun();
    if (!rebuilt) return false;
    return ui::Trap(objectName(), QStringLiteral("IncarcaFisaLocala"), [&] {
        // An and Luna go in front of the sheet's seven columns, which gives An 0, Luna 1, CodPart
        // 2, Data 3, Tip_Doc 4, Nr_Doc 5, Debit 6, Credit 7 and Tip 8. layoutGrid() and
        // UpdateTotalsFisa() depend on these positions.
        DataControl->SetRecordSource(
            QStringLiteral("SELECT YEAR(Data) AS An,MONTH(Data) AS Luna,iFisaAnal.* FROM iFisaAnal"));
        DataControl->Refresh();
    });
}

bool frmFisaAnalitica::IncarcaFisaServer(double code)
{
    ui::WaitCursor wait;
    const QString sql =
        FisaServerSql(Selection->Clasa(), SheetKind, code, cmbStart->Value(), cmbStop->Value());
    const bool loaded = ui::Trap(objectName(), QStringLiteral("IncarcaFisaServer"), [&] {
        // A missing connection is raised as an error inside the trap, so it takes the same way out
        // as a failing query and the method answers false.
        if (DbfServerDb.IsNothing())
            throw VbError(91, QStringLiteral("Serverul de facturare nu este conectat."));
        // Pass-through hands the text to the server without Jet parsing it, which the EXEC call
        // needs because the procedure lives there. The rows it returns must follow the column
        // order of the local path.
        DbfServerRecordset = DbfServerDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        DataControl->SetRecordset(DbfServerRecordset);
    });
    ui::LetEventsRun();
    return loaded;
}

void frmFisaAnalitica::layoutGrid()
{
    msGrid->SetRedraw(false);
    // The highest index used below is 8, so fewer than nine columns are left alone. CodPart and
    // Tip are hidden: one repeats the chosen customer, the other is there for sorting.
    if (msGrid->Cols() > 8) {
        for (int c : {0, 1, 3, 4, 5})
            msGrid->SetColWidth(c, 1000);
        msGrid->SetColWidth(6, 1500);
        msGrid->SetColWidth(7, 1500);
        msGrid->SetColFormat(3, QStringLiteral("dd.mm.yyyy"));
        msGrid->SetColHidden(2, true);
        msGrid->SetColHidden(8, true);
    }
    msGrid->SetRedraw(true);
}

void frmFisaAnalitica::UpdateTotalsFisa()
{
    msGrid->SetRedraw(false);
    // Subtotals of an earlier call go first, or a second call would add another set.
    msGrid->Subtotal(ui::flexSTClear);
    if (msGrid->Rows() > 1 && msGrid->Cols() > 7) {
        msGrid->SetSubtotalPosition(ui::flexSTBelow);
        // Columns 6 and 7 are Debit and Credit. Each is summed by month (column 1), by year
        // (column 0) and over the whole sheet (-1).
        for (int col : {6, 7}) {
            msGrid->Subtotal(ui::flexSTSum, 1, col, {}, kFisaMonthBack, Qt::white, false, {}, 0);
            msGrid->Subtotal(ui::flexSTSum, 0, col, {}, kFisaYearBack, Qt::white);
            msGrid->Subtotal(ui::flexSTSum, -1, col, {}, kFisaTotalBack, Qt::white);
        }
        // The grand total is the last row because subtotals are placed below their groups; with
        // another placement this index would miss it.
        const int last = msGrid->Rows() - 1;
        msGrid->SetTextMatrix(last, 0, QStringLiteral("Total"));
        msGrid->ShowCell(last, 0);
        // The balance from the totals' values: their text may carry separators.
        const auto value = [&](int col) {
            const Variant v = msGrid->ValueMatrix(last, col);
            return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
        };
        // The opening row is part of both sums, so this is the balance at the end of the period:
        // debits of 1250.50 and credits of 1000.25 show 250.25, and a negative figure means that
        // credits exceed debits. Rounding removes the binary residue of the subtraction.
        lblSold->setText(CStr(Round(Variant(value(6) - value(7)), 2)));
    }
    msGrid->SetRedraw(true);
}

void frmFisaAnalitica::Print()
{
    // Before a run there is nothing to print.
    if (!DataControl->HasCurrentRecord()) return;
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    const double code = CodeValue(Selection->txtCod->text());
    // The file stays in the export folder: the code as a number, and a name
    // such as "Bl. 3/A" without its separators.
    QString name = Selection->NameOf(Selection->Clasa(), code).value_or(QString());
    name.replace(u'\\', u'-').replace(u'/', u'-');
    // For an energy sheet, code 123 and the name "Bl. 3/A" give "FisaAnalitica_Energie_123_Bl.
    // 3-A". A customer who is not found leaves the name empty, and the text then ends in an
    // underscore.
    ExportFileName = QStringLiteral("FisaAnalitica_") +
                     (SheetKind == 0 ? QStringLiteral("Energie_") : QStringLiteral("Penalitati_")) +
                     PlainNumber(code) + u'_' + name;
    delete m_report;
    m_report = new rapFisaAnalitica(lblInfo->text());
    // Report and export read the recordset and not the grid, so the grid's subtotal rows are not
    // among the rows they get.
    m_report->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    m_report->setExportRecordset(rs);
    SetupReportToolbar(*m_report, 100);
    m_report->show();
}

void frmFisaAnalitica::Export()
{
    if (DataControl->HasCurrentRecord()) ExportRecordset(DataControl->Recordset());
}

void frmFisaAnalitica::Form_Unload()
{
    // The handle is taken first, then the control lets go of the recordset, and only then is it
    // closed, so the control is not left bound to a closed one. The test covers a form that is
    // closed before a run.
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

} // namespace kalvor::collections
