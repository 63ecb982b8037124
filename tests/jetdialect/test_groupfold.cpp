// Grouping in one pass through a hash table of the groups: the same rows,
// types and floating-point results as SQLite's GROUP BY, which sorts first.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/groupfold.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlvalue.h"
#include "platform/sys/vbruntime.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

using namespace kalvor;
using namespace kalvor::db;

namespace
{

// Every row of a query, each value with its storage class, reals to the bit.
std::string Dump(Connection& conn, const QString& sql)
{
    std::string out;
    Statement st = conn.prepare(sql);
    sqlite3_stmt* s = st.get();
    while (st.step()) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            char buf[64];
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                std::snprintf(buf, sizeof buf, "i%lld", sqlite3_column_int64(s, c));
                out += buf;
                break;
            case SQLITE_FLOAT:
                std::snprintf(buf, sizeof buf, "r%.17g", sqlite3_column_double(s, c));
                out += buf;
                break;
            case SQLITE_NULL:
                out += "NULL";
                break;
            default:
                out += 't';
                out += reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            }
            out += '|';
        }
        out += '\n';
    }
    return out;
}

class GroupFoldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db = DBEngine::CreateDatabase(m_dir.filePath(QStringLiteral("DB.mdb")));
        // Sums whose last bits depend on the order of their rows (1e16 + 1
        // + 1 is not 1 + 1 + 1e16), groups that differ in case only (also
        // outside ASCII), an integer and a real of one value, Null groups
        // and Null values.
        conn().exec(QStringLiteral(R"(
CREATE TABLE T(id INTEGER PRIMARY KEY, k TEXT COLLATE NOCASE, n, v, w TEXT);
INSERT INTO T(k, n, v, w) VALUES
  ('ana', 1, 1e16, 'x'), ('Ion', 2.0, 1, 'y'), ('ANA', 1.0, 1, 'z'), ('ion', 2, 1, NULL),
  ('Ana', 1, 1, 'w'), ('ION', 2, 1e16, 'v'), (NULL, NULL, NULL, 'n'), (NULL, NULL, 5, 'm'),
  ('şcoală', 3, 2, 'a'), ('ŞCOALĂ', 3, 0.1, 'b'), ('Şcoală', 3.0, 0.2, NULL),
  ('b', 2.5, 4, 'c'), ('B', 2.5, 4.5, 'd'), ('b', 7, NULL, 'e'), ('z', 1, 9007199254740993, 'f'),
  ('z', 1, 2, 'g');
)"));
    }
    void TearDown() override { m_db.Close(); }
    Connection& conn() { return m_db.connection(); }

    QTemporaryDir m_dir;
    Database m_db;
};

TEST_F(GroupFoldTest, GroupsAsSqliteGroups)
{
    const struct {
        const char* keys;   // the group's expressions
        const char* values; // as the grouped SELECT shows them
        const char* scan;   // the values the folds take
        QStringList folds;
        const char* where;
    } cases[] = {
        {"k COLLATE NOCASE, n", "w, SUM(v), COUNT(v), COUNT(*), AVG(v), jet_first(w), jet_last(w)",
         "w, v, v, NULL, v, w, w",
         {"", "SUM", "COUNT", "COUNT(*)", "AVG", "jet_first", "jet_last"}, "1"},
        {"n", "k, SUM(v), SUM(n), AVG(n), jet_last(v)", "k, v, n, n, v",
         {"", "SUM", "SUM", "AVG", "jet_last"}, "1"},
        {"k COLLATE NOCASE", "SUM(id), AVG(id), COUNT(w)", "id, id, w", {"SUM", "AVG", "COUNT"},
         "id > 2"},
        {"upper(w) COLLATE NOCASE, n > 1", "jet_first(v), SUM(v)", "v, v", {"jet_first", "SUM"}, "1"},
        {"k COLLATE NOCASE", "COUNT(*)", "NULL", {"COUNT(*)"}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys + std::string(" / ") + c.values);
        const QString keys = QString::fromLatin1(c.keys);
        const QString scanValues = QString::fromLatin1(c.scan);
        const QString from = QStringLiteral(" FROM T WHERE ") + QString::fromLatin1(c.where);
        const QString grouped = QStringLiteral("SELECT ") + keys + u',' + QString::fromLatin1(c.values) +
                                from + QStringLiteral(" GROUP BY ") + keys;
        conn().exec(QStringLiteral("DROP TABLE IF EXISTS Folded; DROP TABLE IF EXISTS Sorted; "
                                   "CREATE TABLE Sorted AS ") + grouped +
                    QStringLiteral("; CREATE TABLE Folded AS SELECT * FROM Sorted WHERE 0"));
        const int keyCount = int(keys.count(u',')) + 1;
        ASSERT_TRUE(FoldGroups(conn(), QStringLiteral("SELECT ") + keys + u',' + scanValues + from,
                               {}, {}, keyCount, c.folds, QStringLiteral("Folded")));
        const std::string sorted = Dump(conn(), QStringLiteral("SELECT * FROM Sorted"));
        EXPECT_EQ(Dump(conn(), QStringLiteral("SELECT * FROM Folded")), sorted);
        if (std::string(c.where) != "0") {
            EXPECT_FALSE(sorted.empty());
        }
    }
}

