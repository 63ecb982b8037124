// The invoice look-up on the demo environment: query texts, the rows the
// searches return (old currency, payments, penalties, invoice numbers), the
// receipts of one invoice, the boxes, print and export guards, a failing
// query, and both reports' first pages.
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "demo/ledger.h"
#include "demo/town.h"
#include "invoicing/frmFacturi.h"
#include "invoicing/rapFacturi.h"
#include "export/frmDatabaseExport.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/ui/dropdate.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/common/errorreporter.h"
#include "tests/common/handon.h"
#include "tests/common/userinput.h"
#include "tests/common/waitwindow.h"
#include "tests/demo/demofixture.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kalvor::test
{
namespace
{

using invoicing::frmFacturi;

// Expected customers and invoices for the tests, taken from the generated ledgers instead of being
// written in as numbers. A number left at 0 means that nothing suitable was found, which the
// set-up and the tests check before using it.
struct Facts {
    int showcase = 0;             // a private customer with every case
    demo::Invoice june;           // its own invoice of June 2005
    demo::Invoice unpaid;         // one of its invoices without receipts
    demo::PenaltyInvoice penalty; // a private customer's penalty invoice, paid
    // Code of the town's first tenant, searched in the class ClasaLocatari by the failing-query
    // test.
    int tenant = 0;
};

// Fixture in two layers: the databases and the expected facts live for the whole suite, while each
// test gets its own form, message recorder and preview host. The helpers drive the form's widgets
// as a user would and read the results back out of its grid.
class InvoiceLookup : public DemoEnvironment
{
protected:
    // Builds the town and the private ledger again in memory with the demo builders, so the
    // expected values come from the generator and not from the queries under test. The base set-up
    // runs first because startUp needs the demo environment in place.
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        const demo::DemoOptions o;
        const demo::Town town = demo::Town::Build(1, o.month);
        const demo::Ledgers ledgers = demo::Ledgers::Build(town, demo::ReferenceDate(o.month));
        const demo::Ledger& priv = ledgers.byClass[demo::ClasaPriv];
        // A negative index means that no customer fits. The check must come before the cast to
        // size_t, which would turn -1 into a huge index.
        const int c = demo::InvoiceShowcase(priv);
        ASSERT_GE(c, 0);
        s.showcase = priv.customers[std::size_t(c)].cod;
        // One flag for each invoice, by its position in priv.invoices; a settlement refers to its
        // invoice by that same index and not by the invoice number.
        std::vector<bool> settled(priv.invoices.size(), false);
        for (const demo::Settlement& st : priv.settlements)
            settled[std::size_t(st.invoice)] = true;
        for (std::size_t i = 0; i < priv.invoices.size(); ++i) {
            const demo::Invoice& inv = priv.invoices[i];
            if (inv.cod != s.showcase) continue;
            // With several invoices of this date the last one wins, since nothing stops the
            // assignment from repeating.
            if (inv.fact == QDate(2005, 6, 30)) s.june = inv;
            // Keeps the first match, because nr stays 0 until one is found. The limit of 0.005 is
            // half of the smallest two-decimal amount, so a rounding remainder such as 0.001 does
            // not count as unpaid.
            if (!settled[i] && !inv.opening && inv.remaining > 0.005 && s.unpaid.nr == 0) s.unpaid = inv;
        }
        // The first penalty invoice with something paid on it, whoever the customer is; its own
        // cod is what the penalty test searches for. Without one the set-up stops at the assertion
        // below.
        for (const demo::PenaltyInvoice& p : priv.penalties)
            if (p.achitat > 0) {
                s.penalty = p;
                break;
            }
        ASSERT_NE(s.penalty.nr, 0);
        s.tenant = town.tenants.front().cod;
        SqlDb = db::DBEngine::OpenDatabase(
            {}, db::dbDriverNoPrompt, false,
            QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;pwd=583926;"
                           "database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
        // Comes after both databases are open, and TearDownTestSuite removes it before it closes
        // them.
        InstallErrorReporter();
    }
    // An ASSERT in the set-up returns early and may leave a database unopened, hence the tests
    // before closing. Assigning an empty Database afterwards leaves no closed handle in the
    // globals for a later suite of the same process.
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        if (SqlDb) SqlDb.Close();
        SqlDb = db::Database();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }

    void SetUp() override
    {
        // Reports are handed to a host that does nothing, so no preview window opens during a
        // test; the tests reach the report through LastReport. The former host is kept and put
        // back in TearDown.
        m_previous = report::SetPreviewHost([](report::ReportPreview*) {});
        f = new frmFacturi;
        f->Run();
        // Later steps send keys and clicks and measure heights and row positions, which need a
        // window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    }
    void TearDown() override
    {
        // The pointer is null if the form has already been destroyed, for instance when a test
        // closed it.
        if (f) f->close();
        report::SetPreviewHost(m_previous);
    }

    // A real click emits clicked, which setChecked would not, so handlers tied to the user's
    // action run as well.
    void choose(QRadioButton* option) { option->click(); }
    void year(int y)
    {
        // Setting the index from code does not emit activated in Qt, so the signal is sent by hand
        // to run what a user's choice would run. A year missing from the list gives index -1 and
        // clears the selection.
        const int i = f->cmbAnul->findData(y);
        f->cmbAnul->setCurrentIndex(i);
        emit f->cmbAnul->activated(i);
    }
    // A customer search of a class, kind and year.
    void search(int clasa, int kind, int cod, int y, bool payments)
    {
        // The class is chosen before the code is typed because changing the class empties txtCod;
        // in the other order the search could run without a customer.
        choose(f->optTip[std::size_t(clasa)]);
        choose(f->optTipFactura[std::size_t(kind)]);
        choose(f->optPerioada[invoicing::PerioadaAn]);
        year(y);
        f->chkPlati->setChecked(payments);
        f->txtCod->setText(QString::number(cod));
        f->cmdCod_Click();
    }

    Variant cell(int row, int col) const { return f->msGrid->ValueMatrix(row, col); }
    // The grid rows whose column 0 holds this number.
    QList<int> rowsOf(int nr) const
    {
        // Row numbers come out in ascending order, with the heading and the subtotal rows left
        // out. Callers rely on that order when they take front and back as the ends of an
        // invoice's run.
        QList<int> out;
        for (int r = 1; r < f->msGrid->Rows(); ++r)
            if (!f->msGrid->IsSubtotal(r) && f->msGrid->TextMatrix(r, 0) == QString::number(nr)) out << r;
        return out;
    }
    int subtotals() const
    {
        int n = 0;
        for (int r = 1; r < f->msGrid->Rows(); ++r)
            n += f->msGrid->IsSubtotal(r);
        return n;
    }

    // Filled once in SetUpTestSuite and only read by the tests, so their order does not matter.
    static inline Facts s;
    QPointer<frmFacturi> f;
    // Googletest creates a new fixture object for each test, so the recorder starts empty. A test
    // that provokes several boxes clears it before each step to count only that step's boxes.
    MessageRecorder boxes;
    report::PreviewHost m_previous;
};

// Reads a grid value as a number, with Null and Empty as 0. Where the difference between no value
// and zero matters, the tests ask the Variant itself.
double Num(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

// Compares the query texts character by character, without the form or the suite's databases. Any
// change to a column, its alias or the order of conditions shows up here, and the grid tests
// depend on that column order.
TEST(InvoiceQueries, TextsFollowClassKindAndPeriod)
{
    using namespace invoicing;
    // The kind stays at its default, which the expected text below shows to be the year period: it
    // filters on Year(data_fact)=2024 alone.
    Period year;
    year.year = QStringLiteral("2024");
    Period month;
    month.kind = PerioadaLuna;
    month.month = 3;
    month.year = QStringLiteral("2005");
    Period free;
    free.kind = PerioadaInterval;
    free.start = 38534; // 01.07.2005
    free.stop = 38717;  // 31.12.2005

    // The amount comes out twice, as stored and converted. The cut-off day itself still counts as
    // old currency: 2000000 dated 06/30/2005 gives 200, while an amount dated one day later stays
    // as it is.
    EXPECT_EQ(PlainQuery(FacturaEnergie, TablesOf(ClasaAsociatii, FacturaEnergie).invoices, year, "5000001"),
              "SELECT nr_fc_rn AS Numar, data_fact AS Data, data_emit as DataEmit, total_rn AS Suma, "
              "IIF(data_fact<=#06/30/2005#,ROUND(total_rn/10000,2),total_rn) AS SumaDenominata From "
              "FacturiAsoc Where Year(data_fact)=2024 AND cod_abo_rn=5000001");
    // Penalty tables have other column names and no issue date. Eight spaces stand in for DataEmit
    // so that both kinds fill the same five grid columns, and penalit appears twice because it is
    // not converted.
    EXPECT_EQ(PlainQuery(FacturaMajorari, TablesOf(ClasaLocatari, FacturaMajorari).invoices, month, "8000001"),
              "SELECT nr_fact AS Numar, data_fact AS Data, SPACE(8) as DataEmit, penalit AS Suma, "
              "penalit AS SumaDenominata From MajorariLoca Where Month(data_fact)=3 And Year(data_fact)=2005 "
              "AND cod_abon=8000001");
    // Day numbers become date literals with the month first: 38534, shown as 01.07.2005 in the
    // grid, must be written #7/1/2005#. BETWEEN includes both ends.
    EXPECT_EQ(PlainQuery(FacturaEnergie, "FacturiPriv", free, "1000001"),
              "SELECT nr_fc_rn AS Numar, data_fact AS Data, data_emit as DataEmit, total_rn AS Suma, "
              "IIF(data_fact<=#06/30/2005#,ROUND(total_rn/10000,2),total_rn) AS SumaDenominata From "
              "FacturiPriv WHERE data_fact BETWEEN #7/1/2005# AND #12/31/2005# AND cod_abo_rn=1000001");

    // The class ClasaAgenti leads to FacturiPriv and RulajPriv, which is why the form tests choose
    // it when they search for a private customer.
    const InvoiceTables t = TablesOf(ClasaAgenti, FacturaEnergie);
    // The LEFT JOIN keeps invoices without receipts, with Null in the receipt columns. A receipt
    // belongs to its invoice by number and date together, and each side is converted by its own
    // date. Sorting by the invoice columns first keeps the receipts of one invoice next to each
    // other.
    EXPECT_EQ(PaymentsQuery(FacturaEnergie, t.invoices, t.receipts, month, "1000001"),
              "SELECT FacturiPriv.nr_fc_rn AS NrFact, FacturiPriv.data_fact AS DataFact, FacturiPriv.data_emit "
              "AS DataEmit, FacturiPriv.total_rn AS SumaFact, IIf(FacturiPriv.data_fact<=#6/30/2005#,"
              "ROUND(FacturiPriv.total_rn/10000,2),FacturiPriv.total_rn) AS DenomFact, RulajPriv.tip_doc AS Tip, "
              "RulajPriv.nr_doc AS NrPlata, RulajPriv.data_doc AS DataPlata, RulajPriv.s_deb AS SumaPlata, "
              "IIf(RulajPriv.data_doc<=#6/30/2005#,ROUND(RulajPriv.s_deb/10000,2),RulajPriv.s_deb) AS DenomPLata, "
              "RulajPriv.Casier AS Casier, RulajPriv.Borderou AS Borderou FROM FacturiPriv LEFT JOIN RulajPriv ON "
              "(RulajPriv.Nrpart=FacturiPriv.nr_fc_rn AND RulajPriv.datapart=FacturiPriv.data_fact) WHERE "
              "FacturiPriv.cod_abo_rn=1000001 AND MONTH(FacturiPriv.data_fact)=3 And "
              "Year(FacturiPriv.data_fact)=2005 ORDER BY FacturiPriv.data_fact, FacturiPriv.data_emit, "
              "FacturiPriv.nr_fc_rn, RulajPriv.datapart");
    const InvoiceTables m = TablesOf(ClasaAsociatii, FacturaMajorari);
    // The penalty itself is not converted, but its receipts still are, by their own dates. The
    // sort order leaves out the issue date, which the penalty table does not have.
    EXPECT_EQ(PaymentsQuery(FacturaMajorari, m.invoices, m.receipts, free, "5000001"),
              "SELECT MajorariAsoc.nr_fact AS NrFact, MajorariAsoc.data_fact AS DataFact, SPACE(8) as DataEmit, "
              "MajorariAsoc.penalit AS SumaFact, MajorariAsoc.penalit AS DenomFact, ChitanteMajorariAsoc.tip_doc "
              "AS Tip, ChitanteMajorariAsoc.nr_doc AS NrPlata, ChitanteMajorariAsoc.data_doc AS DataPlata, "
              "ChitanteMajorariAsoc.s_deb AS SumaPlata, IIf(ChitanteMajorariAsoc.data_doc<=#6/30/2005#,"
              "ROUND(ChitanteMajorariAsoc.s_deb/10000,2),ChitanteMajorariAsoc.s_deb) AS DenomPLata, "
              "ChitanteMajorariAsoc.Casier AS Casier, ChitanteMajorariAsoc.Borderou AS Borderou FROM MajorariAsoc "
              "LEFT JOIN ChitanteMajorariAsoc ON (ChitanteMajorariAsoc.Nrpart=MajorariAsoc.nr_fact AND "
              "ChitanteMajorariAsoc.datapart=MajorariAsoc.data_fact) WHERE MajorariAsoc.cod_abon=5000001 AND "
              "MajorariAsoc.data_fact BETWEEN #7/1/2005# AND #12/31/2005# ORDER BY MajorariAsoc.data_fact, "
              "MajorariAsoc.nr_fact, ChitanteMajorariAsoc.datapart");

    // Takes no period and no customer. The condition on cod joins in the customer's name, so an
    // invoice whose customer is not in NomLoca would give no row.
    EXPECT_EQ(NumberQuery(FacturaMajorari, "MajorariLoca", "NomLoca", "77"),
              "SELECT MajorariLoca.nr_fact AS Numar,MajorariLoca.data_fact AS Data,MajorariLoca.penalit AS Suma,"
              "MajorariLoca.cod_abon AS [Cod Abonat],NomLoca.Denumire AS [Denumire Abonat] FROM MajorariLoca,"
              "NomLoca WHERE MajorariLoca.cod_abon=NomLoca.cod AND MajorariLoca.nr_fact=77");
    // Day 38533 is 30 June 2005, one day before the 38534 used above. The receipts' amounts are
    // taken as stored, without a converted column.
    EXPECT_EQ(ReceiptsQuery("RulajAsoc", Variant(1234), Variant(VbDate{38533})),
              "SELECT tip_doc AS Tip, nr_doc, data_doc, s_deb AS Suma, Casier, Borderou FROM RulajAsoc "
              "WHERE datapart=#6/30/2005# AND nrpart=1234");
    // Not an invoice row: no query.
    EXPECT_EQ(ReceiptsQuery("RulajAsoc", Variant(QStringLiteral("TOTAL")), Variant(VbDate{38533})), "");
    // A missing date is enough to give the empty text, even with a valid number, because the
    // receipts are tied to both.
    EXPECT_EQ(ReceiptsQuery("RulajAsoc", Variant(1234), Variant::Null()), "");

    // Only the number at the start of the text goes on into a query, with spaces around it dropped
    // and a decimal part kept. Text without a leading number gives 0, which the customer search
    // then reports as a code that does not exist.
    const std::pair<const char*, const char*> typed[] = {
        {"12a", "12"}, {"abc", "0"}, {" 5000001 ", "5000001"}, {"12.5", "12.5"}, {"1'; DROP", "1"}};
    for (const auto& [text, number] : typed)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(text)), QString::fromLatin1(number)) << text;
}

TEST_F(InvoiceLookup, PlainSearchConvertsOldCurrencyByInvoiceDate)
{
    // The showcase invoice carries 2000000 dated 30.06.2005, the last day of the old currency, and
    // must show 200. The next number is dated 01.07.2005 and must show its 150 unchanged, so the
    // pair tests both sides of the cut-off.
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, false);
    EXPECT_EQ(ReportTitle, "Facturi Energie");
    EXPECT_TRUE(f->lblNume->text().startsWith(QString::number(s.showcase) + " - "));
    const QList<int> reg = rowsOf(demo::kShowcaseInvoiceNr), july = rowsOf(demo::kShowcaseInvoiceNr + 1);
    ASSERT_EQ(reg.size(), 1);
    ASSERT_EQ(july.size(), 1);
    EXPECT_EQ(f->msGrid->TextMatrix(reg[0], 1), "30.06.2005");
    EXPECT_DOUBLE_EQ(Num(cell(reg[0], 3)), 2000000);
    EXPECT_DOUBLE_EQ(Num(cell(reg[0], 4)), 200);
    EXPECT_EQ(f->msGrid->TextMatrix(july[0], 1), "01.07.2005");
    EXPECT_DOUBLE_EQ(Num(cell(july[0], 4)), 150);

    // One TOTAL row, last, summing the converted amounts.
    const int last = f->msGrid->Rows() - 1;
    ASSERT_TRUE(f->msGrid->IsSubtotal(last));
    EXPECT_EQ(subtotals(), 1);
    EXPECT_EQ(f->msGrid->TextMatrix(last, 0), "TOTAL");
    double sum = 0;
    // Adds up what the grid shows and not what the ledger says, so this proves the TOTAL row's
    // arithmetic but not the conversion itself.
    for (int r = 1; r < last; ++r)
        sum += Num(cell(r, 4));
    EXPECT_NEAR(Num(cell(last, 4)), sum, 0.005);
    EXPECT_EQ(f->msGrid->Cell(ui::flexcpBackColor, last, 0).value<QColor>(), QColor(247, 92, 70));
    EXPECT_EQ(rowsOf(s.june.nr).size(), 1);
    // Covers what the comparison with TOTAL cannot: a single old amount such as 2000000 left in
    // the converted column would enter both sums alike, but alone it would pass this limit.
    EXPECT_LT(sum, 1e6) << "old lei left unconverted";
}

