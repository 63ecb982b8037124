// The data control and the data grid bound to it: loading, column layout,
// subtotal and TOTAL rows, merging, row search and the find box, the
// current record, and editing in the grid.
#include "gridfixture.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/findbox.h"
#include "tests/common/cellshot.h"
#include "tests/common/handon.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace kalvor;
using namespace kalvor::ui;
using kalvor::test::DrawnText;
using kalvor::test::ShowsWhole;
using kalvor::ui::test::GridDb;

namespace
{

const QColor kWhite(255, 255, 255);
const QColor kRed(247, 92, 70);
const QColor kDarkRed(128, 0, 0);
const QColor kPink(245, 178, 170);

// A grid with a fixed row-number column over a data control on the test
// database: columns 0 NR, 1 Bloc, 2 Scara, 3 Ap, 4 Mp, 5 Valabil.
struct Flats {
    explicit Flats(int type = vbRSTypeSnapShot,
                   const QString& source = QStringLiteral("SELECT * FROM Apartamente"))
    {
        dc.SetDatabaseName(data.file());
        dc.SetRecordsetType(type);
        dc.SetRecordSource(source);
        grid.SetFixedCols(1);
        grid.SetRowNumbers(true);
        grid.SetDataSource(&dc);
        dc.Refresh();
    }
    // The texts of one column from row 1 down.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }
    QList<int> subtotalRows() const
    {
        QList<int> out;
        for (int r = 1; r < grid.Rows(); ++r)
            if (grid.IsSubtotal(r)) out << r;
        return out;
    }

    GridDb data;
    DataControl dc;
    DataGrid grid;
};

template <class Pred> bool waitFor(Pred pred)
{
    for (int i = 0; i < 100 && !pred(); ++i)
        QTest::qWait(10);
    return pred();
}

} // namespace

TEST(DataControl, RefreshOpensItsSourceAndTellsEachTime)
{
    GridDb data;
    DataControl dc;
    QSignalSpy refreshed(&dc, &DataControl::Refreshed);
    QSignalSpy moved(&dc, &DataControl::Reposition);
    dc.SetConnect("Access 2000;");
    dc.SetDatabaseName(data.file());
    dc.SetRecordsetType(vbRSTypeSnapShot);
    dc.SetRecordSource("SELECT * FROM Persoane ORDER BY Cod");
    EXPECT_TRUE(dc.Recordset().IsNothing());

    dc.Refresh();
    dc.Refresh();
    EXPECT_EQ(refreshed.count(), 2);
    EXPECT_EQ(dc.Recordset().RecordCount(), 40);
    EXPECT_FALSE(dc.Recordset().Updatable());
    EXPECT_TRUE(dc.HasCurrentRecord());

    dc.Recordset().MoveLast();
    EXPECT_EQ(moved.count(), 1);

    dc.SetRecordsetType(vbRSTypeDynaset);
    dc.SetRecordSource("Persoane");
    dc.Refresh();
    EXPECT_TRUE(dc.Recordset().Updatable());
}

TEST(DataControl, HoldsAHandedRecordsetAndReadsItAgainOnRefresh)
{
    GridDb data;
    DataControl dc; // no database and no record source: only a holder
    DataGrid grid;
    grid.SetDataSource(&dc);
    QSignalSpy loads(&grid, &DataGrid::AfterDataRefresh);

    dc.SetRecordset(
        data.db.OpenRecordset("SELECT Cod, Nume FROM Persoane WHERE Cod <= 3", db::dbOpenSnapshot));
    EXPECT_EQ(loads.count(), 1);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(3, 1), "Nume03");

    data.db.Execute("UPDATE Persoane SET Cod = 0 WHERE Cod = 40");
    dc.Refresh();
    EXPECT_EQ(loads.count(), 2);
    EXPECT_EQ(grid.Rows(), 5);

    QSignalSpy released(&dc, &DataControl::Released);
    dc.Recordset().Close(); // what the windows do when they unload
    EXPECT_EQ(released.count(), 1);
    EXPECT_TRUE(dc.Recordset().IsNothing());
    EXPECT_EQ(grid.Rows(), 1);
}

TEST(DataControl, FailedSourceRaisesAndLeavesNoRows)
{
    GridDb data;
    DataControl dc;
    DataGrid grid;
    grid.SetDataSource(&dc);
    dc.SetDatabaseName(data.file());
    dc.SetRecordSource("SELECT * FROM Persoane");
    dc.Refresh();
    ASSERT_EQ(grid.Rows(), 41);

    dc.SetRecordSource("SELECT * FROM NuExista");
    EXPECT_NE(kalvor::test::VbErrorOf([&] { dc.Refresh(); }), 0);
    EXPECT_TRUE(dc.Recordset().IsNothing());
    EXPECT_EQ(grid.Rows(), 1);

    DataControl nowhere;
    nowhere.SetDatabaseName(data.dir.filePath("nu/DB.mdb"));
    nowhere.SetRecordSource("Persoane");
    EXPECT_NE(kalvor::test::VbErrorOf([&] { nowhere.Refresh(); }), 0);
}

TEST(DataControl, WithoutDatabaseNameOpensTheLocalDatabase)
{
    kalvor::test::ProgramFolderFixture folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("BazeDate"));
    {
        db::Database local = db::DBEngine::CreateDatabase(folder.file("BazeDate/DB.mdb"));
        local.connection().exec("CREATE TABLE Utilizatori (denumire TEXT(20))");
        local.connection().exec("INSERT INTO Utilizatori VALUES ('admin')");
    }
    DataControl dc;
    dc.SetRecordSource("SELECT * FROM Utilizatori");
    dc.Refresh();
    EXPECT_EQ(dc.Recordset().RecordCount(), 1);
}

