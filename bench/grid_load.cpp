// Grid speed: a list of 100,000 records is loaded into a data grid through
// its data control and shown; then the grid is scrolled, searched and given
// subtotal rows. Prints the time of each step, above all the time until the
// 100,000 rows are on screen. The refresh is timed twice over, rounds in
// turn: with the window giving every column a width, and with columns left
// to hold their widest text, which the grid then measures. Each is the
// median of its rounds in the time the thread ran (the machine may be
// shared), the wall clock's beside it.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/common/scratchdir.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kalvor;

namespace
{
constexpr int kRows = 100000;
constexpr int kRounds = 15;

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Milliseconds this thread has run.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kalvor::test::ScratchDir dir;
    const QString file = dir.filePath(QStringLiteral("DB.mdb"));
    {
        db::Database db = db::DBEngine::CreateDatabase(file);
        db.connection().exec("CREATE TABLE Abonati (Cod INTEGER, Denumire TEXT(40), Bloc TEXT(10), "
                             "Suma DOUBLE, DataFact DATE)");
        db.connection().exec(
            QStringLiteral(
                "INSERT INTO Abonati WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT "
                "n + 1 FROM s WHERE n < %1) SELECT n, 'Abonat ' || n, 'B' || (n / 40), "
                "(n % 997) * 1.25, date('2024-01-01', '+' || (n % 365) || ' days') FROM s")
                .arg(kRows));
    }

    ui::DataControl dc;
    dc.SetDatabaseName(file);
    dc.SetRecordsetType(ui::vbRSTypeSnapShot);
    dc.SetRecordSource(QStringLiteral("SELECT * FROM Abonati ORDER BY Cod"));
    ui::DataGrid grid;
    grid.SetFixedCols(1);
    grid.SetRowNumbers(true);
    grid.resize(900, 600);
    // The window lays its columns out after each load, as the module
    // windows do.
    bool giveWidths = false;
    QObject::connect(&grid, &ui::DataGrid::AfterDataRefresh, &grid, [&] {
        grid.SetColFormat(4, QStringLiteral("# ##0.00"));
        grid.SetColFormat(5, QStringLiteral("dd.mm.yyyy"));
        if (!giveWidths) return;
        for (const auto& [col, twips] : {std::pair{1, 900}, {2, 2400}, {3, 900}, {4, 1500}, {5, 1300}})
            grid.SetColWidth(col, twips);
    });
    grid.SetDataSource(&dc);

    QElapsedTimer t;
    dc.Refresh(); // the database opened, its pages read once
    std::vector<double> without, with, wallWithout, wallWith;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool widths : {round % 2 == 0, round % 2 != 0}) {
            giveWidths = widths;
            const double ran = cpuMs();
            t.start();
            dc.Refresh();
            (widths ? wallWith : wallWithout).push_back(ms(t));
            (widths ? with : without).push_back(cpuMs() - ran);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The rest on columns that hold their texts.
    giveWidths = false;
    t.start();
    dc.Refresh();
    grid.show();
    grid.grab(); // the first screen painted
    const double shown = ms(t);
    if (grid.Rows() != kRows + 1) {
        std::fprintf(stderr, "expected %d rows, the grid has %d\n", kRows + 1, grid.Rows() - 1);
        return 1;
    }

    t.restart();
    constexpr int kSteps = 200;
    for (int i = 0; i < kSteps; ++i) {
        grid.SetTopRow(1 + int(qint64(i) * (kRows - 40) / kSteps));
        grid.viewport()->grab();
    }
    const double scrollStep = ms(t) / kSteps;

    // A report reads the data control's recordset from first to last; the
    // grid follows every move.
    t.restart();
    db::Recordset rs = dc.Recordset();
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
    }
    const double walk = ms(t);

    t.restart();
    const int found = grid.FindRow(QStringLiteral("abonat 99999"), 1, 2);
    const double search = ms(t);

    t.restart();
    grid.Subtotal(ui::flexSTSum, -1, 4, {}, QColor(247, 92, 70), Qt::white);
    const double grandTotal = ms(t);
    t.restart();
    grid.Subtotal(ui::flexSTSum, 3, 4, {}, QColor(255, 162, 159), Qt::white, false,
                  QStringLiteral("Total %s"));
    grid.grab();
    const double groupTotals = ms(t);

    // The database layer's share of the refresh: reading the rows.
    t.restart();
    dc.Database().OpenRecordset(QStringLiteral("SELECT * FROM Abonati ORDER BY Cod"),
                                db::dbOpenSnapshot);
    const double query = ms(t);

    std::printf("grid of %d rows\n", kRows);
    std::printf("  query alone:              %8.1f ms\n", query);
    std::printf("  refresh, columns without widths: %.1f ms\n", median(without));
    std::printf("  refresh, columns with widths: %.1f ms\n", median(with));
    std::printf("  the same by the wall clock:      %8.1f ms, %.1f ms\n", median(wallWithout),
                median(wallWith));
    std::printf("  rows on screen:           %8.1f ms\n", shown);
    std::printf("  scroll step and repaint:  %8.2f ms\n", scrollStep);
    std::printf("  walk of the recordset:    %8.1f ms\n", walk);
    std::printf("  search to row %6d:      %8.1f ms\n", found, search);
    std::printf("  grand total row:          %8.1f ms\n", grandTotal);
    std::printf("  subtotals per block:      %8.1f ms (%d rows)\n", groupTotals, grid.Rows() - 1);
    return 0;
}
