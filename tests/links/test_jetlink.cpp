// Jet links: a table of another database file, read and written, with its
// password, its transactions and its refusals.
#include "platform/db/transaction.h"
#include "tests/links/linkfixture.h"

#include <QFile>

namespace kalvor::test
{
namespace
{

using namespace kalvor::db;

// The rows of Membri as its own file holds them.
QStringList membri()
{
    Database m = DBEngine::OpenDatabase(kMembri);
    Recordset rs = m.OpenRecordset("SELECT ID, Nume, CodAsoc FROM Membri ORDER BY ID");
    QStringList out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out << QStringLiteral("%1|%2|%3")
                   .arg(CStr(rs(0).Value()), CStr(rs(1).Value()), CStr(rs(2).Value()));
    return out;
}

TEST_F(LinkTest, JetLinkReadsAndWritesAnotherFile)
{
    ASSERT_EQ(link("Personal", ";DATABASE=" + kMembri, "membri"), 0);
    EXPECT_EQ(rows("SELECT Nume FROM Personal WHERE Nume = 'POPESCU ION'"),
              QStringList("Popescu Ion"));
    EXPECT_EQ(local.TableDefs()["Personal"].Fields()["Nume"].Type(), dbText);

    local.Execute("INSERT INTO Personal(Nume) VALUES ('Nou Vasile')"); // CodAsoc takes its default
    local.Execute("UPDATE Personal SET CodAsoc = 5000003 WHERE Nume = 'avram dan'");
    local.Execute("DELETE FROM Personal WHERE ID = 2");
    EXPECT_EQ(membri(),
              QStringList({"1|Popescu Ion|5000001", "3|Avram Dan|5000003", "4|Nou Vasile|0"}));

    Recordset rs = local.OpenRecordset("Personal");
    ASSERT_TRUE(rs.Updatable());
    rs.MoveLast();
    rs.Edit();
    rs("Nume").SetValue(Variant("Nou Victor"));
    rs.Update();
    EXPECT_EQ(membri().last(), "4|Nou Victor|0");

    // Refusals of the other file: skipped without dbFailOnError, errors with it.
    local.Execute("INSERT INTO Personal(ID, Nume) VALUES (1, 'Dublura')");
    EXPECT_EQ(VbErrorOf([&] {
                  local.Execute("INSERT INTO Personal(ID, Nume) VALUES (1, 'Dublura')",
                                dbFailOnError);
              }),
              daoerr::Duplicate);
    EXPECT_EQ(membri().first(), "1|Popescu Ion|5000001");
}

TEST_F(LinkTest, JetLinkWritesFollowTheTransaction)
{
    ASSERT_EQ(link("Membri", ";DATABASE=" + kMembri, "Membri"), 0);
    {
        Transaction t(local);
        local.Execute("INSERT INTO Membri(Nume, CodAsoc) VALUES ('Anulat', 1)");
        local.Execute("INSERT INTO Sectoare VALUES (1, 'Anulat')");
        EXPECT_EQ(value("SELECT count(*) FROM Membri"), Variant(4)); // seen inside
    }                                                                // rolled back
    EXPECT_EQ(membri().size(), 3);
    {
        Transaction t(local);
        local.Execute("INSERT INTO Membri(Nume, CodAsoc) VALUES ('Pastrat', 1)");
        t.Commit();
    }
    EXPECT_EQ(membri().last(), "4|Pastrat|1");
}

TEST_F(LinkTest, JetLinkChecksThePasswordAndTheSource)
{
    // The password travels in the connect string, as the map links carry it.
    EXPECT_EQ(link("Harta", ";DATABASE=" + kHarta, "Harta"), daoerr::BadPassword);
    EXPECT_EQ(link("Harta", ";DATABASE=" + kHarta + ";PWD=gresit", "Harta"), daoerr::BadPassword);
    ASSERT_EQ(link("Harta", ";DATABASE=" + kHarta + "\\;PWD=" + kPassword, "Harta"), 0);
    EXPECT_EQ(rows("SELECT Nume FROM Harta ORDER BY ID"), QStringList({"Centru", "Est"}));
    EXPECT_EQ(local.TableDefs()["Harta"].Connect(), ";DATABASE=X:\\ZIV\\Harta.mdb\\;PWD=pelnorvix");

    EXPECT_EQ(link("Lipsa", ";DATABASE=X:\\ZIV\\Lipsa.mdb", "Membri"), daoerr::FileNotFound);
    EXPECT_EQ(link("Lipsa", ";DATABASE=X:\\NICI\\Lipsa.mdb", "Membri"), daoerr::InvalidPath);
    EXPECT_EQ(link("Lipsa", ";DATABASE=" + kMembri, "Concediu"), daoerr::ObjectNotFound);

    // A file that goes away: the link stays and fails when used.
    ASSERT_EQ(link("Membri", ";DATABASE=" + kMembri, "Membri"), 0);
    local.Close();
    ASSERT_TRUE(QFile::rename(host(kMembri), host(kMembri) + ".bak"));
    local = DBEngine::OpenDatabase(localPath());
    EXPECT_EQ(VbErrorOf([&] { rows("SELECT * FROM Membri"); }), daoerr::FileNotFound);
    ASSERT_TRUE(QFile::rename(host(kMembri) + ".bak", host(kMembri)));
    EXPECT_EQ(rows("SELECT count(*) FROM Membri"), QStringList("3"));
}

// The order of plain columns goes to the other file, whose index gives it
// without a sort here; the rows come as a sort here would give them, case
// and accents folded as the column compares, nulls first.
TEST_F(LinkTest, JetLinkOrderComesFromTheOtherFile)
{
    {
        Database m = DBEngine::OpenDatabase(kMembri);
        m.connection().exec("CREATE INDEX ixCodNume ON Membri(CodAsoc, Nume)");
        m.connection().exec("INSERT INTO Membri(Nume, CodAsoc) VALUES ('avram dan', 5000001), "
                  "('Ăvram Bogdan', 5000001), (NULL, 5000001), ('Zamfir', 5000002), ('zamfir', 5000001)");
        m.Close();
    }
    ASSERT_EQ(link("Personal", ";DATABASE=" + kMembri, "Membri"), 0);
    struct Case {
        const char* sql;
        bool sortsHere; // an expression is sorted here
    };
    const Case cases[] = {
        {"SELECT Nume, CodAsoc, ID FROM %1 WHERE CodAsoc = 5000001 ORDER BY Nume, ID", false},
        {"SELECT Nume, CodAsoc, ID FROM %1 ORDER BY CodAsoc DESC, Nume, ID DESC", false},
        {"SELECT Nume, ID FROM %1 WHERE ID > 2 ORDER BY CodAsoc + 0 DESC, ID", true},
    };
    Database m = DBEngine::OpenDatabase(kMembri);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString linked = QString::fromLatin1(c.sql).arg("Personal");
        QStringList native;
        for (Recordset rs = m.OpenRecordset(QString::fromLatin1(c.sql).arg("Membri"), dbOpenSnapshot);
             !rs.IsEOF(); rs.MoveNext())
            native << (rs(0).Value().isNull() ? QString("<null>") : CStr(rs(0).Value())) + u'|' +
                          CStr(rs(1).Value());
        QStringList got;
        for (const QString& row : rows(linked))
            got << row.section(u'|', 0, 1);
        EXPECT_EQ(got, native);
        QString plan;
        for (Statement st = local.connection().prepare("EXPLAIN QUERY PLAN " + linked); st.step();)
            plan += st.value(3, dbText).stringValue() + u'\n';
        EXPECT_EQ(plan.contains("TEMP B-TREE"), c.sortsHere) << plan.toStdString();
    }
}

// The other file reads only the columns a statement reads: a column that
// cannot be read there fails only the statements that read it, and each
// reader gets its own columns' values, writes keeping the others.
TEST_F(LinkTest, JetLinkReadsOnlyTheColumnsUsed)
{
    ASSERT_EQ(link("Personal", ";DATABASE=" + kMembri, "Membri"), 0);
    struct Case {
        const char* sql;
        QStringList rows;
    };
    const Case cases[] = {
        {"SELECT count(*) FROM Personal", {"3"}},
        {"SELECT ID FROM Personal WHERE CodAsoc = 5000001 ORDER BY ID", {"1", "3"}},
        {"SELECT CodAsoc, ID FROM Personal WHERE Nume = 'avram dan'", {"5000001|3"}},
        {"SELECT p.Nume, s.Sector FROM Personal AS p, Sectoare AS s WHERE s.CodAsoc = p.CodAsoc ORDER BY p.ID",
         {"Popescu Ion|Nord", "Ionescu Ana|Sud", "Avram Dan|Nord"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.sql), c.rows) << c.sql;

    local.Execute("UPDATE Personal SET CodAsoc = 5000002 WHERE ID = 1");
    EXPECT_EQ(membri().first(), "1|Popescu Ion|5000002");

    // The source's CodAsoc becomes a column that cannot be read.
    {
        Database m = DBEngine::OpenDatabase(kMembri);
        m.connection().exec("DROP INDEX ixCodAsoc");
        m.connection().exec("ALTER TABLE Membri DROP COLUMN CodAsoc");
        m.connection().exec("ALTER TABLE Membri ADD COLUMN CodAsoc INTEGER AS (abs(-9223372036854775807 - 1)) VIRTUAL");
        m.Close();
    }
    local.Close();
    local = DBEngine::OpenDatabase(localPath());
    EXPECT_EQ(rows("SELECT Nume FROM Personal WHERE ID = 3"), QStringList("Avram Dan"));
    EXPECT_EQ(rows("SELECT count(*) FROM Personal"), QStringList("3"));
    EXPECT_NE(VbErrorOf([&] { rows("SELECT CodAsoc FROM Personal"); }), 0);
}

// A column the source no longer has is an error where it is read, never its
// name read back as text in every row.
TEST_F(LinkTest, JetLinkColumnGoneFromTheSourceIsAnError)
{
    ASSERT_EQ(link("Personal", ";DATABASE=" + kMembri, "Membri"), 0);
    {
        Database m = DBEngine::OpenDatabase(kMembri);
        m.connection().exec("ALTER TABLE Membri DROP COLUMN Nume");
        m.Close();
    }
    local.Close();
    local = DBEngine::OpenDatabase(localPath());
    EXPECT_EQ(rows("SELECT ID FROM Personal ORDER BY ID"), QStringList({"1", "2", "3"}));
    QStringList read;
    EXPECT_NE(VbErrorOf([&] { read = rows("SELECT Nume FROM Personal"); }), 0) << read.join(u',').toStdString();
}

} // namespace
} // namespace kalvor::test