TEST(DataGrid, ColumnsFollowTheFieldsAndTakeTheirLayout)
{
    Flats f;
    DataGrid& g = f.grid;
    EXPECT_EQ(g.Cols(), 6);
    EXPECT_EQ(g.Rows(), 7);
    EXPECT_EQ(g.FixedRows(), 1);
    const QStringList heads = {"", "Bloc", "Scara", "Ap", "Mp", "Valabil"};
    for (int c = 0; c < g.Cols(); ++c)
        EXPECT_EQ(g.TextMatrix(0, c), heads[c]) << c;
    EXPECT_EQ(f.column(0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(g.TextMatrix(3, 4), "45.25");

    // The layout a window gives after each load; the next load starts afresh.
    int layouts = 0;
    QObject::connect(&g, &DataGrid::AfterDataRefresh, [&] {
        ++layouts;
        g.SetRedraw(false);
        g.SetTextMatrix(0, 0, "NR");
        g.SetColWidth(0, 500);
        g.SetColHidden(5, true);
        g.SetColFormat(4, "0.00");
        g.SetColAlignment(3, flexAlignCenterCenter);
        g.SetRedraw(true);
    });
    f.dc.Refresh();
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(g.TextMatrix(0, 0), "NR");
    EXPECT_EQ(g.ColWidth(0), 495); // whole pixels of 15 twips
    EXPECT_TRUE(g.ColHidden(5));
    EXPECT_EQ(g.TextMatrix(1, 4), "52.50");
    EXPECT_EQ(g.ColAlignment(3), flexAlignCenterCenter);
    const auto align = [&](int row, int col) {
        return g.model()->index(row - 1, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align(1, 3), Qt::AlignHCenter);
    EXPECT_EQ(align(1, 4), Qt::AlignRight); // general: numbers right, texts left
    EXPECT_EQ(align(1, 1), Qt::AlignLeft);

    QObject::disconnect(&g, &DataGrid::AfterDataRefresh, nullptr, nullptr);
    f.dc.Refresh();
    EXPECT_FALSE(g.ColHidden(5));
    EXPECT_EQ(g.TextMatrix(1, 4), "52.5");
}

TEST(DataGrid, SubtotalRowsBelowTheirGroups)
{
    Flats f;
    DataGrid& g = f.grid;
    g.SetSubtotalPosition(flexSTBelow);
    g.Subtotal(flexSTSum, 1, 4, "# ##0.00", kRed, kWhite, false, "Total bloc %s");
    g.Subtotal(flexSTCount, 1, 3, "", kRed, kWhite, false, "Total bloc %s"); // same rows
    g.Subtotal(flexSTSum, -1, 4, "# ##0.00", kDarkRed, kWhite, true, "TOTAL");

    EXPECT_EQ(f.subtotalRows(), (QList<int>{4, 8, 9}));
    EXPECT_EQ(f.column(1), (QStringList{"A1", "A1", "A1", "Total bloc A1", "B2", "B2", "B2",
                                        "Total bloc B2", ""}));
    EXPECT_EQ(f.column(4),
              (QStringList{"52.5", "60", "45.25", "157.75", "70", "30", "41", "141.00", "298.75"}));
    EXPECT_EQ(g.TextMatrix(4, 3), "3");
    EXPECT_EQ(g.TextMatrix(9, 0), "TOTAL"); // the first visible column
    EXPECT_EQ(g.TextMatrix(5, 0), "4");     // data rows keep their numbers
    EXPECT_EQ(g.ValueMatrix(9, 4), Variant(298.75));

    EXPECT_EQ(g.Cell(flexcpBackColor, 4, 2).value<QColor>(), kRed);
    EXPECT_EQ(g.Cell(flexcpForeColor, 8, 4).value<QColor>(), kWhite);
    EXPECT_EQ(g.Cell(flexcpBackColor, 9, 1).value<QColor>(), kDarkRed);
    EXPECT_TRUE(g.Cell(flexcpFontBold, 9, 4).toBool());
    EXPECT_FALSE(g.Cell(flexcpFontBold, 4, 4).toBool());
    EXPECT_FALSE(g.Cell(flexcpBackColor, 3, 2).isValid());
    EXPECT_TRUE(g.model()->index(8, 4).data(Qt::FontRole).value<QFont>().bold());

    // A label the window writes into the total row stays until it is cleared.
    g.SetTextMatrix(g.Rows() - 1, 1, "Suprafata");
    g.Subtotal(flexSTSum, -1, 3, "", kDarkRed, kWhite, true, "TOTAL");
    EXPECT_EQ(g.TextMatrix(9, 1), "Suprafata");
    EXPECT_EQ(g.TextMatrix(9, 3), "12");
}

TEST(DataGrid, SubtotalLevelsAboveAndBelowNest)
{
    Flats f;
    DataGrid& g = f.grid;
    g.SetSubtotalPosition(flexSTAbove);
    g.Subtotal(flexSTSum, 1, 4, "", kRed, kWhite, false, "Blocul %s");
    g.Subtotal(flexSTSum, 2, 4, "", kPink, kWhite, true, "Scara %s");
    g.SetSubtotalPosition(flexSTBelow);
    g.Subtotal(flexSTSum, -1, 4, "", kDarkRed, kWhite, true, "TOTAL %s");

    // Staircase 2 runs across the two blocks, yet each block has its own.
    EXPECT_EQ(f.subtotalRows(), (QList<int>{1, 2, 5, 7, 8, 11, 13}));
    EXPECT_EQ(g.TextMatrix(1, 1), "Blocul A1");
    EXPECT_EQ(g.TextMatrix(2, 2), "Scara 1");
    EXPECT_EQ(g.TextMatrix(8, 2), "Scara 2");
    EXPECT_EQ(g.TextMatrix(13, 0), "TOTAL ");
    const QStringList sums = {"157.75", "112.5", "45.25", "141", "100", "41", "298.75"};
    for (int i = 0; i < sums.size(); ++i)
        EXPECT_EQ(g.TextMatrix(f.subtotalRows()[i], 4), sums[i]) << i;
    EXPECT_EQ(g.Cell(flexcpBackColor, 8, 4).value<QColor>(), kPink);

    // Groups on two columns: a break in either one.
    g.Subtotal(flexSTClear);
    g.Subtotal(flexSTSum, 2, 4, "", kPink, kWhite, false, "%s", 1);
    EXPECT_EQ(f.subtotalRows(), (QList<int>{3, 5, 8, 10}));
}

TEST(DataGrid, TotalRowsStayOutOfTheRecordset)
{
    Flats f;
    DataGrid& g = f.grid;
    const auto totals = [&] {
        g.Subtotal(flexSTClear);
        g.SetSubtotalPosition(flexSTBelow);
        g.Subtotal(flexSTSum, -1, 4, "", kRed, kWhite);
        g.SetTextMatrix(g.Rows() - 1, 0, "TOTAL");
    };
    totals();
    totals(); // twice in a row: still one TOTAL row
    EXPECT_EQ(g.Rows(), 8);
    EXPECT_EQ(f.subtotalRows(), QList<int>{7});

    db::Recordset rs = f.dc.Recordset();
    EXPECT_EQ(rs.RecordCount(), 6);
    QStringList mp;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        mp << CStr(rs("Mp").Value());
    EXPECT_EQ(mp, (QStringList{"52.5", "60", "45.25", "70", "30", "41"}));

    f.dc.Refresh(); // a load removes them
    EXPECT_EQ(g.Rows(), 7);
    EXPECT_TRUE(f.subtotalRows().isEmpty());

    // No records, no total row.
    f.dc.SetRecordSource("SELECT * FROM Apartamente WHERE Ap > 10");
    f.dc.Refresh();
    totals();
    EXPECT_EQ(g.Rows(), 1);
}

TEST(DataGrid, MergesEqualNeighbouringCells)
{
    Flats f;
    DataGrid& g = f.grid;
    g.SetMergeCells(flexMergeFree);
    g.SetMergeCol(1, true);
    g.SetMergeCol(2, true);
    // Model rows: A1 A1 A1 B2 B2 B2 in column 1; 1 1 2 2 2 3 in column 2.
    EXPECT_EQ(g.rowSpan(0, 1), 3);
    EXPECT_EQ(g.rowSpan(3, 1), 3);
    EXPECT_EQ(g.rowSpan(0, 2), 2);
    EXPECT_EQ(g.rowSpan(2, 2), 3); // merging looks at its own column only
    EXPECT_EQ(g.rowSpan(0, 3), 1); // a column that does not merge

    g.Subtotal(flexSTSum, 1, 4, "", kRed, kWhite);
    EXPECT_EQ(g.rowSpan(0, 1), 3);
    EXPECT_EQ(g.rowSpan(4, 1), 3); // the subtotal row splits the runs
    EXPECT_EQ(g.rowSpan(2, 2), 1);
    EXPECT_EQ(g.rowSpan(4, 2), 2);

    g.SetMergeCol(1, false);
    EXPECT_EQ(g.rowSpan(0, 1), 1);
    g.SetMergeCells(flexMergeNever);
    EXPECT_EQ(g.rowSpan(4, 2), 1);
}

TEST(DataGrid, FindRowByTheBeginningOfACell)
{
    Flats f;
    const struct {
        const char* item;
        int from, col;
        bool caseSensitive, fullMatch;
        int row;
    } cases[] = {
        {"b", -1, 1, false, false, 4},  {"a1", -1, 1, false, false, 1},
        {"A1", 2, 1, false, false, 2},  {"a1", -1, 1, true, false, -1},
        {"A", -1, 1, false, true, -1},  {"b2", -1, 1, false, true, 4},
        {"45", -1, 4, false, false, 3}, {"x", -1, 1, false, false, -1},
        {"A1", 4, 1, false, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.grid.FindRow(c.item, c.from, c.col, c.caseSensitive, c.fullMatch), c.row)
            << c.item << " from " << c.from;
}

TEST(DataGrid, FollowsAndMovesTheCurrentRecord)
{
    Flats f(vbRSTypeDynaset);
    DataGrid& g = f.grid;
    db::Recordset rs = f.dc.Recordset();
    EXPECT_EQ(g.Row(), 1);

    g.SetRow(3);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    rs.MoveLast();
    EXPECT_EQ(g.Row(), 6);

    g.Subtotal(flexSTSum, 1, 4, "", kRed, kWhite);
    EXPECT_EQ(g.Row(), 7); // the same record, below the first block's total
    rs.MoveFirst();
    EXPECT_EQ(g.Row(), 1);
    g.SetRow(4); // a subtotal row leaves the record where it is
    EXPECT_EQ(rs.AbsolutePosition(), 0);

    // A row added through the recordset shows at once, and the totals with it.
    rs.AddNew();
    rs("Bloc").SetValue(Variant("B2"));
    rs("Mp").SetValue(Variant(9.0));
    rs.Update();
    EXPECT_EQ(g.Rows(), 10);
    EXPECT_EQ(g.TextMatrix(9, 4), "150");

    rs.MoveFirst();
    rs.Delete();
    EXPECT_EQ(g.Rows(), 9);
    EXPECT_EQ(g.TextMatrix(1, 4), "60");
}

// Rows written through the bound recordset: the model takes away exactly
// the rows its views hold and gives back the rows there are now, with no
// warning from Qt, whether the current last row was deleted, a row added or
// every row deleted.
TEST(DataGrid, RowsWrittenAreRemovedAsTheViewsHeldThem)
{
    const struct {
        const char* name;
        void (*write)(db::Recordset& rs);
        int rows;
    } cases[] = {
        {"the last row deleted", [](db::Recordset& rs) { rs.MoveLast(); rs.Delete(); }, 39},
        {"a row added",
         [](db::Recordset& rs) {
             rs.AddNew();
             rs("Cod").SetValue(Variant(41));
             rs("Nume").SetValue(Variant("Nume41"));
             rs.Update();
         },
         41},
        {"every row deleted",
         [](db::Recordset& rs) {
             while (rs.RecordCount() > 0) {
                 rs.MoveFirst();
                 rs.Delete();
             }
         },
         0},
    };
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("QAbstractItem"))) warnings << text;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        GridDb data;
        DataControl dc;
        dc.SetDatabaseName(data.file());
        dc.SetRecordSource(QStringLiteral("SELECT Cod, Nume FROM Persoane ORDER BY Cod"));
        DataGrid g;
        g.SetDataSource(&dc);
        dc.Refresh();
        g.SetRow(40); // the view holds an index on the last row
        // The rows the views hold, as the model's signals tell them.
        QAbstractItemModel* m = g.model();
        int held = m->rowCount();
        ASSERT_EQ(held, 40);
        QStringList wrong;
        QObject::connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, &g, [&](const QModelIndex&, int first, int last) {
            if (first < 0 || last >= held || first > last) wrong << QStringLiteral("%1-%2 of %3").arg(first).arg(last).arg(held);
        });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &g,
                         [&](const QModelIndex&, int first, int last) { held -= last - first + 1; });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &g,
                         [&](const QModelIndex&, int first, int last) { held += last - first + 1; });
        db::Recordset rs = dc.Recordset();
        c.write(rs);
        EXPECT_EQ(wrong.join(QStringLiteral("; ")).toStdString(), "");
        EXPECT_EQ(held, c.rows);
        EXPECT_EQ(m->rowCount(), c.rows);
        EXPECT_EQ(g.Rows(), c.rows + 1);
        EXPECT_EQ(warnings.join(u'\n').toStdString(), "");
    }
    qInstallMessageHandler(previous);
}

