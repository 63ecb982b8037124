// What a pass-through call on the built-in server costs: a procedure call
// (procDLookUp on a table of 10,000 meter rows and on a month's dBase file),
// a plain statement, and beside them the same query run on SQLite directly,
// so that the server's own share (reading the call, checking the names,
// the recordset) is the difference.
#include "platform/dbf/clsDBF.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "tests/common/scratchdir.h"

#include <benchmark/benchmark.h>
#include <QDir>

using namespace kalvor;
using namespace kalvor::db;

namespace
{

// Measures four ways of asking for one value, against a single server filled on first use and then
// shared. Three benchmarks send their text through Run, which opens a recordset and reads its
// first field; the fourth queries the server's own SQLite connection. Each calls fixture() ahead
// of its timing loop, so the set-up stays out of the figures. The scratch folder is declared
// before the database and so outlives it.
struct Fixture {
    kalvor::test::ScratchDir dir;
    Database server;
    Fixture()
    {
        qputenv("KALVOR_HOME", dir.path().toUtf8());
        server = DBEngine::OpenDatabase({}, dbDriverNoPrompt, false,
                                        "ODBC;driver={Kalvor};server=localhost;uid=vorm;"
                                        "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;");
        // Whole-number division makes each pair of COD and Luna occur once: COD 500 with Luna 3 is
        // i = 4802, whose NR_PERS is 4802 % 90 = 32.
        server.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "10000) INSERT INTO Contori(COD, An, Luna, NR_PERS, MP) "
                       "SELECT 100 + i / 12, 2024, 1 + i % 12, i % 90, i * 1.5 FROM n");

        const QString month = dir.filePath("retea/localhost/D/FACT2024/Ian2024");
        QDir().mkpath(month);
        clsDBF coef;
        coef.SetSilent(true);
        coef.CreateNewFile("\\\\localhost\\D\\FACT2024\\Ian2024\\coef.dbf",
                           clsDBF::xDBFType_dBASE_III, 3, true);
        coef.CreateField("COD", dbText, 0, 8);
        coef.CreateField("DEN_PT", dbText, 0, 20);
        coef.CreateField("DEN_C", dbText, 0, 20);
        coef.SaveNewFile();
        // COD runs from 0 to 1999; record 1500, the one looked up below, holds "PT 60" and "Strada
        // 1500".
        for (int i = 0; i < 2000; ++i) {
            coef.AddNew();
            coef.SetFieldValue("COD", QString::number(i));
            coef.SetFieldValue("DEN_PT", QStringLiteral("PT %1").arg(i % 90));
            coef.SetFieldValue("DEN_C", QStringLiteral("Strada %1").arg(i));
            coef.Update();
        }
        coef.CloseFile();
        // Gives the month's folder the link name Ian2024, by which the dBase benchmark addresses
        // its table.
        server.OpenRecordset("EXEC _CreateDBFLink_check @NumeLinkServer='Ian2024',"
                             "@PathLinkDatabase='D:\\FACT2024\\Ian2024\\'",
                             dbOpenSnapshot, dbSQLPassThrough);
    }
};

Fixture& fixture()
{
    // Built by the first call alone, so repeated benchmark runs don't insert the rows again.
    static Fixture f;
    return f;
}

void Run(benchmark::State& state, const QString& sql)
{
    Database& db = fixture().server;
    for (auto _ : state) {
        Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot, dbSQLPassThrough);
        benchmark::DoNotOptimize(rs.Fields(0).Value());
    }
}

void ExecProcDLookUp(benchmark::State& state)
{
    // A doubled quote inside the quoted argument stands for one, so the criterion reads COD='500'
    // AND An=2024 AND Luna=3.
    Run(state, "EXEC procDLookUp @ColumnName='NR_PERS',@TableOrViewName='Contori',"
               "@Criteria='COD=''500'' AND An=2024 AND Luna=3'");
}
BENCHMARK(ExecProcDLookUp);

void ExecProcDLookUpOnDbaseMonth(benchmark::State& state)
{
    Run(state, "EXEC procDLookUp @ColumnName='DEN_PT + '' - '' + DEN_C',"
               "@TableOrViewName='Ian2024...coef',@Criteria='Cod=''1500'''");
}
BENCHMARK(ExecProcDLookUpOnDbaseMonth);

void PlainSelect(benchmark::State& state)
{
    Run(state, "SELECT TOP 1 NR_PERS FROM Contori WHERE COD=500 AND An=2024 AND Luna=3");
}
BENCHMARK(PlainSelect);

// The query alone, on the server's SQLite connection.
void SqliteQueryAlone(benchmark::State& state)
{
    Connection& c = fixture().server.connection();
    for (auto _ : state) {
        // Prepared anew in each pass, just as Run sends its text each time, so compiling the
        // statement counts in the figure.
        Statement st = c.prepare(QStringLiteral(
            "SELECT NR_PERS AS DataReturnate FROM Contori WHERE COD='500' AND An=2024 AND Luna=3 "
            "LIMIT 1"));
        st.step();
        benchmark::DoNotOptimize(st.value(0));
    }
}
BENCHMARK(SqliteQueryAlone);

} // namespace

BENCHMARK_MAIN();
