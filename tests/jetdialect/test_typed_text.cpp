// Typed text in Jet statements (JetQuote, JetLikeQuote), Between with its
// bounds in either order, and the clock behind Date, Now and Time: each run
// on a real database.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/jetdialect.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace kalvor;
using namespace kalvor::db;

namespace
{

// Gives each test a fresh database in its own temporary folder. Row 4 of Valori holds only Nulls,
// so a condition that wrongly accepts Null shows up as an extra id.
class TypedText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db = DBEngine::CreateDatabase(m_dir.filePath(QStringLiteral("DB.mdb")));
        m_db.connection().exec(QStringLiteral(
            "CREATE TABLE Nume(nume TEXT(50) COLLATE NOCASE);"
            "CREATE TABLE Valori(id INTEGER PRIMARY KEY, n DOUBLE, d DATETIME,"
            "  t TEXT(20) COLLATE NOCASE);"
            "CREATE INDEX ixN ON Valori(n);"
            "INSERT INTO Valori VALUES (1, 1, '2024-01-05', 'Ana'), (2, 5, '2024-02-10', 'bogdan'),"
            "  (3, 10, '2024-03-15', 'Cristi'), (4, NULL, NULL, NULL);"));
    }
    // Closes the database while m_dir still exists; the folder and the file in it are removed only
    // when the fixture is destroyed.
    void TearDown() override { m_db.Close(); }

    // The first column of every row, joined by "|".
    QString column(const QString& jet)
    {
        Recordset rs = m_db.OpenRecordset(jet);
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out << CStr(rs.Fields(0).Value());
        return out.join(u'|');
    }

    QTemporaryDir m_dir;
    Database m_db;
};

} // namespace

TEST_F(TypedText, JetLiteralsFindExactlyWhatWasTyped)
{
    // Many names have a neighbour that an unescaped pattern would also match: "a*b" and "a?b"
    // would find "axb", "1#" would find "12", "[x]" would find "x", and "50%" could find "500".
    // The apostrophe in "O'Brien" would end an unescaped literal early.
    const QStringList names = {"a*b", "axb",     "a?b", "1#",  "12",    "[x]",    "x",
                               "x]",  "O'Brien", "50%", "500", "ș ț ă", "Ştefan", "Ana-Maria"};
    for (const QString& n : names)
        m_db.Execute("INSERT INTO Nume VALUES (" + JetQuote(n) + ")", dbFailOnError);

    // Each name typed whole finds itself and nothing else, by = and by LIKE.
    for (const QString& n : names) {
        // Comparing the joined column with n checks both directions at once: a missed name gives
        // an empty string, and an extra match adds a "|" and a second name.
        EXPECT_EQ(column("SELECT nume FROM Nume WHERE nume = " + JetQuote(n)), n)
            << n.toStdString();
        EXPECT_EQ(
            column("SELECT nume FROM Nume WHERE nume LIKE " + JetLikeQuote(n, LikeMatch::Whole)), n)
            << n.toStdString();
    }
    // The match argument says where the typed text must stand in the name. "x" at the start finds
    // "x" and "x]" but not "[x]", while "x]" at the end finds both bracketed forms. With several
    // matches, ORDER BY puts "[x]" first.
    const struct {
        const char* typed;
        LikeMatch match;
        const char* found;
    } cases[] = {
        {"*", LikeMatch::Anywhere, "a*b"},    {"?", LikeMatch::Anywhere, "a?b"},
        {"#", LikeMatch::Anywhere, "1#"},     {"[", LikeMatch::Anywhere, "[x]"},
        {"]", LikeMatch::Anywhere, "[x]|x]"}, {"'", LikeMatch::Anywhere, "O'Brien"},
        {"%", LikeMatch::Anywhere, "50%"},    {"-", LikeMatch::Anywhere, "Ana-Maria"},
        {"ț", LikeMatch::Anywhere, "ș ț ă"},  {"Şte", LikeMatch::Start, "Ştefan"},
        {"a*", LikeMatch::Start, "a*b"},      {"x", LikeMatch::Start, "x|x]"},
        {"x]", LikeMatch::End, "[x]|x]"},     {"1#", LikeMatch::End, "1#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column("SELECT nume FROM Nume WHERE nume LIKE " + JetLikeQuote(c.typed, c.match) +
                         " ORDER BY nume"),
                  QString::fromUtf8(c.found))
            << c.typed;
}

