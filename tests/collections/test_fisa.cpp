// The analytic account sheet on a small fixture: the start-date check, the
// saved queries of the local path (old lei in the opening balance only, the
// 'SOLD' row first, one credit per receipt), the penalties sheet, the
// server call's text, the subtotals and balance, and the report.
#include "app/modGlobals.h"
#include "collections/customerselection.h"
#include "collections/frmFisaAnalitica.h"
#include "collections/rapFisaAnalitica.h"
#include "platform/db/schema.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/userinput.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace kalvor;
using collections::frmFisaAnalitica;

namespace
{

// Runs the account sheet form on hand-made tables whose rows are few enough to add up on paper.
// Sheet builds those tables and opens the form on its local path; its tests set the choices
// through run() and compare what rows() reads back from the grid, together with the message boxes
// and the labels. SheetReport adds a preview host for the printed sheet, and the server call's
// text is tested without a fixture. The form works through globals such as LocalDb, SheetKind and
// ExportFileName, so the setup order matters. Dates travel as day numbers made by this helper.
int Day(int y, int m, int d)
{
    return ui::DayNumberOf(y, m, d);
}

// Customers are told apart by class: 101 and 102 are in class 0 (Asoc), 201 in class 1 (Priv), 301
// in class 2 (Loca). A code has to be run with its own class.
class Sheet : public test::ReceiptsFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it prepares LocalDb. The customers and the receipts seen in
        // the expected rows come with it; only invoices, old balances, subsidies and penalties are
        // added here.
        ReceiptsFixture::SetUp();
        // Facturi and Sold tables share this column list, and the two subsidy tables share the
        // next one.
        const char* invoice = "(cod_abo_rn DOUBLE, nr_fc_rn DOUBLE, data_fact DATETIME, total_rn DOUBLE)";
        const char* subsidy = "(cod_abo_rn DOUBLE, data_fact DATETIME, Nr_Doc DOUBLE, suma DOUBLE, total_rn DOUBLE)";
        // The suffixes stand in the order of the class options, 0 to 2. The two-argument arg()
        // fills %1 and %2 in one pass.
        for (const char* c : {"Asoc", "Priv", "Loca"})
            LocalDb.connection().exec(QStringLiteral("CREATE TABLE Facturi%1 %2; CREATE TABLE Sold%1 %2;"
                                                     "CREATE TABLE Majorari%1 (Cod_Abon DOUBLE, Nr_Fact DOUBLE,"
                                                     " Data_Fact DATETIME, Penalit DOUBLE, Achitat DOUBLE,"
                                                     " Ramas DOUBLE);")
                                          .arg(QLatin1String(c), QLatin1String(invoice)));
        LocalDb.connection().exec(QStringLiteral("CREATE TABLE Subventii %1; CREATE TABLE SubventiiLoca %1;")
                                      .arg(QLatin1String(subsidy)));
        // Date literals are month first, so #7/1/2005# is the 1st of July. That day and the one
        // before it stand on either side of the change from old to new lei.
        for (const char* sql : {
                 // 102: old lei on 30.06.2005, new lei from 01.07.2005, all before 2021
                 "INSERT INTO SoldAsoc VALUES (102, 1, #12/31/2001#, 1000000)",
                 "INSERT INTO FacturiAsoc VALUES (102, 5001, #6/30/2005#, 5000000)",
                 "INSERT INTO FacturiAsoc VALUES (102, 5002, #7/1/2005#, 600)",
                 "INSERT INTO FacturiAsoc VALUES (102, 5003, #5/31/2021#, 0)",
                 "INSERT INTO Subventii VALUES (102, #6/30/2005#, 44, 20000, 1)",
                 // 101: invoices in 2024 and one of 2023 before the start
                 "INSERT INTO FacturiAsoc VALUES (101, 9001, #1/31/2024#, 150.5)",
                 "INSERT INTO FacturiAsoc VALUES (101, 9003, #2/29/2024#, 230)",
                 "INSERT INTO FacturiAsoc VALUES (101, 8001, #11/30/2023#, 60)",
                 "INSERT INTO Subventii VALUES (101, #3/5/2024#, 45, 12.5, 1)",
                 "INSERT INTO FacturiPriv VALUES (201, 6001, #2/29/2024#, 999.99)",
                 "INSERT INTO FacturiLoca VALUES (301, 5001, #2/29/2024#, 45)",
                 "INSERT INTO MajorariAsoc VALUES (101, 7001, #2/29/2024#, 12.3, 12.3, 0)",
                 "INSERT INTO MajorariAsoc VALUES (101, 7002, #1/31/2024#, 5, 5, 0)",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
        // The form is opened only once the tables are there and filled. With chkServer off, the
        // sheet is built from LocalDb and needs no server.
        form = new frmFisaAnalitica;
        form->Run();
        form->chkServer->setChecked(false);
    }
    void TearDown() override
    {
        // The form is deleted before the base takes down the database it reads.
        delete form;
        ReceiptsFixture::TearDown();
    }

    void run(int clasa, const QString& code, int start, int stop = Day(2024, 3, 15), int kind = 0)
    {
        // The dates are set through SetValue, so a date that does not exist cannot be tried this
        // way; the refused-start test types it instead. The click on cmdCod comes last because it
        // builds the sheet from the choices made above.
        form->Selection->optTip[std::size_t(clasa)]->click();
        form->optTipFisa[kind]->click();
        form->cmbStart->SetValue(start);
        form->cmbStop->SetValue(stop);
        form->Selection->txtCod->setText(code);
        form->cmdCod->click();
    }
    // The data rows: date, type, number, debit, credit.
    QStringList rows() const
    {
        QStringList out;
        ui::DataGrid* g = form->msGrid;
        // Row 0 is the heading, so an empty sheet has Rows() equal to 1 and gives an empty list.
        for (int r = 1; r < g->Rows(); ++r) {
            // Month, year and total lines are grid rows too, mixed in with the movements; leaving
            // them out lets the tests list movements only.
            if (g->IsSubtotal(r)) continue;
            QStringList cells;
            for (int c = 3; c <= 7; ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }

    // Becomes null by itself if the form is destroyed earlier, and deleting null in TearDown does
    // nothing.
    QPointer<frmFisaAnalitica> form;
};

TEST_F(Sheet, LoadDefaultsAndTheStartDateCheck)
{
    EXPECT_EQ(form->windowTitle(), "Fisa Analitica");
    EXPECT_EQ(form->cmbStart->Value(), Day(2021, 4, 30));
    EXPECT_EQ(form->cmbStop->Value(), Day(2024, 3, 15));
    EXPECT_EQ(SheetKind, 0);

    // One day before the first day allowed. The refusal puts the start back to 30.04.2021 and
    // leaves only the heading in the grid; the next run shows that the limit itself is accepted.
    run(0, "101", Day(2021, 4, 29));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Eroare data");
    EXPECT_EQ(boxes.boxes()[0].text, "Se pot vizualiza numai fisa analitice dupa denominare.");
    EXPECT_EQ(form->cmbStart->Value(), Day(2021, 4, 30));
    EXPECT_EQ(form->msGrid->Rows(), 1);

    run(0, "101", Day(2021, 4, 30));
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_GT(form->msGrid->Rows(), 2);

    // An empty code has its own message. The boxes are not cleared in between, so this one is the
    // second.
    form->Selection->txtCod->clear();
    form->cmdCod->click();
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].text, "Nu ati introdus codul abonatului");
    EXPECT_EQ(boxes.boxes()[1].title, "Eroare");
}

TEST_F(Sheet, OpeningBalanceDividesOldLeiOnly)
{
    // Debit: 6,000,000 old lei divided by 10,000 is 600, and 600 new lei make 1200. Credit: 20,000
    // old lei give 2, 1,234,567 give 123.4567, and with 88.40 the sum is 213.8567, shown as
    // 213.86. Invoice 5003 lies after the start, but its total is 0 and it gets no row.
    run(0, "102", Day(2021, 4, 30));
    // Before the start: 1,000,000 + 5,000,000 old lei of debit, 20,000 old
    // lei of subsidy on 30.06.2005, and 600 lei on 01.07.2005; receipts of
    // 1,234,567 old lei and 88.40 lei.
    EXPECT_EQ(rows(), QStringList({"30.04.2021|SOLD|0|1200|213.86"}));
    EXPECT_EQ(form->lblInfo->text(), "102 - Unirii 7");
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Sheet, SoldRowFirstAndOneCreditPerReceipt)
{
    // The 60 lei invoice of November 2023 and the receipt that paid it fall before the start, so
    // they appear only as the two sides of the opening row. Run() ends at 15.03.2024 by default,
    // which keeps later receipts of March out.
    run(0, "101", Day(2024, 1, 1));
    EXPECT_EQ(rows(), QStringList({
                          "01.01.2024|SOLD|0|60|60",
                          "31.01.2024|FCT|9001|150.5|0",
                          "29.02.2024|FCT|9003|230|0",
                          "05.03.2024|OG |45|0|12.5",
                          "05.03.2024|CH|500|0|150.5",
                      }));
}

TEST_F(Sheet, NoEarlierMovementsLeaveTheOpeningEmpty)
{
    // The only invoice of 301 is dated 29.02.2024, after the start. The opening row is still
    // there, but its debit and credit are blank, not 0.
    run(2, "301", Day(2024, 1, 1));
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_EQ(rows().first(), "01.01.2024|SOLD|0||");
    EXPECT_EQ(form->lblInfo->text(), "301 - Popescu Ion");
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A code no customer of the class has is refused with the box the other
// account windows give; no sheet and no balance are shown for it.
TEST_F(Sheet, AnUnknownCodeSaysSoAndShowsNoSheet)
{
    // The form is shown because this test works with focus, selected text and typed keys.
    form->show();
    for (const char* typed : {"abc", "9999999", "  999"}) {
        SCOPED_TRACE(typed);
        // A good sheet is loaded before each bad code, so there is something that could be lost.
        // The boxes are cleared afterwards, so that the count of 1 belongs to the refused code
        // alone.
        run(0, "101", Day(2024, 1, 1));
        const QStringList before = rows();
        const QString balance = form->lblSold->text(), info = form->lblInfo->text();
        boxes.clear();
        form->Selection->txtCod->setFocus();
        form->Selection->txtCod->selectAll();
        QTest::keyClicks(form->Selection->txtCod, QString::fromLatin1(typed));
        // Enter in the code box runs the sheet just as cmdCod does.
        QTest::keyClick(form->Selection->txtCod, Qt::Key_Return);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, "Codul tastat nu exista");
        EXPECT_EQ(boxes.boxes()[0].title, "Eroare");
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(form->lblSold->text(), balance);
        EXPECT_EQ(form->lblInfo->text(), info);
        const QString text = QString::fromLatin1(typed);
        // The selection starts at the first character but is as long as the trimmed text: for two
        // spaces and 999 that is 3 characters, the spaces and the first 9.
        EXPECT_EQ(form->Selection->txtCod->selectedText(), text.left(text.trimmed().size()));
    }
}

// Another customer asked for with a start the sheet refuses (before the
// denomination, or a date that does not exist): the box says why, and the
// caption, the rows and the final balance all stay the first customer's.
TEST_F(Sheet, ARefusedStartKeepsTheShownSheetUnderItsCaption)
{
    // The start is kept as typed text because 31.02.2024 has no day number to pass to SetValue.
    struct Case {
        const char* start;
        const char* box;
    } cases[] = {
        {"29.04.2021", "Se pot vizualiza numai fisa analitice dupa denominare."},
        {"31.02.2024", "nu este o data valida"},
    };
    form->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // Also puts back the class and the start date that the previous case left changed.
        run(0, "101", Day(2024, 1, 1));
        const QStringList sheet = rows();
        const QString balance = form->lblSold->text();
        ASSERT_EQ(form->lblInfo->text(), "101 - Primaverii 3");
        ASSERT_FALSE(sheet.isEmpty());
        ASSERT_FALSE(balance.isEmpty());
        boxes.clear();

        // Code 301 belongs to class 2, so without this choice the code itself could be refused
        // instead of the start date.
        test::ClickOption(form->Selection->optTip[2]);
        // Typed without Enter: Enter in the code box would run the sheet.
        for (auto [box, text] : {std::pair<QLineEdit*, QString>{form->Selection->txtCod, QStringLiteral("301")},
                                 {form->cmbStart, QString::fromLatin1(c.start)}}) {
            // Each box is emptied by keys before typing, so that the new text replaces the old one
            // and does not join it.
            box->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        QTest::mouseClick(form->cmdCod, Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1);
        // Only a part of the message is compared, enough to tell the two reasons apart.
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QString::fromLatin1(c.box))) << boxes.boxes()[0].text.toStdString();
        EXPECT_EQ(form->lblInfo->text(), "101 - Primaverii 3");
        EXPECT_EQ(rows(), sheet);
        EXPECT_EQ(form->lblSold->text(), balance);
    }
}

