// The account statements window and its letter on a small fixture: the
// archive on the main server (listed, empty, the server closed, one
// statement printed), the real-time tables of the three classes, the grid's
// layout following the rows' source, the letters' file names and the
// letter's text.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "collections/customerselection.h"
#include "collections/frmExtrasCont.h"
#include "collections/rapExtraseCont.h"
#include "export/frmDatabaseExport.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/report/format.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

#include <gtest/gtest.h>

using namespace kalvor;
using collections::frmExtrasCont;

namespace
{

// Fixture with a small set of statements in two places. The real-time source reads ExtrasAsoc or
// ExtrasPriv in LocalDb, the archive reads ExtraseIstoric through SqlDb. The window and both
// databases are set up anew for each test, so tests may close the server or move the selection
// freely.
class Statements : public test::CollectionsFolder
{
protected:
    void SetUp() override
    {
        // The base goes first because LocalDb is used straight after it.
        CollectionsFolder::SetUp();
        // The billing files as the window reads them: by position.
        const char* statements = "(NR_EXTRAS DOUBLE, DENUMIRE TEXT(40) COLLATE NOCASE, COD DOUBLE,"
                                 " ADRESA TEXT(60) COLLATE NOCASE, ENERGIE DOUBLE, PENALITATI DOUBLE, TOTAL DOUBLE,"
                                 " DATA_SOLD DATETIME, DATA_CALC DATETIME)";
        // Both files get the same column list, so one grid layout fits whichever of them the
        // customer's class selects.
        for (const char* t : {"ExtrasAsoc", "ExtrasPriv"})
            LocalDb.connection().exec(QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(t), QLatin1String(statements)));
        for (const char* t : {"NomAsoc", "NomPriv", "Nomloca"})
            LocalDb.connection().exec(
                QStringLiteral("CREATE TABLE %1 (Cod DOUBLE, Denumire TEXT(60) COLLATE NOCASE)").arg(QLatin1String(t)));
        // Customer 202 has a name but no statement, for the empty real-time case. The tenant's
        // statement lies in ExtrasAsoc beside the associations' own. Dates between # signs put the
        // month first, so #2/5/2024# is 5 February.
        for (const char* sql : {
                 "INSERT INTO NomAsoc VALUES (101, 'Primaverii 3')",
                 "INSERT INTO NomAsoc VALUES (102, 'Unirii 7')",
                 "INSERT INTO NomPriv VALUES (201, 'Termo Serv SRL')",
                 "INSERT INTO NomPriv VALUES (202, 'Scoala nr 5')",
                 "INSERT INTO Nomloca VALUES (8000001, 'Popescu Ion')",
                 // 101: two statements, the first with a one-decimal total and
                 // not processed yet
                 "INSERT INTO ExtrasAsoc VALUES (1, 'ASOCIATIA PRIMAVERII 3', 101, 'Zorilor 3', 1500.5, 20, 1520.5,"
                 " #2/29/2024#, Null)",
                 "INSERT INTO ExtrasAsoc VALUES (2, 'ASOCIATIA PRIMAVERII 3', 101, 'Zorilor 3', 12345.67, 0, 12345.67,"
                 " #1/31/2024#, #2/5/2024#)",
                 "INSERT INTO ExtrasAsoc VALUES (3, 'POPESCU ION', 8000001, 'Zorilor 3 ap 4', 80, 1.25, 81.25,"
                 " #2/29/2024#, #3/4/2024#)",
                 "INSERT INTO ExtrasPriv VALUES (4, 'TERMO SERV SRL', 201, 'Fabricii 1', 999.99, 10, 1009.99,"
                 " #2/29/2024#, #3/4/2024#)",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);

        SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                           QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                          "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
        // Id, statement number and position in the list all differ, so a call that sent the wrong
        // one would be noticed. Customer 102 gets no row here, for the empty archive.
        SqlDb.Execute(QStringLiteral(
            "INSERT INTO ExtraseIstoric(Id, Cod, Nr_Extras, Data_Calc, Energie, Penalitati, Total, Data_Sold, Luna, An)"
            " VALUES (7, 101, 31, '2024-04-05', 900, 15.5, 915.5, '2024-03-31', 3, 2024),"
            " (9, 101, 12, '2024-03-06', 700, 0, 700, '2024-02-29', 2, 2024),"
            " (11, 201, 5, '2024-04-05', 50, 0, 50, '2024-03-31', 3, 2024)"));

        // Gives reports the program's own formatting. The function it replaces is kept for
        // TearDown.
        previousFormat = report::SetFormatFunction([](const Variant& v, const QString& f) { return FormatText(v, f); });
        // The host captures this fixture and hands it ownership of the previews, so TearDown must
        // restore the former host before the fixture goes away.
        previousHost = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
        form = new frmExtrasCont;
        form->Run();
    }
    void TearDown() override
    {
        // The form goes before the databases it reads, and ServerRecordset is released before
        // SqlDb is closed. The two global strings are emptied so that the next test cannot pass on
        // an old file name or customer.
        delete form;
        previews.clear();
        report::SetPreviewHost(previousHost);
        report::SetFormatFunction(previousFormat);
        ServerRecordset = db::Recordset();
        if (SqlDb) SqlDb.Close();
        SqlDb = db::Database();
        LocalDb.Close();
        LocalDb = db::Database();
        ExportFileName.clear();
        StatementCustomer.clear();
    }

