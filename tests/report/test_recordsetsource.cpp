// A report printing the recordset of a window's data control: every record,
// from the first, at every run, and none of the grid's own TOTAL rows; the
// list stands on its own record again between slices and after the end.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/report.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/report/reporttestutil.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace kalvor;
using namespace kalvor::report;
using K = ControlKind;

namespace
{

QStringList allTexts(const Report& r)
{
    QStringList out;
    for (int p = 0; p < r.document().pageCount(); ++p)
        out << test::PageTexts(r.document(), p);
    return out;
}

// Detail: the name and the amount (bound by name in other letter case);
// report footer: the sum of the amounts.
void listing(Report& r)
{
    r.detail().height = 240;
    r.addControls(r.detail(), {{"txtNume", K::TextBox, 0, 0, 2000, 240, "", "NUME"},
                               {"txtSuma", K::TextBox, 2000, 0, 1000, 240, "", "suma", "0.00"}});
    r.reportFooter().height = 240;
    r.addControls(r.reportFooter(),
                  {{"sumSuma", K::TextBox, 2000, 0, 1000, 240, "", "Suma", "0.00"}});
    r.setSummaries({{"sumSuma", SummaryFunc::Sum, SummaryScope::Report}});
}

} // namespace

TEST(RecordsetSource, ReportPrintsTheRecordsAndNotTheGridTotals)
{
    QTemporaryDir dir;
    db::Database db = db::DBEngine::CreateDatabase(dir.filePath("DB.mdb"));
    db.connection().exec("CREATE TABLE Plati (Nume TEXT(20), Suma DOUBLE)");
    db.connection().exec("INSERT INTO Plati VALUES ('Ana', 10.5), ('Ion', 20), ('Dan', 4.25)");
    ui::DataControl dc;
    dc.SetDatabaseName(dir.filePath("DB.mdb"));
    dc.SetRecordsetType(ui::vbRSTypeSnapShot);
    dc.SetRecordSource("SELECT * FROM Plati");
    ui::DataGrid grid;
    grid.SetDataSource(&dc);
    dc.Refresh();
    grid.Subtotal(ui::flexSTSum, -1, 1, "", QColor(247, 92, 70), Qt::white);
    grid.SetTextMatrix(grid.Rows() - 1, 0, "TOTAL");
    ASSERT_EQ(grid.Rows(), 5);

    Report r;
    listing(r);
    auto source = std::make_shared<RecordsetSource>(dc.Recordset());
    EXPECT_EQ(source->fieldCount(), 2);
    EXPECT_EQ(source->fieldName(1), "Suma");
    r.setRowSource(source);
    const QStringList printed = {"Ana", "10.50", "Ion", "20.00", "Dan", "4.25", "34.75"};
    r.run();
    EXPECT_EQ(allTexts(r), printed);
    EXPECT_TRUE(dc.HasCurrentRecord()); // the list is not left at its end
    r.run();
    EXPECT_EQ(allTexts(r), printed);

    dc.SetRecordSource("SELECT * FROM Plati WHERE Suma > 100");
    dc.Refresh();
    r.setRowSource(std::make_shared<RecordsetSource>(dc.Recordset()));
    r.run();
    EXPECT_EQ(r.document().pageCount(), 0);
}

namespace
{

// A window's list of five payments over a table, its grid bound to it.
struct PaymentList {
    QTemporaryDir dir;
    db::Database db;
    ui::DataControl dc;
    ui::DataGrid grid;

    PaymentList()
    {
        db = db::DBEngine::CreateDatabase(dir.filePath("DB.mdb"));
        db.connection().exec("CREATE TABLE Plati (Nume TEXT(20), Suma DOUBLE)");
        db.connection().exec("INSERT INTO Plati VALUES ('Ana', 1), ('Ion', 2), ('Dan', 3), ('Eva', 4), ('Gil', 5)");
        dc.SetDatabaseName(dir.filePath("DB.mdb"));
        dc.SetRecordSource("Plati");
        grid.SetDataSource(&dc);
        dc.Refresh();
    }
    QString current() const
    {
        const db::Recordset rs = dc.Recordset();
        return dc.HasCurrentRecord() ? CStr(rs("Nume").Value()) : QStringLiteral("<none>");
    }
    void standOn(int position) { dc.Recordset().SetAbsolutePosition(position); }
};

// One page a row, so that a layout in slices pauses between them.
void onePerPage(Report& r)
{
    listing(r);
    r.detail().newPage = NewPageAfter;
}

} // namespace