TEST_F(TypedText, BetweenTakesItsBoundsInEitherOrder)
{
    // With a Null bound even Not Between selects nothing: for n = 10, "Not Between Null And 5"
    // stays unknown, although 10 lies above 5. In "id * 3 And id" the bounds are worked out per
    // row: row 1 tests 1 within 1 to 3, row 2 tests 5 within 2 to 6, and row 3 fails with 10
    // outside 3 to 9. The quoted '10' and '2' must act as numbers, since as text '10' sorts before
    // '2'.
    const struct {
        const char* where;
        const char* ids;
    } cases[] = {
        {"n Between 2 And 10", "2|3"},
        {"n Between 10 And 2", "2|3"},
        {"n Not Between 10 And 2", "1"},
        {"n Between 5 And 5", "2"},
        {"n Between Null And 5", ""},
        {"n Between 5 And Null", ""},
        {"n Not Between Null And 5", ""},
        {"n Between id * 3 And id", "1|2"},
        {"n Between '10' And '2'", "2|3"},
        {"d Between #3/31/2024# And #2/1/2024#", "2|3"},
        {"d Between #2/10/2024# And #1/1/2024#", "1|2"},
        {"t Between 'd' And 'B'", "2|3"},
        {"t Between 'B' And 'a'", "1"},
        {"t Between 'ana' And 'ANA'", "1"},
        {"t Between 'Z' And 'a'", "1|2|3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(QStringLiteral("SELECT id FROM Valori WHERE %1 ORDER BY id").arg(c.where)),
                  c.ids)
            << c.where;

    // Reversed or not, the bounds still reach the index on n.
    const SqlPlan plan = m_db.connection().dialect()->plan(
        QStringLiteral("SELECT id FROM Valori WHERE n Between 10 And 2"), {});
    // The query plan is read from a single statement, so the translation must yield exactly one.
    ASSERT_EQ(plan.statements.size(), 1u);
    sqlite3_stmt* st = nullptr;
    const QByteArray explain = ("EXPLAIN QUERY PLAN " + plan.statements[0]).toUtf8();
    ASSERT_EQ(sqlite3_prepare_v2(m_db.connection().handle(), explain.constData(), -1, &st, nullptr),
              SQLITE_OK);
    // Column 3 of EXPLAIN QUERY PLAN is the readable detail, which names the index used. The rows
    // are joined because the plan may take several steps.
    QString detail;
    while (sqlite3_step(st) == SQLITE_ROW)
        detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    // Finalized before TearDown closes the database, since an open statement would still hold the
    // connection.
    sqlite3_finalize(st);
    EXPECT_TRUE(detail.contains("ixN")) << detail.toStdString();
}

TEST_F(TypedText, DateNowAndTimeReadTheFixedClock)
{
    {
        // Holds the clock for as long as the object lives. The leap day makes the DateAdd below
        // cross into a month that also has a 29th, giving 29 January.
        const FixedClock clock(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
        EXPECT_EQ(Date().serial, DateSerial(2024, 2, 29).serial);
        // A date serial counts whole days and the time is a fraction of one: 13:45:10 is 49510 of
        // 86400 seconds, about 0.573. The sum is a floating-point value, hence the tolerant
        // comparison.
        EXPECT_DOUBLE_EQ(Now().serial,
                         DateSerial(2024, 2, 29).serial + TimeSerial(13, 45, 10).serial);
        // The same fixed clock must reach the functions inside SQL. In these patterns mm is the
        // month and nn the minutes.
        Recordset rs = m_db.OpenRecordset(
            "SELECT Format(Date(), 'dd.mm.yyyy'), Format(Now(), 'dd.mm.yyyy hh:nn:ss'), "
            "Format(Time(), 'hh:nn'), Month(Date()), DateAdd('m', -1, Date())");
        EXPECT_EQ(CStr(rs.Fields(0).Value()), "29.02.2024");
        EXPECT_EQ(CStr(rs.Fields(1).Value()), "29.02.2024 13:45:10");
        EXPECT_EQ(CStr(rs.Fields(2).Value()), "13:45");
        EXPECT_EQ(rs.Fields(3).Value().intValue(), 2);
        EXPECT_EQ(CDate(rs.Fields(4).Value()).serial, DateSerial(2024, 1, 29).serial);
        {
            // A nested guard overrides the outer one only until its block ends.
            const FixedClock inner(QDate(2023, 12, 31));
            EXPECT_EQ(Today(), QDate(2023, 12, 31));
        }
        EXPECT_EQ(Today(), QDate(2024, 2, 29)); // the guard gives back the clock it found
    }
    // Unfixed, the clock is the workstation's.
    const QDate system = QDate::currentDate();
    // Read after the system date on purpose: if midnight passes between the two calls, today can
    // only be one day later, which the check allows.
    const QDate today = Today();
    EXPECT_TRUE(today == system || today == system.addDays(1));
}