TEST_F(InvoiceLookup, PaymentsKeepEachInvoiceWithItsReceipts)
{
    // With payments the grid has twelve columns: 0 to 4 describe the invoice, 5 to 11 the receipt.
    // Column 4 is the invoice's converted amount, 8 the receipt's stored amount and 9 its
    // converted amount.
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, true);
    ASSERT_TRUE(f->ShowsPayments());
    EXPECT_EQ(f->msGrid->TextMatrix(0, 9), "DenomPLata");

    // Three receipts: three rows under one merged invoice, then "Achitari".
    const QList<int> reg = rowsOf(demo::kShowcaseInvoiceNr);
    ASSERT_EQ(reg.size(), 3);
    // Three rows whose first and last are two apart stand directly under each other, with no other
    // row between them.
    EXPECT_EQ(reg.back() - reg.front(), 2);
    double paid = 0;
    for (int r : reg) {
        // The invoice's amount repeats on each of its receipt rows. Adding up column 4 here would
        // give 600 for an invoice of 200, so the paid sum is taken from column 9.
        EXPECT_DOUBLE_EQ(Num(cell(r, 4)), 200);
        paid += Num(cell(r, 9));
    }
    EXPECT_DOUBLE_EQ(paid, 200);
    const int total = reg.back() + 1;
    ASSERT_TRUE(f->msGrid->IsSubtotal(total));
    EXPECT_EQ(f->msGrid->TextMatrix(total, 0), "Achitari");
    EXPECT_DOUBLE_EQ(Num(cell(total, 9)), 200);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(f->msGrid->MergeCol(c)) << c;
    EXPECT_FALSE(f->msGrid->MergeCol(4));

    // Paid in advance on 30.06.2005 in old lei: the receipt converts by its own date.
    const QList<int> july = rowsOf(demo::kShowcaseInvoiceNr + 1);
    ASSERT_EQ(july.size(), 1);
    // 1500000 paid on 30.06.2005 becomes 150 and so matches the invoice of 01.07.2005, which is in
    // new lei already. Converting the receipt by the invoice's date would leave 1500000 against
    // 150.
    EXPECT_DOUBLE_EQ(Num(cell(july[0], 8)), 1500000);
    EXPECT_DOUBLE_EQ(Num(cell(july[0], 9)), 150);
    EXPECT_DOUBLE_EQ(Num(cell(july[0], 4)), 150);

    // Every invoice is one run of rows, also the two sharing both dates.
    ASSERT_FALSE(rowsOf(s.june.nr).isEmpty());
    // A number that differs from the row before starts a new run and must not have been seen yet.
    // The sequence 7, 7, 9, 7 would fail at its last row, as invoice 7 would be in two pieces.
    QStringList seen;
    QString previous;
    for (int r = 1; r < f->msGrid->Rows(); ++r) {
        if (f->msGrid->IsSubtotal(r)) continue;
        const QString nr = f->msGrid->TextMatrix(r, 0);
        if (nr != previous) {
            EXPECT_FALSE(seen.contains(nr)) << "receipts of invoice " << nr.toStdString() << " split";
            seen << nr;
        }
        previous = nr;
    }
}