// Wherever the list stood, a print reads every row and leaves the list on
// that record; with no current record, on the first.
TEST(RecordsetSource, TheListStandsAgainOnTheRecordItShowed)
{
    const struct {
        int position; // -1: moved past the end before the print
        const char* after;
    } cases[] = {{0, "Ana"}, {2, "Dan"}, {4, "Gil"}, {-1, "Ana"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        PaymentList list;
        if (c.position >= 0) list.standOn(c.position);
        else {
            list.dc.Recordset().MoveLast();
            list.dc.Recordset().MoveNext();
        }
        Report r;
        listing(r);
        r.setRowSource(std::make_shared<RecordsetSource>(list.dc.Recordset()));
        r.run();
        EXPECT_EQ(allTexts(r).first(), "Ana");
        EXPECT_EQ(allTexts(r).last(), "15.00");
        EXPECT_EQ(list.current(), c.after);
        EXPECT_EQ(list.grid.TextMatrix(list.grid.Row(), 0), c.after);
        // The second print reads it all again, and again comes back.
        r.run();
        EXPECT_EQ(allTexts(r).size(), 11);
        EXPECT_EQ(list.current(), c.after);
    }
}

// While the preview waits between two slices the list shows its own record,
// and what the user does there meanwhile (a move, a delete) neither strands
// the list nor loses the rows the report has yet to print.
TEST(RecordsetSource, BetweenSlicesTheListIsTheWindows)
{
    PaymentList list;
    list.standOn(1);
    Report r;
    onePerPage(r);
    r.setRowSource(std::make_shared<RecordsetSource>(list.dc.Recordset()));
    r.start();
    ASSERT_TRUE(r.isRunning());
    EXPECT_EQ(list.current(), "Ion");
    EXPECT_TRUE(r.step(0));
    EXPECT_EQ(list.current(), "Ion");
    list.standOn(3); // the user moves on
    r.finish();
    EXPECT_EQ(allTexts(r), QStringList({"Ana", "1.00", "Ion", "2.00", "Dan", "3.00", "Eva", "4.00", "Gil", "5.00", "15.00"}));
    EXPECT_EQ(list.current(), "Eva");

    // A row deleted while the report waits: the report prints the others,
    // and the list stands on the first when its own record is the one gone.
    list.standOn(2);
    r.start();
    r.step(0);
    EXPECT_EQ(list.current(), "Dan");
    list.dc.Recordset().Delete();
    r.finish();
    EXPECT_EQ(allTexts(r), QStringList({"Ana", "1.00", "Ion", "2.00", "Eva", "4.00", "Gil", "5.00", "12.00"}));
    EXPECT_EQ(list.current(), "Ana");
}

// The report's moves are not the user's: while it reads, in one go or in
// slices, the window hears of no move and its grid neither follows nor
// scrolls; a list whose own record went while the report waited hears once
// that it stands on the first.
TEST(RecordsetSource, TheWindowHearsNothingOfTheReportsReading)
{
    PaymentList list;
    int heard = 0;
    QObject::connect(&list.dc, &ui::DataControl::Reposition, [&heard] { ++heard; });
    // Three rows in sight, the list on the third, at the bottom.
    list.grid.resize(300, list.grid.horizontalHeader()->height() + 3 * list.grid.rowHeight(0) + 4);
    list.grid.show();
    list.standOn(2);
    QApplication::processEvents();
    const int scrolled = list.grid.verticalScrollBar()->value();
    heard = 0;

    Report once;
    listing(once);
    once.setRowSource(std::make_shared<RecordsetSource>(list.dc.Recordset()));
    once.run();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(list.grid.Row(), 3);
    EXPECT_EQ(list.grid.verticalScrollBar()->value(), scrolled);

    Report sliced;
    onePerPage(sliced);
    sliced.setRowSource(std::make_shared<RecordsetSource>(list.dc.Recordset()));
    sliced.start();
    sliced.step(0);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(list.grid.verticalScrollBar()->value(), scrolled);
    list.dc.Recordset().Delete();
    heard = 0;
    sliced.finish();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(list.current(), "Ana");
    EXPECT_EQ(list.grid.Row(), 1);
}
