/*
 * Queries customer balances in three ways and shows the result in one grid: the invoices of one
 * customer, the invoices of many customers with subtotals, and one balance line per customer. Each
 * Run method sets m_tipSold and m_gridClass, builds its SQL and hands it to run(); the grid's
 * refresh then calls layoutGrid, which reads both members to choose the columns. The two invoice
 * lists get their totals afterwards, by column position, so SQL, column tables and totals must
 * change together. Print and Export use the loaded recordset and m_tipSold, where 0 means there is
 * no usable result.
 */
#include "collections/frmSoldAnalitic.h"

#include "app/modFiles.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modReport.h"
#include "collections/customerselection.h"
#include "collections/gridtotal.h"
#include "collections/rapSold.h"
#include "export/exportservice.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datagridmodel.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <span>

namespace kalvor::collections
{

namespace
{

const QColor kTint{208, 221, 238};
const QColor kSubtotalBack{255, 222, 219};
const QString kAmount = QStringLiteral("### ##0.#0");
const QString kDate = QStringLiteral("dd.mm.yyyy");

// The classes, with "Bugetari" searching the budget-funded private customers.
const std::vector<CustomerClass>& FourClasses()
{
    // Built once, on first use. The added class gets index 3, and the arrays below are indexed by
    // the same numbers.
    static const std::vector<CustomerClass> classes = [] {
        std::vector<CustomerClass> c = ThreeClasses();
        c.push_back({QStringLiteral("Bugetari"), masterdata::abBugetari, QStringLiteral("NomPriv")});
        return c;
    }();
    return classes;
}

// These three arrays are indexed by class, 0 to 3. Classes 1 and 3 share NomPriv and DebitP, so
// the table alone does not tell them apart.
const char* const kClassWord[] = {"ASOCIATII", "AGENTI", "LOCATARI", "BUGETARI"};
const char* const kNameTable[] = {"NomAsoc", "NomPriv", "NomLoca", "NomPriv"};
const char* const kBalanceTable[] = {"Debit", "DebitP", "DebitL", "DebitP"};
// Whole clauses, in the order of the optOrdonare buttons. They use the aliases A and B of the
// RunSintetic statement, which appends the chosen one at its end.
const char* const kOrdonare[] = {"ORDER BY A.cod_abo_rn", "ORDER BY (A.rst + A.penalit) DESC",
                                 "ORDER BY A.data_fact", "ORDER BY A.adr_rn", "ORDER BY B.denumire"};

// Associations and tenants carry subsidies and supplements; the private
// customers' invoices do not.
bool WithSubsidy(int clasa)
{
    return clasa == 0 || clasa == 2;
}

// Classes 0 and 2 share DebitAsoc, which is why RunAnalitic also filters them by code range.
QString InvoiceTable(int clasa)
{
    return WithSubsidy(clasa) ? QStringLiteral("DebitAsoc") : QStringLiteral("DebitPriv");
}

// Drops invoices on which every listed amount is zero. For the subsidy the difference from svirat
// counts: with the other amounts at zero, sacord 50 and svirat 50 drop the row, while svirat 20
// leaves 30 and keeps it.
QString ZeroFilter(int clasa, const QString& svirat)
{
    return WithSubsidy(clasa)
               ? QStringLiteral("AND NOT (A.total_rn=0 AND A.achit=0 AND A.rst=0 AND A.sacord-%1=0 "
                                "AND A.majorari=0) ")
                     .arg(svirat)
               : QStringLiteral("AND NOT (A.total_rn=0 AND A.achit=0 AND A.rst=0) ");
}

// Gives four columns with subsidy and two without, so everything after Achitari moves by two
// positions. The totals and the tables in layoutGrid have a variant for each case.
QString AmountColumns(int clasa)
{
    return WithSubsidy(clasa)
               ? QStringLiteral("A.achit as Achitari, A.sacord AS Subventie, A.suplim as Supliment, A.rst AS Sold, ")
               : QStringLiteral("A.achit as Achitari, A.rst AS Sold, ");
}

// An invoice falls due 45 days after issue, and Zile is the number of days left. One issued on
// 01.03.2024 is due on 15.04.2024: on 10 April Zile is 5, on 20 April it is -5.
const QString kDue = QStringLiteral("DateAdd('d',45,A.data_emit) AS Scadenta, "
                                    "DateDiff('d', Now(), DateAdd('d',45,A.data_emit)) AS Zile, ");

// One grid column by position; name only labels the entry for the reader, as layoutGrid uses just
// width and format.
struct ColumnLook {
    const char* name;
    int width; // twips; 0 keeps the grid's default
    const char* format;
};

} // namespace

// Accepts one to nine digits per part, with blanks around them, and rebuilds each number, so " 12,
// 007" becomes "12,7". A single bad part rejects the whole list, and so do an empty text and
// "12,,5", because splitting them leaves an empty part. What is returned holds digits and commas
// only, as the IN() lists need.
std::optional<QString> ParseCodeList(const QString& text)
{
    static const QRegularExpression code(QStringLiteral("^\\s*(\\d{1,9})\\s*$"));
    QStringList codes;
    for (const QString& part : text.split(u',')) {
        // The match covers the whole part, so "12a" fails instead of being read as 12.
        const QRegularExpressionMatch m = code.match(part);
        if (!m.hasMatch()) return std::nullopt;
        codes << QString::number(m.captured(1).toLongLong());
    }
    return codes.join(u',');
}

frmSoldAnalitic::frmSoldAnalitic() : KalvorForm(16995, 9165)
{
    setObjectName(QStringLiteral("frmSoldAnalitic"));
    setWindowTitle(QStringLiteral("Solduri abonati"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddListButtons();
    ctToolBar1->setFixedHeight(34);

    auto* grpAnalitic = new QGroupBox(QStringLiteral("Sold analitic "), this);
    grpAnalitic->setGeometry(4, 38, 300, 216);
    Selection = new CustomerSelection(this, FourClasses());
    cmdCod = new QToolButton(this);
    cmdCod->setObjectName(QStringLiteral("cmdCod"));
    cmdCod->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    cmdCod->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    lblNume = new QLabel(this);
    lblNume->setObjectName(QStringLiteral("lblNume"));
    lblNume->setWordWrap(true);
    QFont bold = lblNume->font();
    bold.setBold(true);
    lblNume->setFont(bold);
    chkCoduri = new QCheckBox(QStringLiteral("Selectie multipla (coduri despartite de virgula)"), this);
    chkCoduri->setObjectName(QStringLiteral("chkCoduri"));
    txtCoduri = new QLineEdit(this);
    txtCoduri->setObjectName(QStringLiteral("txtCoduri"));
    cmdAnalitic = new QPushButton(this);
    cmdAnalitic->setObjectName(QStringLiteral("cmdAnalitic"));
    {
        auto* g = new QGridLayout(grpAnalitic);
        g->setContentsMargins(4, 4, 4, 4);
        // Two buttons to a row: index 3 goes to row 1, column 1.
        for (int i = 0; i < 4; ++i)
            g->addWidget(Selection->optTip[std::size_t(i)], i / 2, i % 2);
        auto* code = new QHBoxLayout;
        code->addWidget(new QLabel(QStringLiteral("Cod"), grpAnalitic));
        code->addWidget(Selection->txtCod, 1);
        code->addWidget(cmdCod);
        code->addWidget(Selection->cmdCaut);
        g->addLayout(code, 2, 0, 1, 2);
        g->addWidget(lblNume, 3, 0, 1, 2);
        g->addWidget(chkCoduri, 4, 0, 1, 2);
        g->addWidget(txtCoduri, 5, 0, 1, 2);
        g->addWidget(cmdAnalitic, 6, 0, 1, 2);
    }

    auto* grpSintetic = new QGroupBox(QStringLiteral("Sold sintetic "), this);
    grpSintetic->setGeometry(4, 258, 300, 206);
    chkValabil = new QCheckBox(QStringLiteral("Numai abonatii din facturare"), this);
    chkValabil->setObjectName(QStringLiteral("chkValabil"));
    chkContract = new QCheckBox(QStringLiteral("Contract"), this);
    chkContract->setObjectName(QStringLiteral("chkContract"));
    txtData = new QLineEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    cmdSintetic = new QPushButton(this);
    cmdSintetic->setObjectName(QStringLiteral("cmdSintetic"));
    {
        auto* g = new QGridLayout(grpSintetic);
        g->setContentsMargins(4, 4, 4, 4);
        g->addWidget(new QLabel(QStringLiteral("Selecteaza dupa ce ordonezi "), grpSintetic), 0, 0, 1, 3);
        const char* captions[] = {"Cod", "Total", "Data", "Cartier", "Nume"};
        // The captions follow the order of kOrdonare, because the handler below uses the button's
        // index to pick the clause. With three buttons to a row, index 4 lands in row 2, column 1.
        for (int i = 0; i < 5; ++i) {
            optOrdonare[i] = new QRadioButton(QString::fromLatin1(captions[i]), grpSintetic);
            optOrdonare[i]->setObjectName(QStringLiteral("optOrdonare_%1").arg(i));
            g->addWidget(optOrdonare[i], 1 + i / 3, i % 3);
            connect(optOrdonare[i], &QRadioButton::clicked, this,
                    [this, i] { m_ordonare = QString::fromLatin1(kOrdonare[i]); });
        }
        g->addWidget(chkValabil, 3, 0, 1, 3);
        g->addWidget(chkContract, 4, 0, 1, 3);
        auto* date = new QHBoxLayout;
        date->addWidget(new QLabel(QStringLiteral("sintetic la data de :"), grpSintetic));
        date->addWidget(txtData, 1);
        g->addLayout(date, 5, 0, 1, 3);
        g->addWidget(cmdSintetic, 6, 0, 1, 3);
    }

    auto* grpInfo = new QGroupBox(QStringLiteral("ATENTIE !"), this);
    // The three frames share the height the window's title bar leaves.
    grpInfo->setGeometry(4, 468, 300, 110);
    lblSodData = new QLabel(this);
    lblSodData->setObjectName(QStringLiteral("lblSodData"));
    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setFont(bold);
    {
        auto* g = new QVBoxLayout(grpInfo);
        g->setContentsMargins(4, 4, 4, 4);
        g->addWidget(lblSodData);
        g->addWidget(new QLabel(QStringLiteral("Soldul este calculat la data de:"), grpInfo));
        g->addWidget(lblData);
    }

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataControl->SetReadOnly(true);
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);
    // The tool bar spans the window and the grid fills it beside the frames,
    // inside the window's border.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 4, 4);
    fill->setSpacing(4);
    fill->addWidget(ctToolBar1);
    auto* gridRow = new QHBoxLayout;
    // The frames end at pixel 304 (4 + 300), so 312 leaves a gap of eight before the grid.
    gridRow->setContentsMargins(312, 0, 0, 0);
    gridRow->addWidget(msGrid);
    fill->addLayout(gridRow, 1);

    connect(cmdCod, &QToolButton::clicked, this, &frmSoldAnalitic::RunIndividual);
    connect(Selection->txtCod, &QLineEdit::returnPressed, this, &frmSoldAnalitic::RunIndividual);
    connect(cmdAnalitic, &QPushButton::clicked, this, &frmSoldAnalitic::RunAnalitic);
    connect(cmdSintetic, &QPushButton::clicked, this, &frmSoldAnalitic::RunSintetic);
    connect(Selection, &CustomerSelection::ClassChosen, this, &frmSoldAnalitic::chooseClass);
    // toggled fires only when the state changes. Unticking an already clear box in Form_Load does
    // not get here, which is why the code list is hidden there explicitly.
    connect(chkCoduri, &QCheckBox::toggled, this, [this](bool on) {
        txtCoduri->setVisible(on);
        if (on)
            txtCoduri->setFocus();
        else
            Selection->txtCod->setFocus();
    });
    // layoutGrid runs from this signal and takes no arguments, so m_tipSold and m_gridClass have
    // to be set before a query is started.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmSoldAnalitic::layoutGrid);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int position) {
        if (position == 1) Print();
        if (position == 2) Export();
    });
}