TEST_F(Sheet, PenaltiesSheetReadsThePenaltyTables)
{
    // The invoices come from MajorariAsoc in date order, 7002 before 7001 although inserted after
    // it. The debit of 7001 is the full 12.3 even though its Ramas is 0; the payment stands as a
    // credit of its own.
    run(0, "101", Day(2024, 1, 1), Day(2024, 3, 15), 1);
    EXPECT_EQ(SheetKind, 1);
    EXPECT_EQ(rows(), QStringList({
                          "01.01.2024|SOLD|0||",
                          "31.01.2024|FCT|7002|5|0",
                          "29.02.2024|FCT|7001|12.3|0",
                          "12.03.2024|CH|900|0|12.3",
                      }));
}

TEST_F(Sheet, SubtotalsByMonthYearAndTotalWithTheBalance)
{
    // The start moves the opening row to 01.12.2023, so December and the year 2023 get subtotals
    // of their own. The end takes in the whole of March.
    run(0, "101", Day(2023, 12, 1), Day(2024, 3, 31));
    ui::DataGrid* g = form->msGrid;
    struct Sub {
        QString caption;
        QColor back;
        QString debit, credit;
    };
    std::vector<Sub> subs;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->IsSubtotal(r))
            subs.push_back({g->TextMatrix(r, 0), g->Cell(ui::flexcpBackColor, r, 6).value<QColor>(),
                            g->TextMatrix(r, 6), g->TextMatrix(r, 7)});
    // December 2023 (the opening and a receipt), then 2024's months.
    const QColor month = collections::kFisaMonthBack, year = collections::kFisaYearBack;
    // In order: December, year 2023, January, February, March, year 2024 and the grand total.
    ASSERT_EQ(subs.size(), 7u);
    EXPECT_EQ(subs[0].back, month);
    EXPECT_EQ(subs[1].back, year);
    EXPECT_EQ(subs[4].back, month);
    EXPECT_EQ(subs[5].back, year);
    EXPECT_EQ(subs[6].back, collections::kFisaTotalBack);
    EXPECT_EQ(subs[6].caption, "Total");
    EXPECT_EQ(g->Cell(ui::flexcpForeColor, g->Rows() - 1, 6).value<QColor>(), QColor(Qt::white));
    // 60 opening debit and 380.5 of 2024 invoices; 60 received in December,
    // 150.5 + 12.5 + 200 + 30 + 0 in March.
    EXPECT_EQ(Round(Variant(CDbl(g->ValueMatrix(g->Rows() - 1, 6))), 2), Variant(440.5));
    // Debit less credit: 440.5 - (60 + 393) = -12.5, so the customer has paid more than was
    // billed.
    EXPECT_EQ(form->lblSold->text(), "-12.5");
    EXPECT_FALSE(g->ColWidth(3) == 0);
    EXPECT_TRUE(g->ColHidden(2));
    EXPECT_TRUE(g->ColHidden(8));
}

