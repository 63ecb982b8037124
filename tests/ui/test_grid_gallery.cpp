// Renders a grid with per-day subtotals and a closing total, as the
// collections window shows it, to a PNG under the build tree's gallery
// folder for a reviewer to look at.
#include "gridfixture.h"

#include "platform/db/connection.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTest>

using namespace kalvor;
using namespace kalvor::ui;

// Each test fills a table in a fixture database, binds it to a grid through a data control, has
// the grid add its subtotal rows, and saves a picture of the shown grid. The rows arrive with
// DataControl::Refresh, and the subtotals are computed over what it brought, so they come after
// it. Cells addressed from the end, through Rows(), are set after the subtotals, which add rows of
// their own. One grand total is checked as text; the rest of the look is left to the picture.
TEST(GridGallery, CashierTotals)
{
    kalvor::ui::test::GridDb data;
    data.db.connection().exec("CREATE TABLE Casieri (Data DATE, Casier TEXT(40), Chitante INTEGER, "
                              "Incasari DOUBLE, Anulat BIT)");
    data.db.connection().exec("INSERT INTO Casieri VALUES "
                              "('2025-03-03','Popescu Ana',41,12450.5,0),"
                              "('2025-03-03','Ionescu Mihai',28,8120,0),"
                              "('2025-03-03','Dumitru Elena',52,15300.75,0),"
                              "('2025-03-04','Popescu Ana',33,9870.25,0),"
                              "('2025-03-04','Ionescu Mihai',2,310,-1),"
                              "('2025-03-04','Dumitru Elena',36,11045,0),"
                              "('2025-03-05','Popescu Ana',44,13210.4,0),"
                              "('2025-03-05','Dumitru Elena',25,7560.1,0),"
                              "('2025-03-05','Ionescu Mihai',38,10980,0)");
    DataControl dc;
    dc.SetDatabaseName(data.file());
    dc.SetRecordsetType(vbRSTypeSnapShot);
    dc.SetRecordSource("SELECT * FROM Casieri");
    DataGrid grid;
    // The fixed column holds the row numbers, so the query's fields start at column 1: Data is 1,
    // Incasari 4, Anulat 5.
    grid.SetFixedCols(1);
    grid.SetRowNumbers(true);
    // Connected before the data source is set and refreshed, so that the first fill is already
    // formatted. The greying below depends on the rows just read, which is why it belongs in the
    // refresh handler.
    QObject::connect(&grid, &DataGrid::AfterDataRefresh, [&] {
        grid.SetRedraw(false);
        grid.SetTextMatrix(0, 0, "NR");
        grid.SetColWidth(0, 500);
        grid.SetColWidth(1, 1300);
        grid.SetColFormat(1, "dd.mm.yyyy");
        grid.SetColAlignment(1, flexAlignCenterCenter);
        grid.SetColWidth(2, 2600);
        grid.SetColWidth(3, 1200);
        grid.SetColFormat(4, "# ### ##0.00");
        grid.SetColWidth(4, 1800);
        grid.SetColHidden(5, true);
        grid.SetExtendLastCol(true);
        grid.SetMergeCells(flexMergeFree);
        grid.SetMergeCol(1, true);
        for (int r = 1; r < grid.Rows(); ++r) {
            // Anulat is read from its column although that column is hidden. The one row stored
            // with -1 is true here and is greyed and struck through.
            if (grid.ValueMatrix(r, 5) != Variant(true)) continue;
            grid.SetCell(flexcpForeColor, r, 1, r, 4, QColor(192, 192, 192));
            grid.SetCell(flexcpFontStrikethru, r, 1, r, 4, true);
        }
        grid.SetRedraw(true);
    });
    grid.SetDataSource(&dc);
    dc.Refresh();

    grid.Subtotal(flexSTClear);
    grid.SetSubtotalPosition(flexSTBelow);
    const QColor white(255, 255, 255);
    // Groups on column 1, the date, and sums column 4. The struck-out row still counts: 4 March
    // gives 9870.25 + 310 + 11045 = 21225.25.
    grid.Subtotal(flexSTSum, 1, 4, "", QColor(255, 162, 159), white, false, "Total %s");
    grid.Subtotal(flexSTSum, 1, 3, "", QColor(255, 162, 159), white, false, "Total %s");
    // Group -1 is the whole grid: 35871.25 + 21225.25 + 31750.50 = 88847.00. The check on the last
    // row further down also needs the next call, for column 3, to leave this sum in that row.
    grid.Subtotal(flexSTSum, -1, 4, "", QColor(128, 0, 0), white, true);
    grid.Subtotal(flexSTSum, -1, 3, "", QColor(128, 0, 0), white, true);
    grid.SetTextMatrix(grid.Rows() - 1, 2, "Total");
    grid.SetRow(2);

    grid.resize(540, 330);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 1, 4), "88 847.00");

    QDir().mkpath(KALVOR_GALLERY_DIR);
    const QString path = QDir(KALVOR_GALLERY_DIR).filePath("grid_subtotals.png");
    ASSERT_TRUE(grid.grab().save(path)) << path.toStdString();
}