frmSoldAnalitic::~frmSoldAnalitic()
{
    delete m_report;
}

// Puts the form in the state of a fresh start without running a query. The captions, the order
// clause and the hidden code list are set directly instead of relying on the buttons' signals.
void frmSoldAnalitic::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
    DataControl->SetDatabaseName({});
    Selection->SetClasa(0);
    chooseClass(0);
    optOrdonare[0]->setChecked(true);
    m_ordonare = QString::fromLatin1(kOrdonare[0]);
    // Until a query succeeds, layoutGrid, Print and Export return at once on this value.
    m_tipSold = 0;
    chkCoduri->setChecked(false);
    txtCoduri->hide();
    showBalanceDate(QStringLiteral("DebitAsoc"), QStringLiteral("/Debit.dbf"));
    lblSodData->setText(QStringLiteral("Informatii sold analitic "));
}

bool frmSoldAnalitic::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isLoaded()) Selection->txtCod->setFocus();
    return KalvorForm::event(e);
}

void frmSoldAnalitic::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    KalvorForm::keyPressEvent(e);
}

// Index 0 to 3 picks the word for both button captions and for ReportTitle, which Print puts in
// the file names of the two centralisers.
void frmSoldAnalitic::chooseClass(int clasa)
{
    const QString word = QString::fromLatin1(kClassWord[clasa]);
    ReportTitle = word;
    cmdAnalitic->setText(QStringLiteral("Centralizator  analitic  ") + word);
    cmdSintetic->setText(QStringLiteral("Centralizator  sintetic  ") + word);
    // A code belongs to the class it was typed for, so it is not carried over to another one.
    Selection->txtCod->clear();
}