TEST_F(InvoiceLookup, PeriodsChooseTheirInvoices)
{
    // Around the showcase's 30 June and 1 July 2005: the month takes month
    // and year, the year ignores the month, a free period includes both ends.
    choose(f->optTip[invoicing::ClasaAgenti]);
    f->txtCod->setText(QString::number(s.showcase));
    // One period setting and the invoices it must and must not return. Invalid dates mean that the
    // case leaves the two date boxes alone.
    struct Case {
        int kind;
        int month;
        int year;
        QDate start, stop;
        QList<int> present, absent;
    };
    const int reg = demo::kShowcaseInvoiceNr, july = reg + 1;
    // The fields a period should ignore hold misleading values: the year case has month 1, and the
    // free periods have January 2024 selected while their dates lie in 2005. The case for June
    // 2006 has the right month in the wrong year.
    const Case cases[] = {
        {invoicing::PerioadaLuna, 6, 2005, {}, {}, {reg, s.june.nr}, {july}},
        {invoicing::PerioadaLuna, 7, 2005, {}, {}, {july}, {reg, s.june.nr}},
        {invoicing::PerioadaLuna, 6, 2006, {}, {}, {}, {reg, july, s.june.nr}},
        {invoicing::PerioadaAn, 1, 2005, {}, {}, {reg, july, s.june.nr}, {}},
        {invoicing::PerioadaInterval, 1, 2024, {2005, 6, 30}, {2005, 7, 1}, {reg, july, s.june.nr}, {}},
        {invoicing::PerioadaInterval, 1, 2024, {2005, 7, 1}, {2005, 7, 1}, {july}, {reg, s.june.nr}},
    };
    for (const Case& c : cases) {
        choose(f->optPerioada[std::size_t(c.kind)]);
        year(c.year);
        // The months stand in calendar order, so month 6 has index 5. As with the year, activated
        // has to be emitted by hand.
        f->cmbLuna->setCurrentIndex(c.month - 1);
        emit f->cmbLuna->activated(c.month - 1);
        if (c.start.isValid()) {
            f->cmbStart->SetValue(ui::DayNumberOf(c.start.year(), c.start.month(), c.start.day()));
            f->cmbStop->SetValue(ui::DayNumberOf(c.stop.year(), c.stop.month(), c.stop.day()));
        }
        // The code typed before the loop stays in place, because only the period changes from case
        // to case and not the class.
        f->cmdCod_Click();
        const QString what = QStringLiteral("%1 %2/%3").arg(c.kind).arg(c.month).arg(c.year);
        for (int nr : c.present)
            EXPECT_EQ(rowsOf(nr).size(), 1) << what.toStdString() << " " << nr;
        for (int nr : c.absent)
            EXPECT_TRUE(rowsOf(nr).isEmpty()) << what.toStdString() << " " << nr;
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The filled month list chooses none, so opening proposes the current month,
// shown by its name; an activation keeps the user's choice.
TEST_F(InvoiceLookup, OpeningProposesTheCurrentMonthByName)
{
    const QDate today = Today();
    EXPECT_EQ(f->cmbLuna->currentData().toInt(), today.month());
    EXPECT_EQ(f->cmbLuna->currentText(), MonthNameRo(std::int16_t(today.month()), false));
    EXPECT_EQ(f->cmbAnul->currentData().toInt(), today.year());

    // Looked up by the month number stored with the entry, so the test does not depend on the
    // position or the spelling of the name.
    const int march = f->cmbLuna->findData(3);
    f->cmbLuna->setCurrentIndex(march);
    emit f->cmbLuna->activated(march);
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers at once, so the checks below already see what the activation did.
    QApplication::sendEvent(f, &activate);
    EXPECT_EQ(f->cmbLuna->currentData().toInt(), 3);
    EXPECT_EQ(f->cmbLuna->currentText(), "Martie");
}

TEST_F(InvoiceLookup, LookUpDialogAndExportOpenOnTheirRows)
{
    // F12: the customer search of the class chosen, writing into txtCod.
    choose(f->optTip[invoicing::ClasaLocatari]);
    // The key is pressed in the invoice number box on purpose: the search must open from there too
    // and still write its result into txtCod.
    QTest::keyClick(f->txtNumar, Qt::Key_F12);
    masterdata::frmCautaAbonat* dialog = nullptr;
    // The test has no pointer to the dialog, so it searches all widgets of the application for one
    // of that type. The same is done for the export dialog below.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<masterdata::frmCautaAbonat*>(w)) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->TipAbonat, masterdata::abLocatari);
    EXPECT_EQ(dialog->frmApel, f.data());
    // The code in the form must already be that of the dialog's current record, with no further
    // confirmation in between.
    EXPECT_EQ(f->txtCod->text(), CStr(dialog->DataControl->Recordset()("Cod").Value()));
    dialog->close();

    // Export: the dialog over the rows of the grid.
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, false);
    f->ctToolBar1->Click(2);
    frmDatabaseExport* exporter = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<frmDatabaseExport*>(w)) exporter = d;
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->oRsExport.RecordCount(), f->DataControl->Recordset().RecordCount());
    exporter->close();
}

