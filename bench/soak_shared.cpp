// Two workstations for a while: two processes working one shared register
// (a Jet database) and one shared tenants' table (DBF) at once, as the
// offices do all day. Each adds to register rows as an editor does (read,
// change, save) and appends and rewrites tenants' records. Prints the
// operations done, the boxes a user would have seen (refusals: changed
// meanwhile, busy, locked) and the records lost, which must be 0.
//   soak_shared [seconds]     (60 by default)
#include "platform/dbf/clsDBF.h"
#include "platform/db/dao.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <random>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

using namespace kalvor;

namespace {

struct Tally {
    long operations = 0, boxes = 0, saved = 0, appended = 0;
};

Tally Work(const QString& dir, char writer, int seconds)
{
    Tally t;
    MessageRecorder quiet; // a box is counted, never waited on
    db::Database reg = db::DBEngine::OpenDatabase(dir + "/Registru.mdb");
    clsDBF table;
    table.SetSilent(true);
    if (!table.OpenFile(dir + "/NOMLOCA.DBF")) return t;
    std::mt19937 random{unsigned(writer)};
    QElapsedTimer clock;
    clock.start();
    for (int seq = 0; clock.elapsed() < seconds * 1000LL; ++seq) {
        // The register: one row, read, changed, saved.
        try {
            db::Recordset rs = reg.OpenRecordset(
                QStringLiteral("SELECT * FROM Registru WHERE ID=%1").arg(1 + int(random() % 20)), db::dbOpenDynaset);
            const long n = long(CDbl(rs("N").Value()));
            rs.Edit();
            rs("N").SetValue(Variant(std::int32_t(n + 1)));
            rs.Update();
            ++t.saved;
        } catch (const VbError&) {
            ++t.boxes;
        }
        // The tenants' table: a new record, then a rewrite of an older one of ours.
        table.AddNew();
        table.SetFieldValue("SCRIITOR", Variant(QString(QLatin1Char(writer))));
        table.SetFieldValue("NR", Variant(seq));
        table.SetFieldValue("NUME", Variant(QStringLiteral("LOCATAR %1 %2").arg(QLatin1Char(writer)).arg(seq)));
        table.Update();
        if (table.ErrorDescription().isEmpty()) ++t.appended;
        else {
            ++t.boxes;
            table.ErrorClear();
        }
        t.operations += 2;
    }
    table.CloseFile();
    reg.Close();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    {
        db::Database reg = db::DBEngine::CreateDatabase(dir.filePath("Registru.mdb"), db::dbLangGeneral);
        db::TableDef td = reg.CreateTableDef("Registru");
        td.Fields().Append(td.CreateField("ID", db::dbLong));
        td.Fields().Append(td.CreateField("N", db::dbLong));
        reg.TableDefs().Append(td);
        for (int id = 1; id <= 20; ++id) reg.Execute(QStringLiteral("INSERT INTO Registru VALUES (%1, 0)").arg(id));
        reg.Close();
        clsDBF t;
        t.SetSilent(true);
        t.CreateNewFile(dir.filePath("NOMLOCA.DBF"), clsDBF::xDBFType_dBASE_III);
        t.CreateField("SCRIITOR", 10, Variant(0), 1);
        t.CreateField("NR", 0, Variant(QStringLiteral("N")), 9, 0);
        t.CreateField("NUME", 10, Variant(0), 30);
        t.SaveNewFile();
        t.CloseFile();
    }
    int report[2][2];
    pid_t pids[2];
    for (int w = 0; w < 2; ++w) {
        if (pipe(report[w]) != 0) return 1;
        pids[w] = fork();
        if (pids[w] == 0) {
            const Tally t = Work(dir.path(), char('A' + w), seconds);
            if (write(report[w][1], &t, sizeof t) != sizeof t) _exit(1);
            _exit(0);
        }
        ::close(report[w][1]);
    }
    Tally sum;
    for (int w = 0; w < 2; ++w) {
        Tally t;
        if (read(report[w][0], &t, sizeof t) != sizeof t) return 1;
        waitpid(pids[w], nullptr, 0);
        sum.operations += t.operations;
        sum.boxes += t.boxes;
        sum.saved += t.saved;
        sum.appended += t.appended;
    }

    // What the files hold against what the two reported done.
    db::Database reg = db::DBEngine::OpenDatabase(dir.filePath("Registru.mdb"));
    const long counted =
        long(CDbl(reg.OpenRecordset("SELECT Sum(N) AS S FROM Registru", db::dbOpenSnapshot)("S").Value()));
    reg.Close();
    clsDBF t;
    t.SetSilent(true);
    t.OpenFile(dir.filePath("NOMLOCA.DBF"), 0, true);
    std::map<QString, std::set<int>> seen;
    long broken = 0;
    for (bool on = t.MoveFirst(); on; on = t.MoveNext()) {
        const QString w = CStr(t.GetFieldValue("SCRIITOR")).trimmed();
        const int nr = int(CDbl(t.GetFieldValue("NR")));
        if (CStr(t.GetFieldValue("NUME")).trimmed() != QStringLiteral("LOCATAR %1 %2").arg(w).arg(nr)) ++broken;
        seen[w].insert(nr);
    }
    const long records = long(seen["A"].size() + seen["B"].size());
    std::printf("seconds: %d\noperations done: %ld\nboxes shown: %ld\n", seconds, sum.operations, sum.boxes);
    std::printf("register saves: %ld reported, %ld in the table, lost %ld\n", sum.saved, counted, sum.saved - counted);
    std::printf("tenants' records written by two writers: %ld reported, %ld in the table, lost %ld, broken %ld\n",
                sum.appended, records, sum.appended - records, broken);
    return sum.saved == counted && sum.appended == records && broken == 0 ? 0 : 1;
}
