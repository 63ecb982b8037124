// The associations' collection centralisers window and its three reports on a
// small fixture: February 2024 with receipts on some days and an accounting
// note, a receipt whose code has no association, the months of 2024, three
// months of 2023, receipts just outside a twelve-month period, penalties.
// Codes run 101 < 102 < 103 while the names run the other way.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "collections/frmRapoarteIncasari.h"
#include "collections/rapAsoc.h"
#include "export/frmDatabaseExport.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace kalvor;
using collections::frmRapoarteIncasari;

namespace
{

// Runs the centralisers window on a fixed set of receipts and checks what the grid, the shared
// values, the export dialog and the three printed reports make of them. A test sets the period,
// kind and options, clicks cmdPrelucrare to fill the grid, and only then prints or exports, since
// both work from the last run. The base fixture builds the tables and the window and offers
// helpers for choosing a period and reading the grid. The derived fixture also collects the report
// previews, so that headings, totals and PDF text can be compared.
const QColor kGrey(0xE0, 0xE0, 0xE0);

class Centralisers : public test::CollectionsFolder
{
protected:
    // The tables and rows go in before the window is created. The clock is a member and so already
    // stands at 20 February 2024, which makes February 2024 the month the window opens on.
    void SetUp() override
    {
        CollectionsFolder::SetUp();
        LocalDb.connection().exec(QStringLiteral(
            "CREATE TABLE RulajAsoc (codpart DOUBLE, data_doc DATETIME, tip_doc TEXT(2) COLLATE NOCASE,"
            " s_deb DOUBLE);"
            "CREATE TABLE ChitanteMajorariAsoc (codpart DOUBLE, data_doc DATETIME, tip_doc TEXT(2) COLLATE NOCASE,"
            " s_deb DOUBLE);"
            "CREATE TABLE NomAsoc (Cod DOUBLE, Tip TEXT(12) COLLATE NOCASE, Denumire TEXT(40) COLLATE NOCASE,"
            " PTCT TEXT(1) COLLATE NOCASE, Cartier TEXT(20) COLLATE NOCASE);"));
        // The rows sit on the edges the tests need. Code 999 has no row in NomAsoc, so its 77 must
        // not appear in any result. The receipts of 31.10.2023 and 01.11.2024 fall one day either
        // side of the period 01.11.2023 - 31.10.2024. The NC rows are the notes that chkPlati lets
        // in or keeps out.
        for (const char* sql : {
                 "INSERT INTO NomAsoc VALUES (101, 'ASOC', 'Zorilor 2', 'P', 'Centru')",
                 "INSERT INTO NomAsoc VALUES (102, 'ASOC', 'Bloc Unirii 7', 'C', 'Nord')",
                 "INSERT INTO NomAsoc VALUES (103, 'ASOC', 'Asociatia Primaverii 3', 'P', 'Sud')",
                 // February 2024: days 1, 3 (a Saturday, a note), 12, 29
                 "INSERT INTO RulajAsoc VALUES (101, #2/1/2024#, 'CH', 100)",
                 "INSERT INTO RulajAsoc VALUES (101, #2/29/2024#, 'OP', 50)",
                 "INSERT INTO RulajAsoc VALUES (102, #2/3/2024#, 'NC', 20)",
                 "INSERT INTO RulajAsoc VALUES (103, #2/12/2024#, 'CH', 10)",
                 "INSERT INTO RulajAsoc VALUES (999, #2/2/2024#, 'CH', 77)",
                 // the rest of 2024
                 "INSERT INTO RulajAsoc VALUES (103, #1/10/2024#, 'CH', 90)",
                 "INSERT INTO RulajAsoc VALUES (101, #3/5/2024#, 'CH', 30)",
                 "INSERT INTO RulajAsoc VALUES (102, #4/10/2024#, 'CH', 40)",
                 "INSERT INTO RulajAsoc VALUES (101, #5/2/2024#, 'NC', 5)",
                 "INSERT INTO RulajAsoc VALUES (103, #5/20/2024#, 'CH', 25)",
                 "INSERT INTO RulajAsoc VALUES (101, #6/3/2024#, 'CH', 6)",
                 "INSERT INTO RulajAsoc VALUES (101, #7/1/2024#, 'CH', 7)",
                 "INSERT INTO RulajAsoc VALUES (102, #8/1/2024#, 'CH', 8)",
                 "INSERT INTO RulajAsoc VALUES (103, #9/2/2024#, 'CH', 9)",
                 "INSERT INTO RulajAsoc VALUES (101, #10/31/2024#, 'CH', 11)",
                 "INSERT INTO RulajAsoc VALUES (102, #11/1/2024#, 'CH', 2)",
                 // 2023: October to December only
                 "INSERT INTO RulajAsoc VALUES (101, #10/31/2023#, 'CH', 1)",
                 "INSERT INTO RulajAsoc VALUES (101, #11/15/2023#, 'CH', 70)",
                 "INSERT INTO RulajAsoc VALUES (102, #12/20/2023#, 'CH', 80.25)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (101, #2/5/2024#, 'CH', 12.5)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (102, #2/6/2024#, 'NC', 3)",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
        form = new frmRapoarteIncasari;
        form->Run();
    }
    // The window goes before the database it reads. If a test has already destroyed it, the
    // QPointer is null and the delete does nothing. Assigning an empty Database clears the shared
    // LocalDb for the next test.
    void TearDown() override
    {
        delete form;
        LocalDb.Close();
        LocalDb = db::Database();
    }

    // Works by list position: months start at index 0 and years at 2002, so February 2024 selects
    // indexes 1 and 22. The option is clicked first, because it decides which of the lists are
    // enabled.
    void chooseMonth(int month, int year)
    {
        form->optPerioada[0]->click();
        form->cmbLuna->setCurrentIndex(month - 1);
        form->cmbAnul->setCurrentIndex(year - 2002);
    }
    void chooseYear(int year)
    {
        form->optPerioada[1]->click();
        form->cmbAnul->setCurrentIndex(year - 2002);
    }
    void choosePeriod(const QString& from, const QString& to)
    {
        form->optPerioada[2]->click();
        form->cmbStart->SetText(from);
        form->cmbStop->SetText(to);
    }
    // "Total|pivot columns..." then "Cod|Denumire|Total|pivot cells" per row.
    QStringList grid() const
    {
        return test::PivotGridText(*form->msGrid);
    }
    // The TOTAL row, columns 0 to the last.
    QString totalRow() const
    {
        const int last = form->msGrid->Rows() - 1;
        // An empty result has no subtotal row, so the last row is tested before it is read and the
        // caller gets an empty string. Otherwise a heading or an association's row could pass for
        // the TOTAL.
        if (last < 1 || !form->msGrid->IsSubtotal(last)) return {};
        QStringList cells;
        for (int c = 0; c < form->msGrid->Cols(); ++c)
            cells << form->msGrid->TextMatrix(last, c);
        return cells.join(u'|');
    }

    FixedClock clock{QDate(2024, 2, 20)};
    MessageRecorder boxes;
    // A QPointer, because Esc may destroy the window within a test; the pointer then turns null
    // instead of dangling.
    QPointer<frmRapoarteIncasari> form;
};

TEST_F(Centralisers, LoadDefaultsAndTheSharedValuesFollowTheLists)
{
    EXPECT_EQ(form->windowTitle(), "Rapoarte");
    EXPECT_EQ(form->cmbTipCent->currentText(), "Incasari Asoc - Energie");
    EXPECT_TRUE(form->chkPlati->isChecked());
    EXPECT_TRUE(form->chkOrder->isChecked());
    EXPECT_TRUE(form->optPerioada[0]->isChecked());
    EXPECT_EQ(form->cmbStart->Text(), "01.02.2024");
    EXPECT_EQ(form->cmbStop->Text(), "29.02.2024");
    // Activation selected the current month and year: the shared values say so.
    EXPECT_EQ(SelectedMonth, 2);
    EXPECT_EQ(SelectedYear, 2024);
    EXPECT_EQ(SelectedKind, 0);

    struct Enabling {
        int option;
        bool luna, anul, dates;
    };
    // Option 0 is already chosen when the window opens, so it comes last: each click is then a
    // real change, and the window ends in month mode with both lists enabled for the selections
    // that follow.
    for (const Enabling& e : {Enabling{1, false, true, false}, Enabling{2, false, false, true},
                              Enabling{0, true, true, false}}) {
        form->optPerioada[e.option]->click();
        EXPECT_EQ(form->cmbLuna->isEnabled(), e.luna) << e.option;
        EXPECT_EQ(form->cmbAnul->isEnabled(), e.anul) << e.option;
        EXPECT_EQ(form->cmbStart->isEnabled(), e.dates) << e.option;
        EXPECT_EQ(form->cmbStop->isEnabled(), e.dates) << e.option;
    }
    form->cmbLuna->setCurrentIndex(10);
    EXPECT_EQ(form->cmbLuna->currentText(), "Noiembrie");
    form->cmbAnul->setCurrentIndex(1);
    form->cmbTipCent->setCurrentIndex(1);
    EXPECT_EQ(SelectedMonth, 11);
    EXPECT_EQ(SelectedYear, 2003);
    EXPECT_EQ(SelectedKind, 1);

    // Print and Export before any run do nothing.
    form->ctToolBar1->Click(1);
    form->ctToolBar1->Click(2);
    EXPECT_EQ(form->Report(), nullptr);
    // The export dialog would be a separate top-level window, so going through them all shows that
    // Export opened nothing.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<frmDatabaseExport*>(w), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Pivot columns only for the values present, in ascending order; notes in or
// out; rows by code or by name; TOTAL over Total and every pivot column.
TEST_F(Centralisers, CrosstabForEachPeriodOrderAndKind)
{
    struct Case {
        const char* name;
        std::function<void()> choose;
        QStringList rows;
        QString total;
        QString title;
        int selectedType;
    };
    // The expected rows follow from the fixture. For February, code 101 has 100 on day 1 and 50 on
    // day 29, which gives 150, and all codes together give 150 + 20 + 10 = 180. Leaving out the
    // notes drops the 20 of code 102 and with it both that row and the column for day 3. In the
    // TOTAL text, columns 1 to 4 are empty, the sum is in column 5 and the pivot columns start at
    // 6.
    const Case cases[] = {
        {"February", [] {},
         {"Total|1|3|12|29", "101|Zorilor 2|150|100|||50", "102|Bloc Unirii 7|20||20||", "103|Asociatia Primaverii 3|10|||10|"},
         "TOTAL|||||180.00|100.00|20.00|10.00|50.00", "Februarie 2024", -1},
        {"February without notes", [this] { form->chkPlati->setChecked(false); },
         {"Total|1|12|29", "101|Zorilor 2|150|100||50", "103|Asociatia Primaverii 3|10||10|"},
         "TOTAL|||||160.00|100.00|10.00|50.00", "Februarie 2024", -1},
        {"February by name", [this] { form->chkOrder->setChecked(false); },
         {"Total|1|3|12|29", "103|Asociatia Primaverii 3|10|||10|", "102|Bloc Unirii 7|20||20||", "101|Zorilor 2|150|100|||50"},
         "TOTAL|||||180.00|100.00|20.00|10.00|50.00", "Februarie 2024", -1},
        {"2024", [this] { chooseYear(2024); },
         {"Total|1|2|3|4|5|6|7|8|9|10|11", "101|Zorilor 2|209||150|30||5|6|7|||11|",
          "102|Bloc Unirii 7|70||20||40||||8|||2", "103|Asociatia Primaverii 3|134|90|10|||25||||9||"},
         "TOTAL|||||413.00|90.00|180.00|30.00|40.00|30.00|6.00|7.00|8.00|9.00|11.00|2.00", "2024", -1},
        {"2024 without notes", [this] {
             chooseYear(2024);
             form->chkPlati->setChecked(false);
         },
         {"Total|1|2|3|4|5|6|7|8|9|10|11", "101|Zorilor 2|204||150|30|||6|7|||11|",
          "102|Bloc Unirii 7|50||||40||||8|||2", "103|Asociatia Primaverii 3|134|90|10|||25||||9||"},
         "TOTAL|||||388.00|90.00|160.00|30.00|40.00|25.00|6.00|7.00|8.00|9.00|11.00|2.00", "2024", -1},
        {"November to January", [this] { choosePeriod("01.11.2023", "31.01.2024"); },
         {"Total|2023_11|2023_12|2024_01", "101|Zorilor 2|70|70||", "102|Bloc Unirii 7|80.25||80.25|",
          "103|Asociatia Primaverii 3|90|||90"},
         "TOTAL|||||240.25|70.00|80.25|90.00", "01.11.2023 - 31.01.2024", 1},
        {"March to May", [this] { choosePeriod("01.03.2024", "31.05.2024"); },
         {"Total|3|4|5", "101|Zorilor 2|35|30||5", "102|Bloc Unirii 7|40||40|", "103|Asociatia Primaverii 3|25|||25"},
         "TOTAL|||||100.00|30.00|40.00|30.00", "01.03.2024 - 31.05.2024", 0},
        {"February penalties", [this] { form->cmbTipCent->setCurrentIndex(1); },
         {"Total|5|6", "101|Zorilor 2|12.5|12.5|", "102|Bloc Unirii 7|3||3"}, "TOTAL|||||15.50|12.50|3.00",
         "Februarie 2024", -1},
        {"February penalties without notes", [this] {
             form->cmbTipCent->setCurrentIndex(1);
             form->chkPlati->setChecked(false);
         },
         {"Total|5", "101|Zorilor 2|12.5|12.5"}, "TOTAL|||||12.50|12.50", "Februarie 2024", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, so a box unticked or a period chosen by one case cannot
        // carry over to the next. The lambdas reach the window through this->form and therefore
        // act on the new one.
        delete form;
        form = new frmRapoarteIncasari;
        form->Run();
        // A value no run sets, so a case that still expects -1 proves that month and year runs
        // leave SelectedType alone. A period run sets it to 0 inside one year and to 1 when it
        // crosses into another.
        SelectedType = -1;
        c.choose();
        form->cmdPrelucrare->click();
        EXPECT_EQ(grid(), c.rows);
        EXPECT_EQ(totalRow(), c.total);
        EXPECT_EQ(ReportTitle, c.title);
        EXPECT_EQ(SelectedType, c.selectedType);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The period condition as the window writes it, with no blank after the
// closing #, runs; and the TOTAL row goes when a run finds nothing.
TEST_F(Centralisers, PeriodTextRunsAndAnEmptyResultHasNoTotal)
{
    choosePeriod("01.11.2023", "31.01.2024");
    form->chkPlati->setChecked(false);
    form->cmdPrelucrare->click();
    const QString sql = form->DataControl->RecordSource();
    // The dates typed as day.month.year must reach the query as month/day/year: 01.11.2023 becomes
    // #11/1/2023#. The condition on NC is present only while chkPlati is unticked.
    EXPECT_TRUE(sql.contains("BETWEEN #11/1/2023#AND #1/31/2024#AND tip_doc<>'NC' GROUP BY")) << sql.toStdString();
    form->chkPlati->setChecked(true);
    form->cmdPrelucrare->click();
    EXPECT_TRUE(form->DataControl->RecordSource().contains("#1/31/2024#GROUP BY"));
    // The heading line plus one row for each of the three associations.
    EXPECT_EQ(grid().size(), 4);

    // The fixture holds nothing before October 2023, so this run finds no rows. It follows a run
    // that did, which shows that the old pivot columns and the TOTAL row are really removed.
    chooseMonth(1, 2002);
    form->cmdPrelucrare->click();
    EXPECT_EQ(grid(), QStringList{"Total"});
    EXPECT_EQ(totalRow(), "");
    form->ctToolBar1->Click(1);
    EXPECT_EQ(form->Report(), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Centralisers, AQueryErrorIsShownAndTheWindowGoesOn)
{
    const test::ExpectErrorBoxes reported; // the missing table's box
    form->cmdPrelucrare->click();
    const QStringList before = grid();
    // The penalties kind reads this table, so dropping it makes only that kind fail, while the
    // energy kind can still run at the end of the test.
    LocalDb.connection().exec(QStringLiteral("DROP TABLE ChitanteMajorariAsoc"));
    form->cmbTipCent->setCurrentIndex(1);
    form->cmdPrelucrare->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
    // The error report, under the window and its handler.
    EXPECT_EQ(boxes.boxes()[0].title, ErrorBoxTitle());
    EXPECT_TRUE(boxes.boxes()[0].text.contains(
        QStringLiteral("Procedura: Prelucrare\r\nModulul: frmRapoarteIncasari")));
    // The run must give the cursor back on the error path too, or the application would stay on
    // the wait cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Nothing of the failed run is printed; the next run works.
    form->ctToolBar1->Click(1);
    EXPECT_EQ(form->Report(), nullptr);
    form->cmbTipCent->setCurrentIndex(0);
    form->cmdPrelucrare->click();
    // Comparing with the grid from before the failure shows that the failed run left nothing
    // behind that changes a later one.
    EXPECT_EQ(grid(), before);
}

TEST_F(Centralisers, ExportOpensTheDialogOnTheGridsRows)
{
    form->cmdPrelucrare->click();
    form->ctToolBar1->Click(2);
    frmDatabaseExport* exporter = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<frmDatabaseExport*>(w)) exporter = d;
    ASSERT_NE(exporter, nullptr);
    // Three associations, three records: the TOTAL row exists only in the grid and is not
    // exported.
    EXPECT_EQ(exporter->oRsExport.RecordCount(), 3);
    exporter->close();
}

TEST_F(Centralisers, EscClosesTheWindow)
{
    QTest::keyClick(form->cmbTipCent, Qt::Key_Escape);
    QApplication::processEvents();
    // Closing may either hide the window or destroy it, so both outcomes count as closed. The null
    // test comes first to keep isVisible from being called on a destroyed window.
    EXPECT_TRUE(form.isNull() || !form->isVisible());
}

// Replaces the preview host with one that keeps each preview in a vector, so that a test can go on
// reading the report and export it from there. The last element belongs to the report printed
// last.
class CentraliserReports : public Centralisers
{
protected:
    void SetUp() override
    {
        Centralisers::SetUp();
        previous = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    // Runs in the reverse order of SetUp. The host goes back first, because the lambda points into
    // this fixture, then the previews are destroyed while the window still exists, and the base
    // closes the window and the database last.
    void TearDown() override
    {
        report::SetPreviewHost(previous);
        previews.clear();
        Centralisers::TearDown();
    }
    // Returns null when no report opened or when the window chose another type, so the template
    // argument also checks which report was chosen. finish() comes before the return because
    // callers read totals and pages straight away.
    template <class R> R* print()
    {
        form->ctToolBar1->Click(1);
        auto* r = dynamic_cast<R*>(form->Report());
        if (r) r->finish();
        return r;
    }
    // The PDF of the report last opened, as text lines.
    QString pdfText()
    {
        // Blanks collapsed: the columns' spacing is the PDF reader's.
        QStringList lines = test::PdfToolText(*previews.back(), folder.file("unitati/C/Export/Raport.pdf")).split(u'\n');
        for (QString& line : lines) line = line.simplified();
        return lines.join(u'\n');
    }
    // The report footer's printed texts by their left edge.
    static QMap<int, QString> footer(const report::Report& r)
    {
        QMap<int, QString> out;
        for (const report::Page& page : r.document().pages())
            for (const report::PageItem& item : page.items)
                if (item.band == report::SectionKind::ReportFooter) out[item.rect.left()] = item.text;
        return out;
    }

    report::PreviewHost previous;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
};

TEST_F(CentraliserReports, FebruaryHidesDays30And31AndShadesWeekends)
{
    form->cmdPrelucrare->click();
    auto* r = print<collections::rapAsocLuna>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), "Incasari in luna");
    EXPECT_EQ(r->pageSetup().paper, report::Paper::A3);
    EXPECT_EQ(r->pageSetup().orientation, report::Orientation::Landscape);
    EXPECT_EQ(r->zoom(), 100);
    EXPECT_EQ(r->control("Label1").text, "CENTRALIZATOR INCASARI ENERGIE TERMICA");
    EXPECT_EQ(r->control("lblData").text, "in luna Februarie 2024");
    QList<int> grey, greyCells, hidden;
    for (int d = 1; d <= 31; ++d) {
        if (r->txtData(d).backColor == kGrey) grey << d;
        if (r->txtIncas(d).backColor == kGrey) greyCells << d;
        // A day the month lacks is hidden by printing both its number and its name in white, so
        // both colours are required before the day counts as hidden.
        if (r->txtData(d).foreColor == QColor(Qt::white) && r->txtNume(d).foreColor == QColor(Qt::white))
            hidden << d;
        EXPECT_EQ(r->txtData(d).backColor, r->txtNume(d).backColor);
    }
    // The Saturdays and Sundays of February 2024, which starts on a Thursday. As a leap year it
    // keeps day 29 visible and hides only 30 and 31.
    EXPECT_EQ(grey, (QList<int>{3, 4, 10, 11, 17, 18, 24, 25}));
    EXPECT_EQ(greyCells, grey);
    EXPECT_EQ(hidden, (QList<int>{30, 31}));
    EXPECT_EQ(r->txtNume(29).text, "Jo");
    EXPECT_EQ(r->txtNume(3).text, "Sa");
    // Amounts as the query gives them; days without receipts add up to nothing.
    EXPECT_EQ(r->control("sumTotal").displayText(), "180");
    EXPECT_EQ(r->control("sumIncas29").displayText(), "50");
    // Day 2 has a receipt of 77, but its code 999 is not in NomAsoc, so the column stays empty
    // instead of showing 77.
    EXPECT_EQ(r->control("sumIncas2").displayText(), "");

    const QString text = pdfText();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
    // Placed after the other checks so that they still run on a machine without pdftotext; only
    // the comparison with the reference text is skipped.
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    test::ExpectCollectionsReference(text, "rapAsocLuna.txt");
}

TEST_F(CentraliserReports, AYearWithSomeMonthsStillHeadsEveryMonth)
{
    chooseYear(2023);
    form->cmdPrelucrare->click();
    auto* r = print<collections::rapAsocAnual>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), "Centralizator incasari energie asociatii");
    EXPECT_EQ(r->pageSetup().paper, report::Paper::A4);
    EXPECT_EQ(r->control("Label3").text, "in anul 2023");
    const char* months[] = {"Ian", "Feb", "Mar", "Apr", "Mai", "Iun", "Iul", "Aug", "Sep", "Oct", "Noi", "Dec"};
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(r->txtNume(i).text, months[i - 1]);
        // The heading number is padded to two digits while the bound field is not: January shows
        // 01 but reads the pivot column named 1.
        EXPECT_EQ(r->txtData(i).text, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(r->txtIncas(i).field, QString::number(i));
    }
    // All of 2023 in the fixture: 1 in October, 70 in November and 80.25 in December. January has
    // no pivot column, yet its heading stays and its total is blank.
    EXPECT_EQ(r->control("sumTotal").displayText(), "151.25");
    EXPECT_EQ(r->control("sumIncas12").displayText(), "80.25");
    EXPECT_EQ(r->control("sumIncas1").displayText(), "");
    const QString text = pdfText();
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    test::ExpectCollectionsReference(text, "rapAsocAnual.txt");
}

TEST_F(CentraliserReports, TwelveMonthsAcrossYearsHeadEachColumnByItsPivot)
{
    choosePeriod("01.11.2023", "31.10.2024");
    form->cmdPrelucrare->click();
    auto* r = print<collections::rapAsocPerioada>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), "Centralizator incasari energie asoaitii");
    EXPECT_EQ(r->control("Label3").text, "in perioada 01.11.2023 - 31.10.2024");
    const QStringList names{"2023_11", "2023_12", "2024_01", "2024_02", "2024_03", "2024_04",
                            "2024_05", "2024_06", "2024_07", "2024_08", "2024_09", "2024_10"};
    // Columns follow the order of the period, not the calendar: column 1 is November 2023 and
    // column 4 is February 2024, hence the 180.00 below.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(r->txtNume(i).text, names[i - 1]);
        EXPECT_EQ(r->txtIncas(i).field, names[i - 1]);
    }
    EXPECT_EQ(r->control("sumIncas1").displayText(), "70.00");
    EXPECT_EQ(r->control("sumIncas4").displayText(), "180.00");
    // 70 + 80.25 for 2023 and 411 for January to October 2024. The 1 of 31.10.2023 and the 2 of
    // 01.11.2024 would show here if either end of the period were off by a day.
    EXPECT_EQ(r->control("sumTotal").displayText(), "561.25");
    const QString text = pdfText();
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    test::ExpectCollectionsReference(text, "rapAsocPerioada.txt");
}

// Fewer than twelve months across years: the months present fill the first
// columns, with their totals; the rest stay blank.
TEST_F(CentraliserReports, AShortPeriodAcrossYearsLeavesTheOtherColumnsBlank)
{
    choosePeriod("01.11.2023", "31.01.2024");
    form->cmdPrelucrare->click();
    auto* r = print<collections::rapAsocPerioada>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    const QStringList names{"2023_11", "2023_12", "2024_01"};
    const QStringList totals{"70.00", "80.25", "90.00"};
    // value() returns an empty string past the end of the list, so from column 4 on the loop
    // expects a blank heading and a blank total.
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r->txtNume(i).text, names.value(i - 1));
        EXPECT_EQ(r->control(QStringLiteral("sumIncas%1").arg(i)).displayText(), totals.value(i - 1));
    }
    EXPECT_EQ(r->control("sumTotal").displayText(), "240.25");
    int cells = 0;
    for (const report::Page& page : r->document().pages())
        for (const report::PageItem& item : page.items)
            if (item.band == report::SectionKind::Detail && !item.text.isEmpty()) ++cells;
    EXPECT_EQ(cells, 3 * 4 + 3); // code, name, PTCT, total and one month per row

    // A period inside one year keeps the design headings and bindings.
    choosePeriod("01.03.2024", "31.05.2024");
    form->cmdPrelucrare->click();
    r = print<collections::rapAsocPerioada>();
    ASSERT_NE(r, nullptr);
    // Inside one year the columns are calendar months again, so April's 40.00 is in column 4
    // although April is only the second month of the period, and column 1 stays empty.
    EXPECT_EQ(r->txtNume(3).text, "03");
    EXPECT_EQ(r->txtIncas(3).field, "3");
    EXPECT_EQ(r->control("sumIncas4").displayText(), "40.00");
    EXPECT_EQ(r->control("sumIncas1").displayText(), "");
}