// The date shown is the modification time of the balance file, not a value from the query.
void frmSoldAnalitic::showBalanceDate(const QString& key, const QString& file)
{
    lblData->setText(FileModifiedText(BalanceFolder(key) + file));
}

// Runs the statement inside ui::Trap, with the procedure name passed along for the error report.
// The result tells callers whether there are fresh rows to total; on failure m_tipSold falls back
// to 0, so a failed query cannot be printed or exported.
bool frmSoldAnalitic::run(const QString& procedure, const QString& sql)
{
    const bool ran = ui::Trap(objectName(), procedure, [&] {
        DataControl->SetRecordSource(sql);
        DataControl->Refresh();
        ui::LetEventsRun();
    });
    ShowRunOutcome(ran, DataControl, msGrid, {lblNume}, ctToolBar1);
    if (!ran) m_tipSold = 0;
    return ran;
}

// Lists the invoices of the one customer in the code box. If Check finds none, it returns before
// any member changes, so the earlier result stays usable.
void frmSoldAnalitic::RunIndividual()
{
    ui::WaitCursor wait;
    const std::optional<ChosenCustomer> customer = Selection->Check();
    if (!customer) return;
    const int clasa = Selection->Clasa();
    // Set before run(), because the refresh inside it triggers layoutGrid. The class is stored
    // apart from the selection, which the user may change while this result is still shown.
    m_tipSold = 1;
    m_gridClass = clasa;
    lblNume->setText(customer->caption());
    // Val_Fct is column 4 and the amounts follow it, which UpdateTotals relies on. The last three
    // columns, data_fact, Cod and denumire, are past the end of the layout tables and get hidden.
    const QString sql =
        QStringLiteral("SELECT year(A.data_fact) as An, Format(A.data_fact, 'mmm') AS Luna, "
                       "A.nr_fc_rn AS Nr_Fct, A.data_emit as Data_Fct, A.total AS Val_Fct, ") +
        AmountColumns(clasa) + kDue + QStringLiteral("A.data_fact, A.cod_abo_rn AS Cod, B.denumire ") +
        QStringLiteral("FROM ") + InvoiceTable(clasa) + QStringLiteral(" AS A, ") +
        QString::fromLatin1(kNameTable[clasa]) + QStringLiteral(" as B WHERE A.cod_abo_rn = B.cod ") +
        ZeroFilter(clasa, QStringLiteral("A.svirat")) + QStringLiteral(" AND A.cod_abo_rn=") +
        PlainNumber(customer->code) +
        // one group per year for the subtotals
        QStringLiteral(" ORDER BY A.data_fact");
    // The rows come sorted by date, so each year forms one block. Totals are added only after a
    // successful run, while the balance date below is refreshed either way.
    if (run(QStringLiteral("cmdCod_Click"), sql)) UpdateTotals();
    showBalanceDate(InvoiceTable(clasa), QStringLiteral("/SoldZi.dbf"));
    lblSodData->setText(QStringLiteral("Informatii sold analitic "));
}