    // Makes one search as a user would. sursa is 0 for the archive and 1 for real time; clasa is 0
    // for associations, 1 for ExtrasPriv customers and 2 for tenants. The search button comes
    // last, once source, class and code are set.
    void run(int sursa, int clasa, const QString& code)
    {
        form->optPerioada[sursa]->click();
        form->Selection->optTip[std::size_t(clasa)]->click();
        form->Selection->txtCod->setText(code);
        form->cmdCod->click();
    }
    // The ascending list of hidden columns identifies the layout in use: 1, 2, 7, 8, 9 for archive
    // rows and 0, 1, 3 for real-time rows.
    QList<int> hiddenColumns() const
    {
        QList<int> hidden;
        for (int c = 0; c < form->msGrid->Cols(); ++c)
            if (form->msGrid->isColumnHidden(c)) hidden << c;
        return hidden;
    }
    // The rows handed to the export dialog the Export tool opens; -1 for none.
    long exported()
    {
        // The tool does not hand back its dialog, so it is looked up among the application's
        // widgets.
        form->ctToolBar1->Click(2);
        long rows = -1;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = dynamic_cast<frmDatabaseExport*>(w)) {
                rows = d->oRsExport.RecordCount();
                d->close();
            }
        // Carries out pending deferred deletions now, as no event loop runs between two steps of a
        // test. A closed dialog still waiting for deletion could otherwise be found again by the
        // next call and give its old row count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return rows;
    }
    // Presses the PDF tool of the latest preview, found by the number in its action's data. A
    // letter must have been printed before, since back() on an empty vector is undefined.
    void pressPdf()
    {
        form->Report()->finish();
        for (QAction* a : previews.back()->toolBar()->actions())
            if (a->data().toInt() == 5001) a->trigger();
    }
    // Finishes the report before counting. A letter has one page per statement, so customer 101
    // gives 2 in real time and 1 from the archive.
    int letterPages()
    {
        form->Report()->finish();
        return int(form->Report()->document().pages().size());
    }

    // Set to a day after the latest date in the fixture's rows, and in force before SetUp runs the
    // form.
    FixedClock clock{QDate(2024, 4, 15)};
    // Keeps the message boxes for the test to read. They add up, so a test clears them before
    // counting those of a later step.
    MessageRecorder boxes;
    report::FormatFunction previousFormat;
    report::PreviewHost previousHost;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    frmExtrasCont* form = nullptr;
};

