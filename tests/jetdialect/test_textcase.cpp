// Text without regard to case in every alphabet: Romanian letters fold as
// ASCII ones do, in the order of text columns and the Jet SQL over them.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/textcollation.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/testutil.h"

#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kalvor;
using namespace kalvor::db;

namespace
{

// Collapses any comparison result to -1, 0 or 1 without subtracting values, so results from
// CompareFolded and sqlite3_stricmp can be compared by direction alone, whatever their magnitudes.
int Sign(int x)
{
    return (x > 0) - (x < 0);
}

// Takes NUL-terminated text, since the lengths come from qstrlen. The tests on arbitrary pieces
// pass explicit sizes to CompareFolded instead.
int Compare(const char* a, const char* b)
{
    return Sign(CompareFolded(a, int(qstrlen(a)), b, int(qstrlen(b))));
}

TEST(TextCollation, FoldsCaseAndKeepsLettersApart)
{
    // The order column is the expected sign for a against b: 0 means equal once case is folded, -1
    // that a comes first, 1 that it comes after. In the row "şb" against "Şa" the first letters
    // tie in spite of their case, so b against a decides and gives 1.
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"ş", "Ş", 0},  {"ș", "Ș", 0},  {"ţ", "Ţ", 0},  {"ț", "Ț", 0},  {"ă", "Ă", 0},
        {"â", "Â", 0},  {"î", "Î", 0},  {"ł", "Ł", 0},  {"ő", "Ő", 0},  {"ž", "Ž", 0},
        {"ý", "Ý", 0},  {"č", "Č", 0},  {"ą", "Ą", 0},  {"Жук", "жУК", 0},
        {"Ştefănescu", "ŞTEFĂNESCU", 0},
        // Cedilla and comma below are different letters; so are a, ă and â.
        {"ş", "ș", -1}, {"ţ", "Ț", -1}, {"a", "ă", -1}, {"ă", "â", -1}, {"s", "ş", -1},
        // The Romanian alphabet: a ă â b ... i î j ... s ş ș t ţ ț u.
        {"Ăsandei", "Bălan", -1}, {"Âmbru", "bz", -1}, {"Înalt", "jos", -1}, {"iz", "î", -1},
        {"Ştefan", "Tudor", -1},  {"ȘZ", "t", -1},    {"Ţara", "ua", -1},    {"tz", "ț", -1},
        {"şb", "Şa", 1},          {"Ăb", "ăa", 1},
        // ASCII as SQLite's NOCASE orders it: letters as lower case.
        {"_", "a", -1},           {"Z", "_", 1},      {"abc", "ABCD", -1},   {"", "a", -1},
        {"b", "\xC5", -1}, // a byte that is not UTF-8 comes after every letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compare(c.a, c.b), c.order) << c.a << " : " << c.b;
}

// Indexes over ASCII text built by SQLite's own NOCASE stay in order.
TEST(TextCollation, AsciiTextsOrderAsSqliteNocase)
{
    // Besides letters from both ends of the alphabet, it holds their ASCII neighbours: @ and [
    // around the capitals, ` and { around the small letters. The underscore lies between the two
    // blocks, so it sorts before letters folded to lower case but would sort after letters folded
    // to upper case.
    const char alphabet[] = "aAzZ_[`{~ 09@";
    QList<QByteArray> texts{QByteArray()};
    // Each round appends every alphabet character to every text so far: 1 text becomes 14, then 14
    // + 14 * 13 = 196. The result covers lengths 0 to 2, with the one-character texts present
    // twice.
    for (int length = 0; length < 2; ++length) {
        // The copy fixes what this round extends; looping over texts itself would chase a list
        // that grows inside the loop.
        const QList<QByteArray> shorter = texts;
        for (const QByteArray& t : shorter)
            for (const char* c = alphabet; *c; ++c)
                texts << t + *c;
    }
    // Every ordered pair is tried, a text against itself included. ASSERT ends the test at the
    // first mismatch rather than reporting thousands of them.
    for (const QByteArray& a : texts)
        for (const QByteArray& b : texts)
            ASSERT_EQ(Compare(a.constData(), b.constData()),
                      Sign(sqlite3_stricmp(a.constData(), b.constData())))
                << a.constData() << " : " << b.constData();
}