// Lists the invoices of a whole class, or only those of the typed codes. A bad code list stops it
// before m_tipSold changes, so the result on screen stays printable.
void frmSoldAnalitic::RunAnalitic()
{
    // Stays empty when multiple selection is off, which later means no IN() condition at all.
    std::optional<QString> codes;
    if (chkCoduri->isChecked()) {
        codes = ParseCodeList(txtCoduri->text());
        if (!codes) {
            MsgBox(QStringLiteral("Codurile trebuie sa fie numere despartite de virgula"), vbCritical,
                   QStringLiteral("Eroare"));
            txtCoduri->setFocus();
            return;
        }
    }
    const int clasa = Selection->Clasa();
    m_tipSold = 3;
    m_gridClass = clasa;
    QString sql =
        QStringLiteral("SELECT A.cod_abo_rn AS Cod, year(A.data_fact) as An, Format(A.data_fact, 'mmm') AS Luna, "
                       "A.nr_fc_rn AS Nr_Fct, A.data_emit as Data_Fct, A.total AS Val_Fct, ") +
        AmountColumns(clasa) + kDue + QStringLiteral("A.data_fact, B.denumire FROM ") + InvoiceTable(clasa) +
        QStringLiteral(" AS A, ") + QString::fromLatin1(kNameTable[clasa]) +
        QStringLiteral(" AS B WHERE A.cod_abo_rn = B.cod ");
    if (codes) sql += QStringLiteral("AND A.cod_abo_rn IN(") + *codes + QStringLiteral(") ");
    sql += ZeroFilter(clasa, QStringLiteral("svirat"));
    // Associations and tenants are read from the same invoice table, and the code tells them
    // apart: 7999999 counts as an association, 8000001 as a tenant.
    if (clasa == 0) sql += QStringLiteral("AND A.cod_abo_rn < 8000000 ");
    if (clasa == 2) sql += QStringLiteral("AND A.cod_abo_rn > 8000000 ");
    // The customer comes first, so that all rows of one code are adjacent; subtotals form a group
    // from neighbouring rows, and a split group would get several partial totals.
    sql += QStringLiteral("ORDER BY A.cod_abo_rn, A.data_fact ");
    if (run(QStringLiteral("cmdAnalitic_Click"), sql)) UpdateSubtotals();
    showBalanceDate(InvoiceTable(clasa), QStringLiteral("/Debit.dbf"));
    lblSodData->setText(QStringLiteral("Informatii sold analitic "));
}

