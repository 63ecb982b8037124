// Receipts read through a dBase link against the same rows in a native table.
//
// Builds a receipts table of the billing layout (codpart, data_doc, nr_doc,
// tip_doc, s_deb, nrpart, datapart, Casier, Borderou) with the DBF engine,
// links it into a fresh database, copies its rows into a native table of the
// same columns (no index, as a copy of the rows has none), and runs three
// queries on both: the month's sum per customer, one customer's receipts and
// the count per day. Prints each time (best of five) and the ratio
// link/native. Then times the start-up's re-linking on shares that hold all
// 72 targets: the first start, which makes every link, and the later ones,
// which find them all present.
//
//   link_receipts [records] [folder]
#include "app/CJetLinkedTables.h"
#include "platform/dbf/clsDBF.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/sys/winpath.h"
#include "tests/common/scratchdir.h"
#include "tests/links/receipts.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/links/relinkshare.h"

using namespace kalvor;
using Clock = std::chrono::steady_clock;

namespace
{

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void writeReceipts(const QString& file, int records)
{
    clsDBF t;
    t.SetSilent(true);
    t.CreateNewFile(file, clsDBF::xDBFType_dBASE_IV_V, 0, true);
    test::AddReceiptFields(t);
    const double firstDay = 44927; // 01.01.2023
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < records; ++i) {
        const std::uint32_t r = next();
        const int customer = int(r % 2500);
        const int code = customer < 250 ? 5000001 + customer : 1000001 + customer;
        const double day = firstDay + double(i) * 730.0 / records;
        t.AddNew();
        t.SetFieldValue(0, code);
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

struct Timing {
    double first = 0;  // the first run: a plain scan
    double best = 1e9; // the best of the next four (a link's index serves repeats)
    long rows = 0;
};

Timing run(db::Database& db, const QString& sql)
{
    Timing t;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        db::Recordset rs = db.OpenRecordset(sql, db::dbOpenSnapshot);
        t.rows = rs.RecordCount();
        const double s = seconds(start);
        if (i == 0)
            t.first = s;
        else
            t.best = std::min(t.best, s);
    }
    return t;
}

void relinkBench()
{
    kalvor::test::ScratchDir home;
    qputenv("KALVOR_HOME", home.path().toUtf8());
    OptionsFilePath = home.path() + QStringLiteral("\\Optiuni.ini");
    EnsureOptionsFile();
    test::BuildStartupShare(QStringLiteral("\\\\server"), QStringLiteral("\\\\serverfact\\D"));
    const QString local = test::CreateLocalDatabase(home.path());
    auto noLines = [](const QString&) {};

    auto start = Clock::now();
    db::Database db = RelinkAtStartup(local, true, true, noLines);
    const double first = seconds(start);
    int links = 0;
    for (const db::TableDef& t : db.TableDefs())
        links += !t.Connect().isEmpty();
    db.Close();
    std::printf("re-linking, first start (makes %d links): %.1f ms\n", links, first * 1000);

    double best = 1e9, total = 0;
    constexpr int runs = 10;
    for (int i = 0; i < runs; ++i) {
        start = Clock::now();
        db = RelinkAtStartup(local, true, true, noLines);
        const double s = seconds(start);
        best = std::min(best, s);
        total += s;
        db.Close();
    }
    LinkedTables.reset();
    std::printf("re-linking, all 72 links present: best %.1f ms, mean %.1f ms\n", best * 1000,
                total / runs * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
    kalvor::test::ScratchDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QDir().mkpath(folder);

    // A folder given on the command line keeps its table for the next run.
    const QString dbf = folder + QStringLiteral("/Rulaj.dbf");
    auto start = Clock::now();
    clsDBF existing;
    existing.SetSilent(true);
    if (!existing.OpenFile(dbf, 0, true) || existing.RecordCount(true) != records) {
        existing.CloseFile();
        writeReceipts(dbf, records);
        std::printf("wrote %d receipts in %.2f s\n", records, seconds(start));
    }
    existing.CloseFile();

    const QString dbPath = folder + QStringLiteral("/Bench.mdb");
    QFile::remove(dbPath);
    db::Database db = db::DBEngine::CreateDatabase(dbPath);
    db::TableDef td = db.CreateTableDef("RulajAsoc", 0, "Rulaj", "dBASE IV;DATABASE=" + folder);
    db.TableDefs().Append(td);
    db.connection().exec(
        "CREATE TABLE RulajNativ(codpart INTEGER, data_doc DATETIME, nr_doc INTEGER, "
        "tip_doc TEXT(2) COLLATE NOCASE, s_deb DOUBLE, nrpart INTEGER, datapart DATETIME, "
        "Casier TEXT(10) COLLATE NOCASE, Borderou INTEGER)");
    start = Clock::now();
    db.Execute("INSERT INTO RulajNativ SELECT * FROM RulajAsoc");
    std::printf("copied into the native table in %.2f s\n\n", seconds(start));

    const struct {
        const char* name;
        const char* sql;
    } queries[] = {
        {"sum by customer, March 2024",
         "SELECT codpart, sum(s_deb) FROM %1 WHERE data_doc >= #3/1/2024# "
         "AND data_doc < #4/1/2024# GROUP BY codpart"},
        {"receipts of one customer",
         "SELECT data_doc, nr_doc, tip_doc, s_deb FROM %1 WHERE codpart = 5000123 "
         "ORDER BY data_doc"},
        {"count by day", "SELECT data_doc, count(*) FROM %1 GROUP BY data_doc"},
    };
    std::printf("%-28s %24s %24s %6s\n", "", "first run (ms)", "best of next four (ms)", "");
    std::printf("%-28s %8s %8s %6s %8s %8s %6s %6s\n", "query", "link", "native", "ratio", "link",
                "native", "ratio", "rows");
    for (const auto& q : queries) {
        const Timing link = run(db, QString::fromLatin1(q.sql).arg("RulajAsoc"));
        const Timing native = run(db, QString::fromLatin1(q.sql).arg("RulajNativ"));
        std::printf("%-28s %8.1f %8.1f %6.2f %8.1f %8.1f %6.2f %6ld%s\n", q.name, link.first * 1000,
                    native.first * 1000, link.first / native.first, link.best * 1000,
                    native.best * 1000, link.best / native.best, link.rows,
                    link.rows == native.rows ? "" : "  ROWS DIFFER");
    }
    db.Close();

    std::printf("\n");
    relinkBench();
    return 0;
}