// Texts of mixed pieces, broken UTF-8 among them: the order is a total one
// (antisymmetric, transitive) and equal exactly when the folded forms are.
TEST(TextCollation, IsATotalOrderOnAnyBytes)
{
    // The broken pieces can join into valid letters: \xC5 followed by \x80 is a complete two-byte
    // sequence, and \xE2\x82 followed by \x80 a complete three-byte one. The Kelvin sign has plain
    // k as its lower case in Unicode, which sets a three-byte letter against the one-byte "K".
    const char* pieces[] = {"a", "A", "Ş", "ş", "ș", "ă", "Ă", "z", "\x80", "\xC5", "\xE2\x82",
                            "K", "\xE2\x84\xAA" /* Kelvin sign */};
    // The constant seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 rng(11);
    std::vector<QByteArray> texts;
    for (int i = 0; i < 400; ++i) {
        QByteArray t;
        // Takes 0 to 4 pieces, so empty and repeated texts can occur and must compare as equal.
        for (int n = int(rng() % 5); n > 0; --n)
            t += pieces[rng() % std::size(pieces)];
        texts.push_back(t);
    }
    auto cmp = [](const QByteArray& x, const QByteArray& y) {
        return Sign(CompareFolded(x.constData(), int(x.size()), y.constData(), int(y.size())));
    };
    // Covers x against itself too, where xy == -xy can hold only for 0. These checks come before
    // the sort because std::sort needs a consistent comparison, and a failed ASSERT leaves the
    // test before reaching it.
    for (const QByteArray& x : texts)
        for (const QByteArray& y : texts) {
            const int xy = cmp(x, y);
            ASSERT_EQ(xy, -cmp(y, x)) << x.toHex().constData() << " " << y.toHex().constData();
            ASSERT_EQ(xy == 0, FoldUtf8(x.constData(), int(x.size())) ==
                                   FoldUtf8(y.constData(), int(y.size())))
                << x.toHex().constData() << " " << y.toHex().constData();
        }
    std::vector<QByteArray> sorted = texts;
    std::sort(sorted.begin(), sorted.end(),
              [&](const QByteArray& x, const QByteArray& y) { return cmp(x, y) < 0; });
    // Checks all pairs and not only neighbours, because that is what tests transitivity: with a <=
    // b and b <= c but c < a, each neighbouring pair would still look sorted.
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
        for (size_t j = i + 1; j < sorted.size(); ++j)
            ASSERT_LE(cmp(sorted[i], sorted[j]), 0) << sorted[i].toHex().constData() << " " << sorted[j].toHex().constData();
}

// Equal texts must have equal hashes, or a hashed look-up would miss a spelling that the
// comparison accepts. Nothing is asked of the hashes of different texts.
TEST(TextCollation, FoldedFormAndHashAgreeWithTheOrder)
{
    const QByteArray a = QStringLiteral("ŞTEFAN ȚĂRAN Ion").toUtf8();
    const QByteArray b = QStringLiteral("ştefan țăran ION").toUtf8();
    EXPECT_EQ(FoldUtf8(a.constData(), int(a.size())), FoldUtf8(b.constData(), int(b.size())));
    EXPECT_EQ(HashFolded(a.constData(), int(a.size())), HashFolded(b.constData(), int(b.size())));
    // A folded text must still compare equal to its source, so that a folded key can stand in for
    // the original spelling.
    const QByteArray folded = FoldUtf8(a.constData(), int(a.size()));
    EXPECT_EQ(CompareFolded(folded.constData(), int(folded.size()), a.constData(), int(a.size())),
              0);
}