// The tips a user reads on hovering the code box's two buttons.
TEST_F(Statements, ButtonTips)
{
    form->show();
    for (QWidget* button : {static_cast<QWidget*>(form->cmdCod), static_cast<QWidget*>(form->Selection->cmdCaut)}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // A tip event sent by hand makes the button show its tip as hovering would, without
        // waiting for the mouse.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &hover);
        EXPECT_EQ(QToolTip::text(), "Apasati aici sau tasta [ENTER] pentru rulare");
        // Both buttons expect the same text, so a tip left over from the first could pass for that
        // of the second.
        QToolTip::hideText();
    }
}

TEST_F(Statements, ArchiveListsTheCustomersStatementsOrSaysItHasNone)
{
    // The window starts on the archive with associations as the class.
    EXPECT_EQ(form->SursaExtras(), 0);
    EXPECT_TRUE(form->optPerioada[0]->isChecked());
    EXPECT_EQ(form->TabelExtras(), "ExtrasAsoc");

    run(0, 0, QStringLiteral("101"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(ServerSql, "EXEC procExtraseIstoric @cod=101");
    // Two statements and the heading, with the first statement already selected for printing.
    ASSERT_EQ(form->msGrid->Rows(), 3);
    EXPECT_EQ(form->msGrid->Row(), 1);
    EXPECT_EQ(form->lblNume->text(), "101 - Primaverii 3");
    // For an association the letter's customer line puts ASOCIATIA before the name, while the
    // label above the grid does not. The other classes get the plain name.
    EXPECT_EQ(StatementCustomer, "101 - ASOCIATIA Primaverii 3");
    EXPECT_EQ(hiddenColumns(), (QList<int>{1, 2, 7, 8, 9}));
    // Newest first, dates as the grid shows them.
    EXPECT_EQ(form->msGrid->TextMatrix(1, 0), "05.04.2024");
    // Row 1 is the March statement with Id 7: Data_Calc is in column 0 and Data_Sold in column 6.
    EXPECT_EQ(form->msGrid->TextMatrix(1, 6), "31.03.2024");
    EXPECT_EQ(form->msGrid->font().pointSize(), 11);

    // A customer without archived statements: the box with the window's
    // picture, and an empty list.
    run(0, 0, QStringLiteral("102"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    // A reference into the recorder's list, so the boxes must not be cleared while it is in use.
    const MessageBoxRequest& box = boxes.boxes()[0];
    EXPECT_EQ(box.title, "Incarca istoric extrase");
    EXPECT_EQ(box.text, "Nu exista date in tabela de extrase");
    EXPECT_FALSE(box.windowIcon.value<QIcon>().isNull());
    // One row is the heading alone; the two statements of customer 101 are gone.
    EXPECT_EQ(form->msGrid->Rows(), 1);
}

TEST_F(Statements, RealTimeReadsTheClassTableWithoutABoxWhenEmpty)
{
    struct Case {
        int clasa;
        const char* code;
        int rows;
        const char* table;
        const char* customer;
    } cases[] = {
        {0, "101", 2, "ExtrasAsoc", "101 - ASOCIATIA Primaverii 3"},
        {1, "201", 1, "ExtrasPriv", "201 - Termo Serv SRL"},
        {2, "8000001", 1, "ExtrasAsoc", "8000001 - Popescu Ion"}, // tenants read the associations' file
        {1, "202", 0, "ExtrasPriv", "202 - Scoala nr 5"},
    };
    // The same window serves all four cases, so each one also shows that the table and customer of
    // the case before are replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        run(1, c.clasa, QString::fromLatin1(c.code));
        EXPECT_EQ(form->TabelExtras(), c.table);
        EXPECT_EQ(form->DataControl->RecordSource(),
                  QStringLiteral("SELECT * FROM %1 WHERE cod=%2").arg(QLatin1String(c.table), QLatin1String(c.code)));
        EXPECT_EQ(form->msGrid->Rows(), c.rows + 1);
        EXPECT_EQ(StatementCustomer, c.customer);
        // Without records there is no row 1 to read, so layout and cells are checked only for the
        // cases that have some.
        if (c.rows) {
            EXPECT_EQ(hiddenColumns(), (QList<int>{0, 1, 3}));
            EXPECT_EQ(form->msGrid->TextMatrix(1, 2), c.code);
            EXPECT_EQ(form->msGrid->TextMatrix(1, 7), "29.02.2024");
        }
    }
    // Nothing clears the recorder in the loop, so this covers the empty case as well as the
    // others.
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Choosing another source takes effect at the next run or print; until then the grid keeps the
// archive's rows with the archive's columns.
TEST_F(Statements, SwitchingTheSourceKeepsTheRowsAndTheirLayout)
{
    run(0, 0, QStringLiteral("101"));
    form->optPerioada[1]->click();
    // The source changes at once, although the rows on screen still come from the other one.
    EXPECT_EQ(form->SursaExtras(), 1);
    EXPECT_EQ(form->msGrid->Rows(), 3);
    EXPECT_EQ(hiddenColumns(), (QList<int>{1, 2, 7, 8, 9}));

    // Printing real time prints the customer's rows of its class table.
    form->ctToolBar1->Click(1);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(letterPages(), 2);
    // Printing loaded the real-time rows, and the grid took their layout with them.
    EXPECT_EQ(hiddenColumns(), (QList<int>{0, 1, 3}));
}

// The archive letter is fetched by the selected row's customer code and Id, while its file name
// uses the code in the text box. Typing 105 over 101 tells the two apart.
TEST_F(Statements, ArchivePrintSendsTheRowsCodeAndIdAndNamesTheFile)
{
    run(0, 0, QStringLiteral("101"));
    // The file name ends with the code typed, the call takes the row's.
    form->Selection->txtCod->setText(QStringLiteral("105"));
    form->msGrid->SetRow(1);
    form->ctToolBar1->Click(1);
    EXPECT_EQ(ServerSql, "EXEC procExtrasAbonatID @cod=101,@id=7");
    // The name is built from a two-digit month, the year and the typed code: March 2024 with 105
    // gives extras_032024_105.
    EXPECT_EQ(ExportFileName, "extras_032024_105");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(letterPages(), 1);
    EXPECT_EQ(form->Report()->zoom(), 100);

    // The second row is February's, Id 9. Its letter becomes the latest preview, the one pressPdf
    // acts on.
    form->msGrid->SetRow(2);
    form->ctToolBar1->Click(1);
    EXPECT_EQ(ServerSql, "EXEC procExtrasAbonatID @cod=101,@id=9");
    EXPECT_EQ(ExportFileName, "extras_022024_105");

    // The PDF tool writes that name and says so; a file it cannot write
    // gets no success box.
    boxes.clear();
    pressPdf();
    EXPECT_TRUE(QFile::exists(folder.file("unitati/C/Export/extras_022024_105.pdf")));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
    EXPECT_TRUE(boxes.boxes()[0].text.endsWith("cu numele : extras_022024_105.pdf"));

    boxes.clear();
    form->msGrid->SetRow(1);
    form->ctToolBar1->Click(1);
    // A directory with the PDF's own name makes the file impossible to write, without depending on
    // file permissions.
    QDir().mkpath(folder.file("unitati/C/Export/extras_032024_105.pdf"));
    pressPdf();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
}

// Each source keeps the rows of its own last run, and the export follows the selected source
// without a new search.
TEST_F(Statements, ExportHandsTheRowsOfTheSourceInForce)
{
    run(1, 1, QStringLiteral("201"));
    // The archive now holds two rows of customer 101, real time one row of customer 201. The
    // differing counts show which set was handed over.
    run(0, 0, QStringLiteral("101"));
    EXPECT_EQ(exported(), 2);
    // Real time hands its own table's rows, those of its last run.
    form->optPerioada[1]->click();
    EXPECT_EQ(exported(), 1);
}

TEST_F(Statements, RealTimePrintNamesItsOwnFile)
{
    // A name left by another window, so the test sees it replaced and not merely filled in.
    ExportFileName = QStringLiteral("SoldAnalitic_101_15.04.2024");
    run(1, 1, QStringLiteral("201"));
    // Another code typed but not run: the letter stays with the customer shown.
    form->Selection->txtCod->setText(QStringLiteral("202"));
    form->ctToolBar1->Click(1);
    // The month comes from DATA_SOLD, 29 February 2024, and the code from the last run, not from
    // the 202 just typed. The archive print differs here: it takes the typed code.
    EXPECT_EQ(ExportFileName, "extras_022024_201");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(letterPages(), 1);
    EXPECT_TRUE(test::PageTexts(form->Report()->document(), 0).contains("201 - Termo Serv SRL"));
    // Esc closes the letter: the key is taken.
    int key = Qt::Key_Escape;
    // The key is passed by reference and set to 0 once handled, so it goes no further.
    form->Report()->onKeyDown(key, {});
    EXPECT_EQ(key, 0);
}

TEST_F(Statements, ArchiveWithTheMainServerClosedSaysSoAndRunsNothing)
{
    // Leaves an empty handle, as when the server was never opened. TearDown tests the handle
    // before closing it, so it can run after this.
    SqlDb.Close();
    SqlDb = db::Database();
    ServerSql.clear();
    run(0, 0, QStringLiteral("101"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Incarca istoric extrase");
    EXPECT_TRUE(ServerSql.isEmpty());
    EXPECT_EQ(form->msGrid->Rows(), 1);
    // With no statement listed there is nothing to print, so no preview opens.
    form->ctToolBar1->Click(1);
    EXPECT_TRUE(previews.empty());
    // The real-time source does not need it.
    run(1, 0, QStringLiteral("101"));
    // Real time reads LocalDb: two statements and the heading, with SqlDb still empty.
    EXPECT_EQ(form->msGrid->Rows(), 3);
}

TEST_F(Statements, TheLetterOfTwoStatements)
{
    // Fixes a decimal comma for this test, so the expected texts do not depend on the machine. The
    // total 1520.5 then prints as 1520,5 in the sentence and as 1 520,50 in the amounts, with a
    // blank between the thousands.
    const test::ScopedRegional regional(u',', u'.');
    run(1, 0, QStringLiteral("101"));
    form->ctToolBar1->Click(1);
    ASSERT_EQ(previews.size(), 1u);
    ASSERT_EQ(letterPages(), 2);
    // letterPages has already finished the report, so the document is complete when its texts are
    // read.
    const report::Document& doc = form->Report()->document();
    const QStringList first = test::PageTexts(doc, 0);
    EXPECT_TRUE(first.contains("101 - ASOCIATIA Primaverii 3"));
    EXPECT_TRUE(first.contains("1520,5 lei"));
    EXPECT_TRUE(first.contains("1 520,50"));
    // The first statement has no DATA_CALC, so its caption stands without a date. contains
    // compares whole entries of the list, so a date after the caption would fail the check.
    EXPECT_TRUE(first.contains("Prelucrat la: "));
    // Hidden supplier labels never print.
    EXPECT_FALSE(first.join(u' ').contains("KALVOR TERMOFICARE"));
    EXPECT_TRUE(test::PageTexts(doc, 1).contains("Prelucrat la: 05.02.2024"));

    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(report::RenderPageImage(doc, 0, 110).save(QStringLiteral(KALVOR_GALLERY_DIR "/rapExtraseCont.png")));
    for (QAction* a : previews.back()->toolBar()->actions())
        if (a->data().toInt() == 5001) a->trigger();
    // Two statements share one file, named after the first: February 2024, although the second is
    // from January.
    const QStringList pages = test::PdfPages(folder.file("unitati/C/Export/extras_022024_101.pdf"));
    // Placed after the checks that need no outside tool, so that without pdftotext only the
    // comparison of the text is skipped.
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    QString got;
    // Lines are trimmed one by one and the whole text once more, so blanks at their ends do not
    // count as differences from the reference.
    for (const QString& line : pages.join(u'\f').split(u'\n'))
        got += line.trimmed() + u'\n';
    EXPECT_TRUE(test::MatchesReference(got.trimmed(), QStringLiteral(KALVOR_SOURCE_DIR "/tests/collections/rapExtraseCont.txt"),
                                       QStringLiteral(KALVOR_GALLERY_DIR "/rapExtraseCont.txt")));
}

} // namespace
