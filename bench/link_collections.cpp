// The collections windows' queries on a receipts table of the billing layout
// read through a dBase link, against the same rows in a native table.
//
// Makes (or reuses, in a folder given on the command line) a receipts file of
// 3,000,000 records from 2002 to November 2026 for 10,000 private customers,
// links it, copies its rows into a native table without indexes, links the
// customers' file with their substations (as the demo links the private
// customers; the native side joins a native copy), and runs on both: one customer's
// receipts (the first, second and tenth search, each for another customer),
// a month's sum by customer, a month's crosstab by day, a year's crosstab by
// month and a centraliser by substation and year. Prints each time (the best
// of three for all but the searches), the ratio link/native, and the
// process's resident memory after each; then the centraliser and two
// ordinary GROUP BY statements with their groups sorted and gathered in one
// pass; then the cost of the dialect's functions that queries call per row.
//
//   link_collections [records] [folder] [sorted | folded | native]
//
// With "sorted" or "folded", only the centraliser on the links, its groups
// sorted by SQLite or gathered in one pass, and the process's peak memory;
// with "native", only the centraliser on the native copies (made first, not
// timed): each the first statement of its process, as a user's first
// centraliser of the day.
#include "platform/dbf/clsDBF.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/groupfold.h"
#include "platform/db/recordset.h"
#include "platform/sys/vbruntime.h"
#include "platform/db/schema.h"
#include "tests/common/scratchdir.h"
#include "tests/links/receipts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>

using namespace kalvor;
using Clock = std::chrono::steady_clock;

namespace
{

constexpr int kCustomers = 10000;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A figure of /proc/self/status in MB: VmRSS (resident now), VmHWM (its peak).
double statusMB(const char* key = "VmRSS:")
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return 0;
}

double residentMB()
{
    return statusMB();
}

void writeReceipts(const QString& file, int records)
{
    clsDBF t;
    t.SetSilent(true);
    t.CreateNewFile(file, clsDBF::xDBFType_dBASE_IV_V, 0, true);
    test::AddReceiptFields(t);
    const double firstDay = 37257;        // 01.01.2002
    const double days = 46356 - firstDay; // to 30.11.2026
    std::uint32_t seed = 20020101;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < records; ++i) {
        const std::uint32_t r = next();
        const double day = firstDay + std::floor(double(i) * days / records);
        t.AddNew();
        t.SetFieldValue(0, 1000001 + int(r % kCustomers));
        t.SetFieldValue(1, Variant(VbDate{day}));
        t.SetFieldValue(2, i + 1);
        t.SetFieldValue(3, QString::fromLatin1(r % 20 ? "CH" : "NC"));
        t.SetFieldValue(4, double(next() % 100000) / 100.0);
        t.SetFieldValue(5, 100000 + int(next() % 800000));
        t.SetFieldValue(6, Variant(VbDate{day - 20}));
        t.SetFieldValue(7, QString::fromLatin1(r % 3 ? "-BANCA-" : "CASIER1"));
        t.SetFieldValue(8, int(i / 50));
        t.Update();
    }
}

// The private customers' nomenclature: code, name and substation.
void writeCustomers(const QString& file)
{
    clsDBF t;
    t.SetSilent(true);
    t.CreateNewFile(file, clsDBF::xDBFType_dBASE_IV_V, 0, true);
    t.CreateField("cod", 0, Variant("N"), 7, 0);
    t.CreateField("Denumire", 0, Variant("C"), 40);
    t.CreateField("PTCT", 0, Variant("C"), 10);
    for (int i = 0; i < kCustomers; ++i) {
        t.AddNew();
        t.SetFieldValue(0, 1000001 + i);
        t.SetFieldValue(1, QStringLiteral("Client %1").arg(i));
        t.SetFieldValue(2, QStringLiteral("PT%1").arg(i % 40 + 1));
        t.Update();
    }
}

struct Run {
    double seconds = 0;
    long rows = 0;
};