TEST_F(InvoiceLookup, UnpaidInvoiceAndPenaltiesShowAsStored)
{
    ASSERT_NE(s.unpaid.nr, 0);
    // Searches in the invoice's own year, since the ledger decides which year the first unpaid
    // invoice falls in.
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, s.unpaid.fact.year(), true);
    const QList<int> unpaid = rowsOf(s.unpaid.nr);
    ASSERT_EQ(unpaid.size(), 1);
    // Columns 5 to 11 come from the receipts side of the LEFT JOIN. They are tested for Null
    // directly, because Num would turn both Null and a real zero into 0.
    for (int c = 5; c <= 11; ++c)
        EXPECT_TRUE(cell(unpaid[0], c).isNull()) << c;

    search(invoicing::ClasaAgenti, invoicing::FacturaMajorari, s.penalty.cod, s.penalty.fact.year(), false);
    EXPECT_EQ(ReportTitle, "Facturi Majorari");
    EXPECT_EQ(f->lblTip->text(), "MAJORARI");
    const QList<int> pen = rowsOf(s.penalty.nr);
    ASSERT_EQ(pen.size(), 1);
    // The eight spaces that take the place of the missing issue date reach the grid unchanged.
    EXPECT_EQ(CStr(cell(pen[0], 2)), QString(8, u' '));
    EXPECT_DOUBLE_EQ(Num(cell(pen[0], 3)), Num(cell(pen[0], 4)));
    EXPECT_NEAR(Num(cell(pen[0], 4)), s.penalty.penalit, 0.005);

    // With their receipts: the penalty receipts carry a cashier and a cash list too.
    search(invoicing::ClasaAgenti, invoicing::FacturaMajorari, s.penalty.cod, s.penalty.fact.year(), true);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    const QList<int> paid = rowsOf(s.penalty.nr);
    ASSERT_FALSE(paid.isEmpty());
    EXPECT_EQ(CStr(cell(paid[0], 2)), QString(8, u' '));
    // Column 10 is Casier and column 11 is Borderou.
    EXPECT_FALSE(CStr(cell(paid[0], 10)).isEmpty());
    EXPECT_GT(Num(cell(paid[0], 11)), 0);
}