TEST_F(Sheet, AFailedRebuildIsReportedAndClearsTheSheet)
{
    std::vector<QString> errors;
    // The reporter is shared by the whole program and this lambda refers to a local list, so
    // InstallErrorReporter() must put the usual one back before the test ends. It does so ahead of
    // the assertions, which may leave early.
    ui::SetErrorReporter([&](const QString&, const QString& proc, int, const QString&) { errors.push_back(proc); });
    run(0, "101", Day(2024, 1, 1));
    const QStringList before = rows();
    const QString fancum = LocalDb.QueryDefs()[QStringLiteral("iFancum")].SQL();
    // Taking this table away makes the sheet of class 1 fail, while class 0 has already been shown
    // from its own tables.
    LocalDb.connection().exec(QStringLiteral("DROP TABLE SoldPriv"));
    run(1, "201", Day(2024, 1, 1));
    test::InstallErrorReporter();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "IncarcaFisaLocala");
    // Nothing of customer 101 stays under customer 201's choice.
    EXPECT_NE(before, QStringList{});
    EXPECT_EQ(rows(), QStringList{});
    EXPECT_EQ(form->lblInfo->text(), "");
    EXPECT_EQ(form->lblSold->text(), "");
    EXPECT_FALSE(form->ctToolBar1->ButtonEnabled(1));
    EXPECT_FALSE(form->ctToolBar1->ButtonEnabled(2));
    // The saved query must read the same after the failure as before it; otherwise a later sheet
    // would start from a half-changed definition.
    EXPECT_EQ(LocalDb.QueryDefs()[QStringLiteral("iFancum")].SQL(), fancum);
}

