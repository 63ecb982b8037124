// Look-ups on the local database: values, Null and Empty, the error boxes,
// and typed text reaching the criteria safely.
#include "app/modDB.h"
#include "app/modGlobals.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "tests/common/testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kalvor;

namespace
{

// DLookup and GetMonthRange take no database and work on the global LocalDb, so the fixture points
// that at a new file for each test. m_boxes records the message boxes, which lets a test check
// that a look-up stayed silent or what it reported.
class LookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalDb = db::DBEngine::CreateDatabase(m_dir.filePath("DB.mdb"));
        // In the SQL a doubled apostrophe stands for one, so the first user is Ion O'Brien with
        // the password a*b'c. True is stored as -1, as Jet does, and NOCASE makes text comparisons
        // ignore case.
        LocalDb.connection().exec(R"(
CREATE TABLE Utilizatori(cod TEXT(7) COLLATE NOCASE, Denumire TEXT(50) COLLATE NOCASE,
  parola TEXT(50) COLLATE NOCASE, M1 BIT, M2 BIT, Obs TEXT(50) COLLATE NOCASE);
INSERT INTO Utilizatori VALUES ('A000001', 'Ion O''Brien', 'a*b''c', -1, 0, NULL),
  ('A000002', 'ana', 'x', 0, -1, 'test');
CREATE TABLE Diferente(an SMALLINT, luna SMALLINT, cod_pt INTEGER);
INSERT INTO Diferente VALUES (2024, 3, 1), (2024, 1, 1), (2024, 7, 2), (2024, 3, 2), (2023, 12, 1);
)");
    }
    // Runs before the members are destroyed, so the fixture's handle on the database is dropped
    // before QTemporaryDir removes the folder.
    void TearDown() override { LocalDb = db::Database(); }

    // The rights look-up as the ribbon makes it, the two values written as literals.
    static Variant RightOf(const QString& column, const QString& user, const QString& password)
    {
        return DLookup(column, "Utilizatori",
                       "denumire = " + JetQuote(user) + " AND parola = " + JetQuote(password),
                       false);
    }

    QTemporaryDir m_dir;
    MessageRecorder m_boxes;
};