// Gives one line per customer with energy, penalties and their sum, read from the balance tables
// instead of the invoices. No totals are added to the grid here.
void frmSoldAnalitic::RunSintetic()
{
    std::optional<QString> codes;
    if (chkCoduri->isChecked()) {
        codes = ParseCodeList(txtCoduri->text());
        if (!codes) {
            MsgBox(QStringLiteral("Codurile trebuie sa fie numere despartite de virgula"), vbCritical,
                   QStringLiteral("Eroare"));
            txtCoduri->setFocus();
            return;
        }
    }
    const int clasa = Selection->Clasa();
    m_tipSold = 2;
    m_gridClass = clasa;
    // This key serves only to find the folder of the balance file. Tenants have a key of their own
    // here, although their invoices are read from DebitAsoc.
    const QString debitKey = clasa == 0   ? QStringLiteral("DebitAsoc")
                             : clasa == 2 ? QStringLiteral("DebitLoca")
                                          : QStringLiteral("DebitPriv");
    QString sql = QStringLiteral("SELECT A.cod_abo_rn AS Cod, B.Denumire, A.rst AS Energie, A.penalit AS Penalizari, "
                                 "(A.rst+A.penalit) AS TotalSold, A.data_fact AS DataSold FROM ") +
                  QString::fromLatin1(kBalanceTable[clasa]) + QStringLiteral(" AS A, ") +
                  QString::fromLatin1(kNameTable[clasa]) + QStringLiteral(" AS B WHERE A.cod_abo_rn = B.cod ");
    if (codes) sql += QStringLiteral("AND A.cod_abo_rn IN(") + *codes + QStringLiteral(") ");
    if (clasa == 0) sql += QStringLiteral("AND A.cod_abo_rn < 8000000 ");
    // Each amount is tested by itself, so a customer with 10 and -10 is listed although TotalSold
    // is 0.
    sql += QStringLiteral("AND (A.rst <> 0 Or A.penalit <> 0) ");
    // Class 3 reads the same two tables as class 1, so this flag is what narrows the list to it.
    if (clasa == 3) sql += QStringLiteral("AND B.Bugetar=True ");
    if (chkValabil->isChecked()) sql += QStringLiteral("AND B.Valabil=True ");
    // Must stay last, since no further condition may follow ORDER BY.
    sql += m_ordonare;
    run(QStringLiteral("cmdSintetic_Click"), sql);
    showBalanceDate(debitKey, QStringLiteral("/Debit.dbf"));
    lblSodData->setText(QStringLiteral("Informatii sold sintetic "));
}

