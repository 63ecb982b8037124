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

} // namespace
} // namespace kalvor::test