TEST(DataGrid, ReadsRowsInBlocksAcrossDeletedRecords)
{
    GridDb data;
    data.db.connection().exec("CREATE TABLE Multe (N INTEGER)");
    data.db.connection().exec("INSERT INTO Multe WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL "
                              "SELECT n + 1 FROM s WHERE n < 1300) SELECT n FROM s");
    DataControl dc;
    dc.SetDatabaseName(data.file());
    dc.SetRecordSource("SELECT N FROM Multe ORDER BY N");
    DataGrid grid;
    grid.SetDataSource(&dc);
    dc.Refresh();
    ASSERT_EQ(grid.Rows(), 1301);
    EXPECT_EQ(grid.TextMatrix(1300, 0), "1300");
    EXPECT_EQ(grid.TextMatrix(513, 0), "513");

    db::Recordset rs = dc.Recordset();
    for (long at : {600L, 10L}) {
        rs.SetAbsolutePosition(at);
        rs.Delete();
    }
    ASSERT_EQ(grid.Rows(), 1299);
    for (int row : {1, 10, 11, 512, 513, 598, 599, 1024, 1025, 1298}) {
        rs.SetAbsolutePosition(row - 1);
        EXPECT_EQ(grid.TextMatrix(row, 0), CStr(rs("N").Value())) << row;
    }
}

