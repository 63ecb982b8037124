// The charts window's print button: the report each chart opens, with its
// title and period, on the window's very recordset; the chart picture
// handed over and taken away; the PDF tool and the tools that do nothing.
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "platform/report/reportpreview.h"
#include "statistics/rapIncasari.h"
#include "tests/common/unwritable.h"
#include "tests/common/userinput.h"
#include "tests/report/reporttestutil.h"
#include "tests/statistics/chartsfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

using namespace kalvor;

namespace
{

// Tests here follow one path: choose a period, click a chart by group and item, then call print(),
// which presses the window's button and returns the report behind the viewer that opened. The
// period has to come first, because it is the click that draws the chart for it.
class ChartReports : public test::ChartsFixture
{
protected:
    void SetUp() override
    {
        ChartsFixture::SetUp();
        // SetPreviewHost answers the host it replaces, which is kept so that TearDown can put it
        // back. Each viewer arrives as a raw pointer and is owned by previews from then on. The
        // lambda captures this, so it must not stay installed after the fixture is gone.
        previous = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    void TearDown() override
    {
        // The teardown runs in the reverse order of SetUp: first the host that points into this
        // fixture is taken out, then the viewers are destroyed, and only then does the base
        // fixture take down the window and data they were opened from.
        report::SetPreviewHost(previous);
        previews.clear();
        ChartsFixture::TearDown();
    }
    // Prints and answers the report shown, its first page's text, which
    // must read as its reference file `<reference>.txt` when one is named.
    statistics::rapIncasariFamily* print(QString* text = nullptr, const QString& reference = {})
    {
        // The count taken before the click is what tells a new viewer from those of earlier
        // prints, which stay in previews.
        const std::size_t before = previews.size();
        form->cmdListare->click();
        // Exactly one viewer must have been added. A click that opens none and a click that opens
        // two both answer nullptr, so a non-null result also proves that there was no second
        // viewer.
        if (previews.size() != before + 1) return nullptr;
        // A report outside the family also gives nullptr here, by way of the cast.
        auto* r = qobject_cast<statistics::rapIncasariFamily*>(previews.back()->report());
        if (r && text) {
            // The pages are completed only when the caller asks for text. A test that calls
            // print() without it has to call finish() itself before it reads the document.
            r->finish();
            *text = test::PageTexts(r->document(), 0).join(u'\n');
            // The whole first page is compared, so a reference catches changes of wording or order
            // that the single texts looked for by the tests would let through. The same file name
            // is used under the tests' folder and under the gallery folder.
            if (!reference.isEmpty()) {
                const QString file = reference + QStringLiteral(".txt");
                EXPECT_TRUE(test::MatchesReference(*text, QStringLiteral(KALVOR_STATISTICS_TESTS "/") + file,
                                                   QStringLiteral(KALVOR_GALLERY_DIR "/") + file))
                    << file.toStdString() << "\n" << text->toStdString();
            }
        }
        return r;
    }
    // The group and item are part of the name because one design serves several charts:
    // rapEvolutieIncasari is printed for items 2 and 4 of group 1, giving rapEvolutieIncasari_1_2
    // and rapEvolutieIncasari_1_4.
    static QString referenceName(const char* design, int group, int item)
    {
        return QStringLiteral("%1_%2_%3").arg(QLatin1String(design)).arg(group).arg(item);
    }
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    report::PreviewHost previous;
};

TEST_F(ChartReports, EachChartOpensItsDesignWithItsTitleAndThePicture)
{
    // A picture left by an earlier run would satisfy the existence check below, so it is removed
    // before the first print.
    QFile::remove(ChartFilePath());
    EXPECT_EQ(print(), nullptr); // no chart yet: the picture only
    EXPECT_TRUE(QFile::exists(ChartFilePath()));

    // Each row names a chart, the period it accepts, the design it must open and texts of its
    // first page. Page texts are joined by line feeds, so an entry with \n in it also demands that
    // those texts follow one another directly on the page.
    const struct {
        int group, item;
        std::function<void(test::ChartsFixture&)> period;
        const char* design;
        QStringList texts;
        // Whether the picture file is still on disk once the report is finished. Only the
        // rapIncasariMici row expects it to stay; the other designs must have taken it away by
        // then.
        bool pictureKept;
    } cases[] = {
        {1, 2, [](auto& f) { f.chooseYear(2024); }, "rapEvolutieIncasari",
         {"EVOLUTIE LUNARA INCASARI ASOCIATII", "2024", "Suma incasata", "03.2024", "415.50", "TOTAL", "500.50"}, false},
        {1, 4, [](auto& f) { f.chooseMonth(3, 2024); }, "rapEvolutieIncasari",
         {"PONDERE INCASARI CASA-BANCA ASOCIATII", "BANCA", "CASIERI", "230.00", "400.50"}, false},
        {1, 6, [](auto& f) { f.chooseYear(2019); }, "rapIncasariMici",
         {"RAI PLATNICI - ASOCIATII", "Client Special", "Sold", "47.00", "150.00"}, true},
        {1, 3, [](auto& f) { f.chooseInterval("01.01.2022", "31.12.2024"); }, "rapEvolutieIncasariAnuala",
         {"EVOLUTIE ANUALA INCASARI ASOCIATII", "2022 - 2024", "2022", "2023", "2024", "70.00", "51.00", "500.50"},
         false},
        {1, 1, [](auto& f) { f.chooseMonth(3, 2024); }, "rapEvolutieIncasariCasaBanca",
         {"Din care\nData\nSuma incasata\nCasieri\nBanca", "150.50", "230.00"}, false},
        {1, 8, [](auto& f) { f.chooseMonth(3, 2024); }, "rapIncasariPTCT", {"PT / CT", "Incasari"}, false},
        {1, 9, [](auto& f) { f.chooseYear(2024); }, "rapFactIncasAnual", {"Energie termica facturata (lei)", "500.00"},
         false},
        {1, 10, [](auto& f) { f.chooseInterval("01.01.2022", "31.12.2024"); }, "rapIncasariAnuale", {"Anul"}, false},
        {3, 4, [](auto& f) { f.chooseMonth(3, 2024); }, "rapCentralizatorZilnicPTCT",
         {"CENTRALIZATOR MAJORARI PT/CT", "Incasari \nIncasari Puncte Termice", "16.30"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        c.period(*this);
        click(c.group, c.item);
        QString text;
        // Asking for the text makes print() finish the report, and the check on the picture file
        // below relies on that having happened.
        statistics::rapIncasariFamily* r = print(&text, referenceName(c.design, c.group, c.item));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->objectName(), QLatin1String(c.design));
        for (const QString& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("2007")));
        EXPECT_EQ(QFile::exists(ChartFilePath()), c.pictureKept);
        // The rapIncasariMici row leaves its file behind. Without this removal the next row, which
        // expects no file, could fail because of its predecessor.
        QFile::remove(ChartFilePath());
    }
}

TEST_F(ChartReports, ComputedTotalsSharesDaysAndBalances)
{
    // The expected figures can be followed from the fixture's receipts. For 5 March, 150.50 +
    // 999.99 = 1 150.49; the share is 1 099.99 / 1 150.49 = 95.61 per cent; the cashiers' total is
    // 999.99 + 95.00 = 1 094.99.
    const struct {
        int group, item;
        std::function<void(test::ChartsFixture&)> period;
        const char* design;
        QStringList texts;
    } cases[] = {
        // 05.03: 150.50 of associations and 999.99 of agents; 07.03 adds no
        // tenants' 45; a day without agents totals its associations.
        {3, 2, [](auto& f) { f.chooseMonth(3, 2024); }, "rapCentralizatorZilnicAsocPriv",
         {"CENTRALIZATOR INCASARI", "Martie 2024", "Total zilnic", "1 150.49", "200.00", "50.00", "1 415.49"}},
        // 05.03: 50.50 C and 1099.99 P, a share of 95.61 per cent.
        {3, 3, [](auto& f) { f.chooseMonth(3, 2024); }, "rapCentralizatorZilnicPTCT",
         {"CENTRALIZATOR INCASARI PT/CT", "Martie 2024", "Procent %", "1 150.49", "95.61", "100.00"}},
        {2, 5, [](auto& f) { f.chooseYear(2024); }, "rapIncasariCasieri",
         {"INCASARI PE CASIERI AGENTI", "05.03.2024", "02.04.2024", "95.00", "1 094.99"}},
        {3, 1, [](auto& f) { f.chooseMonth(3, 2024); }, "rapCentralizatorIncasari",
         {"Asociatii", "Agenti economici", "225.00", "7.50", "Lei", "Sold calculat la data de :"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        c.period(*this);
        click(c.group, c.item);
        QString text;
        // As in the test above, each page is held against its reference file besides the texts
        // listed, so a changed figure that is not in the list still shows up.
        statistics::rapIncasariFamily* r = print(&text, referenceName(c.design, c.group, c.item));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->objectName(), QLatin1String(c.design));
        for (const QString& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
    // This test makes no claim about the picture file, so one removal after the loop is enough to
    // leave the folder clear.
    QFile::remove(ChartFilePath());
}

TEST_F(ChartReports, TheCentralisersTitlesAndAChartWithoutRowsPrintsNothing)
{
    chooseMonth(3, 2024);
    click(3, 1);
    QString text;
    statistics::rapIncasariFamily* r = print(&text);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("CENTRALIZATOR INCASARI"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Martie 2024")));
    // No receipts exist for January 2010. Unlike a refused click, an empty chart does take the
    // print over: if the centraliser drawn above were still the one to print, print() would answer
    // its report instead of nullptr.
    chooseMonth(1, 2010);
    click(1, 2);
    boxes.clear();
    EXPECT_EQ(print(), nullptr);
    QFile::remove(ChartFilePath());
}

// A click that draws nothing new (a period its chart refuses, a failed
// query or rebuild) leaves the print to the chart on the screen, with its
// title and period, and the list showing that chart's item chosen, its class
// the chosen one; the next chart drawn takes the print over.
TEST_F(ChartReports, ARefusedOrFailedClickPrintsTheChartOnTheScreen)
{
    // The object covers the whole test body, since both the loop and the query that fails after it
    // raise error boxes on purpose.
    const test::ExpectErrorBoxes reported; // the failed clicks' boxes
    chooseYear(2024);
    click(1, 2); // the months of 2024
    // The grid and the marked item are recorded while the monthly chart is on the screen; every
    // case in the loop must leave both exactly so.
    const QStringList monthly = gridText();
    EXPECT_EQ(marked(), QStringList{QStringLiteral("1/2")});
    // The rows cover periods their chart refuses, a date that cannot exist and a rebuild that
    // fails. Three of them click in group 2, the agents, so a class switched too early would show
    // in the table names, the class title or the printed text.
    const struct {
        const char* name;
        std::function<void(test::ChartsFixture&)> before;
        int group, item;
    } cases[] = {
        {"annual refuses a year", [](auto& f) { f.chooseYear(2023); }, 1, 3},
        {"comparison refuses a month", [](auto& f) { f.chooseMonth(3, 2024); }, 2, 10},
        {"invoiced refuses an interval", [](auto& f) { f.chooseInterval("01.01.2022", "31.12.2024"); }, 1, 9},
        {"an impossible date is named",
         [](auto& f) { test::TypeIntoBox(f.form->cmbStart, QStringLiteral("31.02.2024")); }, 2, 1},
        {"worst payers' rebuild fails",
         [](auto& f) {
             f.chooseMonth(3, 2023);
             // The rebuild of the worst payers fails because its table is gone under that name.
             // This row has to stay last: the table is only renamed back after the loop.
             LocalDb.connection().exec(QStringLiteral("ALTER TABLE DebitPriv RENAME TO DebitPrivX"));
         },
         2, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(*this);
        // Boxes from choosing the period or from the previous row are dropped, so that the single
        // box asserted below belongs to this click.
        boxes.clear();
        click(c.group, c.item);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(gridText(), monthly);
        EXPECT_EQ(marked(), QStringList{QStringLiteral("1/2")});
        // The table names and the class title are shared globals of the window. They must go back
        // to the associations after a failed click on an agents' chart, or the next print would
        // read the wrong class.
        EXPECT_EQ(form->ReceiptsTable, QStringLiteral("RulajAsoc"));
        EXPECT_EQ(form->DebtsTable, QStringLiteral("DebitAsoc"));
        EXPECT_EQ(form->ClassTitle, QStringLiteral("ASOCIATII"));
        QString text;
        statistics::rapIncasariFamily* r = print(&text);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->objectName(), QStringLiteral("rapEvolutieIncasari"));
        EXPECT_TRUE(text.contains(QStringLiteral("EVOLUTIE LUNARA INCASARI ASOCIATII"))) << text.toStdString();
        // The subtitle must be the year of the chart on the screen and not the period chosen
        // since, for example 2023 in the first row and 03.2024 in the second.
        EXPECT_EQ(ReportSubtitle, QStringLiteral("2024"));
        EXPECT_TRUE(text.contains(QStringLiteral("03.2024"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("AGENTI"))) << text.toStdString();
    }
    LocalDb.connection().exec(QStringLiteral("ALTER TABLE DebitPrivX RENAME TO DebitPriv"));
    // A failed query leaves nothing of the last chart to print under the new title.
    LocalDb.connection().exec(QStringLiteral("ALTER TABLE RulajPriv RENAME TO RulajPrivX"));
    boxes.clear();
    // The last row left March 2023 chosen, so the year is set again to give the click a period
    // that its chart accepts. The box then comes from the renamed receipts table alone.
    chooseYear(2024);
    click(2, 2);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(print(), nullptr);
    LocalDb.connection().exec(QStringLiteral("ALTER TABLE RulajPrivX RENAME TO RulajPriv"));
    // The next chart drawn is the one printed.
    chooseInterval("01.01.2022", "31.12.2024");
    // Its table is in place and an interval is what this chart accepts, so the click succeeds and
    // the mark, design, title and period must all move on together.
    click(1, 3);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("1/3")});
    QString text;
    statistics::rapIncasariFamily* r = print(&text);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->objectName(), QStringLiteral("rapEvolutieIncasariAnuala"));
    EXPECT_TRUE(text.contains(QStringLiteral("EVOLUTIE ANUALA INCASARI ASOCIATII")));
    EXPECT_TRUE(text.contains(QStringLiteral("2022 - 2024")));
    QFile::remove(ChartFilePath());
}

// Names read from the left edge of their column; codes and amounts keep theirs.
TEST_F(ChartReports, NamesStandAtTheLeftOfTheirColumn)
{
    // codeColumn is nullptr where the design has no code column to check; the loop tests for that
    // before it compares names.
    const struct {
        int group, item;
        std::function<void(test::ChartsFixture&)> period;
        const char* nameColumn;
        const char* codeColumn;
    } cases[] = {
        {1, 6, [](auto& f) { f.chooseYear(2019); }, "txtCol1", "txtCol0"},
        {2, 5, [](auto& f) { f.chooseYear(2024); }, "txtCol0", nullptr},
    };
    for (const auto& c : cases) {
        c.period(*this);
        click(c.group, c.item);
        statistics::rapIncasariFamily* r = print();
        ASSERT_NE(r, nullptr);
        // print() was called without a text, so the pages have to be completed here before page 0
        // is read.
        r->finish();
        int names = 0;
        for (const report::PageItem& it : r->document().pages().at(0).items) {
            if (it.name == QLatin1String(c.nameColumn)) {
                ++names;
                EXPECT_EQ(it.align, report::Align::Left) << it.text.toStdString();
            }
            if (c.codeColumn && it.name == QLatin1String(c.codeColumn)) {
                EXPECT_EQ(it.align, report::Align::Center) << it.text.toStdString();
            }
        }
        // The alignment checks sit inside a condition and would pass unnoticed if no item bore the
        // column's name. More than one match is demanded, so a single item is not enough either.
        EXPECT_GT(names, 1) << c.nameColumn;
    }
    QFile::remove(ChartFilePath());
}

// The centraliser's pie with its bank share at three o'clock: the marks at
// its right stand inside the chart on the screen and in the report's picture.
TEST_F(ChartReports, ThePiesMarksStayInsideTheChartAndItsPicture)
{
    // The dates are month/day/year, so all four fall in June 2024. The amounts add up to 1000, of
    // which the associations' bank share is 500, hence the mark of 50% checked below.
    for (const char* sql : {"INSERT INTO RulajAsoc VALUES (101, #6/3/2024#, 500, '-BANCA-')",
                            "INSERT INTO RulajAsoc VALUES (101, #6/4/2024#, 250, 'POP MARIA')",
                            "INSERT INTO RulajPriv VALUES (201, #6/4/2024#, 200, '-BANCA-')",
                            "INSERT INTO RulajPriv VALUES (201, #6/5/2024#, 50, 'RUS ANA')"})
        LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
    chooseMonth(6, 2024);
    click(3, 1);
    ASSERT_EQ(form->TChart1->SeriesCount(), 1);
    EXPECT_EQ(form->TChart1->Series(0).MarkText(0), QStringLiteral("(ASOC Banca) -  50%"));
    const QColor markBox(255, 255, 225);
    // No mark box runs into the last columns of a picture.
    const auto edgeMarks = [&](const QImage& image) {
        int n = 0;
        for (int x = image.width() - 3; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                n += image.pixelColor(x, y) == markBox;
        return n;
    };
    const QImage screen = form->TChart1->grab().toImage();
    screen.save(QStringLiteral(KALVOR_GALLERY_DIR "/frmGraficeIncasari_pie_marks.png"));
    // The right half is searched for mark boxes first. Without this, a chart that drew no marks at
    // all would pass the edge check with a count of 0.
    int marks = 0;
    for (int x = screen.width() / 2; x < screen.width(); ++x)
        for (int y = 0; y < screen.height(); ++y)
            marks += screen.pixelColor(x, y) == markBox;
    EXPECT_GT(marks, 0); // the marks are there
    EXPECT_EQ(edgeMarks(screen), 0);
    statistics::rapIncasariFamily* r = print();
    ASSERT_NE(r, nullptr);
    r->finish();
    // The picture is found by its item name on the first page. If there were no such item it would
    // stay a null image of size 0 by 0, and the size check would stop the test before its pixels
    // are read.
    QImage picture;
    for (const report::PageItem& it : r->document().pages().at(0).items)
        if (it.name == QStringLiteral("Image2")) picture = it.picture;
    ASSERT_EQ(picture.size(), QSize(700, 300));
    EXPECT_EQ(edgeMarks(picture), 0);
    picture.save(QStringLiteral(KALVOR_GALLERY_DIR "/rapCentralizatorIncasari_picture.png"));
}

// Twelve months of receipts: the months and their TOTAL line make one page.
TEST_F(ChartReports, TheAnnualReportOfTwelveMonthsIsOnePage)
{
    // Month n receives 100 * n, so December reads 1 200.00 and the year adds up to 100 * 78 = 7
    // 800.00. The 70.00 beside it in the TOTAL line is the fixture's own sum for 2022, the second
    // year of the interval.
    for (int month = 1; month <= 12; ++month)
        LocalDb.Execute(QStringLiteral("INSERT INTO RulajAsoc VALUES (101, #%1/15/2021#, %2, 'RUS ANA')")
                            .arg(month)
                            .arg(100 * month),
                        db::dbFailOnError);
    chooseInterval("01.01.2021", "31.12.2022");
    click(1, 3);
    QString text;
    statistics::rapIncasariFamily* r = print(&text);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->document().pageCount(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("12\n1 200.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL\n7 800.00\n70.00"))) << text.toStdString();
    // The second print of the same chart is the same page.
    QString again;
    // Printing again must start from a fresh state: rows or totals carried over from the first
    // print would make the second text differ.
    ASSERT_NE(print(&again), nullptr);
    EXPECT_EQ(again, text);
    QFile::remove(ChartFilePath());
}

TEST_F(ChartReports, OnlyThePdfToolAnswersAndItsBoxFollowsAWrittenFile)
{
    chooseYear(2024);
    click(1, 2);
    statistics::rapIncasariFamily* r = print();
    ASSERT_NE(r, nullptr);
    r->finish();
    boxes.clear();
    // The signal is emitted directly, which runs the same handlers as a press on the toolbar.
    // Neither of these two tools may give a box.
    for (int tool : {ToolXLS, ToolExport})
        Q_EMIT r->toolbarClick(tool);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    Q_EMIT r->toolbarClick(ToolPDF);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export raport"));
    // The box alone would not prove the export, so the file is looked for as well, in the unit's
    // export folder under the test's own folder.
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("unitati/C/Export/Raport.pdf"))));
}

TEST_F(ChartReports, AnExportThatWritesNoFileGivesNoBox)
{
    chooseYear(2024);
    click(1, 2);
    statistics::rapIncasariFamily* r = print();
    ASSERT_NE(r, nullptr);
    r->finish();
    const QString dir = folder.file(QStringLiteral("unitati/C/Export"));
    const QString pdf = dir + QStringLiteral("/Raport.pdf");
    // A file from an earlier export would make the checks for its absence fail whatever the tool
    // did.
    QFile::remove(pdf);
    // Only boxes that announce a finished export are counted. Another box, such as a report of the
    // error, is allowed, which is why the tests below do not ask for an empty list.
    const auto exportBoxes = [this] {
        int n = 0;
        for (const auto& b : boxes.boxes())
            n += b.text.startsWith(QStringLiteral("Raportul a fost exportat in:"));
        return n;
    };
    {
        // The block limits the lock's lifetime, so that it has ended before the folder is deleted
        // further down. Where the lock does not hold on the machine running the tests, this half
        // is skipped instead of failing.
        test::UnwritableFile locked(dir);
        if (locked.holds()) {
            boxes.clear();
            Q_EMIT r->toolbarClick(ToolPDF);
            EXPECT_EQ(exportBoxes(), 0);
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
    // A folder that is not there.
    ASSERT_TRUE(QDir(dir).removeRecursively());
    boxes.clear();
    Q_EMIT r->toolbarClick(ToolPDF);
    EXPECT_EQ(exportBoxes(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ChartReports, ThePtctReportShowsItsViewerWhenItStarts)
{
    chooseMonth(3, 2024);
    click(1, 8);
    ASSERT_NE(print(), nullptr); // the print button: one viewer, no second
    // The report is fetched by its name and is used after previews.clear(), so it must outlive the
    // viewer that showed it.
    statistics::rapIncasariFamily* r = statistics::FamilyReport(QStringLiteral("rapIncasariPTCT"));
    previews.clear();
    // Run without a viewer, it opens one before its pages are made.
    int pagesWhenShown = -1;
    // This host captures locals of the test by reference and must not be called once the body has
    // ended. TearDown replaces it with the one saved in SetUp before it does anything else.
    report::SetPreviewHost([&](report::ReportPreview* p) {
        pagesWhenShown = r->document().pageCount();
        previews.emplace_back(p);
    });
    r->run();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]->report(), r);
    EXPECT_EQ(pagesWhenShown, 0);
    QFile::remove(ChartFilePath());
}

} // namespace