// What SQLite answers by rules the fold does not keep is left to SQLite,
// with nothing written.
TEST_F(GroupFoldTest, LeavesToSqliteWhatItDoesNotFoldAlike)
{
    conn().exec(QStringLiteral("INSERT INTO T(k, n, v) VALUES ('big', 1, 9223372036854775807), "
                               "('big', 1, 1); CREATE TABLE Out(a, b)"));
    const struct {
        const char* scan;
        const char* fold;
    } cases[] = {
        {"SELECT k, w FROM T", "SUM"},            // a text summed reads as a number
        {"SELECT k, w FROM T", "AVG"},
        {"SELECT k, v FROM T", "MAX"},            // the other columns come from its row
        {"SELECT k, v FROM T", "MIN"},
        {"SELECT k, v FROM T WHERE k = 'big'", "SUM"}, // integer overflow is SQLite's error
        {"SELECT k, v FROM T", "jet_stdev"},
        // Nearly a group a row: SQLite's sort is cheaper.
        {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "SELECT i % 1000, i FROM n",
         "SUM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scan + std::string(" ") + c.fold);
        EXPECT_FALSE(FoldGroups(conn(), QString::fromLatin1(c.scan), {}, {}, 1,
                                {QString::fromLatin1(c.fold)}, QStringLiteral("Out")));
        EXPECT_EQ(Dump(conn(), QStringLiteral("SELECT * FROM Out")), "");
    }
    // Many rows in few groups are gathered.
    const QString many = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                        "FROM n WHERE i < 30000) SELECT i % 100 AS g, i * 0.1 AS v FROM n");
    EXPECT_TRUE(FoldGroups(conn(), many, {}, {}, 1, {QStringLiteral("SUM")}, QStringLiteral("Out")));
    EXPECT_EQ(Dump(conn(), QStringLiteral("SELECT * FROM Out")),
              Dump(conn(), QStringLiteral("SELECT g, SUM(v) FROM (") + many + QStringLiteral(") GROUP BY g")));
    conn().exec(QStringLiteral("DELETE FROM Out"));
    // A scan left to the sort on one database is still gathered on another,
    // whose rows fall into few groups.
    {
        Database other = DBEngine::CreateDatabase(m_dir.filePath(QStringLiteral("Other.mdb")));
        const QString fill = QStringLiteral(
            "CREATE TABLE X(g, v); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 3000) INSERT INTO X SELECT i % %1, i FROM n; CREATE TABLE XOut(g, v)");
        conn().exec(fill.arg(3000));
        other.connection().exec(fill.arg(10));
        const QString scan = QStringLiteral("SELECT g, v FROM X");
        for (int run = 0; run < 2; ++run) {
            EXPECT_FALSE(FoldGroups(conn(), scan, {}, {}, 1, {QStringLiteral("SUM")}, QStringLiteral("XOut")));
            EXPECT_TRUE(FoldGroups(other.connection(), scan, {}, {}, 1, {QStringLiteral("SUM")},
                                   QStringLiteral("XOut")));
        }
        other.Close();
    }
    // The overflowing sum stays an error where SQLite folds it; its average does not.
    EXPECT_TRUE(FoldGroups(conn(), QStringLiteral("SELECT k, v FROM T WHERE k = 'big'"), {}, {}, 1,
                           {QStringLiteral("AVG")}, QStringLiteral("Out")));
    EXPECT_EQ(Dump(conn(), QStringLiteral("SELECT * FROM Out")),
              Dump(conn(), QStringLiteral("SELECT k, AVG(v) FROM T WHERE k = 'big' GROUP BY k")));
}