TEST(DataGrid, CellColoursAndStrikeThrough)
{
    Flats f;
    DataGrid& g = f.grid;
    const QColor grey(192, 192, 192);
    // Rows of flats no longer valid: grey and struck through from column 1 to 3.
    for (int r = 1; r < g.Rows(); ++r) {
        const bool valid = g.ValueMatrix(r, 5) == Variant(true);
        g.SetCell(flexcpForeColor, r, 1, r, 3, valid ? QColor() : grey);
        g.SetCell(flexcpFontStrikethru, r, 1, r, 3, !valid);
    }
    const auto font = [&](int row, int col) {
        return g.model()->index(row - 1, col).data(Qt::FontRole).value<QFont>();
    };
    EXPECT_EQ(g.Cell(flexcpForeColor, 3, 2).value<QColor>(), grey);
    EXPECT_TRUE(font(3, 1).strikeOut());
    EXPECT_FALSE(font(3, 4).strikeOut());
    EXPECT_FALSE(g.Cell(flexcpForeColor, 2, 2).isValid());
    EXPECT_FALSE(font(2, 1).strikeOut());

    // Painting the rows again replaces the earlier settings.
    g.SetCell(flexcpForeColor, 3, 1, 3, 3, QColor());
    g.SetCell(flexcpFontStrikethru, 3, 1, 3, 3, false);
    EXPECT_FALSE(g.Cell(flexcpForeColor, 3, 2).isValid());
    EXPECT_FALSE(font(3, 1).strikeOut());

    g.SetCell(flexcpText, 2, 0, "*");
    EXPECT_EQ(g.TextMatrix(2, 0), "*");
}

// Many rows' cells set in one call read as set one by one: each row its own
// value, the header row's cell as the header's, rows past the end ignored,
// and later settings of a cell replace earlier ones either way.
TEST(DataGrid, CellsOfManyRowsInOneCall)
{
    Flats f;
    DataGrid& g = f.grid;
    ASSERT_GE(g.Rows(), 4);
    const QColor grey(192, 192, 192);
    g.SetCell(flexcpForeColor, 2, 2, grey);
    g.SetCells(flexcpForeColor, 2, {{0, kRed}, {1, kPink}, {2, kDarkRed}, {g.Rows() + 5, kWhite}});
    EXPECT_EQ(g.Cell(flexcpForeColor, 0, 2).value<QColor>(), kRed);
    EXPECT_EQ(g.Cell(flexcpForeColor, 1, 2).value<QColor>(), kPink);
    EXPECT_EQ(g.Cell(flexcpForeColor, 2, 2).value<QColor>(), kDarkRed);
    EXPECT_FALSE(g.Cell(flexcpForeColor, 3, 2).isValid());
    EXPECT_FALSE(g.Cell(flexcpForeColor, 1, 1).isValid());
    g.SetCell(flexcpForeColor, 1, 2, 3, 2, grey);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(g.Cell(flexcpForeColor, r, 2).value<QColor>(), grey) << r;
    g.SetCell(flexcpForeColor, 2, 2, kPink);
    EXPECT_EQ(g.Cell(flexcpForeColor, 2, 2).value<QColor>(), kPink);

    // A bold cell set so is drawn bold and widens its column to the bold text.
    g.SetCells(flexcpFontBold, 1, {{1, false}, {3, true}});
    EXPECT_TRUE(g.model()->index(2, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(g.model()->index(0, 1).data(Qt::FontRole).isValid());
    EXPECT_FALSE(g.model()->index(2, 2).data(Qt::FontRole).isValid());
    QFont bold = g.font();
    bold.setBold(true);
    g.AutoSize(1);
    EXPECT_GE(g.columnWidth(1), QFontMetrics(bold).horizontalAdvance(g.TextMatrix(3, 1)) + 2 * DataGrid::CellMargin);
}

TEST(DataGrid, UnboundCells)
{
    DataGrid g;
    g.SetFixedCols(1);
    g.SetCols(4);
    g.SetRows(3);
    EXPECT_EQ(g.Cols(), 4);
    EXPECT_EQ(g.Rows(), 3);
    g.SetTextMatrix(0, 1, "Cod");
    g.SetTextMatrix(2, 3, "10.0.0.7");
    EXPECT_EQ(g.TextMatrix(0, 1), "Cod");
    EXPECT_EQ(g.TextMatrix(2, 3), "10.0.0.7");
    EXPECT_EQ(g.TextMatrix(1, 3), "");
}

// A column as wide as its text and the cell's margins shows the text whole,
// heading and data cell alike: the same pixels as a column with room to spare.
TEST(DataGrid, AColumnAsWideAsItsTextShowsItWhole)
{
    const QString heading = QStringLiteral("Ora_Start"), value = QStringLiteral("12:30 PROPRIETARI");
    const auto shot = [&](int extra) {
        DataGrid g;
        g.SetCols(2);
        g.SetRows(3);
        g.SetTextMatrix(0, 0, heading);
        g.SetTextMatrix(2, 0, value); // the second row: not the current one
        const QFontMetrics fm(g.font());
        const int width = std::max(fm.horizontalAdvance(heading), fm.horizontalAdvance(value) + 1) +
                          2 * DataGrid::CellMargin;
        g.setColumnWidth(0, width + extra);
        g.resize(400, 120);
        g.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&g));
        // The section's edge is drawn in its last two pixels.
        const QRect head(g.horizontalHeader()->mapTo(&g, QPoint(0, 0)),
                         QSize(width - 2, g.horizontalHeader()->height()));
        const QRect cell = g.visualRect(g.model()->index(1, 0)).translated(g.viewport()->mapTo(&g, QPoint(0, 0)));
        const QImage image = g.grab().toImage();
        return std::make_pair(image.copy(head.adjusted(0, 2, 0, -2)),
                              image.copy(cell.adjusted(0, 0, -(extra ? extra + 1 : 1), 0)));
    };
    const auto [tightHead, tightCell] = shot(0);
    const auto [roomyHead, roomyCell] = shot(40);
    EXPECT_EQ(tightCell, roomyCell);
    EXPECT_EQ(tightHead, roomyHead);
}

// A window widens a column its heading or texts outgrow, and keeps one they
// fit; a column it gives no width takes the room of its texts in the format
// it gets after the load.
TEST(DataGrid, ColumnsWidenToTheirTextsWithoutNarrowing)
{
    Flats f;
    DataGrid& g = f.grid;
    const QFontMetrics fm(g.font());
    const int needed = fm.horizontalAdvance(QStringLiteral("Valabil")) + 2 * DataGrid::CellMargin;
    g.SetColWidth(5, 150); // 10 px
    g.WidenColToFit(5);
    EXPECT_EQ(g.columnWidth(5), needed);
    g.SetColWidth(1, 3000);
    g.WidenColToFit(1);
    EXPECT_EQ(g.ColWidth(1), 3000);

    const int before = g.columnWidth(4);
    g.SetColFormat(4, QStringLiteral("0.000000"));
    EXPECT_GE(g.columnWidth(4), fm.horizontalAdvance(g.TextMatrix(1, 4)) + 2 * DataGrid::CellMargin + 1);
    EXPECT_GT(g.columnWidth(4), before);
    // A width the window gave stays whatever the format.
    g.SetColWidth(3, 300);
    g.SetColFormat(3, QStringLiteral("0.000000"));
    EXPECT_EQ(g.ColWidth(3), 300);
}

// The texts of a column as drawn, each in its cell's font: the room it needs.
int WidestDrawn(const DataGrid& g, int col)
{
    int widest = 0;
    for (int r = 1; r < g.Rows(); ++r) {
        const QVariant font = g.model()->index(r - 1, col).data(Qt::FontRole);
        widest = std::max(widest, QFontMetrics(font.isValid() ? font.value<QFont>() : g.font())
                                      .horizontalAdvance(DrawnText(g.TextMatrix(r, col))));
    }
    return widest;
}

