// The daily receipts crosstab window and its three centralisers on a small
// fixture: May 2024 with receipts on some days only, a few April days, a
// receipt whose code has no association, penalties, old lei, February 2023.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "collections/frmIncasariLunare.h"
#include "collections/rapIncasariLunare.h"
#include "masterdata/frmSelectNom.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kalvor;
using collections::frmIncasariLunare;

namespace
{

// Colours are compared exactly, so this must equal the shade the report paints on weekend days,
// down to each component.
const QColor kGrey(0xE0, 0xE0, 0xE0);

// Each test gets its own window over freshly filled tables. The helpers below set the window's
// options and read its grid; none of them runs the query, so a test has to click cmdCod between
// choosing and reading.
class DailyReceipts : public test::CollectionsFolder
{
protected:
    void SetUp() override
    {
        CollectionsFolder::SetUp();
        // The text columns ignore case, and the expected grids rely on names sorting that way:
        // "asoc. Mihai Viteazu" stands before "Asociatia Primaverii 3" because '.' sorts before
        // 'i'. A case-sensitive order would put the capital A first.
        LocalDb.connection().exec(QStringLiteral(
            "CREATE TABLE RulajAsoc (codpart DOUBLE, data_doc DATETIME, nr_doc DOUBLE, s_deb DOUBLE);"
            "CREATE TABLE ChitanteMajorariAsoc (codpart DOUBLE, data_doc DATETIME, nr_doc DOUBLE, s_deb DOUBLE);"
            "CREATE TABLE NomAsoc (Cod DOUBLE, Tip TEXT(12) COLLATE NOCASE, Denumire TEXT(40) COLLATE NOCASE,"
            " PTCT TEXT(1) COLLATE NOCASE, Cartier TEXT(20) COLLATE NOCASE);"));
        // Date literals are month/day/year, so #5/2/2024# is 2 May. Customer 101 has two receipts
        // that day to show that a cell sums them (100 + 1 = 101), and 104 has none, so it must not
        // appear in a grid. Changing an amount here changes the expected rows, totals and report
        // references below.
        for (const char* sql : {
                 "INSERT INTO NomAsoc VALUES (101, 'ASOC', 'Asociatia Primaverii 3', 'P', 'Centru')",
                 "INSERT INTO NomAsoc VALUES (102, 'ASOC', 'Bloc Unirii 7', 'C', 'Nord')",
                 "INSERT INTO NomAsoc VALUES (103, 'ASOC', 'asoc. Mihai Viteazu', 'P', 'Sud')",
                 "INSERT INTO NomAsoc VALUES (104, 'ASOC', 'Zorilor 2', 'C', 'Est')",
                 // May 2024: days 2, 3, 9, 10, 13 only (5 May is a Sunday)
                 "INSERT INTO RulajAsoc VALUES (101, #5/2/2024#, 1, 100)",
                 "INSERT INTO RulajAsoc VALUES (101, #5/2/2024#, 2, 1)",
                 "INSERT INTO RulajAsoc VALUES (101, #5/3/2024#, 3, 50)",
                 "INSERT INTO RulajAsoc VALUES (101, #5/10/2024#, 4, 25.5)",
                 "INSERT INTO RulajAsoc VALUES (102, #5/2/2024#, 5, 200)",
                 "INSERT INTO RulajAsoc VALUES (102, #5/13/2024#, 6, 10)",
                 "INSERT INTO RulajAsoc VALUES (103, #5/9/2024#, 7, 30)",
                 "INSERT INTO RulajAsoc VALUES (999, #5/6/2024#, 8, 77)", // no such association
                 // April 2024
                 "INSERT INTO RulajAsoc VALUES (101, #4/2/2024#, 9, 5)",
                 "INSERT INTO RulajAsoc VALUES (101, #4/25/2024#, 10, 40)",
                 "INSERT INTO RulajAsoc VALUES (102, #4/30/2024#, 11, 60)",
                 // old lei, summed as stored
                 "INSERT INTO RulajAsoc VALUES (102, #6/30/2005#, 12, 1234567)",
                 // February 2023
                 "INSERT INTO RulajAsoc VALUES (101, #2/20/2023#, 13, 15)",
                 "INSERT INTO RulajAsoc VALUES (102, #2/27/2023#, 14, 8)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (101, #5/3/2024#, 1, 12.3)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (102, #5/20/2024#, 2, 4)",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
        // The window is built once the tables are filled and the clock is fixed, since its
        // starting month and dates come from the clock.
        form = new frmIncasariLunare;
        form->Run();
    }
    void TearDown() override
    {
        // The window goes before the database it queries is closed. The dialogs are looked up
        // separately among the top-level widgets, because deleting the window is not relied on to
        // remove them.
        delete form;
        // The multi-select dialogs the selection option opened.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<masterdata::frmSelectNom*>(w)) delete w;
        LocalDb.Close();
        // LocalDb is a global, so the closed handle is replaced with an empty one rather than left
        // for the next test.
        LocalDb = db::Database();
    }

    // Setting a combo box's index from code does not emit activated(), which Qt keeps for the
    // user's own choice, so it is emitted by hand. The year list starts at 2002: 2024 is index 22,
    // and a year before 2002 would give a negative index.
    void chooseMonth(int month, int year)
    {
        form->optPerioada[0]->click();
        form->cmbLuna->setCurrentIndex(month - 1);
        Q_EMIT form->cmbLuna->activated(month - 1);
        form->cmbAnul->setCurrentIndex(year - 2002);
        Q_EMIT form->cmbAnul->activated(year - 2002);
    }
    // The option is clicked first because the date boxes are disabled while a month is selected.
    // Dates are typed as day.month.year.
    void choosePeriod(const QString& from, const QString& to)
    {
        form->optPerioada[1]->click();
        form->cmbStart->SetText(from);
        form->cmbStop->SetText(to);
    }
    // "Total|days..." then one "Cod|Denumire|Total|day cells" per association.
    QStringList grid() const
    {
        return test::PivotGridText(*form->msGrid);
    }
    QString totalRow() const
    {
        // Row 0 is the header, so a last row below 1 means there is no data. The IsSubtotal test
        // keeps an ordinary last row from being taken for the TOTAL row.
        const int last = form->msGrid->Rows() - 1;
        if (last < 1 || !form->msGrid->IsSubtotal(last)) return {};
        QStringList cells{form->msGrid->TextMatrix(last, 0)};
        // The caption is in column 0 and the sums begin at column 5, the Total column, followed by
        // one column for each day. Columns 1 to 4 hold no sums and are skipped.
        for (int c = 5; c < form->msGrid->Cols(); ++c)
            cells << form->msGrid->TextMatrix(last, c);
        return cells.join(u'|');
    }

    // As a member it is constructed before SetUp() runs, so the window already sees 15 May 2024
    // when it loads: hence month 5, year 2024 and the period 01.05.2024 to 31.05.2024.
    FixedClock clock{QDate(2024, 5, 15)};
    MessageRecorder boxes;
    // The pointer clears itself when the window is deleted, so a test may delete and replace the
    // window and TearDown() still deletes the one that is left.
    QPointer<frmIncasariLunare> form;
};

TEST_F(DailyReceipts, LoadDefaultsAndButtonsWaitForTheFirstRun)
{
    EXPECT_EQ(form->windowTitle(), "Incasari zilnice in luna pentru asociatii");
    EXPECT_EQ(form->cmbLuna->currentData().toInt(), 5);
    EXPECT_EQ(form->cmbLuna->currentText(), "Mai");
    EXPECT_EQ(form->cmbAnul->currentData().toInt(), 2024);
    // The selection is also held in globals outside the window, which must agree with the boxes
    // after loading.
    EXPECT_EQ(SelectedMonth, 5);
    EXPECT_EQ(SelectedYear, 2024);
    EXPECT_EQ(SelectedKind, 0);
    EXPECT_EQ(form->cmbStart->Text(), "01.05.2024");
    EXPECT_EQ(form->cmbStop->Text(), "31.05.2024");
    EXPECT_TRUE(form->optTipFactura[0]->isChecked());
    EXPECT_EQ(form->lblTip->text(), "ENERGIE");
    EXPECT_TRUE(form->txtCod->isHidden());
    EXPECT_TRUE(form->cmbLuna->isEnabled());
    EXPECT_FALSE(form->cmbStart->isEnabled());
    // There are no rows to print until a query has run, so the report buttons start disabled.
    for (QPushButton* b : form->cmdRaport)
        EXPECT_FALSE(b->isEnabled());
    // The month boxes and the date boxes exclude each other: choosing the period disables the
    // first and enables the second.
    form->optPerioada[1]->click();
    EXPECT_FALSE(form->cmbAnul->isEnabled());
    EXPECT_TRUE(form->cmbStop->isEnabled());
    form->optTipFactura[1]->click();
    EXPECT_EQ(form->lblTip->text(), "MAJORARI");

    // Back to the month, but the kind is still penalties, so this run finds the two penalty
    // receipts of May.
    form->optPerioada[0]->click();
    form->cmdCod->click();
    for (QPushButton* b : form->cmdRaport)
        EXPECT_TRUE(b->isEnabled());
    // A run that finds nothing keeps them enabled and shows no TOTAL row.
    chooseMonth(1, 2002);
    // January 2002 has no receipts. The crosstab then has no day columns and no associations,
    // which leaves the header with "Total" alone.
    form->cmdCod->click();
    EXPECT_EQ(grid(), QStringList{"Total"});
    EXPECT_EQ(totalRow(), "");
    EXPECT_TRUE(form->cmdRaport[2]->isEnabled());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Day columns only for days with receipts, in numeric order, pooled by day
// number over a period; Total over the whole period; the grid's layout.
TEST_F(DailyReceipts, CrosstabForEachPeriodSelectionAndKind)
{
    // choose runs on a newly loaded window, so it states just what differs from the defaults: May
    // 2024, all associations, energy. The first case therefore does nothing.
    struct Case {
        const char* name;
        std::function<void()> choose;
        QStringList rows;
        QString total;
        QString info;
        QString title;
    };
    // In May, 101 has 101 on day 2, 50 on day 3 and 25.5 on day 10, in all 176.5; with 210 for 102
    // and 30 for 103 the TOTAL is 416.5. The 77 paid on 6 May under code 999 gives neither a row
    // nor a column 6. Over April and May, day 2 of 101 pools 2 April and 2 May: 5 + 101 = 106. For
    // 25.04-05.05 the columns run 2, 3, 25, 30, by number and not by date.
    const Case cases[] = {
        {"May, all", [] {},
         {"Total|2|3|9|10|13", "103|asoc. Mihai Viteazu|30|||30||", "101|Asociatia Primaverii 3|176.5|101|50||25.5|",
          "102|Bloc Unirii 7|210|200||||10"},
         "TOTAL|416.5|301|50|30|25.5|10", "Mai 2024 (PT+CT) ", "ENERGIE TERMICA"},
        {"May, PT", [this] { form->optTip[1]->click(); },
         {"Total|2|3|9|10", "103|asoc. Mihai Viteazu|30|||30|", "101|Asociatia Primaverii 3|176.5|101|50||25.5"},
         "TOTAL|206.5|101|50|30|25.5", "Mai 2024 (PT) ", "ENERGIE TERMICA"},
        {"May, CT", [this] { form->optTip[2]->click(); },
         {"Total|2|13", "102|Bloc Unirii 7|210|200|10"}, "TOTAL|210|200|10", "Mai 2024 (CT) ", "ENERGIE TERMICA"},
        {"May, chosen", [this] {
             // The option is clicked before the text is set, as the click opens the dialog that
             // can also write to txtCod. The stray blanks in the list must be accepted, and the
             // rows keep the name order, not the order typed.
             form->optTip[3]->click();
             form->txtCod->setText(" 103, 102 ");
         },
         {"Total|2|9|13", "103|asoc. Mihai Viteazu|30||30|", "102|Bloc Unirii 7|210|200||10"},
         "TOTAL|240|200|30|10", "Mai 2024 () ", "ENERGIE TERMICA"},
        {"25.04-05.05", [this] { choosePeriod("25.04.2024", "05.05.2024"); },
         {"Total|2|3|25|30", "101|Asociatia Primaverii 3|191|101|50|40|", "102|Bloc Unirii 7|260|200|||60"},
         "TOTAL|451|301|50|40|60", "Mai 2024 (PT+CT) ", "ENERGIE TERMICA"},
        {"April and May", [this] { choosePeriod("01.04.2024", "31.05.2024"); },
         {"Total|2|3|9|10|13|25|30", "103|asoc. Mihai Viteazu|30|||30||||",
          "101|Asociatia Primaverii 3|221.5|106|50||25.5||40|", "102|Bloc Unirii 7|270|200||||10||60"},
         "TOTAL|521.5|306|50|30|25.5|10|40|60", "Mai 2024 (PT+CT) ", "ENERGIE TERMICA"},
        {"May, penalties", [this] { form->optTipFactura[1]->click(); },
         {"Total|3|20", "101|Asociatia Primaverii 3|12.3|12.3|", "102|Bloc Unirii 7|4||4"},
         "TOTAL|16.3|12.3|4", "Mai 2024 (PT+CT) ", "MAJORARI"},
        {"June 2005", [this] { chooseMonth(6, 2005); },
         {"Total|30", "102|Bloc Unirii 7|1234567|1234567"}, "TOTAL|1234567|1234567", "Iunie 2005 (PT+CT) ",
         "ENERGIE TERMICA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window keeps one case's options from reaching the next. The choose functions
        // capture the fixture, not the window, so they act on the window just created.
        delete form;
        form = new frmIncasariLunare;
        form->Run();
        c.choose();
        form->cmdCod->click();
        EXPECT_EQ(grid(), c.rows);
        EXPECT_EQ(totalRow(), c.total);
        EXPECT_EQ(form->lblInfo->text(), c.info);
        EXPECT_EQ(ReportTitle, c.title);
        // totalRow() depends on this layout when it jumps from column 0 to column 5, so a column
        // added or moved must be followed there too.
        EXPECT_TRUE(form->msGrid->ColHidden(1) && form->msGrid->ColHidden(3) && form->msGrid->ColHidden(4));
        EXPECT_FALSE(form->msGrid->ColHidden(2));
        // The number of day columns differs between cases, so the width is checked on the last
        // column and on Total, the first of the summed ones.
        EXPECT_EQ(form->msGrid->ColWidth(form->msGrid->Cols() - 1), 1500);
        EXPECT_EQ(form->msGrid->ColWidth(5), 1500);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DailyReceipts, ChosenCodesAreReadAsNumbersOnly)
{
    EXPECT_EQ(collections::CodeList("101"), "101");
    // Commas, blanks and tabs all separate codes, and a run of them counts as one separator, so
    // the doubled comma leaves no empty entry.
    EXPECT_EQ(collections::CodeList(" 101,102  103,,\t104 "), "101,102,103,104");
    // A list is accepted or refused whole: "101;102" does not become 101. A sign, a decimal point
    // or a letter refuses it, and so does a list without a single code, which gives no value
    // instead of an empty string.
    for (const char* bad : {"", " , ", "101;102", "101) OR (1=1", "10a", "-5", "1.5"})
        EXPECT_EQ(collections::CodeList(QString::fromLatin1(bad)), std::nullopt) << bad;

    form->cmdCod->click();
    const QStringList before = grid();
    form->optTip[3]->click();
    EXPECT_FALSE(form->txtCod->isHidden());
    // A refused list stops before the query: the old rows stay and one box appears for each
    // attempt, which makes the two counted below.
    for (const char* bad : {"", "101) OR (1=1"}) {
        form->txtCod->setText(QString::fromLatin1(bad));
        form->cmdCod->click();
        EXPECT_EQ(grid(), before);
    }
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
    // The previous run's label and titles stand.
    EXPECT_EQ(form->lblInfo->text(), "Mai 2024 (PT+CT) ");
    form->txtCod->setText("101");
    QTest::keyClick(form->txtCod, Qt::Key_Return);
    // Enter in the code box runs the query as the button does. Two lines are the header and the
    // row of 101; grid() leaves out the TOTAL row.
    EXPECT_EQ(grid().size(), 2);
}

// Each click on "Selecteza asociatiile" opens the multi-select dialog, which
// writes its choice into txtCod for the next run.
TEST_F(DailyReceipts, ChosenAssociationsComeFromTheDialog)
{
    // A closed dialog can still be among the top-level widgets until it is deleted, so just the
    // visible ones are counted.
    auto dialogs = [] {
        QList<masterdata::frmSelectNom*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<masterdata::frmSelectNom*>(w); d && d->isVisible()) out << d;
        return out;
    };
    form->optTip[3]->click();
    ASSERT_EQ(dialogs().size(), 1);
    QPointer<masterdata::frmSelectNom> dialog = dialogs()[0];
    // The dialog holds the window that called it, and that is the window whose txtCod receives the
    // choice.
    EXPECT_EQ(dialog->frmApel.data(), static_cast<QWidget*>(form.data()));
    EXPECT_EQ(SelectedKind, 3);
    // Enter in the dialog's input box picks the current row of its list. Rows 1 and 2 are 103 and
    // 101, and the codes are written in the order picked, "103,101".
    for (int row : {1, 2}) {
        dialog->gdBrowse->SetRow(row);
        QTest::keyClick(dialog->txtInput, Qt::Key_Return);
    }
    dialog->cmdOK->click();
    EXPECT_EQ(form->txtCod->text(), "103,101");
    form->cmdCod->click();
    // Day 13 has no column here because its one receipt belongs to 102, which was not chosen.
    EXPECT_EQ(grid(), (QStringList{"Total|2|3|9|10", "103|asoc. Mihai Viteazu|30|||30|",
                                   "101|Asociatia Primaverii 3|176.5|101|50||25.5"}));
    form->optTip[0]->click();
    EXPECT_TRUE(form->txtCod->isHidden());
    form->optTip[3]->click();
    EXPECT_FALSE(form->txtCod->isHidden());
    // The first dialog closed with its OK; the click opened a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(dialogs().size(), 1);
    // This holds whether the first dialog has been deleted, which makes the pointer null, or is
    // merely hidden; what matters is that the visible one is another dialog.
    EXPECT_NE(dialogs()[0], dialog.data());
    for (QWidget* d : dialogs())
        d->close();
}

TEST_F(DailyReceipts, AQueryErrorIsShownAndTheWindowGoesOn)
{
    const test::ExpectErrorBoxes reported; // the missing table's box
    form->cmdCod->click();
    const QStringList before = grid();
    // Dropping just the penalties table makes that kind fail while energy still works, so the same
    // window can be shown to recover afterwards.
    LocalDb.connection().exec(QStringLiteral("DROP TABLE ChitanteMajorariAsoc"));
    form->optTipFactura[1]->click();
    form->cmdCod->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].icon(), vbCritical);
    // The error report, under the window and its handler.
    EXPECT_EQ(boxes.boxes()[0].title, ErrorBoxTitle());
    EXPECT_TRUE(boxes.boxes()[0].text.contains(
        QStringLiteral("Procedura: ExecutaSQL\r\nModulul: frmIncasariLunare")));
    EXPECT_FALSE(boxes.boxes()[0].text.isEmpty());
    // The failed run must also restore the cursor; an override cursor left behind would stay on
    // the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    form->optTipFactura[0]->click();
    form->cmdCod->click();
    // The energy run gives the same rows as before the error, so the failure left nothing behind
    // in the window.
    EXPECT_EQ(grid(), before);
}

TEST_F(DailyReceipts, LiveSearchAndMovingKeys)
{
    form->cmdCod->click();
    QLineEdit* find = form->txtFind;
    struct Search {
        const char* text;
        int row;
    };
    // The searches run in turn, each from the row the one before left. Rows 1 to 3 are "asoc.
    // Mihai Viteazu", "Asociatia Primaverii 3" and "Bloc Unirii 7". "asoc" fits the first two and
    // stops at row 1, "ASOCIATIA" finds row 2 whatever the case, and "xyz" and "zz" find nothing
    // and leave the row where it was.
    const Search searches[] = {{"bloc", 3}, {"xyz", 3}, {"asoc", 1}, {"ASOCIATIA", 2}, {"zz", 2}};
    for (const Search& s : searches) {
        SCOPED_TRACE(s.text);
        find->setText(QString::fromLatin1(s.text));
        EXPECT_EQ(form->msGrid->Row(), s.row);
    }
    struct Key {
        int key;
        int from, to;
        bool empties;
    };
    // Up and Down move one row and keep the search text; the other four keys go to an end of the
    // list and empty the box. Row 3 is the last association, so Down, End and PageDown must stop
    // there and not step onto the TOTAL row below it.
    const Key keys[] = {
        {Qt::Key_Down, 1, 2, false}, {Qt::Key_Down, 3, 3, false},   {Qt::Key_Up, 2, 1, false},
        {Qt::Key_Up, 1, 1, false},   {Qt::Key_Home, 3, 1, true},    {Qt::Key_End, 1, 3, true},
        {Qt::Key_PageDown, 1, 3, true}, {Qt::Key_PageDown, 3, 3, true}, {Qt::Key_PageUp, 3, 1, true},
        {Qt::Key_PageUp, 1, 1, true},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        form->msGrid->SetRow(k.from);
        find->setText("B");
        // Typing "B" itself searches and moves to row 3, "Bloc Unirii 7", so the starting row has
        // to be set again before the key is pressed.
        form->msGrid->SetRow(k.from);
        QTest::keyClick(find, Qt::Key(k.key));
        // For the keys that empty the box, the row must hold even though the search text has
        // changed as well.
        EXPECT_EQ(form->msGrid->Row(), k.to);
        EXPECT_EQ(find->text(), k.empties ? "" : "B");
    }
}

// Previews are caught by a host of the fixture's own and kept in a list, so a test can read the
// report behind the last one and export it.
class DailyReceiptsReports : public DailyReceipts
{
protected:
    void SetUp() override
    {
        DailyReceipts::SetUp();
        previous = report::SetPreviewHost([this](report::ReportPreview* p) { previews.emplace_back(p); });
    }
    void TearDown() override
    {
        // The host function captures this fixture, so it is taken out before the fixture goes. The
        // previews are then destroyed while the window that made their reports still exists.
        report::SetPreviewHost(previous);
        previews.clear();
        DailyReceipts::TearDown();
    }
    // Index 0 is the sheet for days 1 to 16, 1 the one from day 17 to the month's end, and 2 the
    // whole month. The result is null when no report was made, so callers check it or rely on a
    // run that found rows. The report is finished here so that its pages and sums can be read at
    // once.
    collections::DayCentraliser* open(int index)
    {
        form->cmdRaport[index]->click();
        collections::DayCentraliser* r = form->Report();
        if (r) r->finish();
        return r;
    }
    // The PDF of the report last opened, as text lines.
    QString pdfText()
    {
        // Blanks collapsed: the columns' spacing is the PDF reader's.
        QStringList lines = test::PdfToolText(*previews.back(), folder.file("unitati/C/Export/Raport.pdf")).split(u'\n');
        // Each line is collapsed on its own because simplified() would turn the line breaks into
        // blanks as well.
        for (QString& line : lines) line = line.simplified();
        return lines.join(u'\n');
    }

    report::PreviewHost previous;
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
};

TEST_F(DailyReceiptsReports, MayShadesWeekendsAndWritesTheWholeMonth)
{
    form->cmdCod->click();
    collections::DayCentraliser* r = open(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->zoom(), 100);
    EXPECT_EQ(r->pageSetup().paper, report::Paper::A3);
    QList<int> grey, greyCells;
    // All 31 days are checked, not just the five with receipts: the heading, the day's name and
    // the amount cell must be shaded together even where the cell is empty.
    for (int d = 1; d <= 31; ++d) {
        if (r->txtData(d).backColor == kGrey) grey << d;
        if (r->txtIncas(d).backColor == kGrey) greyCells << d;
        EXPECT_EQ(r->txtData(d).backColor, r->txtNume(d).backColor);
        EXPECT_EQ(r->txtData(d).foreColor, QColor(Qt::black));
        EXPECT_EQ(r->txtNume(d).text.size(), 2);
    }
    // 1 May 2024 is a Wednesday, so the first Saturday and Sunday are the 4th and 5th and the rest
    // follow every seven days.
    EXPECT_EQ(grey, (QList<int>{4, 5, 11, 12, 18, 19, 25, 26}));
    EXPECT_EQ(greyCells, grey);
    EXPECT_EQ(r->txtNume(1).text, "Mi");
    EXPECT_EQ(r->txtNume(5).text, "Du");
    EXPECT_EQ(r->control("Label1").text, "CENTRALIZATOR INCASARI ZILNICE");
    EXPECT_EQ(r->control("lblData").text, "ENERGIE TERMICA\r\nMai 2024");
    // Every detail cell is as high as the band.
    for (const report::Control& c : r->detail().controls())
        EXPECT_EQ(c.height, r->detail().height) << c.name.toStdString();

    // The export runs before the skip below, so the box is checked even where pdftotext is not
    // installed.
    const QString text = pdfText();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    test::ExpectCollectionsReference(text, "rapIncasariLunare.txt");
}

TEST_F(DailyReceiptsReports, ShortMonthsHideTheirMissingDays)
{
    chooseMonth(4, 2024);
    form->cmdCod->click();
    collections::DayCentraliser* r = open(2);
    ASSERT_NE(r, nullptr);
    // The report has controls for 31 days in every month. A day the month lacks is printed in
    // white, so it does not show on the paper, and its cell must not be shaded as a weekend.
    EXPECT_EQ(r->txtData(31).foreColor, QColor(Qt::white));
    EXPECT_EQ(r->txtNume(31).foreColor, QColor(Qt::white));
    EXPECT_NE(r->txtIncas(31).backColor, kGrey);
    EXPECT_EQ(r->txtData(30).foreColor, QColor(Qt::black));
    r = open(1);
    // The end of the range follows the month's length: 30 for April, and 28 for February 2023
    // below.
    EXPECT_EQ(r->control("Label3").text, "incasari ENERGIE TERMICA in perioada 17-30 Aprilie 2024");

    chooseMonth(2, 2023);
    form->cmdCod->click();
    r = open(1);
    ASSERT_NE(r, nullptr);
    // The half-month sheet is A4 and opens fitted to the page, whereas the whole month needs A3
    // and opens at 100.
    EXPECT_EQ(r->pageSetup().paper, report::Paper::A4);
    EXPECT_EQ(r->zoom(), report::ZoomWholePage);
    // This sheet covers days 17 to 31. February 2023 has 28 days, so 29, 30 and 31 must be white
    // and the others must not.
    for (int d = 17; d <= 31; ++d)
        EXPECT_EQ(r->txtData(d).foreColor == QColor(Qt::white), d > 28) << d;
    EXPECT_EQ(r->control("Label3").text, "incasari ENERGIE TERMICA in perioada 17-28 Februarie 2023");
    const QString text = pdfText();
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    test::ExpectCollectionsReference(text, "rapIncasariLunare31.txt");
}

// The titles of each selection, from the run that produced the rows.
TEST_F(DailyReceiptsReports, TitlesByKindAndFooterTotals)
{
    // wide is the title of the whole-month sheet, half the one shared by both half-month sheets.
    struct Case {
        int kind;
        const char* wide;
        const char* half;
    };
    const Case cases[] = {
        {0, "CENTRALIZATOR INCASARI ZILNICE", "CENTRALIZATOR"},
        {1, "CENTRALIZATOR INCASARI ZILNICE PUNCTE TERMICE", "CENTRALIZATOR PUNCTE TERMICE"},
        {2, "CENTRALIZATOR INCASARI ZILNICE CENTRALE TERMICE", "CENTRALIZATOR CENTRALE TERMICE"},
        {3, "CENTRALIZATOR", "CENTRALIZATOR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        form->optTip[c.kind]->click();
        // The codes matter for kind 3 alone; the other kinds ignore the box.
        form->txtCod->setText("101,102,103");
        // One kind is run with penalties so that both wordings of Label3 are covered. It still
        // finds a row: 102, the CT association with a receipt, has a penalty on 20 May.
        form->optTipFactura[c.kind == 2 ? 1 : 0]->click();
        form->cmdCod->click();
        // Changes after the run do not reach the titles.
        form->optTip[(c.kind + 1) % 3]->click();
        // The window now shows January 2003 and another selection, yet the sheets must keep the
        // titles of the May run. The option clicked just before is 0, 1 or 2, so no further dialog
        // opens.
        chooseMonth(1, 2003);
        EXPECT_EQ(open(2)->control("Label1").text, c.wide);
        EXPECT_EQ(open(0)->control("Label1").text, c.half);
        const QString kind = c.kind == 2 ? "MAJORARI" : "ENERGIE TERMICA";
        // Report() is the sheet opened last, here the one for days 1 to 16.
        EXPECT_EQ(form->Report()->control("Label3").text, "incasari " + kind + " in perioada 01-16 Mai 2024");
        EXPECT_EQ(open(1)->control("Label1").text, c.half);
        // The next case runs on the month left in the boxes, and January 2003 has no receipts.
        chooseMonth(5, 2024);
    }

    // The footer adds up the printed rows; days without a column stay empty.
    form->optTip[0]->click();
    form->optTipFactura[0]->click();
    form->cmdCod->click();
    collections::DayCentraliser* r = open(0);
    // Footer texts are keyed by their left edge, which gives one entry for each printed column.
    QMap<QString, QString> footer;
    for (const report::Page& page : r->document().pages())
        for (const report::PageItem& item : page.items)
            if (item.band == report::SectionKind::ReportFooter) footer[QString::number(item.rect.left())] = item.text;
    // 176.5 + 210 + 30 = 416.5, and for day 2 below 101 + 200 = 301.
    EXPECT_EQ(r->control("sumTotal").displayText(), "416.5");
    EXPECT_EQ(r->control("sumIncas2").displayText(), "301");
    EXPECT_EQ(r->control("sumIncas13").displayText(), "10");
    // 1 and 5 May have no receipts and so no column in the grid; their sums must print as nothing,
    // not as 0.
    EXPECT_EQ(r->control("sumIncas1").displayText(), "");
    EXPECT_EQ(r->control("sumIncas5").displayText(), "");
    // The controls above could hold the right sum without printing it, so the total is also looked
    // for among the items placed on the pages.
    EXPECT_TRUE(footer.values().contains("416.5"));
    const QString text = pdfText();
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    test::ExpectCollectionsReference(text, "rapIncasariLunare16.txt");
}

} // namespace