// Adds a subtotal per year and one overall total to the individual list. Existing subtotals are
// cleared first, so a second call does not pile up rows.
void frmSoldAnalitic::UpdateTotals()
{
    msGrid->SetRedraw(false);
    // The destructor turns drawing on again on every way out, including the early return for a
    // grid that has only its header row.
    struct Resume {
        ui::DataGrid* grid;
        ~Resume() { grid->SetRedraw(true); }
    } resume{msGrid};
    msGrid->Subtotal(ui::flexSTClear);
    if (msGrid->Rows() <= 1) return;
    msGrid->SetSubtotalPosition(ui::flexSTBelow);
    // These are Val_Fct, Achitari, Subventie, Supliment and Sold, or without subsidy Val_Fct,
    // Achitari and Sold. Copying an initializer_list does not copy its elements, so both lists are
    // named variables that live as long as columns does.
    const std::initializer_list<int> withSubsidy{4, 5, 6, 7, 8}, without{4, 5, 6};
    const std::initializer_list<int> columns = WithSubsidy(m_gridClass) ? withSubsidy : without;
    for (int col : columns)
        msGrid->Subtotal(ui::flexSTSum, 0, col, kAmount, kSubtotalBack, Qt::black);
    AddTotalRow(msGrid, {columns, kAmount, QStringLiteral("TOTAL"), 0, false});
}