Run once(db::Database& db, const QString& sql)
{
    const auto start = Clock::now();
    db::Recordset rs = db.OpenRecordset(sql, db::dbOpenSnapshot);
    Run r;
    r.rows = rs.RecordCount();
    r.seconds = seconds(start);
    return r;
}

Run best(db::Database& db, const QString& sql)
{
    Run b;
    b.seconds = 1e9;
    for (int i = 0; i < 3; ++i) {
        const Run r = once(db, sql);
        b.rows = r.rows;
        b.seconds = std::min(b.seconds, r.seconds);
    }
    return b;
}

void print(const char* name, const Run& link, double linkMB, const Run& native, double nativeMB)
{
    std::printf("%-36s %9.1f %9.1f %6.2f %7ld %9.0f %9.0f%s\n", name, link.seconds * 1000,
                native.seconds * 1000, link.seconds / native.seconds, link.rows, linkMB, nativeMB,
                link.rows == native.rows ? "" : "  ROWS DIFFER");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 3000000;
    kalvor::test::ScratchDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QDir().mkpath(folder);

    // A folder given on the command line keeps its table for the next run.
    const QString dbf = folder + QStringLiteral("/Rulaj.dbf");
    auto start = Clock::now();
    {
        clsDBF existing;
        existing.SetSilent(true);
        if (!existing.OpenFile(dbf, 0, true) || existing.RecordCount(true) != records) {
            existing.CloseFile();
            writeReceipts(dbf, records);
            std::printf("wrote %d receipts in %.1f s\n", records, seconds(start));
        }
    }
    const double fileMB = double(QFileInfo(dbf).size()) / (1 << 20);

    const QString dbPath = folder + QStringLiteral("/Bench.mdb");
    QFile::remove(dbPath);
    db::Database db = db::DBEngine::CreateDatabase(dbPath);
    db::TableDef td = db.CreateTableDef("RulajPriv", 0, "Rulaj", "dBASE IV;DATABASE=" + folder);
    db.TableDefs().Append(td);
    db.connection().exec(
        "CREATE TABLE RulajNativ(codpart INTEGER, data_doc DATETIME, nr_doc INTEGER, "
        "tip_doc TEXT(2) COLLATE NOCASE, s_deb DOUBLE, nrpart INTEGER, datapart DATETIME, "
        "Casier TEXT(10) COLLATE NOCASE, Borderou INTEGER)");
    writeCustomers(folder + QStringLiteral("/NomPriv.dbf"));
    db::TableDef customers = db.CreateTableDef("NomPriv", 0, "NomPriv", "dBASE IV;DATABASE=" + folder);
    db.TableDefs().Append(customers);
    db.connection().exec("CREATE TABLE NomPrivNativ(cod INTEGER PRIMARY KEY, Denumire TEXT(40) COLLATE "
                         "NOCASE, PTCT TEXT(10) COLLATE NOCASE)");
    // The native copies only for the side-by-side run: the centraliser alone
    // reads the file as a user's first statement does.
    const bool native = argc > 3 && std::strcmp(argv[3], "native") == 0;
    if (argc <= 3 || native) {
        db.Execute("INSERT INTO NomPrivNativ SELECT * FROM NomPriv");
        start = Clock::now();
        db.Execute("INSERT INTO RulajNativ SELECT * FROM RulajPriv");
        std::printf("file %.0f MB; copied into the native table in %.1f s; resident %.0f MB\n\n",
                    fileMB, seconds(start), residentMB());
    }

    // Only the centraliser on the links, its groups sorted or gathered in one
    // pass: the process's peak memory is then that statement's.
    if (argc > 3) {
        const bool fold = std::strcmp(argv[3], "sorted") != 0;
        db::SetGroupFolding(fold);
        const double before = residentMB();
        const Run r = once(db, QStringLiteral("TRANSFORM Sum(R.s_deb) AS Suma SELECT N.PTCT FROM "
                                              "%1 AS R INNER JOIN %2 AS N ON R.codpart = "
                                              "N.cod WHERE Year(R.data_doc) >= 2002 GROUP BY N.PTCT "
                                              "PIVOT Format(R.data_doc, \"yyyy\")")
                                   .arg(native ? "RulajNativ" : "RulajPriv", native ? "NomPrivNativ" : "NomPriv"));
        std::printf("centraliser %s, groups %s: %.1f ms, %ld rows; resident %.0f MB before, "
                    "peak %.0f MB, for a file of %.0f MB\n",
                    native ? "on native copies" : "on links", fold ? "in one pass" : "sorted",
                    r.seconds * 1000, r.rows, before,
                    statusMB("VmHWM:"), fileMB);
        return 0;
    }

    std::printf("%-36s %9s %9s %6s %7s %9s %9s\n", "query", "link ms", "native ms", "ratio", "rows",
                "link MB", "native MB");

    // Searches: each for another customer; the link's index is its own.
    const char* search =
        "SELECT data_doc, nr_doc, tip_doc, s_deb FROM %1 WHERE codpart = %2 ORDER BY data_doc";
    Run linkRuns[10], nativeRuns[10];
    double linkMB[10], nativeMB[10];
    for (int i = 0; i < 10; ++i) {
        const QString code = QString::number(1000001 + i * 997);
        linkRuns[i] = once(db, QString::fromLatin1(search).arg("RulajPriv", code));
        linkMB[i] = residentMB();
    }
    for (int i = 0; i < 10; ++i) {
        const QString code = QString::number(1000001 + i * 997);
        nativeRuns[i] = once(db, QString::fromLatin1(search).arg("RulajNativ", code));
        nativeMB[i] = residentMB();
    }
    print("customer's receipts, first search", linkRuns[0], linkMB[0], nativeRuns[0], nativeMB[0]);
    print("customer's receipts, second search", linkRuns[1], linkMB[1], nativeRuns[1], nativeMB[1]);
    print("customer's receipts, tenth search", linkRuns[9], linkMB[9], nativeRuns[9], nativeMB[9]);

    const struct {
        const char* name;
        const char* sql;
    } queries[] = {
        {"month's sum by customer",
         "SELECT codpart, Sum(s_deb) AS Suma FROM %1 WHERE Month(data_doc) = 3 "
         "AND Year(data_doc) = 2024 GROUP BY codpart"},
        {"month's crosstab by day",
         "TRANSFORM Sum(%1.s_deb) AS Suma SELECT %1.codpart AS Cod, Sum(%1.s_deb) AS Total "
         "FROM %1 WHERE Format(%1.data_doc, \"yyyymm\") = \"202403\" GROUP BY %1.codpart "
         "PIVOT Day(%1.data_doc)"},
        {"year's crosstab by month",
         "TRANSFORM Sum(s_deb) AS Suma SELECT codpart, Sum(s_deb) AS TotalAn FROM %1 "
         "WHERE Year(data_doc) = 2024 GROUP BY codpart PIVOT Format(data_doc, \"mm\")"},
        {"centraliser by substation and year",
         "TRANSFORM Sum(R.s_deb) AS Suma SELECT N.PTCT FROM %1 AS R INNER JOIN %2 AS N "
         "ON R.codpart = N.cod WHERE Year(R.data_doc) >= 2002 GROUP BY N.PTCT "
         "PIVOT Format(R.data_doc, \"yyyy\")"},
    };
    for (const auto& q : queries) {
        const QString sql = QString::fromLatin1(q.sql);
        const bool join = sql.contains(QLatin1String("%2"));
        const Run link = best(db, join ? sql.arg("RulajPriv", "NomPriv") : sql.arg("RulajPriv"));
        const double lm = residentMB();
        const Run native = best(db, join ? sql.arg("RulajNativ", "NomPrivNativ") : sql.arg("RulajNativ"));
        print(q.name, link, lm, native, residentMB());
    }
    std::printf("peak resident: %.0f MB for a receipts file of %.0f MB\n", statusMB("VmHWM:"), fileMB);

    // Grouped statements with their groups sorted by SQLite and gathered in
    // one pass, alternately: medians of five each, and whether the rows agree.
    const struct {
        const char* name;
        QString sql;
    } grouped[] = {
        {"centraliser", QString::fromLatin1(queries[3].sql).arg("RulajPriv", "NomPriv")},
        {"GROUP BY substation and year",
         QStringLiteral("SELECT N.PTCT, Year(R.data_doc) AS An, Sum(R.s_deb) AS Suma, Count(*) AS Nr "
                        "FROM RulajPriv AS R INNER JOIN NomPriv AS N ON R.codpart = N.cod "
                        "WHERE Year(R.data_doc) >= 2002 GROUP BY N.PTCT, Year(R.data_doc)")},
        {"GROUP BY month of a year",
         QStringLiteral("SELECT Month(data_doc) AS Luna, Sum(s_deb) AS Suma, Sum(s_deb) / Count(*) AS "
                        "Media FROM RulajPriv WHERE Year(data_doc) = 2024 GROUP BY Month(data_doc) "
                        "ORDER BY Sum(s_deb) DESC")},
    };
    for (const auto& g : grouped) {
        const auto rowsOf = [&](bool fold) {
            db::SetGroupFolding(fold);
            db::Recordset rs = db.OpenRecordset(g.sql, db::dbOpenSnapshot);
            QString all;
            for (const db::Field& f : rs.Fields())
                all += f.Name() + u':' + QString::number(f.Type()) + u'|';
            for (; !rs.IsEOF(); rs.MoveNext())
                for (const db::Field& f : rs.Fields())
                    all += (f.Value().isNumeric() ? QString::number(CDbl(f.Value()), 'g', 17)
                            : f.Value().isNull()       ? QStringLiteral("-")
                                                       : CStr(f.Value())) +
                           u'|';
            return all;
        };
        std::vector<double> sorted, folded;
        for (int i = 0; i < 5; ++i) {
            for (const bool fold : {false, true}) {
                db::SetGroupFolding(fold);
                (fold ? folded : sorted).push_back(once(db, g.sql).seconds);
            }
        }
        std::sort(sorted.begin(), sorted.end());
        std::sort(folded.begin(), folded.end());
        std::printf("%s on links, median of 5: sorted %.1f ms, one pass %.1f ms; ", g.name,
                    sorted[2] * 1000, folded[2] * 1000);
        std::fflush(stdout);
        std::printf("columns, rows and values: %s\n",
                    rowsOf(false) == rowsOf(true) ? "the same" : "DIFFER");
        db::SetGroupFolding(true);
    }

    // The dialect's functions per row, on the native rows: the time of a
    // million calls beyond reading the column itself.
    std::printf("\n%-36s %12s\n", "function (native rows)", "ms / million");
    const auto perMillion = [&](const QString& expr) {
        return best(db, QStringLiteral("SELECT Max(%1) FROM RulajNativ").arg(expr)).seconds;
    };
    const double base = perMillion(QStringLiteral("data_doc"));
    const char* const functions[] = {
        "Year(data_doc)",
        "Month(data_doc)",
        "Day(data_doc)",
        "Format(data_doc, \"yyyymm\")",
        "DateSerial(Year(data_doc), Month(data_doc), 1)",
        "IIf(s_deb > 100, 1, 0)",
        "Nz(s_deb, 0)",
        "CLng(nr_doc)",
        "Val(nr_doc)",
        "Format(s_deb, \"0.00\")",
    };
    for (const char* f : functions) {
        const double s = perMillion(QString::fromLatin1(f)) - base;
        std::printf("%-36s %12.1f\n", f, s * 1000 * 1e6 / records);
    }
    db.Close();
    std::printf("\nresident after closing: %.0f MB\n", residentMB());
    return 0;
}