// A column the window gives no width holds its widest text, heading and
// every row alike, wherever that row stands and however wide it is, and no
// more than a pixel wider; one the window gives a width keeps it. Formats
// and bold cells set while the window lays the columns out count. A text of
// few wide letters outgrows one of many narrow ones. A text with tabs or a
// line's end (drawn as spaces) shows whole, whether it is its column's
// widest or one among many longer ones.
TEST(DataGrid, AColumnWithoutAWidthHoldsItsWidestTextInAnyRow)
{
    const QString longName = QStringLiteral("ASOCIATIA DE PROPRIETARI BLOC M14 SCARA B STRADA VICTORIEI NR 21");
    const struct {
        const char* name;
        int rows;
        int at; // the row (from 0) that holds the long name, the largest amount and the wide letters
        int bold; // the row whose Bloc cell is bold
    } cases[] = {
        {"among the first rows", 300, 120, 7},
        {"past the first two hundred", 3000, 2999, 2500},
        {"the only row", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridDb data;
        data.db.connection().exec("CREATE TABLE Lista (Nume TEXT(80), Suma DOUBLE, Scurt TEXT(80), "
                                  "DenumireFoarteLungaAColoanei TEXT(2), Litere TEXT(40), Bloc TEXT(20), "
                                  "Cod INTEGER, Zi DATE, Nota TEXT(80), Obs TEXT(80), Semn TEXT(80))");
        data.db.connection().exec(
            QStringLiteral("INSERT INTO Lista WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s "
                           "WHERE n < %1) SELECT CASE WHEN n = %2 THEN '%3' ELSE 'Nume ' || n END, "
                           "CASE WHEN n = %2 THEN 98765432.5 ELSE n % 90 END, 'Text ' || n, 'x', "
                           "CASE WHEN n = %2 THEN 'WWWWWWWWWW' ELSE 'iiiiiiiiiiiiiiiiiiiiiiii' END, "
                           "'Bloc M14 Scara B', CASE WHEN n = %2 THEN -1048576 ELSE n END, "
                           "date('2026-01-01', '+' || (n % 365) || ' days'), "
                           "CASE WHEN n = %2 THEN '%4' ELSE 'Nota ' || n END, "
                           "CASE WHEN n = %2 THEN '%4' ELSE 'Observatie lunga pentru abonatul nr ' || n END, "
                           "CASE WHEN n = %2 THEN 'Vana PT 12 inchisa' || char(13) || char(10) || 'reparata' "
                           "ELSE 'Vana ' || (n % 50) END FROM s")
                .arg(c.rows - 1)
                .arg(c.at)
                .arg(longName)
                .arg(QStringLiteral("Camin CT 4' || char(9) || 'vana' || char(9) || 'tur' || char(9) || 'retur' || "
                                    "char(9) || 'inchise' || char(9) || 'azi")));
        DataControl dc;
        dc.SetDatabaseName(data.file());
        dc.SetRecordsetType(vbRSTypeSnapShot);
        dc.SetRecordSource(QStringLiteral("SELECT * FROM Lista"));
        DataGrid g;
        QObject::connect(&g, &DataGrid::AfterDataRefresh, &g, [&g, &c] {
            g.SetColFormat(1, QStringLiteral("# ##0.00"));
            g.SetColWidth(2, 600);
            g.SetColFormat(7, QStringLiteral("dddd, d mmmm yyyy"));
            g.SetCell(flexcpFontBold, c.bold + 1, 5, true);
        });
        g.SetDataSource(&dc);
        dc.Refresh();
        ASSERT_EQ(g.Rows(), c.rows + 1);
        const QFontMetrics fm(g.font());
        const int margins = 2 * DataGrid::CellMargin + 1;
        EXPECT_GE(g.columnWidth(0), fm.horizontalAdvance(longName) + margins);
        EXPECT_GT(fm.horizontalAdvance(longName) + margins, 320);
        EXPECT_EQ(g.TextMatrix(c.at + 1, 1), QStringLiteral("98 765 432.50"));
        EXPECT_EQ(g.ColWidth(2), 600);
        EXPECT_GE(g.columnWidth(3), fm.horizontalAdvance(QStringLiteral("DenumireFoarteLungaAColoanei")) +
                                        2 * DataGrid::CellMargin);
        // Ten W are wider than the 24 i of every other row.
        EXPECT_GT(fm.horizontalAdvance(QStringLiteral("WWWWWWWWWW")),
                  fm.horizontalAdvance(QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiii")));
        for (const int col : {0, 1, 4, 5, 6, 7, 8, 9, 10}) {
            SCOPED_TRACE(col);
            const int needed = std::max(WidestDrawn(g, col) + margins,
                                        fm.horizontalAdvance(g.TextMatrix(0, col)) + 2 * DataGrid::CellMargin);
            EXPECT_GE(g.columnWidth(col), needed);
            EXPECT_LE(g.columnWidth(col), needed + 1);
        }
        QFont bold = g.font();
        bold.setBold(true);
        EXPECT_GT(QFontMetrics(bold).horizontalAdvance(QStringLiteral("Bloc M14 Scara B")),
                  fm.horizontalAdvance(QStringLiteral("Bloc M14 Scara B")));
        // Tabs laid out to their stops would take several times the room.
        const QString tabbed = g.TextMatrix(c.at + 1, 8);
        ASSERT_TRUE(tabbed.contains(u'\t'));
        EXPECT_GT(fm.horizontalAdvance(tabbed), fm.horizontalAdvance(DrawnText(tabbed)) + 40);
        if (c.rows > 1) {
            EXPECT_GT(WidestDrawn(g, 9), fm.horizontalAdvance(DrawnText(tabbed)));
        }
        g.resize(1800, 300);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        for (const int col : {8, 9, 10}) {
            SCOPED_TRACE(col);
            EXPECT_TRUE(ShowsWhole(g, g.model()->index(c.at, col)));
        }
    }
}

// AutoSize fits a column to its heading and to every row's text, a shown
// grid's rows far below the view and a bold cell in bold included; a Yes/No
// column takes the room of its marks, not of "True"; a column whose heading
// is its widest text holds the heading.
TEST(DataGrid, AutoSizeFitsEveryRowAndTheHeading)
{
    const QString longName = QStringLiteral("ASOCIATIA DE PROPRIETARI BLOC M14 SCARA B STRADA VICTORIEI NR 21");
    const struct {
        const char* name;
        int rows;
        int at; // the row (from 0) holding the longest texts
        bool shown; // AutoSize on the grid on screen, or before it shows
    } cases[] = {
        {"shown, the long row last of many", 3000, 2999, true},
        {"shown, the long row first", 3000, 0, true},
        {"not yet shown", 1500, 1400, false},
        {"one row", 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridDb data;
        data.db.connection().exec("CREATE TABLE Lista (Nume TEXT(80), Suma DOUBLE, Valabil BIT, "
                                  "DenumireFoarteLungaAColoanei TEXT(2), Bloc TEXT(20))");
        data.db.connection().exec(
            QStringLiteral("INSERT INTO Lista WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s "
                           "WHERE n < %1) SELECT CASE WHEN n = %2 THEN '%3' ELSE 'Nume ' || n END, "
                           "CASE WHEN n = %2 THEN 98765432.5 ELSE n % 90 END, n % 2, 'x', "
                           "'Bloc ' || (n % 7) FROM s")
                .arg(c.rows - 1)
                .arg(c.at)
                .arg(longName));
        DataControl dc;
        dc.SetDatabaseName(data.file());
        dc.SetRecordsetType(vbRSTypeSnapShot);
        dc.SetRecordSource(QStringLiteral("SELECT * FROM Lista"));
        DataGrid g;
        g.resize(900, 300);
        g.SetDataSource(&dc);
        dc.Refresh();
        ASSERT_EQ(g.Rows(), c.rows + 1);
        if (c.shown) {
            g.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        }
        // Narrow first, so that AutoSize has to widen every column.
        for (int col = 0; col < g.Cols(); ++col)
            g.SetColWidth(col, 150);
        g.SetCell(flexcpFontBold, c.at + 1, 4, true);
        g.AutoSize(0, g.Cols() - 1);
        const QFontMetrics fm(g.font());
        const int margins = 2 * DataGrid::CellMargin + 1;
        const int heading = g.horizontalHeader()->sectionSizeHint(3);
        EXPECT_GE(g.columnWidth(0), fm.horizontalAdvance(longName) + margins);
        for (const int col : {0, 1, 4}) {
            SCOPED_TRACE(col);
            const int needed = std::max(WidestDrawn(g, col) + margins, g.horizontalHeader()->sectionSizeHint(col));
            EXPECT_GE(g.columnWidth(col), needed);
            EXPECT_LE(g.columnWidth(col), needed + 1);
        }
        EXPECT_EQ(g.columnWidth(3), heading);
        EXPECT_EQ(g.columnWidth(2), g.horizontalHeader()->sectionSizeHint(2));
        // The texts drawn whole (left-aligned columns, away from the current
        // row's frame).
        if (c.shown && c.at > 0) {
            for (const int col : {0, 4}) {
                SCOPED_TRACE(col);
                EXPECT_TRUE(ShowsWhole(g, g.model()->index(c.at, col)));
            }
        }
    }
}

// A save through the bound recordset (a change, a new row) or an edit in a
// cell puts a longer text in a column the window gave no width: once the
// program is back to its events the column holds it, as after a load. A
// width the window or the user gave stays; a column widened to its texts
// widens again.
TEST(DataGrid, TheWidthsFollowTheRowsASaveWrote)
{
    GridDb data;
    DataControl dc;
    dc.SetDatabaseName(data.file());
    dc.SetRecordSource(QStringLiteral("SELECT Cod, Nume, Nume AS Copie, Nume AS Alta FROM Persoane ORDER BY Cod"));
    DataGrid g;
    g.SetFixedCols(1);
    g.SetEditable(flexEDKbd);
    QObject::connect(&g, &DataGrid::AfterDataRefresh, &g, [&g] {
        g.SetColWidth(3, 300);
        g.SetColWidth(4, 300);
        g.WidenColToFit(4);
    });
    g.SetDataSource(&dc);
    dc.Refresh();
    g.horizontalHeader()->resizeSection(1, 33); // the user drags the codes' column narrower
    const QFontMetrics fm(g.font());
    const int margins = 2 * DataGrid::CellMargin + 1;
    const auto holds = [&](int col, const QString& text) {
        return g.columnWidth(col) >= fm.horizontalAdvance(text) + margins;
    };
    db::Recordset rs = dc.Recordset();
    const QString changed = QStringLiteral("Popescu Maria Magdalena");
    const QString added = QStringLiteral("Asociatia Proprietari Nr 21");
    const QString edited = QStringLiteral("Ionescu Alexandru Constantin M");
    ASSERT_FALSE(holds(2, changed));

    rs.MoveFirst();
    rs.Edit();
    rs("Nume").SetValue(Variant(changed));
    rs.Update();
    QApplication::processEvents();
    EXPECT_TRUE(holds(2, changed));

    rs.AddNew();
    rs("Cod").SetValue(Variant(41));
    rs("Nume").SetValue(Variant(added));
    rs.Update();
    QApplication::processEvents();
    ASSERT_EQ(g.Rows(), 42);
    EXPECT_TRUE(holds(2, added));

    g.SetTextMatrix(2, 2, edited); // written into the record
    QApplication::processEvents();
    EXPECT_TRUE(holds(2, edited));

    EXPECT_EQ(g.columnWidth(1), 33);
    EXPECT_EQ(g.ColWidth(3), 300);
    EXPECT_GE(g.columnWidth(4), WidestDrawn(g, 4) + margins);
    EXPECT_TRUE(holds(4, added));
}

// A cell's picture stands centred in it over the cell's background, made
// smaller only to fit; an invalid value takes it away.
TEST(DataGrid, CellPicturesStandCentred)
{
    DataGrid g;
    g.SetCols(3);
    g.SetRows(3);
    g.SetColWidth(1, 900);  // 60 px
    g.SetColWidth(2, 150);  // 10 px
    g.SetRowHeightMin(480); // 32 px
    QPixmap dot(12, 12);
    dot.fill(kDarkRed);
    QPixmap big(40, 40);
    big.fill(kDarkRed);
    g.SetCell(flexcpPicture, 1, 1, dot);
    g.SetCell(flexcpPicture, 2, 2, big);
    EXPECT_EQ(g.Cell(flexcpPicture, 1, 1).value<QPixmap>().cacheKey(), dot.cacheKey());
    EXPECT_FALSE(g.Cell(flexcpPicture, 2, 1).isValid());
    g.resize(200, 160);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));

    const auto at = [&](const QImage& shot, int row, int col, QPoint offset) {
        const QRect cell = g.visualRect(g.model()->index(row - 1, col));
        return shot.pixelColor(g.viewport()->mapTo(&g, cell.center() + offset));
    };
    QImage shot = g.grab().toImage();
    EXPECT_EQ(at(shot, 1, 1, {}), kDarkRed);
    EXPECT_EQ(at(shot, 1, 1, {5, 5}), kDarkRed);
    EXPECT_NE(at(shot, 1, 1, {8, 0}), kDarkRed); // 12 px wide, centred
    EXPECT_NE(at(shot, 1, 1, {-8, 0}), kDarkRed);
    EXPECT_EQ(at(shot, 2, 2, {}), kDarkRed);
    EXPECT_NE(at(shot, 2, 2, {0, 10}), kDarkRed); // fitted to the narrow column
    EXPECT_NE(at(shot, 2, 1, {}), kDarkRed);

    g.SetCell(flexcpPicture, 1, 1, QVariant());
    shot = g.grab().toImage();
    EXPECT_NE(at(shot, 1, 1, {}), kDarkRed);
    EXPECT_EQ(at(shot, 2, 2, {}), kDarkRed);
}

// A list window: the find box over a grid with a fixed column (so Nume is
// column 2) on the 40 names.
struct ListWindow {
    ListWindow()
    {
        dc.SetDatabaseName(data.file());
        dc.SetRecordSource("SELECT Cod, Nume FROM Persoane ORDER BY Cod");
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(grid);
        grid->SetFixedCols(1);
        grid->SetDataSource(&dc);
        dc.Refresh();
        window.resize(300, 240);
        window.show();
    }

    GridDb data;
    DataControl dc;
    QWidget window;
    QLineEdit* box = new QLineEdit(&window);
    DataGrid* grid = new DataGrid(&window);
    FindBox find{box, grid, 2};
};

TEST(FindBox, TypingFindsAndTheMovingKeysMoveTheRecord)
{
    ListWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QLineEdit* box = w.box;
    DataGrid* grid = w.grid;
    db::Recordset rs = w.dc.Recordset();

    QTest::keyClicks(box, "nume2");
    EXPECT_EQ(grid->Row(), 20);
    EXPECT_EQ(grid->TopRow(), 20);
    EXPECT_EQ(rs.AbsolutePosition(), 19);
    QTest::keyClicks(box, "x"); // no match: nothing moves
    EXPECT_EQ(grid->Row(), 20);

    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->text(), "nume2x"); // the key never reaches the text
    EXPECT_EQ(grid->Row(), 21);
    EXPECT_EQ(rs.AbsolutePosition(), 20);

    const struct {
        Qt::Key key;
        int row;
    } moves[] = {
        {Qt::Key_PageDown, 16}, // the box is emptied (row 1), then 15 on
        {Qt::Key_PageDown, 31}, {Qt::Key_PageDown, 40}, {Qt::Key_Down, 40}, {Qt::Key_PageUp, 25},
        {Qt::Key_Home, 1},      {Qt::Key_Up, 1},        {Qt::Key_End, 40},  {Qt::Key_Up, 39},
    };
    for (const auto& m : moves) {
        QTest::keyClick(box, m.key);
        EXPECT_EQ(grid->Row(), m.row) << m.key;
        EXPECT_EQ(rs.AbsolutePosition(), m.row - 1) << m.key;
    }
    EXPECT_TRUE(box->text().isEmpty());

    QTest::keyClicks(box, "Nume33");
    box->clear(); // an emptied box goes back to the first row
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->TopRow(), 1);
}