TEST_F(InvoiceLookup, BoxesStopTheSearchAndKeepTheRows)
{
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, false);
    // The size of a successful result, against which each refused search is compared: a refusal
    // must not empty or reload the grid.
    const int rows = f->msGrid->Rows();
    boxes.clear();
    struct Case {
        const char* code;
        const char* number;
        bool byNumber;
        const char* box;
    };
    // An empty box and a code that finds nobody give different messages. The text xyz is not
    // empty, so it passes the first check, becomes 0 and fails as an unknown customer.
    const Case cases[] = {
        {"", "", false, "Nu ati introdus codul abonatului"},
        {"999", "", false, "Codul tastat nu exista"},
        {"xyz", "", false, "Codul tastat nu exista"}, // customer 0
        {"", "", true, "Nu ati introdus numarul facturii"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        f->txtCod->setText(QString::fromLatin1(c.code));
        f->txtNumar->setText(QString::fromLatin1(c.number));
        c.byNumber ? f->cmdFactura_Click() : f->cmdCod_Click();
        ASSERT_EQ(boxes.boxes().size(), 1) << c.box;
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.box));
        EXPECT_EQ(boxes.boxes()[0].title, "Eroare");
        // The style also carries bits for the buttons, so only the icon's bits are compared.
        EXPECT_EQ(boxes.boxes()[0].style & vbCritical, vbCritical);
        EXPECT_EQ(f->msGrid->Rows(), rows) << c.box;
    }
    f->txtCod->setText("999");
    f->cmdCod_Click();
    // After an unknown code its text is left selected, so the user's next typing replaces it.
    EXPECT_EQ(f->txtCod->selectedText(), "999");

    // A free period with an emptied end date asks for it instead of querying.
    choose(f->optPerioada[invoicing::PerioadaInterval]);
    f->cmbStop->SetValue(ui::DateEdit::kEmpty);
    f->txtCod->setText(QString::number(s.showcase));
    boxes.clear();
    f->cmdCod_Click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Nu ati completat perioada");
    EXPECT_EQ(f->msGrid->Rows(), rows);
    // Back to the year, as the emptied end date would stop the next search as well.
    choose(f->optPerioada[invoicing::PerioadaAn]);

    // The code's leading number is the customer.
    f->txtCod->setText(QString::number(s.showcase) + "a");
    boxes.clear();
    f->cmdCod_Click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(f->lblNume->text().startsWith(QString::number(s.showcase) + " - "));
}