TEST_F(Sheet, ServerPathWithoutTheServerIsReportedAndClearsTheSheet)
{
    std::vector<int> errors;
    ui::SetErrorReporter([&](const QString&, const QString&, int number, const QString&) { errors.push_back(number); });
    run(0, "101", Day(2024, 1, 1));
    const QStringList before = rows();
    // No server connection is open here, so this path fails with 91, the Visual Basic error for an
    // object that is not set. It must be reported exactly once.
    form->chkServer->setChecked(true);
    run(0, "101", Day(2024, 1, 1));
    test::InstallErrorReporter();
    EXPECT_EQ(errors, std::vector<int>{91});
    EXPECT_NE(before, QStringList{});
    EXPECT_EQ(rows(), QStringList{});
    EXPECT_FALSE(form->ctToolBar1->ButtonEnabled(1));
    // A run that works again gives the tools back.
    form->chkServer->setChecked(false);
    run(0, "101", Day(2024, 1, 1));
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(form->ctToolBar1->ButtonEnabled(1));
    EXPECT_TRUE(form->ctToolBar1->ButtonEnabled(2));
}

// The end is sent as the following day, over month and year ends too: 31.12.2023 becomes 2024-1-1,
// and 28.02.2024 becomes 2024-2-29 in a leap year. The start is sent unchanged. For penalties,
// class 2 is expected to call the Asoc procedure.
TEST(SheetServerCall, DatesWithoutLeadingZerosAndTheDayAfterTheEnd)
{
    using collections::FisaServerSql;
    EXPECT_EQ(FisaServerSql(0, 0, 101, Day(2023, 1, 1), Day(2023, 12, 31)),
              "EXEC procFisaAnaliticaAsoc @cod='101',@DataStart='2023-1-1',@DataStop='2024-1-1'");
    EXPECT_EQ(FisaServerSql(2, 1, 301, Day(2021, 4, 30), Day(2024, 2, 28)),
              "EXEC procFisaAnaliticaAsocMajorari @cod='301',@DataStart='2021-4-30',@DataStop='2024-2-29'");
    EXPECT_EQ(FisaServerSql(1, 0, 201, Day(2022, 10, 5), Day(2022, 10, 5)),
              "EXEC procFisaAnaliticaPriv @cod='201',@DataStart='2022-10-5',@DataStop='2022-10-6'");
    EXPECT_TRUE(FisaServerSql(1, 1, 201, Day(2022, 10, 5), Day(2022, 10, 5))
                    .startsWith("EXEC procFisaAnaliticaPrivMajorari @cod='201',"));
}