// Romanian letters found whatever their case; cedilla and comma below are
// different letters.
TEST(FindBox, FindsRomanianLettersInEitherCase)
{
    ListWindow w;
    w.data.db.connection().exec("INSERT INTO Persoane VALUES (41, 'Ştefan Ion'), "
                                "(42, 'știrbu Dan'), (43, 'Ţăran Ilie'), (44, 'îonescu Ana')");
    w.dc.Refresh();
    const struct {
        const char* typed;
        int row;
    } cases[] = {
        {"ş", 41}, {"ŞTEFAN", 41}, {"ştefan i", 41}, {"Ș", 42},  {"ȘTIRBU", 42},
        {"ţĂ", 43}, {"ȚĂ", -1},    {"Î", 44},        {"ÎONESCU ANA", 44},
    };
    for (const auto& c : cases) {
        w.grid->SetRow(1);
        w.box->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(w.grid->Row(), c.row < 0 ? 1 : c.row) << c.typed;
    }
}

TEST(FindBox, AHiddenCurrentColumnStillScrollsTheFoundRowToTheTop)
{
    ListWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    w.grid->SetColHidden(1, true); // the current cell's column
    QTest::keyClicks(w.box, "nume3");
    EXPECT_EQ(w.grid->Row(), 30);
    EXPECT_EQ(w.grid->TopRow(), 30);
}

