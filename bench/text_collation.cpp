// The folding text order against SQLite's own NOCASE: building an index and
// sorting 200,000 names (one in four with Romanian letters), and look-ups by
// the index.
#include "platform/db/textcollation.h"

#include <QElapsedTimer>
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

// The caller owns the returned connection and closes it, which also drops the in-memory table.
sqlite3* Fill(bool folding)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // Both tables declare the column NOCASE, so this registration, made before any row is
    // compared, is the only difference between the two runs.
    if (folding) kalvor::db::RegisterTextCollation(db);
    sqlite3_exec(db, "CREATE TABLE T(Nume TEXT COLLATE NOCASE)", nullptr, nullptr, nullptr);
    const char* first[] = {"Popescu", "Ionescu", "ŞTEFĂNESCU", "Avram", "Ţăran", "popa",
                           "Dumitru", "înălţare"};
    // The fixed seed gives both databases the same names in the same order.
    std::mt19937 rng(7);
    sqlite3_stmt* st = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?1)", -1, &st, nullptr);
    for (int i = 0; i < 200000; ++i) {
        const QByteArray name = QStringLiteral("%1 %2")
                                    .arg(QString::fromUtf8(first[rng() % 8]))
                                    .arg(rng() % 100000)
                                    .toUtf8();
        // The binding survives the reset while name dies with each pass, so SQLite takes its own
        // copy.
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// Average milliseconds per run, with preparing and finalizing included; times must be at least 1,
// being the divisor.
double Ms(sqlite3* db, const char* sql, int times = 1)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < times; ++i) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        // Rows are stepped through unread; CREATE INDEX returns none and finishes in the first
        // step.
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
    return double(timer.nsecsElapsed()) / 1e6 / times;
}

} // namespace

int main()
{
    for (bool folding : {false, true}) {
        sqlite3* db = Fill(folding);
        const char* label = folding ? "folding" : "sqlite ";
        // The sort must run before the index exists, or ORDER BY could read the index instead of
        // sorting.
        std::printf("%s  sort %7.1f ms", label, Ms(db, "SELECT Nume FROM T ORDER BY Nume"));
        std::printf("  index %7.1f ms", Ms(db, "CREATE INDEX ix ON T(Nume)"));
        // Milliseconds to microseconds: 1000 runs taking 50 ms average 0.05 ms, printed as 50.0
        // us.
        std::printf("  look-up %6.1f us\n",
                    1000 * Ms(db, "SELECT count(*) FROM T WHERE Nume = 'popescu 4242'", 1000));
        sqlite3_close(db);
    }
}