// GoogleTest builds a new fixture for each test, so each gets its own folder and database, and a
// row added by one test is not seen by another.
class TextCaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows pair up look-alikes: 1 and 2 begin with the two forms of ş, 3 and 4 with the
        // two forms of ţ, and 9 and 5 differ first in a against ă.
        m_db = DBEngine::CreateDatabase(m_dir.filePath(QStringLiteral("DB.mdb")));
        m_db.connection().exec(
            "CREATE TABLE Clienti(Cod INTEGER PRIMARY KEY, Nume TEXT(50) COLLATE NOCASE);"
            "CREATE INDEX ixNume ON Clienti(Nume);"
            "INSERT INTO Clienti VALUES (1, 'Ştefan Ion'), (2, 'Știrbu Dan'), "
            "(3, 'ţurcanu Ana'), (4, 'Țăran Ilie'), (5, 'Ăsandei Radu'), (6, 'Popa Ion'), "
            "(7, 'înălţare Mihai'), (8, 'Bălan Ştefan'), (9, 'ASANDEI Maria')");
    }

    // Joins the first column of every row with commas, in the order the query returns them. A
    // query without rows gives an empty string, which is how the cases express "no match".
    QString codes(const QString& sql)
    {
        Recordset rs = m_db.OpenRecordset(sql, dbOpenSnapshot);
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out << CStr(rs(0).Value());
        return out.join(u',');
    }

    // Declared before m_db so that it is destroyed after it: the database object goes first, then
    // the folder holding its file.
    QTemporaryDir m_dir;
    Database m_db;
};

TEST_F(TextCaseTest, EqualsAndLikeFoldRomanianLetters)
{
    // In the range case only row 2 fits: "Ştefan Ion" sorts below 'Ș' because cedilla ş comes
    // before comma ș, and both forms of ţ sort after 'T'.
    struct Case {
        const char* where;
        const char* codes;
    } cases[] = {
        {"Nume = 'ŞTEFAN ION'", "1"},
        {"Nume = 'ştefan ion'", "1"},
        {"Nume = 'ștefan ion'", ""}, // comma below: another letter
        {"Nume = 'ȚĂRAN ILIE'", "4"},
        {"Nume = 'ŢURCANU ANA'", "3"},
        {"Nume = 'ÎNĂLŢARE MIHAI'", "7"},
        {"Nume IN ('știrbu dan', 'ăSANDEI RADU')", "2,5"},
        {"Nume > 'Ș' AND Nume < 'T'", "2"},
        {"'Ş' = 'ş'", "1,2,3,4,5,6,7,8,9"}, // no column: compared as Jet compares texts
        {"Nume LIKE 'ş*'", "1"},
        {"Nume LIKE 'Ș*'", "2"},
        {"Nume LIKE '*ŞTEFAN'", "8"},
        {"Nume LIKE '[ţț]*'", "3,4"},
        {"Nume LIKE '?ĂRAN*'", "4"},
        {"Nume LIKE 'ăsandei*'", "5"},
        {"UCase(Nume) = 'ŢURCANU ANA'", "3"},
        {"LCase(Nume) LIKE 'înălţare*'", "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(QStringLiteral("SELECT Cod FROM Clienti WHERE ") +
                        QString::fromUtf8(c.where) + QStringLiteral(" ORDER BY Cod")),
                  QString::fromLatin1(c.codes))
            << c.where;
}