// A panel filled on a row change reads the row the user chose: the record
// is current before the grid tells its move, whether a click, a key, the
// find box or the form moved it.
TEST(DataGrid, ARowChangeIsToldOnceItsRecordIsCurrent)
{
    ListWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    DataGrid* grid = w.grid;
    db::Recordset rs = w.dc.Recordset();
    QStringList told;
    QObject::connect(grid, &DataGrid::RowColChange, grid, [&] {
        told << QStringLiteral("%1:%2").arg(grid->TextMatrix(grid->Row(), 2), rs("Nume").Value().stringValue());
    });
    const QPoint row5 = grid->visualRect(grid->model()->index(4, 2)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row5);
    QTest::keyClick(grid, Qt::Key_Down);
    grid->SetRow(8);
    QTest::keyClicks(w.box, "nume12");
    EXPECT_EQ(told, (QStringList{"Nume05:Nume05", "Nume06:Nume06", "Nume08:Nume08", "Nume01:Nume01",
                                 "Nume10:Nume10", "Nume12:Nume12"}));
}

// A code typed faster than the panel beside the list fills: each key waits
// for the load its predecessor started, and the row found last is the
// current one and the top one.
TEST(FindBox, ACodeTypedFasterThanThePanelFillsFindsItsRowAtTheTop)
{
    ListWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    DataGrid* grid = w.grid;
    db::Recordset rs = w.dc.Recordset();
    QString panel;
    QObject::connect(grid, &DataGrid::RowColChange, grid, [&] {
        const QString name = rs("Nume").Value().stringValue();
        ui::LetEventsRun(); // a server asked, the panel painted
        panel = name;
    });
    w.box->setFocus();
    for (const QChar c : QStringLiteral("nume22"))
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w.box, new QKeyEvent(t, c.unicode(), Qt::NoModifier, QString(c)));
    kalvor::test::HandOnHeldInput();
    EXPECT_EQ(w.box->text(), "nume22");
    EXPECT_EQ(grid->Row(), 22);
    EXPECT_EQ(grid->TopRow(), 22);
    EXPECT_EQ(rs.AbsolutePosition(), 21);
    EXPECT_EQ(panel, "Nume22");
}

TEST(DataGrid, FindRowSeesWhatChangedSinceTheLastSearch)
{
    ListWindow w;
    DataGrid* grid = w.grid;
    EXPECT_EQ(grid->FindRow("nume2", -1, 2), 20);
    grid->SetTextMatrix(5, 2, "Zeta"); // written to the record
    EXPECT_EQ(grid->FindRow("zeta", -1, 2), 5);
    w.data.db.Execute("UPDATE Persoane SET Nume = 'Alfa' WHERE Cod = 30");
    w.dc.Refresh();
    EXPECT_EQ(grid->FindRow("alfa", -1, 2), 30);
    grid->SetColFormat(1, "000");
    EXPECT_EQ(grid->FindRow("007", -1, 1), 7);
}

TEST(FindBox, TheGridSendsTheFocusBack)
{
    ListWindow w;
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QLineEdit* box = w.box;
    DataGrid* grid = w.grid;
    box->setFocus();
    int got = 0, lost = 0;
    QObject::connect(grid, &DataGrid::GotFocus, [&] { ++got; });
    QObject::connect(grid, &DataGrid::LostFocus, [&] { ++lost; });

    grid->setFocus();
    QTest::keyClicks(grid, "n");
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text(), "n");
    EXPECT_EQ(got, 1);
    EXPECT_EQ(lost, 1);

    grid->setFocus();
    const QRect third = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(w.dc.Recordset().AbsolutePosition(), 2);

    box->setEnabled(false); // an empty list disables the box
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_TRUE(grid->hasFocus());
}