// Receipts by association and cashier: sums whose last bits depend on the
// order of their rows, cashiers differing in case only (also outside ASCII),
// Null codes, dates and sums, and a code no association has.
void AddReceipts(Connection& conn)
{
    conn.exec(QStringLiteral(R"(
CREATE TABLE Inc(id INTEGER PRIMARY KEY, cod INTEGER, casier TEXT(10) COLLATE NOCASE,
  d DATETIME, suma DOUBLE);
INSERT INTO Inc(cod, casier, d, suma) VALUES
  (1, 'ana', '2024-03-01', 1e16), (1, 'ANA', '2024-03-02 10:00:00', 1), (1, 'Ana', '2024-03-09', 1),
  (1, NULL, '2024-04-01', 5), (2, 'Ion', '2023-12-31', NULL), (2, 'ion', NULL, 7.25),
  (3, 'ana', '2024-01-15', 1e-3), (3, '-BANCA-', '2024-01-15', 100), (2, '-banca-', '2024-02-29', 3),
  (2, 'Ştefan', '2024-02-01', 0.1), (2, 'ştefan', '2024-02-02', 0.2), (NULL, 'x', '2024-02-02', 2);
CREATE TABLE Kod(cod INTEGER, nume TEXT(20) COLLATE NOCASE);
INSERT INTO Kod VALUES (1, 'Zorilor'), (2, 'bloc'), (3, 'Asociatia');
)"));
}

// A recordset's columns (name and type) and rows (each value's type and
// value, reals to the bit).
std::string Rows(Database& db, const QString& jet, const Params& params, QString& columns)
{
    Recordset rs = db.OpenRecordset(jet, dbOpenSnapshot, 0, params);
    QStringList names, lines;
    for (const Field& f : rs.Fields())
        names << f.Name() + u':' + QString::number(f.Type());
    columns = names.join(u'|');
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (const Field& f : rs.Fields()) {
            const Variant v = f.Value();
            cells << (v.isNull() ? QStringLiteral("NULL")
                                 : QString::number(int(v.type())) + u':' +
                                       (v.isNumeric() ? QString::number(CDbl(v), 'g', 17) : CStr(v)));
        }
        lines << cells.join(u'|');
    }
    return lines.join(u'\n').toStdString();
}

// Counts the statements that gathered their groups in one pass: they pass
// through a table of their own.
class FoldCounter
{
public:
    explicit FoldCounter(Connection& conn) : m_conn(conn)
    {
        sqlite3_trace_v2(
            conn.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* count, void*, void* text) -> int {
                if (std::strstr(static_cast<const char*>(text), "SAVEPOINT kalvor_groups"))
                    ++*static_cast<int*>(count);
                return 0;
            },
            &m_count);
    }
    ~FoldCounter()
    {
        sqlite3_trace_v2(m_conn.handle(), 0, nullptr, nullptr);
        SetGroupFolding(true);
    }
    int count() const { return m_count; }

private:
    Connection& m_conn;
    int m_count = 0;
};

// Crosstabs give the same columns and rows with the groups folded in one
// pass as with SQLite's grouping, which they took before.
TEST_F(GroupFoldTest, CrosstabsGiveTheSameRowsEitherWay)
{
    AddReceipts(conn());
    const struct {
        const char* jet;
        Params params;
    } cases[] = {
        {"TRANSFORM Sum(suma) AS S SELECT cod, Sum(suma) AS Total, Count(*) AS N FROM Inc "
         "WHERE d >= #1/1/2024# OR d Is Null GROUP BY cod PIVOT casier",
         {}},
        {"TRANSFORM Count(id) SELECT casier FROM Inc GROUP BY casier PIVOT Year(d)", {}},
        {"TRANSFORM Sum(suma) SELECT Inc.cod, Sum(Inc.suma) AS T FROM Inc WHERE Inc.cod <> :c "
         "GROUP BY Inc.cod PIVOT Month(Inc.d)",
         {{"c", 3}}},
        {"TRANSFORM Avg(suma) SELECT casier, Count(suma) AS C FROM Inc AS I GROUP BY casier "
         "PIVOT cod",
         {}},
        {"TRANSFORM First(suma) SELECT casier FROM Inc GROUP BY casier PIVOT Format(d, 'yyyy')", {}},
        {"TRANSFORM Last(casier) SELECT cod FROM Inc GROUP BY cod PIVOT Format(d, 'yyyy')", {}},
        {"TRANSFORM Sum(Inc.suma) AS S SELECT Kod.nume, Sum(Inc.suma) AS Total FROM Inc "
         "INNER JOIN Kod ON Inc.cod = Kod.cod GROUP BY Kod.nume ORDER BY Kod.nume DESC "
         "PIVOT Format(Inc.d, 'yyyy')",
         {}},
        {"TRANSFORM Sum(suma) SELECT casier, cod FROM Inc GROUP BY casier, cod "
         "ORDER BY cod DESC, casier PIVOT Year(d) & ''",
         {}},
    };
    FoldCounter folded(conn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        QString sortedColumns, foldedColumns;
        const int before = folded.count();
        SetGroupFolding(false);
        const std::string sorted = Rows(m_db, QString::fromLatin1(c.jet), c.params, sortedColumns);
        EXPECT_EQ(folded.count(), before);
        SetGroupFolding(true);
        const std::string once = Rows(m_db, QString::fromLatin1(c.jet), c.params, foldedColumns);
        EXPECT_EQ(folded.count(), before + 1);
        EXPECT_EQ(foldedColumns, sortedColumns);
        EXPECT_EQ(once, sorted);
        EXPECT_FALSE(sorted.empty());
    }
}