TEST_F(InvoiceLookup, InvoiceNumberSearchesTheWholeClass)
{
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, false);
    // A search by number leaves the report title of the last customer search as it was.
    const QString title = ReportTitle;
    f->txtNumar->setText(QString::number(demo::kShowcaseInvoiceNr));
    f->cmdFactura_Click();
    EXPECT_EQ(f->SearchMode(), 1);
    EXPECT_TRUE(f->lblNume->text().isEmpty());
    EXPECT_EQ(ReportTitle, title);
    // The heading and one invoice, without a TOTAL row. The columns here are number, date, amount,
    // code and name, so the amount moves to column 2 and there is no converted one.
    ASSERT_EQ(f->msGrid->Rows(), 2);
    EXPECT_EQ(subtotals(), 0);
    EXPECT_EQ(f->msGrid->TextMatrix(0, 3), "Cod Abonat");
    EXPECT_EQ(f->msGrid->TextMatrix(0, 4), "Denumire Abonat");
    EXPECT_EQ(CLng(cell(1, 3)), s.showcase);
    EXPECT_DOUBLE_EQ(Num(cell(1, 2)), 2000000); // as stored
}

TEST_F(InvoiceLookup, ReceiptsOfOneInvoiceFollowTheOptionsOfTheMoment)
{
    // Nothing to look up yet: no receipts, no report, no export.
    f->msGrid_DblClick();
    // Button 1 prints and button 2 exports. Before the first search both, like the double-click,
    // must return without a box and without creating anything.
    f->ctToolBar1->Click(1);
    f->ctToolBar1->Click(2);
    EXPECT_TRUE(f->GridCH->isHidden());
    EXPECT_EQ(f->LastReport(), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, false);
    const int row = rowsOf(demo::kShowcaseInvoiceNr).value(0);
    f->msGrid->SetRow(row);
    // Enter on a row must do the same as a double-click on it.
    QTest::keyClick(f->msGrid, Qt::Key_Return);
    ASSERT_FALSE(f->GridCH->isHidden());
    // The list shrinks from 375 pixels to 189 to make room for the receipts below it, and gets its
    // full height back when they are hidden.
    EXPECT_EQ(f->msGrid->height(), 2835 / 15);
    EXPECT_EQ(f->GridCH->Rows(), 5); // header, three receipts, TOTAL
    EXPECT_EQ(f->GridCH->TextMatrix(0, 1).toLower(), "nr_doc"); // the table's own spelling
    EXPECT_TRUE(f->GridCH->IsSubtotal(4));
    // Column 3 is the receipts' amount as stored. These three add up to 200 without conversion.
    EXPECT_DOUBLE_EQ(Num(f->GridCH->ValueMatrix(4, 3)), 200);

    // Moving on hides them again.
    f->msGrid->SetRow(row + 1);
    EXPECT_TRUE(f->GridCH->isHidden());
    EXPECT_EQ(f->msGrid->height(), 5625 / 15);

    // On the TOTAL row: nothing.
    f->msGrid->SetRow(f->msGrid->Rows() - 1);
    f->msGrid_DblClick();
    EXPECT_TRUE(f->GridCH->isHidden());

    // The class chosen after the search decides: the associations' receipts
    // know no such invoice.
    choose(f->optTip[invoicing::ClasaAsociatii]);
    // A code belongs to its class, so changing the class empties the box, while the rows of the
    // earlier search stay in the grid.
    EXPECT_TRUE(f->txtCod->text().isEmpty());
    f->msGrid->SetRow(row);
    f->msGrid_DblClick();
    ASSERT_FALSE(f->GridCH->isHidden());
    // Only the heading: the query ran against the associations' receipts and found nothing. The
    // receipts grid is shown all the same, and no TOTAL row is added to an empty result.
    EXPECT_EQ(f->GridCH->Rows(), 1);
}