// Adds the printed sheet: the previews opened by the toolbar are kept here, and the last one is
// used for the export.
class SheetReport : public Sheet
{
protected:
    void SetUp() override
    {
        Sheet::SetUp();
        previous = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    void TearDown() override
    {
        // The host refers to this object, so it is taken out before the previews are dropped and
        // the form is deleted.
        report::SetPreviewHost(previous);
        previews.clear();
        Sheet::TearDown();
    }
    // Writes the shown report as PDF under ExportFileName and answers its
    // text, lines trimmed.
    QString pdfText()
    {
        // Works only after the toolbar has opened a report, since that click gives both the
        // preview and the ExportFileName used here.
        return test::PdfToolText(*form->Report(), *previews.back(),
                                 folder.file("unitati/C/Export/" + ExportFileName + ".pdf"));
    }
    void expectReference(const QString& got, const QString& name)
    {
        KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
        test::ExpectCollectionsReference(got, name);
    }

    report::PreviewHost previous;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
};

TEST_F(SheetReport, OneMonthTwoMonthsAndAnEmptyOpening)
{
    // Nothing before a run.
    form->ctToolBar1->Click(1);
    EXPECT_TRUE(previews.empty());

    struct Case {
        int clasa;
        const char* code;
        int start, stop;
        const char* file;
        const char* reference;
    };
    // March alone is a one-month sheet, January and February make a cumulated one, and 301 has
    // nothing before the start. The space before 301 must not reach the file name.
    const Case cases[] = {
        {0, "101", Day(2024, 3, 1), Day(2024, 3, 31), "FisaAnalitica_Energie_101_Primaverii 3", "rapFisaAnalitica_luna.txt"},
        {0, "101", Day(2024, 1, 1), Day(2024, 2, 29), "FisaAnalitica_Energie_101_Primaverii 3", "rapFisaAnalitica_cumulat.txt"},
        {2, " 301", Day(2024, 1, 1), Day(2024, 3, 31), "FisaAnalitica_Energie_301_Popescu Ion", "rapFisaAnalitica_fara_sold.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        run(c.clasa, QString::fromLatin1(c.code), c.start, c.stop);
        form->ctToolBar1->Click(1);
        ASSERT_NE(form->Report(), nullptr);
        EXPECT_EQ(ExportFileName, QString::fromLatin1(c.file));
        const QString text = pdfText();
        // The boxes pile up over the cases, so the last one belongs to the export just made.
        ASSERT_FALSE(boxes.boxes().isEmpty());
        EXPECT_EQ(boxes.boxes().back().title, "Export raport");
        EXPECT_TRUE(boxes.boxes().back().text.endsWith(QString::fromLatin1(c.file)));
        expectReference(text, QString::fromLatin1(c.reference));
    }
}

TEST_F(SheetReport, TitleFollowsTheSheetKindAndTypedTextNamesNoFile)
{
    run(0, "101", Day(2024, 3, 1), Day(2024, 3, 31), 1);
    form->ctToolBar1->Click(1);
    ASSERT_NE(form->Report(), nullptr);
    EXPECT_EQ(ExportFileName, "FisaAnalitica_Penalitati_101_Primaverii 3");
    form->Report()->finish();
    EXPECT_TRUE(test::PageTexts(form->Report()->document(), 0).contains("FISĂ ANALITICĂ MAJORĂRI"));
    // Only the option changes and the report is run again; the sheet is not rebuilt. The title is
    // therefore chosen while the report runs.
    form->optTipFisa[0]->click();
    form->Report()->run();
    EXPECT_TRUE(test::PageTexts(form->Report()->document(), 0).contains("FISĂ ANALITICĂ ENERGIE TERMICĂ"));

    // Text typed after the run reaches the file name only as its number.
    run(0, "101", Day(2024, 3, 1), Day(2024, 3, 31));
    form->Selection->txtCod->setFocus();
    form->Selection->txtCod->selectAll();
    QTest::keyClicks(form->Selection->txtCod, "..\\..\\x");
    form->ctToolBar1->Click(1);
    // The file name is made at the click from what the code box holds then. The typed text counts
    // as 0 and has no customer name, so no path characters get into the name.
    EXPECT_EQ(ExportFileName, "FisaAnalitica_Energie_0_");
}

TEST_F(SheetReport, AFileThatCannotBeWrittenGivesNoSuccessBox)
{
    run(0, "101", Day(2024, 3, 1), Day(2024, 3, 31));
    form->ctToolBar1->Click(1);
    ASSERT_NE(form->Report(), nullptr);
    // The pages are finished before the export is started, so the write is what fails.
    form->Report()->finish();
    // A folder where the PDF should go.
    QDir().mkpath(folder.file("unitati/C/Export/" + ExportFileName + ".pdf"));
    // The export is started from the preview's own toolbar, where the action is found by the
    // number in its data. The name is taken by a folder, so no PDF can be written, and the single
    // box must be the critical one.
    for (QAction* a : previews.back()->toolBar()->actions())
        if (a->data().toInt() == 5001) a->trigger();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
}

} // namespace