TEST_F(CentraliserReports, PenaltiesTitleAndTheLastRunDecidesTheReport)
{
    form->cmbTipCent->setCurrentIndex(1);
    form->cmdPrelucrare->click();
    // The options changed after the run do not reach the print.
    form->cmbTipCent->setCurrentIndex(0);
    chooseYear(2023);
    choosePeriod("01.11.2023", "31.10.2024");
    // The window now shows energy and a period across years, but the last run was penalties for
    // February 2024, and that run decides the report type, its title and the hidden day 30.
    auto* r = print<collections::rapAsocLuna>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->control("Label1").text, "CENTRALIZATOR INCASARI MAJORARI");
    EXPECT_EQ(r->control("lblData").text, "in luna Februarie 2024");
    EXPECT_EQ(r->txtData(30).foreColor, QColor(Qt::white));

    form->cmdPrelucrare->click();
    // The same check the other way round: the run was for the period, and going back to a month
    // afterwards must still print the period report.
    chooseMonth(2, 2024);
    auto* period = print<collections::rapAsocPerioada>();
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(SelectedType, 1);
    EXPECT_EQ(period->txtNume(12).text, "2024_10");
    EXPECT_EQ(period->control("Label1").text, "CENTRALIZATOR INCASARI ENERGIE TERMICA");
}

TEST_F(CentraliserReports, AFailedPdfShowsNoSuccessBox)
{
    form->cmdPrelucrare->click();
    auto* r = print<collections::rapAsocLuna>();
    ASSERT_NE(r, nullptr);
    // A directory with the name of the PDF makes it impossible to create the file, so the export
    // fails without any change to the report itself.
    QDir().mkpath(folder.file("unitati/C/Export/Raport.pdf"));
    for (QAction* a : previews.back()->toolBar()->actions())
        if (a->data().toInt() == 5001) a->trigger();
    // Exactly one box: the failure is reported once and no success message comes before or after
    // it.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical) << boxes.boxes()[0].text.toStdString();
    EXPECT_FALSE(boxes.boxes()[0].text.startsWith("Raportul a fost exportat in:"));
}

} // namespace