// Enter or a double-click on an invoice, and a click on a further invoice
// that comes while the receipts load: the load makes the list short to show
// the receipts where that row stood, so the click is dropped and the receipts
// shown are the first invoice's. The user's next click moves on and hides
// them as any move does, and the next Enter or double-click shows the
// receipts of the invoice clicked.
TEST_F(InvoiceLookup, AClickOnARowTheReceiptsNowCoverIsDropped)
{
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, false);
    f->activateWindow();
    // The regularisation paid in three receipts, and the July invoice paid in
    // advance in old lei, which the receipts grid shows as stored.
    struct Invoice {
        int nr;
        int receipts;
        // The sum as the receipts grid shows it, so unconverted: 1500000 for the July invoice,
        // which the main grid's converted column would show as 150.
        double total;
    };
    const Invoice regularisation{demo::kShowcaseInvoiceNr, 3, 200}, july{demo::kShowcaseInvoiceNr + 1, 1, 1500000};
    // A missing invoice gives 0, which is the heading's row, hence the two checks that the rows
    // are above 0.
    const auto rowOf = [&](const Invoice& i) { return rowsOf(i.nr).value(0); };
    ASSERT_GT(rowOf(regularisation), 0);
    ASSERT_GT(rowOf(july), 0);

    // The receipts grid holds, with its TOTAL, the receipts that name this
    // invoice in the receipts table.
    const auto expectReceiptsOf = [&](const Invoice& i) {
        const QDate date = QDate::fromString(f->msGrid->TextMatrix(rowOf(i), 1), QStringLiteral("dd.MM.yyyy"));
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT nr_doc, s_deb FROM RulajPriv WHERE nrpart=%1 AND datapart=#%2/%3/%4#")
                .arg(i.nr)
                .arg(date.month())
                .arg(date.day())
                .arg(date.year()),
            db::dbOpenSnapshot);
        // Each receipt becomes one text of number and amount, and both lists are sorted, because
        // neither query fixes the order of its rows.
        QStringList stored, shown;
        for (; !rs.IsEOF(); rs.MoveNext())
            stored << CStr(rs(0).Value()) + u'|' + CStr(rs(1).Value());
        const int last = f->GridCH->Rows() - 1;
        for (int r = 1; r < last; ++r)
            shown << f->GridCH->TextMatrix(r, 1) + u'|' + CStr(f->GridCH->ValueMatrix(r, 3));
        stored.sort();
        shown.sort();
        EXPECT_EQ(shown.size(), i.receipts);
        EXPECT_EQ(shown, stored);
        ASSERT_TRUE(f->GridCH->IsSubtotal(last));
        EXPECT_EQ(f->GridCH->TextMatrix(last, 0), "TOTAL");
        EXPECT_DOUBLE_EQ(Num(f->GridCH->ValueMatrix(last, 3)), i.total);
    };

    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double-click" : "Enter");
        // On the row already current, as the user's gesture reaches it.
        const auto open = [&](const Invoice& i) {
            if (doubleClick) {
                // The model does not count the heading, so grid row 1 is model row 0.
                const QPoint at = f->msGrid->visualRect(f->msGrid->model()->index(rowOf(i) - 1, 0)).center();
                QTest::mouseDClick(f->msGrid->viewport(), Qt::LeftButton, {}, at);
            } else {
                QTest::keyClick(f->msGrid, Qt::Key_Return);
            }
        };
        // In the second pass the July receipts are still open from the first. This click moves off
        // that row and hides them, so the height read below is that of the full list again.
        ClickGridRow(f->msGrid, rowOf(regularisation));
        // A moment after a click the grid scrolls the clicked row into view
        // (once a double-click's time is past); a user's next click comes
        // after it.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        const int tall = f->msGrid->height();
        // Posted and not sent: the click waits in the event queue and can only arrive while open
        // is loading the receipts, as a quick second click by a user would.
        PostGridRowClick(f->msGrid, rowOf(july));
        open(regularisation);
        HandOnHeldInput();
        // Confirms that the case really arose: the July row lay within the tall list, and its
        // lower edge is now below the visible part of the short one.
        ASSERT_LT(f->msGrid->rowViewportPosition(rowOf(july)), tall);
        EXPECT_GT(f->msGrid->rowViewportPosition(rowOf(july)) + f->msGrid->rowHeight(rowOf(july)),
                  f->msGrid->viewport()->height())
            << "the receipts stand where the row clicked stood";
        EXPECT_EQ(f->msGrid->Row(), rowOf(regularisation));
        EXPECT_FALSE(f->GridCH->isHidden());
        expectReceiptsOf(regularisation);

        ClickGridRow(f->msGrid, rowOf(july));
        HandOnHeldInput();
        EXPECT_EQ(f->msGrid->Row(), rowOf(july));
        EXPECT_TRUE(f->GridCH->isHidden());
        EXPECT_EQ(f->msGrid->height(), 5625 / 15);

        // The ordinary click before only moved to the July row; showing its receipts takes this
        // second gesture, just as for the first invoice.
        open(july);
        HandOnHeldInput();
        EXPECT_EQ(f->msGrid->Row(), rowOf(july));
        EXPECT_FALSE(f->GridCH->isHidden());
        expectReceiptsOf(july);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The file behind a linked table.
QString LinkedFile(const QString& table)
{
    // The folder is everything after the first equals sign of the link's connect text, so a
    // further equals sign in the path would be kept. The file is the source table's name with
    // .dbf, and MapPath turns the whole into a path of the host system.
    const db::TableDef link = LocalDb.TableDefs()[table];
    const QString folder = link.Connect().section(u'=', 1);
    return sys::MapPath(folder + u'\\' + link.SourceTableName() + QStringLiteral(".dbf"));
}

TEST_F(InvoiceLookup, AFailingQueryIsReportedAndTheFormGoesOn)
{
    const test::ExpectErrorBoxes reported; // the failed search's box
    const QString file = LinkedFile(QStringLiteral("FacturiLoca"));
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    // With its file moved away the linked table stays defined, but a query on it fails. No ASSERT
    // stands between this and the renaming back, so a failed expectation cannot leave the demo
    // data without the file for later tests.
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    {
        const test::WaitWindowAtBoxes waitWindow;
        search(invoicing::ClasaLocatari, invoicing::FacturaEnergie, s.tenant, 2024, false);
        // One entry for each box shown, telling whether the wait window was open then. A single
        // false means one box, with the wait window already closed.
        EXPECT_EQ(waitWindow.open(), QList<bool>{false});
    }
    ASSERT_TRUE(QFile::rename(file + ".away", file));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, ErrorBoxTitle());
    // The failed search leaves only the heading, which in turn gives the print button nothing to
    // print.
    EXPECT_EQ(f->msGrid->Rows(), 1);
    f->ctToolBar1->Click(1); // nothing to print
    EXPECT_EQ(f->LastReport(), nullptr);

    boxes.clear();
    // Repeats the search with the form's settings untouched, now that the file is back. More than
    // two rows means at least one invoice besides the heading and the TOTAL row.
    f->cmdCod_Click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_GT(f->msGrid->Rows(), 2);
}