TEST_F(TextCaseTest, OrderByFollowsTheAlphabetWithoutRegardToCase)
{
    // The first letter decides before the rest is looked at, so "ţurcanu" (3) precedes "Țăran" (4)
    // although u comes after ă.
    EXPECT_EQ(codes("SELECT Cod FROM Clienti ORDER BY Nume"), "9,5,8,7,6,1,2,3,4");
    // UCase(Nume) is an expression and not the column itself, yet it must sort by the same
    // alphabet: the expected list is the exact reverse of the one above.
    EXPECT_EQ(codes("SELECT Cod FROM Clienti ORDER BY UCase(Nume) DESC"), "4,3,2,1,6,7,8,5,9");
    // Folds to the same text as row 1. It is added only after the ordering checks, where two equal
    // names would leave their relative order open.
    m_db.Execute("INSERT INTO Clienti VALUES (10, 'ştefan ion')");
    // Only the two spellings of "Ştefan Ion" share a group, so one row with the count 2 remains;
    // DISTINCT likewise reduces ten rows to nine.
    EXPECT_EQ(codes("SELECT Count(*) FROM Clienti GROUP BY Nume HAVING Count(*) > 1"), "2");
    EXPECT_EQ(codes("SELECT Count(*) FROM (SELECT DISTINCT Nume FROM Clienti)"), "9");
}

TEST_F(TextCaseTest, UCaseAndLCaseInQueries)
{
    // ß has no single-letter partner in the expected result and must stay as it is, where
    // QString::toUpper would make "SS" of it. Null passes through as Null and does not become an
    // empty text.
    Recordset rs = m_db.OpenRecordset(
        "SELECT UCase('ăâîşșţț ß'), LCase('ĂÂÎŞȘŢȚ Ł'), UCase(Null)", dbOpenSnapshot);
    EXPECT_EQ(rs(0).Value(), Variant(QStringLiteral("ĂÂÎŞȘŢȚ ß")));
    EXPECT_EQ(rs(1).Value(), Variant(QStringLiteral("ăâîşșţț ł")));
    EXPECT_TRUE(rs(2).Value().isNull());
}

// A file last written under SQLite's own NOCASE has its indexes rebuilt the
// first time the program opens it for writing; a look-up by the index then
// finds every spelling.
TEST(TextOrder, AnOldFileIsReindexedOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vechi.mdb"));
    {
        // A plain SQLite connection has only the built-in NOCASE, which folds ASCII letters alone,
        // so this index is laid out with Ş and ş far apart. The block closes the connection before
        // the database layer opens the file.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        QByteArray sql = "BEGIN; CREATE TABLE T(Nume TEXT COLLATE NOCASE); CREATE INDEX ix ON T(Nume);";
        // Upper- and lower-case spellings, interleaved in SQLite's byte order.
        for (int i = 0; i < 200; ++i)
            sql += QStringLiteral("INSERT INTO T VALUES('%1%2');")
                       .arg(i % 2 ? QStringLiteral("Ş") : QStringLiteral("ş"))
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .toUtf8();
        sql += "COMMIT;";
        ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    Database db = DBEngine::OpenDatabase(path);
    // Visits 0, 37, 74, 111, 148 and 185, alternating between even and odd. Even numbers were
    // stored with ş but are asked for with Ş, so they are found only if the index follows the
    // folded order; each number occurs once, hence the count 1.
    for (int i = 0; i < 200; i += 37) {
        const QString name = QStringLiteral("Ş%1").arg(i, 3, 10, QLatin1Char('0'));
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT Count(*) FROM T WHERE Nume = '%1'").arg(name), dbOpenSnapshot);
        EXPECT_EQ(rs(0).Value(), Variant(1)) << name.toStdString();
    }
    // SQLite's integrity check also verifies that index entries are in order under the collation
    // now registered, which an index left in the former order would fail. A sound file yields the
    // single row "ok".
    Recordset check = db.OpenRecordset("SELECT * FROM pragma_integrity_check", dbOpenSnapshot);
    EXPECT_EQ(check(0).Value(), Variant("ok"));
    Recordset mark = db.OpenRecordset("SELECT Value FROM MSysProperties WHERE Name='TextOrder'",
                                      dbOpenSnapshot);
    EXPECT_EQ(CStr(mark(0).Value()), QString::number(kTextOrderVersion));
}

} // namespace
