// The saved queries a window replaces at each run, written by a program killed
// at random moments: afterwards the database holds all the old texts or all
// the new ones, never a mixture and never a broken file.
#include "collections/savedqueries.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "tests/common/killtest.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using namespace kalvor;

namespace {

constexpr int kQueries = 40;

std::vector<collections::SavedQuery> Version(int v)
{
    std::vector<collections::SavedQuery> out;
    for (int i = 0; i < kQueries; ++i)
        out.emplace_back(QStringLiteral("qPas%1").arg(i), QStringLiteral("SELECT %1 AS V, N FROM Numere").arg(v));
    return out;
}

// The version every saved query carries, -1 for a mixture, a missing query or
// a database that does not open.
int VersionFound(const QString& file)
{
    try {
        db::Database db = db::DBEngine::OpenDatabase(file);
        int found = -2, count = 0;
        for (const db::QueryDef& q : db.QueryDefs()) {
            const QString sql = q.SQL().simplified();
            const int v = sql.section(u' ', 1, 1).toInt();
            if (found != -2 && v != found) found = -1;
            else if (found == -2) found = v;
            ++count;
        }
        db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM qPas0"), db::dbOpenSnapshot).Close();
        db.Close();
        return count == kQueries ? found : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

TEST(SavedQueriesKilled, AWriterKilledAtAnyMomentLeavesTheOldQueriesOrTheNew)
{
    test::ProgramFolderFixture pf;
    const QString file = pf.file(QStringLiteral("Interogari.mdb"));
    {
        db::Database db = db::DBEngine::CreateDatabase(file, db::dbLangGeneral);
        db::TableDef td = db.CreateTableDef(QStringLiteral("Numere"));
        td.Fields().Append(td.CreateField(QStringLiteral("N"), db::dbLong));
        db.TableDefs().Append(td);
        db.Execute(QStringLiteral("INSERT INTO Numere VALUES (1)"));
        db.Close();
    }
    const auto write = [&](int v) {
        db::Database db = db::DBEngine::OpenDatabase(file);
        collections::RebuildSavedQueries(db, Version(v), QStringLiteral("SELECT * FROM qPas%1").arg(kQueries - 1));
        db.Close();
    };
    int landed = 0;
    const test::KillReport r = test::KillWhileWriting(
        // The first, timed write replaces queries as every later one does.
        [&](int round) {
            if (round == 0) write(-1);
        },
        write,
        [&](int round) {
            const int v = VersionFound(file);
            if (v == round) landed = round;
            return v == round ? test::Found::New : v == landed ? test::Found::Old : test::Found::Broken;
        },
        8);
    EXPECT_EQ(r.broken, 0) << "seed " << r.seed;
    EXPECT_EQ(r.rounds, test::KillRounds(8));
}