// Closing a window destroys its grids while one may hold the focus: the
// grid, already half gone, must not hear the focus leave it.
TEST(FindBox, AGridBeingDestroyedHearsNoFocusChange)
{
    struct ProbeGrid : DataGrid {
        bool* gone;
        ProbeGrid(QWidget* parent, bool* flag) : DataGrid(parent), gone(flag) {}
        ~ProbeGrid() override { *gone = true; }
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    bool gone = false;
    auto* grid = new ProbeGrid(&window, &gone);
    layout->addWidget(box);
    layout->addWidget(grid);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    int heardWhileGone = 0;
    QObject::connect(grid, &DataGrid::LostFocus, [&] { heardWhileGone += gone; });

    delete grid;
    EXPECT_EQ(heardWhileGone, 0);
    box->setFocus();
    EXPECT_TRUE(box->hasFocus());
}

TEST(DataGrid, EditingRefusesFiltersAndValidates)
{
    Flats f(vbRSTypeDynaset);
    DataGrid& g = f.grid;
    g.SetEditable(flexEDKbdMouse);
    QObject::connect(&g, &DataGrid::BeforeEdit,
                     [](int, int col, bool* cancel) { *cancel = col != 4; });
    QObject::connect(&g, &DataGrid::KeyPressEdit, [](int, int, int* key) {
        const QChar c(*key);
        if (!c.isDigit() && c != u'.' && c != u',' && *key != 8 && *key != 13) *key = 0;
    });
    QObject::connect(&g, &DataGrid::ValidateEdit, [&](int, int, bool* cancel) {
        QString text = g.EditText();
        g.SetEditText(text.replace(u',', u'.'));
        *cancel = text.toDouble() > 100;
    });
    const QColor editing(255, 188, 106);
    QObject::connect(&g, &DataGrid::StartEdit,
                     [&](int row, int col) { g.SetCell(flexcpBackColor, row, col, editing); });
    QList<QPair<int, int>> edited;
    QObject::connect(&g, &DataGrid::AfterEdit, [&](int row, int col) {
        edited << qMakePair(row, col);
        g.SetCell(flexcpBackColor, row, col, QColor());
    });
    g.resize(500, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.setFocus();

    g.SetRow(1);
    g.SetCol(1);
    QTest::keyClick(&g, Qt::Key_F2);
    EXPECT_FALSE(g.IsEditing()); // the block column refuses

    g.SetCol(4);
    QTest::keyClick(&g, Qt::Key_F2);
    ASSERT_TRUE(g.IsEditing());
    auto* editor = g.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->palette().color(QPalette::Base), editing); // the cell's colour
    editor->selectAll();
    QTest::keyClicks(editor, "1x50");
    EXPECT_EQ(editor->text(), "150"); // the letter is dropped
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_TRUE(g.IsEditing()); // out of range: the editor stays
    EXPECT_TRUE(edited.isEmpty());

    QTest::keyClick(editor, Qt::Key_Down); // the row is kept while editing
    EXPECT_EQ(g.Row(), 1);

    editor->selectAll();
    QTest::keyClicks(editor, "45,5");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !g.IsEditing(); }));
    EXPECT_EQ(edited, (QList<QPair<int, int>>{{1, 4}}));
    EXPECT_FALSE(g.Cell(flexcpBackColor, 1, 4).isValid());
    EXPECT_EQ(g.TextMatrix(1, 4), "45.5");
    db::Recordset stored =
        f.data.db.OpenRecordset("SELECT Mp FROM Apartamente WHERE Bloc = 'A1' AND Ap = 1");
    EXPECT_EQ(stored("Mp").Value(), Variant(45.5));

    // Escape abandons an edit: nothing written, no AfterEdit.
    QTest::keyClick(&g, Qt::Key_F2);
    ASSERT_TRUE(g.IsEditing());
    editor = g.viewport()->findChild<QLineEdit*>();
    QTest::keyClicks(editor, "9");
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !g.IsEditing(); }));
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(g.TextMatrix(1, 4), "45.5");

    // A form writes cells of the row too, and they reach the record.
    g.SetTextMatrix(2, 2, "4");
    db::Recordset flat =
        f.data.db.OpenRecordset("SELECT Scara FROM Apartamente WHERE Bloc = 'A1' AND Ap = 2");
    EXPECT_EQ(flat("Scara").Value(), Variant("4"));
}

// Every second row in the form's colour, or none; header cells coloured like
// data cells (the first column painted from the header row down).
TEST(DataGrid, AlternateRowsAndHeaderCellColours)
{
    Flats f;
    DataGrid& g = f.grid;
    const QColor tint(208, 221, 238);
    const QColor panel(212, 208, 200);
    g.SetBackColorAlternate(tint);
    g.SetCell(flexcpBackColor, 0, 1, g.Rows() - 1, 1, panel);
    g.SetCell(flexcpForeColor, 0, 2, 0, 2, kWhite);
    g.SetCell(flexcpBackColor, 0, 2, 0, 2, kDarkRed);
    g.SetCell(flexcpFontBold, 0, 2, 0, 2, true);
    EXPECT_EQ(g.BackColorAlternate(), tint);
    EXPECT_EQ(g.Cell(flexcpBackColor, 0, 1).value<QColor>(), panel);
    EXPECT_EQ(g.Cell(flexcpBackColor, 4, 1).value<QColor>(), panel);
    EXPECT_FALSE(g.Cell(flexcpBackColor, 0, 3).isValid());
    EXPECT_TRUE(g.model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    g.resize(480, 260);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const QImage shot = g.grab().toImage();
    const auto pixel = [&](int row, int col) {
        const QRect cell = row == 0 ? QRect(g.horizontalHeader()->sectionViewportPosition(col),
                                            0, g.columnWidth(col), g.horizontalHeader()->height())
                                    : g.visualRect(g.model()->index(row - 1, col));
        const QPoint at = g.viewport()->mapTo(&g, QPoint(0, 0));
        const QPoint p = row == 0 ? g.horizontalHeader()->mapTo(&g, cell.topLeft() + QPoint(3, 3))
                                  : cell.topLeft() + at + QPoint(cell.width() - 3, 3);
        return shot.pixelColor(p);
    };
    EXPECT_EQ(pixel(3, 3), g.palette().color(QPalette::Base));
    EXPECT_EQ(pixel(4, 3), tint);
    EXPECT_EQ(pixel(2, 1), panel);
    EXPECT_EQ(pixel(0, 2), kDarkRed);
    EXPECT_EQ(pixel(0, 1), panel);

    // No alternate colour: every row in the background.
    g.SetBackColorAlternate(QColor());
    EXPECT_FALSE(g.BackColorAlternate().isValid());
    const QImage plain = g.grab().toImage();
    const QRect second = g.visualRect(g.model()->index(1, 3));
    EXPECT_EQ(plain.pixelColor(g.viewport()->mapTo(&g, second.topLeft() + QPoint(second.width() - 3, 3))),
              g.palette().color(QPalette::Base));

    // A reload starts the header without the colours of the last result.
    f.dc.Refresh();
    EXPECT_FALSE(g.Cell(flexcpBackColor, 0, 2).isValid());
}