// A customer's balance by year as the balances window shows it: every second
// row tinted, per-year subtotals and the TOTAL row, the first column and its
// header cell in the window's colour above the TOTAL row.
TEST(GridGallery, BalanceWithAlternateRowsAndHeaderColours)
{
    kalvor::ui::test::GridDb data;
    data.db.connection().exec("CREATE TABLE Sold (An INTEGER, Luna TEXT(3), Nr_Fct INTEGER, "
                              "Val_Fct DOUBLE, Achitari DOUBLE, Sold DOUBLE)");
    data.db.connection().exec("INSERT INTO Sold VALUES "
                              "(2024,'Oct',71012,1240.5,1240.5,0),"
                              "(2024,'Noi',71877,1630.2,1000,630.2),"
                              "(2024,'Dec',72604,1985.75,0,1985.75),"
                              "(2025,'Ian',73311,2110.4,500,1610.4),"
                              "(2025,'Feb',74025,1876.9,0,1876.9),"
                              "(2025,'Mar',74790,1420.15,0,1420.15)");
    DataControl dc;
    dc.SetDatabaseName(data.file());
    dc.SetRecordsetType(vbRSTypeSnapShot);
    dc.SetRecordSource("SELECT * FROM Sold");
    DataGrid grid;
    grid.SetBackColorAlternate(QColor(208, 221, 238));
    grid.SetDataSource(&dc);
    dc.Refresh();
    // No row-number column is set up here, so An is column 0 and the three amounts are columns 3
    // to 5.
    grid.SetMergeCells(flexMergeFree);
    grid.SetMergeCol(0, true);
    for (int c = 3; c <= 5; ++c) {
        grid.SetColFormat(c, "### ##0.#0");
        grid.SetColWidth(c, 1100);
    }
    grid.SetColWidth(0, 900);
    const QColor black(0, 0, 0), white(255, 255, 255);
    // One pass for each amount, grouped on the year. For Sold, 2024 gives 0 + 630.20 + 1985.75 =
    // 2615.95 and 2025 gives 4907.45, which add up to the 7523.40 expected below.
    for (int c = 3; c <= 5; ++c)
        grid.Subtotal(flexSTSum, 0, c, "### ##0.#0", QColor(255, 222, 219), black);
    for (int c = 3; c <= 5; ++c)
        grid.Subtotal(flexSTSum, -1, c, "### ##0.#0", QColor(247, 92, 70), white);
    grid.SetTextMatrix(grid.Rows() - 1, 0, "TOTAL");
    const QColor window = grid.palette().color(QPalette::Window);
    // Stops at Rows() - 2 so that the TOTAL cell keeps its own colour. It has to follow the
    // subtotals: run earlier, it would count too few rows and miss cells of the first column.
    grid.SetCell(flexcpBackColor, 0, 0, grid.Rows() - 2, 0, window);
    // The header cell of Sold takes the colours of the TOTAL row.
    grid.SetCell(flexcpBackColor, 0, 5, 0, 5, QColor(247, 92, 70));
    grid.SetCell(flexcpForeColor, 0, 5, 0, 5, white);
    grid.SetCell(flexcpFontBold, 0, 5, 0, 5, true);

    grid.resize(520, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 1, 5), "7 523.40");
    QDir().mkpath(KALVOR_GALLERY_DIR);
    const QString path = QDir(KALVOR_GALLERY_DIR).filePath("grid_alternate_header.png");
    ASSERT_TRUE(grid.grab().save(path)) << path.toStdString();
}