// Adds one subtotal row per customer, grouped on column 0, the code. That column is absent from
// the individual list, so each amount stands one position further right than in UpdateTotals.
void frmSoldAnalitic::UpdateSubtotals()
{
    // Cells merge once, when drawing resumes, not after every total.
    msGrid->SetRedraw(false);
    struct Resume {
        ui::DataGrid* grid;
        ~Resume() { grid->SetRedraw(true); }
    } resume{msGrid};
    msGrid->Subtotal(ui::flexSTClear);
    if (msGrid->Rows() <= 1) return;
    msGrid->SetSubtotalPosition(ui::flexSTBelow);
    const QString caption = QStringLiteral("%s");
    const bool withSubsidy = WithSubsidy(m_gridClass);
    // Columns 8 and 9 are Supliment and Sold and exist as amounts only with subsidy. Without it
    // Sold is column 7, so the second loop already covers it.
    if (withSubsidy) {
        for (int col : {8, 9})
            msGrid->Subtotal(ui::flexSTSum, 0, col, kAmount, kSubtotalBack, Qt::black, true, caption);
    }
    for (int col : {5, 6, 7})
        msGrid->Subtotal(ui::flexSTSum, 0, col, kAmount, kSubtotalBack, Qt::black, false, caption);
    // The totals of one customer share a row, whose font is the last one
    // asked for: supplement and balance are made bold cell by cell.
    if (withSubsidy) {
        for (int r = 1; r < msGrid->Rows(); ++r)
            if (msGrid->IsSubtotal(r)) msGrid->SetCell(ui::flexcpFontBold, r, 8, r, 9, true);
    }
    // Comes after the subtotals so that their rows are painted too; the range runs from the
    // header, row 0, to the last row.
    msGrid->SetCell(ui::flexcpBackColor, 0, 0, msGrid->Rows() - 1, 0, palette().color(QPalette::Window));
}

// Styles columns by position, from the table that fits the query and class. The tables ending in
// 02 serve classes 0 and 2, those ending in 13 classes 1 and 3, and each must follow the column
// order of its SELECT.
void frmSoldAnalitic::layoutGrid()
{
    static const ColumnLook individual02[] = {
        {"An", 1100, ""},        {"Luna", 1000, ""},      {"Nr_Fct", 1000, ""},   {"Data_Fct", 1100, "dd.mm.yyyy"},
        {"Val_Fct", 1000, ""},   {"Achitari", 1100, ""},  {"Subventie", 1100, ""}, {"Supliment", 1100, ""},
        {"Sold", 1100, ""},      {"Scadenta", 0, "dd.mm.yyyy"}, {"Zile", 1100, ""}};
    static const ColumnLook individual13[] = {
        {"An", 1100, ""},      {"Luna", 1000, ""},     {"Nr_Fct", 1000, ""},          {"Data_Fct", 1100, "dd.mm.yyyy"},
        {"Val_Fct", 1000, ""}, {"Achitari", 1100, ""}, {"Sold", 0, ""},               {"Scadenta", 0, "dd.mm.yyyy"},
        {"Zile", 1100, ""}};
    static const ColumnLook analytic02[] = {
        {"Cod", 1100, ""},       {"An", 1100, ""},       {"Luna", 1000, ""},       {"Nr_Fct", 1000, ""},
        {"Data_Fct", 1100, "dd.mm.yyyy"}, {"Val_Fct", 1000, ""}, {"Achitari", 1100, ""}, {"Subventie", 1100, ""},
        {"Supliment", 1100, ""}, {"Sold", 1100, ""},     {"Scadenta", 0, "dd.mm.yyyy"}, {"Zile", 0, ""}};
    static const ColumnLook analytic13[] = {
        {"Cod", 1100, ""},     {"An", 1100, ""},       {"Luna", 1000, ""}, {"Nr_Fct", 1000, ""},
        {"Data_Fct", 1100, "dd.mm.yyyy"}, {"Val_Fct", 1000, ""}, {"Achitari", 1100, ""}, {"Sold", 0, ""},
        {"Scadenta", 0, "dd.mm.yyyy"}, {"Zile", 1100, ""}};
    static const ColumnLook synthetic[] = {
        {"Cod", 800, ""},                      {"Denumire", 3200, ""},
        {"Energie", 1000, "### ### ##0.#0"},   {"Penalizari", 1000, "### ### ##0.#0"},
        {"TotalSold", 1000, "### ### ##0.#0"}, {"DataSold", 1000, "dd.mm.yyyy"}};

    // Only a view, which is enough because the tables are static.
    std::span<const ColumnLook> looks;
    switch (m_tipSold) {
    case 1:
        looks = WithSubsidy(m_gridClass) ? std::span<const ColumnLook>(individual02) : individual13;
        break;
    case 3:
        looks = WithSubsidy(m_gridClass) ? std::span<const ColumnLook>(analytic02) : analytic13;
        break;
    case 2:
        looks = synthetic;
        break;
    // With no usable result there is no matching table, so the grid keeps its look.
    default:
        return;
    }
    msGrid->SetRedraw(false);
    msGrid->setFont(QFont(QStringLiteral("Arial"), 8));
    for (int c = 0; c < msGrid->Cols(); ++c) {
        const bool shown = std::size_t(c) < looks.size();
        // Set for every column, shown or not, because the previous query may have hidden this
        // position.
        msGrid->SetColHidden(c, !shown);
        if (!shown) continue;
        if (looks[std::size_t(c)].width > 0) msGrid->SetColWidth(c, looks[std::size_t(c)].width);
        // An empty format is written as well. Column 3 is a date in the individual list but the
        // invoice number in the analytic one, and would otherwise keep the date format.
        msGrid->SetColFormat(c, QString::fromLatin1(looks[std::size_t(c)].format));
    }
    // The analytic list goes without the alternating tint; its subtotal rows have a colour of
    // their own.
    msGrid->SetBackColorAlternate(m_tipSold == 3 ? QColor() : kTint);
    msGrid->SetMergeCells(m_tipSold == 2 ? ui::flexMergeNever : ui::flexMergeFree);
    // Equal neighbours merge in the year column of the individual list and in the code and year
    // columns of the analytic one. Other columns stay unmerged, so equal amounts in neighbouring
    // rows remain separate.
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetMergeCol(c, (m_tipSold == 1 && c == 0) || (m_tipSold == 3 && c <= 1));
    msGrid->SetRedraw(true);
}