// A crosstab over grouped statements joined by UNION ALL (a day's total of
// each class) gathers each branch's groups in one pass too, with the same
// columns, rows and sums as when SQLite groups them all.
TEST_F(GroupFoldTest, CrosstabsOverGroupedBranchesGiveTheSameRowsEitherWay)
{
    AddReceipts(conn());
    const QString branch = QStringLiteral(
        "SELECT '%1' AS Tip, Inc.d, Kod.nume, Sum(Inc.suma) AS Total, Count(*) AS N FROM Inc, Kod "
        "WHERE Inc.cod = Kod.cod AND %2 GROUP BY d, nume");
    const struct {
        QString jet;
        int folds; // the branches' and the crosstab's own
        Params params;
    } cases[] = {
        {"TRANSFORM Sum(Total) AS T SELECT Format(d, 'dd.mm.yyyy') AS Data FROM [" +
             branch.arg("A", "Inc.suma > 0") + " UNION ALL " + branch.arg("B", "Inc.casier Is Not Null") +
             " UNION ALL " + branch.arg("C", "Inc.id > :p") + "]. AS A GROUP BY d PIVOT nume",
         4, {{"p", 3}}},
        {"TRANSFORM Sum(N) SELECT nume, Sum(Total) AS S FROM [" + branch.arg("A", "Inc.suma > 0") +
             "]. AS A GROUP BY nume PIVOT Tip",
         2, {}},
        // A branch that is no plain grouped statement: the source is read as it stands.
        {"TRANSFORM Sum(Total) SELECT d FROM [" + branch.arg("A", "Inc.suma > 0") +
             " UNION ALL SELECT 'B', d, 'x', suma, 1 FROM Inc]. AS A GROUP BY d PIVOT Tip",
         1, {}},
    };
    FoldCounter folded(conn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet.toStdString());
        QString sortedColumns, foldedColumns;
        SetGroupFolding(false);
        const std::string sorted = Rows(m_db, c.jet, c.params, sortedColumns);
        SetGroupFolding(true);
        const int before = folded.count();
        const std::string once = Rows(m_db, c.jet, c.params, foldedColumns);
        EXPECT_EQ(folded.count(), before + c.folds);
        EXPECT_EQ(foldedColumns, sortedColumns);
        EXPECT_EQ(once, sorted);
        EXPECT_FALSE(sorted.empty());
    }
}