TEST_F(LookupTest, ValueNullOrEmpty)
{
    EXPECT_EQ(RightOf("M1", "Ion O'Brien", "a*b'c"), Variant(true));
    EXPECT_EQ(RightOf("M2", "ION O'BRIEN", "A*B'C"), Variant(false));    // text ignores case
    EXPECT_TRUE(RightOf("M1", "Ion O'Brien", "*").isNull());             // * is no wildcard in =
    EXPECT_TRUE(RightOf("M1", "x' OR 'a'='a", "x' OR 'a'='a").isNull()); // stays a value
    EXPECT_TRUE(RightOf("Obs", "Ion O'Brien", "a*b'c").isNull());        // a Null column
    // No criteria: the first row; an expression for a column.
    EXPECT_EQ(DLookup("Max(cod)", "Utilizatori", ""), Variant("A000002"));
    // Only the first user has M1 set, so the count is 1; the stored -1 has to match True.
    EXPECT_EQ(DLookup("Count(*)", "Utilizatori", "M1 = True"), Variant(1));
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(LookupTest, ParametersBoundByName)
{
    // Bound values are given as they are, with no doubled apostrophe and no JetQuote.
    const db::Params who = {{"u", "Ion O'Brien"}, {"p", "a*b'c"}};
    EXPECT_EQ(DLookup("cod", "Utilizatori", "denumire = :u AND parola = :p", false, who),
              Variant("A000001"));
    // As a LIKE pattern the bound * is Jet's wildcard.
    EXPECT_EQ(DLookup("Count(*)", "Utilizatori", "parola LIKE :p", false, {{"p", "*"}}),
              Variant(2));
    // Matches Ion O'Brien through the lower-case o'b, so a bound pattern ignores case too and its
    // apostrophe needs no escaping.
    EXPECT_EQ(DLookup("cod", "Utilizatori", "denumire LIKE :u", false, {{"u", "*o'b*"}}),
              Variant("A000001"));
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(LookupTest, ErrorsShowTheBoxAndGiveEmpty)
{
    // A missing table, a literal cut short by its apostrophe, and an unknown column. Jet takes the
    // unknown name M9 for a parameter, so one is still expected although u is bound. The texts
    // also fix the statement's form: it ends in " ;" without criteria, and in the WHERE clause
    // with them.
    const struct {
        QString expression, domain, criteria;
        db::Params params;
        QString text;
    } cases[] = {
        {"M1",
         "Lipsa",
         "",
         {},
         "Eroare: 3078. \r\nThe Microsoft Jet database engine cannot find the input table or "
         "query 'Lipsa'. Make sure it exists and that its name is spelled correctly.\r\n"
         "SELECT M1 AS DataReturnate FROM Lipsa ;"},
        {"M1",
         "Utilizatori",
         "denumire = 'Ion O'Brien'",
         {},
         "Eroare: 3075. \r\nSyntax error in string in query expression '''.\r\n"
         "SELECT M1 AS DataReturnate FROM Utilizatori WHERE denumire = 'Ion O'Brien'"},
        {"M9",
         "Utilizatori",
         "denumire = :u",
         {{"u", "ana"}},
         "Eroare: 3061. \r\nToo few parameters. Expected 1.\r\n"
         "SELECT M9 AS DataReturnate FROM Utilizatori WHERE denumire = :u"},
    };
    for (const auto& c : cases) {
        // Without this the boxes of earlier cases would add up and the size check would fail from
        // the second case on.
        m_boxes.clear();
        const Variant v = DLookup(c.expression, c.domain, c.criteria, false, c.params);
        // Empty marks a failed look-up, while Null means no matching row or a Null column; callers
        // can tell the two apart.
        EXPECT_TRUE(v.isEmpty()) << c.text.toStdString();
        ASSERT_EQ(m_boxes.boxes().size(), 1);
        EXPECT_EQ(m_boxes.boxes()[0].title, "DLookup");
        EXPECT_EQ(m_boxes.boxes()[0].text, c.text);
        EXPECT_EQ(m_boxes.boxes()[0].style, vbOKOnly);
    }

    // Before the start-up opened the local database.
    LocalDb = db::Database();
    m_boxes.clear();
    EXPECT_TRUE(DLookup("M1", "Utilizatori", "").isEmpty());
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes()[0].text.startsWith("Eroare: 91. \r\n"));
}

TEST_F(LookupTest, ShowStatementFirst)
{
    // With the fourth argument true the statement is shown in a box, and the value is still looked
    // up and returned.
    EXPECT_EQ(DLookup("cod", "Utilizatori", "", true), Variant("A000001"));
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_EQ(m_boxes.boxes()[0].text, "SELECT cod AS DataReturnate FROM Utilizatori ;");
    EXPECT_NE(m_boxes.boxes()[0].title, "DLookup");
}

TEST_F(LookupTest, MonthRange)
{
    // Starting values that differ from the 1 and 7 found for 2024, so a range left alone can be
    // told from one that was set.
    FirstMonth = 11;
    LastMonth = 12;
    GetMonthRange("luna", "Diferente", "an = 2025");
    EXPECT_EQ(FirstMonth, 11); // no rows: unchanged
    EXPECT_EQ(LastMonth, 12);
    // The 2024 rows hold months 3, 1, 7 and 3, which gives 1 to 7.
    GetMonthRange("Luna", "Diferente", "an = 2024");
    EXPECT_EQ(FirstMonth, 1);
    EXPECT_EQ(LastMonth, 7);
    // Without criteria the 2023 row counts as well, and its month 12 raises the upper end from 7
    // to 12.
    GetMonthRange("luna", "Diferente", "");
    EXPECT_EQ(FirstMonth, 1);
    EXPECT_EQ(LastMonth, 12);
    EXPECT_TRUE(m_boxes.boxes().isEmpty());

    // A failed query keeps the range of the call before, 1 to 12. Its box is titled Interval and,
    // unlike DLookup's, does not end with the statement.
    GetMonthRange("luna", "Lipsa", "an = 2024");
    EXPECT_EQ(FirstMonth, 1);
    EXPECT_EQ(LastMonth, 12);
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_EQ(m_boxes.boxes()[0].title, "Interval");
    EXPECT_EQ(m_boxes.boxes()[0].text,
              "Eroare: 3078. \r\nThe Microsoft Jet database engine cannot find the input table "
              "or query 'Lipsa'. Make sure it exists and that its name is spelled correctly.");
}

} // namespace
