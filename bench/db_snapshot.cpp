// Figures of the database layer: opening a password-protected "DB.mdb",
// opening and walking a snapshot of 100,000 rows (every field read by name),
// and opening one whose SELECT list calls Jet functions on every row.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "tests/common/scratchdir.h"

#include <benchmark/benchmark.h>

using namespace kalvor;
using namespace kalvor::db;

namespace
{

constexpr int kRows = 100000;
const QString kPassword = QStringLiteral("pelnorvix");

// Builds the table that the benchmarks read. The path is kept so that each benchmark can open its
// own connection, and the password given at creation has to match the one they pass when opening.
struct Fixture {
    kalvor::test::ScratchDir dir;
    QString file;
    Fixture()
    {
        file = dir.filePath(QStringLiteral("DB.mdb"));
        Database db = DBEngine::CreateDatabase(file, QString::fromLatin1(dbLangGeneral) +
                                                         ";pwd=" + kPassword);
        TableDef td = db.CreateTableDef(QStringLiteral("Rulaj"));
        Field id = td.CreateField(QStringLiteral("ID"), dbLong);
        // The INSERT below names five columns and leaves ID out, so the numbering of the rows
        // rests on this attribute.
        id.SetAttributes(dbAutoIncrField);
        td.Fields().Append(id);
        td.Fields().Append(td.CreateField(QStringLiteral("codpart"), dbLong));
        td.Fields().Append(td.CreateField(QStringLiteral("nrpart"), dbText, 40));
        td.Fields().Append(td.CreateField(QStringLiteral("s_deb"), dbCurrency));
        td.Fields().Append(td.CreateField(QStringLiteral("data_doc"), dbDate));
        td.Fields().Append(td.CreateField(QStringLiteral("Casier"), dbBoolean));
        db.TableDefs().Append(td);
        // A single transaction covers the whole insert, and it is committed before the database
        // closes.
        Transaction t(db);
        // QString::arg fills %1 but leaves a doubled percent sign alone, so the replace must come
        // after it to give SQL its modulo operator. The recursion ends at i = kRows, one row per
        // value. For i = 5001 the row holds codpart 1, nrpart 'Partener 5001', s_deb 116 * 1.25 =
        // 145, data_doc 2024-08-31 and Casier -1, which is Jet's True.
        db.connection().exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO Rulaj(codpart, nrpart, s_deb, data_doc, Casier) "
                "SELECT i %% 5000, 'Partener ' || i, (i %% 977) * 1.25, "
                "date('2024-01-01', '+' || (i %% 366) || ' days'), -(i %% 2) FROM n")
                .arg(kRows)
                .replace(QStringLiteral("%%"), QStringLiteral("%")));
        t.Commit();
        db.Close();
    }
};

// The static is built on the first call and shared afterwards. Callers reach it before their timed
// loop, so building the table is not measured, and they only read from the table, so their order
// doesn't matter.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void OpenDbMdb(benchmark::State& state)
{
    const QString file = fixture().file;
    for (auto _ : state) {
        Database db = DBEngine::OpenDatabase(file, false, false, ";PWD=" + kPassword);
        db.Close();
    }
}
BENCHMARK(OpenDbMdb)->Unit(benchmark::kMillisecond);

void SnapshotOpenAndWalk(benchmark::State& state)
{
    Database db = DBEngine::OpenDatabase(fixture().file, false, false, ";PWD=" + kPassword);
    // The recordset type comes from the Arg values registered below, so the same walk is timed
    // once as a snapshot and once as a dynaset.
    const int type = int(state.range(0));
    for (auto _ : state) {
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Rulaj"), type);
        double sum = 0;
        long rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            sum += rs(QStringLiteral("s_deb")).Value().currencyValue().toDouble();
            // DoNotOptimize keeps the compiler from dropping reads whose results are not used.
            benchmark::DoNotOptimize(rs(QStringLiteral("nrpart")).Value());
            benchmark::DoNotOptimize(rs(QStringLiteral("data_doc")).Value());
            benchmark::DoNotOptimize(rs(QStringLiteral("codpart")).Value());
            benchmark::DoNotOptimize(rs(QStringLiteral("Casier")).Value());
            ++rows;
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(SnapshotOpenAndWalk)
    ->Arg(dbOpenSnapshot)
    ->Arg(dbOpenDynaset)
    ->Unit(benchmark::kMillisecond);

// Format, Year and & on each of the rows: the translation is made once, the
// functions run 300,000 times.
void SnapshotWithJetFunctions(benchmark::State& state)
{
    Database db = DBEngine::OpenDatabase(fixture().file, false, false, ";PWD=" + kPassword);
    // The pattern uses Jet's * wildcard and matches every nrpart the fixture writes, so the count
    // expected below is still kRows.
    const QString sql = QStringLiteral(
        "SELECT ID, Format(data_doc, 'dd.mm.yyyy') AS Data, Year(data_doc) AS An, "
        "nrpart & ' / ' & codpart AS Nume, s_deb FROM Rulaj WHERE nrpart LIKE 'Partener*'");
    for (auto _ : state) {
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
        if (rs.RecordCount() != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(SnapshotWithJetFunctions)->Unit(benchmark::kMillisecond);

void FindFirstOverAllRows(benchmark::State& state)
{
    Database db = DBEngine::OpenDatabase(fixture().file, false, false, ";PWD=" + kPassword);
    // Opened once outside the loop, so only the searches are timed.
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Rulaj"), dbOpenDynaset);
    int i = 0;
    for (auto _ : state) {
        // The names cycle through the last 100 inserted: 'Partener 100000' down to 'Partener
        // 99901', then 100000 again. In insertion order, a search from the first row passes nearly
        // the whole table.
        rs.FindFirst(QStringLiteral("nrpart = 'Partener %1'").arg(kRows - (i++ % 100)));
        if (rs.NoMatch()) state.SkipWithError("not found");
    }
}
BENCHMARK(FindFirstOverAllRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
