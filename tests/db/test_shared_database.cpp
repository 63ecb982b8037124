// Two programs updating one shared database at once: each change lands or is
// refused in words (the record changed meanwhile, or the database busy past
// the wait), never lost without a word.
#include "dbfixture.h"

#include "platform/db/connection.h"
#include "platform/db/dao.h"
#include "platform/db/recordset.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/otherprocess.h"

#include <QElapsedTimer>

using namespace kalvor;
using namespace kalvor::db;
using namespace kalvor::db::test;

namespace {

class SharedDb : public DbTest {
protected:
    void SetUp() override
    {
        Database db = create();
        TableDef td = db.CreateTableDef("Contoare");
        td.Fields().Append(td.CreateField("ID", dbLong));
        td.Fields().Append(td.CreateField("N", dbLong));
        db.TableDefs().Append(td);
        for (int id = 1; id <= 10; ++id) db.Execute(QStringLiteral("INSERT INTO Contoare VALUES (%1, 0)").arg(id));
        db.Close();
    }
    // Adds one to N of the row as an editor does (read, change, Update), once
    // and then again until `ms` milliseconds have passed; answers the updates
    // that landed, and counts the refusals (3197 changed meanwhile, 3218
    // busy) in `refused`.
    static int Work(const QString& file, const std::function<int(int)>& rowOf, int ms, int* refused)
    {
        Database db = DBEngine::OpenDatabase(file);
        int landed = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i == 0 || clock.elapsed() < ms; ++i) {
            try {
                Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Contoare WHERE ID=%1").arg(rowOf(i)),
                                                dbOpenDynaset);
                const long n = long(CDbl(rs("N").Value()));
                rs.Edit();
                rs("N").SetValue(Variant(std::int32_t(n + 1)));
                rs.Update();
                ++landed;
            } catch (const VbError& e) {
                if (e.number() != daoerr::DataChanged && e.number() != daoerr::Locked) throw;
                ++*refused;
            }
        }
        db.Close();
        return landed;
    }
    long total()
    {
        Database db = DBEngine::OpenDatabase(path("DB.mdb"));
        const long n = long(CDbl(db.OpenRecordset("SELECT Sum(N) AS S FROM Contoare", dbOpenSnapshot)("S").Value()));
        db.Close();
        return n;
    }
};

TEST_F(SharedDb, TwoWritersLoseNothingOnTheirOwnRowsOrTheSameOnes)
{
    struct Case {
        const char* what;
        std::function<int(int)> mine, theirs;
        bool allLand; // own rows: nothing is refused
    };
    const Case cases[] = {
        {"own rows", [](int i) { return 1 + 2 * (i % 5); }, [](int i) { return 2 + 2 * (i % 5); }, true},
        // Both on the same three rows: the later save of a row read before
        // the other's change is refused, never laid over it.
        {"the same rows", [](int i) { return 1 + i % 3; }, [](int i) { return 1 + i % 3; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long before = total();
        const QString file = path("DB.mdb");
        kalvor::test::StartLine start;
        kalvor::test::ConcurrentProcess other([&] {
            start.wait();
            int refused = 0;
            const int landed = Work(file, c.theirs, 1500, &refused);
            return c.allLand && refused ? -refused : landed;
        });
        start.open();
        int refused = 0;
        const int landed = Work(file, c.mine, 1500, &refused);
        const int otherLanded = other.wait();
        ASSERT_GE(otherLanded, 0);
        if (c.allLand) {
            EXPECT_EQ(refused, 0);
        }
        EXPECT_GT(landed, 0);
        // Every update that said it landed is in the table.
        EXPECT_EQ(total() - before, landed + otherLanded);
    }
}

// A database held by another program beyond the wait is a refusal in words,
// not a hang.
TEST_F(SharedDb, ADatabaseBusyBeyondTheWaitIsARefusal)
{
    const QString file = path("DB.mdb");
    kalvor::test::OtherProcess holder([&] {
        auto* db = new Database(DBEngine::OpenDatabase(file)); // held until the child goes
        db->connection().exec(QStringLiteral("BEGIN IMMEDIATE"));
        db->Execute(QStringLiteral("UPDATE Contoare SET N = 100 WHERE ID = 1"));
        return 0;
    });
    ASSERT_EQ(holder.result(), 0);
    const int wait = DBEngine::BusyTimeout();
    DBEngine::SetBusyTimeout(200);
    int refused = 0;
    const int landed = Work(file, [](int) { return 1; }, 0, &refused);
    DBEngine::SetBusyTimeout(wait);
    EXPECT_EQ(landed, 0);
    EXPECT_EQ(refused, 1);
}

} // namespace