// A receipts look-up whose query fails shows its box with the wait window
// closed; the form then takes the user's input at once, and the next Enter
// shows the invoice's receipts.
TEST_F(InvoiceLookup, AFailedReceiptsLookUpClosesTheWaitWindowBeforeItsBox)
{
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, false);
    f->activateWindow();
    const int row = rowsOf(demo::kShowcaseInvoiceNr).value(0);
    ASSERT_GT(row, 0);
    const QString file = LinkedFile(QStringLiteral("RulajPriv"));
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    {
        // Both objects live only for this block, so an error box after the file is back is no
        // longer expected.
        const test::ExpectErrorBoxes reported; // the missing table's box
        const test::WaitWindowAtBoxes waitWindow;
        ClickGridRow(f->msGrid, row);
        QTest::keyClick(f->msGrid, Qt::Key_Return);
        EXPECT_EQ(waitWindow.open(), QList<bool>{false});
    }
    ASSERT_TRUE(QFile::rename(file + ".away", file));
    ASSERT_EQ(boxes.boxes().size(), 1);
    // The box names the double-click procedure although Enter was pressed, since both gestures run
    // the same code.
    EXPECT_TRUE(boxes.boxes()[0].text.contains("Procedura: msGrid_DblClick"));
    // The wait window, the busy state and the wait cursor are separate, and each must be undone on
    // the way out of the failure, or the form would go on looking or acting busy after the box.
    EXPECT_FALSE(test::WaitWindowOpen());
    EXPECT_FALSE(ui::IsBusy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f->GridCH->isHidden());

    // No new click is needed: the row is still the current one, so Enter alone tries the look-up
    // again.
    QTest::keyClick(f->msGrid, Qt::Key_Return);
    EXPECT_FALSE(f->GridCH->isHidden());
    EXPECT_EQ(f->GridCH->Rows(), 5); // header, three receipts, TOTAL
    EXPECT_DOUBLE_EQ(Num(f->GridCH->ValueMatrix(4, 3)), 200);
}

// A report's first page against its reference text.
void ExpectFirstPage(report::Report& r, const char* name)
{
    r.run();
    ASSERT_GE(r.document().pageCount(), 1);
    const QString text = PageTexts(r.document(), 0).join(u'\n') + u'\n';
    QDir().mkpath(KALVOR_GALLERY_DIR);
    EXPECT_TRUE(report::RenderPageImage(r.document(), 0, 110)
                    .save(QStringLiteral(KALVOR_GALLERY_DIR "/%1_page1.png").arg(QString::fromLatin1(name))));
    QFile ref(QStringLiteral(KALVOR_INVOICING_TESTS "/%1_page1.txt").arg(QString::fromLatin1(name)));
    // Without a reference the text is written beside it with the ending .new and the test fails,
    // so a new report cannot pass unnoticed; once checked, that file can be renamed to become the
    // reference.
    if (!ref.exists()) {
        QFile out(ref.fileName() + ".new");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        FAIL() << "no reference text; wrote " << out.fileName().toStdString();
    }
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly));
    EXPECT_EQ(text, QString::fromUtf8(ref.readAll()));
}

TEST_F(InvoiceLookup, PrintFitsTheRowsShownAndBothReportsRender)
{
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, true);
    // Changes the tick after the search without searching again. The choice of report must follow
    // the rows in the grid, or a payments report would be asked of plain rows or the reverse.
    f->chkPlati->setChecked(false); // ticked or not now, the rows are payments
    f->ctToolBar1->Click(1);
    auto* payments = dynamic_cast<invoicing::rapAchitariFacturi*>(f->LastReport());
    ASSERT_NE(payments, nullptr);
    ExpectFirstPage(*payments, "rapAchitariFacturi");

    // Its PDF tool writes the payments report itself; XLS does nothing here.
    const QString pdf = sys::MapPath(ReadIniValue("Cale", "CaleExport").trimmed() + "Raport.pdf");
    // A file left by an earlier run would spoil both checks: that the XLS tool writes nothing and
    // that the PDF tool creates it.
    QFile::remove(pdf);
    boxes.clear();
    // Comes before the PDF tool while the recorder is empty, so the single box counted after both
    // clicks also shows that this one raised none.
    emit payments->toolbarClick(5003);
    EXPECT_FALSE(QFile::exists(pdf));
    emit payments->toolbarClick(5001);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("Raportul a fost exportat in:\n"));
    EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
    const QStringList pages = PdfPages(pdf);
    // Reading the text back needs the external tool pdftotext. Where it is not installed, only the
    // message box is checked.
    if (!ToolPath(QStringLiteral("pdftotext")).isEmpty())
        EXPECT_TRUE(pages.value(0).contains("TOTAL GENERAL ACHITARI")) << pages.join(u'\f').toStdString();

    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, false);
    // The reverse case: plain rows with the payments box ticked afterwards must still give the
    // plain invoice report.
    f->chkPlati->setChecked(true);
    f->ctToolBar1->Click(1);
    auto* invoices = dynamic_cast<invoicing::rapFacturi*>(f->LastReport());
    ASSERT_NE(invoices, nullptr);
    ExpectFirstPage(*invoices, "rapFacturi");
}

TEST_F(InvoiceLookup, GalleryOfBothSearchModes)
{
    QDir().mkpath(KALVOR_GALLERY_DIR);
    search(invoicing::ClasaAgenti, invoicing::FacturaEnergie, s.showcase, 2005, true);
    f->msGrid->SetRow(rowsOf(demo::kShowcaseInvoiceNr).value(0));
    f->msGrid_DblClick();
    ASSERT_FALSE(f->GridCH->isHidden());
    // Lets the pending layout and paint events run, so the picture shows the receipts grid in its
    // final place.
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().save(KALVOR_GALLERY_DIR "/frmFacturi_customer.png"));

    f->txtNumar->setText(QString::number(demo::kShowcaseInvoiceNr));
    f->cmdFactura_Click();
    // The search by number gives one invoice, in row 1. Its receipts open as in the customer
    // search, because number and date stand in the first two columns in both modes.
    f->msGrid->SetRow(1);
    f->msGrid_DblClick();
    ASSERT_FALSE(f->GridCH->isHidden());
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().save(KALVOR_GALLERY_DIR "/frmFacturi_number.png"));
}

} // namespace
} // namespace kalvor::test