// Ordinary grouped statements give the same columns (names and types) and
// rows with their groups gathered in one pass as with SQLite's sort; those
// the pass does not fold alike stay SQLite's.
TEST_F(GroupFoldTest, GroupedSelectsGiveTheSameRowsEitherWay)
{
    AddReceipts(conn());
    const struct {
        const char* jet;
        bool folds;
        Params params;
    } cases[] = {
        {"SELECT cod, Sum(suma) AS S, Count(*) AS N, Count(d) FROM Inc GROUP BY cod", true, {}},
        {"SELECT casier, Sum(suma) / Count(*) AS M, Avg(suma) FROM Inc WHERE d >= #1/1/2024# "
         "GROUP BY casier ORDER BY Sum(suma) DESC",
         true, {}},
        {"SELECT Kod.nume, Inc.cod, Sum(Inc.suma) AS Total, First(Inc.casier) AS F, Last(Inc.d) "
         "FROM Inc INNER JOIN Kod ON Inc.cod = Kod.cod GROUP BY Kod.nume, Inc.cod "
         "ORDER BY Kod.nume DESC",
         true, {}},
        {"SELECT Inc.cod, Kod.nume, Count(*) AS N FROM Inc LEFT JOIN Kod ON Inc.cod = Kod.cod "
         "GROUP BY Inc.cod, Kod.nume",
         true, {}},
        {"SELECT Year(d) AS Y, Month(d), Count(suma) AS N, Sum(suma) FROM Inc GROUP BY Year(d), Month(d)",
         true, {}},
        {"SELECT casier AS C, Sum(suma) AS S FROM Inc GROUP BY casier ORDER BY S, C", true, {}},
        {"SELECT casier, Count(*) FROM Inc GROUP BY casier ORDER BY 2 DESC, 1", true, {}},
        {"SELECT cod, Sum(suma) * :f AS S FROM Inc WHERE cod <> :c GROUP BY cod",
         true, {{"f", 2.5}, {"c", 3}}},
        {"SELECT cod & '-' & Count(*) AS T, IIf(Sum(suma) > 10, 'mult', 'putin') AS K, "
         "Sum(suma) - First(suma) FROM Inc GROUP BY cod ORDER BY cod DESC",
         true, {}},
        {"SELECT casier, cod FROM Inc GROUP BY casier, cod", true, {}},
        // Left to SQLite: what the pass does not fold as SQLite does.
        {"SELECT cod, Max(suma) AS M FROM Inc GROUP BY cod", false, {}},
        {"SELECT cod, StDev(suma) AS M FROM Inc GROUP BY cod", false, {}},
        {"SELECT cod, Sum(suma) AS S FROM Inc GROUP BY cod HAVING Count(*) > 2", false, {}},
        {"SELECT cod, Sum(casier) AS S FROM Inc GROUP BY cod", false, {}},
        {"SELECT cod, Sum(suma) AS S, S / 2 AS H FROM Inc GROUP BY cod", false, {}},
        {"SELECT Year(d) AS Y, Count(*) AS N FROM Inc GROUP BY Y", false, {}},
        {"SELECT TOP 2 cod, Sum(suma) AS S FROM Inc GROUP BY cod ORDER BY Sum(suma)", false, {}},
    };
    FoldCounter folded(conn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        QString sortedColumns, foldedColumns;
        const int before = folded.count();
        SetGroupFolding(false);
        const std::string sorted = Rows(m_db, QString::fromLatin1(c.jet), c.params, sortedColumns);
        EXPECT_EQ(folded.count(), before);
        SetGroupFolding(true);
        const std::string once = Rows(m_db, QString::fromLatin1(c.jet), c.params, foldedColumns);
        EXPECT_EQ(folded.count(), before + (c.folds ? 1 : 0));
        EXPECT_EQ(foldedColumns, sortedColumns);
        EXPECT_EQ(once, sorted);
        EXPECT_FALSE(sorted.empty());
    }
}

// Groups gathered while the statement was planned are gathered again at
// Requery, after other statements have gathered theirs.
TEST_F(GroupFoldTest, RequeryGathersTheGroupsAnew)
{
    AddReceipts(conn());
    FoldCounter folded(conn());
    const QString grouped = QStringLiteral("SELECT cod, Sum(suma) AS S FROM Inc GROUP BY cod");
    const QString crosstab =
        QStringLiteral("TRANSFORM Sum(suma) SELECT cod FROM Inc GROUP BY cod PIVOT Year(d)");
    Recordset a = m_db.OpenRecordset(grouped, dbOpenSnapshot);
    Recordset b = m_db.OpenRecordset(crosstab, dbOpenSnapshot);
    // Later statements drop the tables of earlier ones no longer read.
    for (int i = 0; i < 3; ++i) {
        m_db.OpenRecordset(grouped, dbOpenSnapshot).Close();
        m_db.OpenRecordset(crosstab, dbOpenSnapshot).Close();
    }
    ASSERT_EQ(folded.count(), 8);
    conn().exec(QStringLiteral("UPDATE Inc SET suma = 10 WHERE cod = 3"));
    a.Requery();
    b.Requery();
    EXPECT_EQ(folded.count(), 10);
    a.FindFirst(QStringLiteral("cod = 3"));
    ASSERT_FALSE(a.NoMatch());
    EXPECT_EQ(CDbl(a.Fields()[1].Value()), 20.0);
    b.FindFirst(QStringLiteral("cod = 3"));
    ASSERT_FALSE(b.NoMatch());
    EXPECT_EQ(CDbl(b.Fields()[QStringLiteral("2024")].Value()), 20.0);
}

} // namespace
