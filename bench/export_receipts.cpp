// The export service on a receipts table of the billing layout (the columns
// of Rulaj): N rows (default 1,000,000) exported to CSV, HTML, the
// spreadsheet and DBF, and the same table written by the sqlite3 shell's CSV
// mode in the same run. Prints rows per second, the CSV and DBF ratios to
// the shell, the HTML ratio to the CSV, and the memory each export adds (its
// peak over what the recordset already holds).
//
//   export_receipts [rows] [folder] [formats, e.g. "csv,dbf"; all by default]
#include "export/clsDatabaseExport.h"
#include "platform/db/connection.h"
#include "platform/db/dao.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "tests/common/scratchdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <cstdio>

using namespace kalvor;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A field of /proc/self/status in kB.
long status(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak (VmHWM) again from the present size, so that each export's
// own growth shows beside the rows the recordset holds.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString formats = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("csv,html,xlsx,dbf");
    kalvor::test::ScratchDir tmp(argc > 2 && argv[2][0] ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/export-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/export-XXXXXX"));
    const QString dbPath = tmp.filePath(QStringLiteral("Rulaj.mdb"));

    auto t = Clock::now();
    db::Database db = db::DBEngine::CreateDatabase(dbPath);
    db.connection().exec(QStringLiteral(
        "CREATE TABLE Rulaj(CODPART INTEGER, DATA_DOC DATETIME, NR_DOC INTEGER, TIP_DOC TEXT(2),"
        " S_DEB DOUBLE, NRPART INTEGER, DATAPART DATETIME, CASIER TEXT(20), BORDEROU INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO Rulaj SELECT 1000001 + i % 2500, date('2023-01-01', '+' || (i % 730) || ' days'), i,"
        " CASE WHEN i % 20 = 0 THEN 'NC' ELSE 'CH' END, (i * 7919 % 100000) / 100.0, 100000 + i % 800000,"
        " date('2022-12-12', '+' || (i % 730) || ' days'),"
        " CASE WHEN i % 3 = 0 THEN 'CASIER1' ELSE '-BANCA-' END, i / 50 FROM n;")
                             .arg(rows));
    std::printf("table of %d receipts made in %.2f s\n", rows, seconds(t));

    // The shell's CSV mode on the same table.
    const QString shellOut = tmp.filePath(QStringLiteral("shell.csv"));
    t = Clock::now();
    QProcess shell;
    shell.setStandardOutputFile(shellOut);
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), QStringLiteral("-header"), dbPath,
                                            QStringLiteral("SELECT * FROM Rulaj;")});
    shell.waitForFinished(-1);
    const double shellTime = seconds(t);
    std::printf("%-34s %8.2f s %12.0f rows/s\n", "sqlite3 shell, CSV mode", shellTime, rows / shellTime);

    const long rssBeforeOpen = status("VmRSS:");
    t = Clock::now();
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Rulaj"), db::dbOpenSnapshot);
    const double openTime = seconds(t);
    std::printf("%-34s %8.2f s %31s RSS +%ld MB\n", "recordset opened (all rows read)", openTime, "",
                (status("VmRSS:") - rssBeforeOpen) / 1024);

    clsDatabaseExport ex;
    ex.setDAORecordset(rs);
    auto run = [&](const char* name, const QString& file, const std::function<void()>& call) {
        if (!formats.contains(QFileInfo(file).suffix())) return 0.0;
        ex.setFilePath(tmp.filePath(file));
        resetPeak();
        const long rssBefore = status("VmRSS:");
        const auto start = Clock::now();
        call();
        const double s = seconds(start);
        std::printf("%-34s %8.2f s %12.0f rows/s  %7.1f MB  RSS +%ld MB, peak +%ld MB\n", name, s, rows / s,
                    QFileInfo(tmp.filePath(file)).size() / 1e6, (status("VmRSS:") - rssBefore) / 1024,
                    (status("VmHWM:") - rssBefore) / 1024);
        return s;
    };
    const double csv = run("CSV", QStringLiteral("Export.csv"), [&] { ex.ExportToCSV(true, false); });
    const double html = run("HTML", QStringLiteral("Export.html"), [&] {
        ex.ExportToHTML("Kalvor - export date", "Tahoma", "Tahoma", 5, 2, 0, 0, 5, "3366CC", "800000", "FFFFFF",
                        "FFFFEF", "111111", "maroon", "FFFFEF", "111111", "111111");
    });
    run("spreadsheet (constant memory)", QStringLiteral("Export.xlsx"),
        [&] { ex.ExportToExcel(true, false, {}, {}, false, "Tahoma", 9); });
    const double dbf = run("DBF", QStringLiteral("Export.dbf"), [&] { ex.ExportToDBF(); });

    if (csv > 0)
        std::printf("CSV ratio to the shell: %.2f (export alone), %.2f (with the recordset's opening)\n",
                    csv / shellTime, (csv + openTime) / shellTime);
    if (csv > 0 && html > 0) std::printf("HTML ratio to the CSV export: %.2f\n", html / csv);
    if (dbf > 0)
        std::printf("DBF ratio to the shell: %.2f (export alone), %.2f (with the recordset's opening)\n",
                    dbf / shellTime, (dbf + openTime) / shellTime);
    return 0;
}