// Picks the report by m_tipSold and sets ExportFileName before the report is built. The previous
// report is deleted first, and the new one receives lblData for the balance date.
void frmSoldAnalitic::Print()
{
    // Nothing run yet, or a run that found nothing: nothing to print.
    if (m_tipSold == 0 || !DataControl->HasCurrentRecord()) return;
    // The individual report's file is named after the code in the box; an
    // empty box names no file.
    if (m_tipSold == 1 && Selection->txtCod->text().isEmpty()) {
        Selection->Check(); // the empty-code box
        return;
    }
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    const QString today = Today().toString(QStringLiteral("dd.MM.yyyy"));
    delete m_report;
    switch (m_tipSold) {
    case 1:
        // The code passes through CodeValue and PlainNumber, so the name holds the number and not
        // the raw text: code 1234 on 5 March 2024 gives SoldAnalitic_1234_05.03.2024.
        ExportFileName = QStringLiteral("SoldAnalitic_") + PlainNumber(CodeValue(Selection->txtCod->text())) + u'_' + today;
        m_report = new rapSoldAnaliticIndividual(lblData);
        break;
    case 2:
        ExportFileName = QStringLiteral("CentralizatorSoldSintetic_") + ReportTitle + u'_' + today;
        m_report = new rapSoldSintetic(lblData);
        break;
    default:
        ExportFileName = QStringLiteral("CentralizatorSoldAnalitic_") + ReportTitle + u'_' + today;
        m_report = new rapSoldAnaliticCentralizator(lblData);
        break;
    }
    m_report->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    // The report gets the recordset twice, once as the source of its printed rows and once for its
    // own export.
    m_report->setExportRecordset(rs);
    SetupReportToolbar(*m_report, 100);
    m_report->show();
}

void frmSoldAnalitic::Export()
{
    if (m_tipSold == 0 || !DataControl->HasCurrentRecord()) return;
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    // The current record may be anywhere, so the export is started from the first one. The check
    // above has already ruled out an empty result, on which moving would have no target.
    rs.MoveFirst();
    ExportRecordset(rs);
}

// The control lets go of the recordset before it is closed. The test covers a form that is closed
// before any query has run.
void frmSoldAnalitic::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

} // namespace kalvor::collections
