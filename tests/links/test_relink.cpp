// The start-up's re-linking against mapped shares built from the options file.
#include "app/CJetLinkedTables.h"
#include "platform/db/schema.h"
#include "platform/sys/msgbox.h"
#include "tests/common/testutil.h"
#include "tests/links/relinkshare.h"

#include <gtest/gtest.h>

namespace kalvor::test
{
namespace
{

using namespace kalvor::db;

const QString kServerRoot = QStringLiteral("\\\\server");
const QString kDbfRoot = QStringLiteral("\\\\serverfact\\D");

// A program folder with the default options file (Local "Nu", the billing
// server "serverfact", drive D, the SQL server "server"), its shares and an
// empty local database.
class RelinkTest : public ::testing::Test
{
protected:
    RelinkTest()
    {
        OptionsFilePath = program.path() + "\\Optiuni.ini";
        EnsureOptionsFile();
        BuildStartupShare(kServerRoot, kDbfRoot);
        localPath = CreateLocalDatabase(program.path());
    }
    ~RelinkTest() override { LinkedTables.reset(); }

    Database relink(bool sql, bool dbf)
    {
        lines.clear();
        return RelinkAtStartup(localPath, sql, dbf, [&](const QString& l) { lines << l; });
    }
    static QStringList linkNames(const Database& db)
    {
        QStringList out;
        for (const TableDef& t : db.TableDefs())
            if (!t.Connect().isEmpty()) out << t.Name();
        return out;
    }

    ProgramFolderFixture program;
    MessageRecorder boxes;
    QString localPath;
    QStringList lines;
};

TEST_F(RelinkTest, AllServersOnlineMakesThe72Links)
{
    Database db = relink(true, true);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
    EXPECT_EQ(linkNames(db).size(), 72);
    ASSERT_TRUE(LinkedTables);
    EXPECT_EQ(LinkedTables->Database(), db); // borrowed: CloseDatabase left it open
    EXPECT_EQ(db.OpenRecordset("SELECT COD FROM RulajAsoc")(0).Value(), Variant(9));

    // One line before every link but the first, in table order, and the two of the walk.
    QStringList expected = {"... verific bazele de date ..."};
    for (const StartupLink& l : StartupLinks())
        if (l.line) expected << QString::fromLatin1(l.line);
    expected << "... incarc fluxul de datele de pe internet ...";
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines.count("... incarc Concediile ..."), 2);

    const TableDefs all = db.TableDefs();
    EXPECT_EQ(all["RulajAsoc"].Connect(),
              "dBASE IV;DATABASE=\\\\serverfact\\D\\BAZEDATE\\ACHITBUN\\ASOC2002");
    EXPECT_EQ(all["RulajAsoc"].SourceTableName(), "Rulaj");
    EXPECT_EQ(all["NomAsoc"].Connect(), "dBASE IV;DATABASE=\\\\server\\KALVOR\\Nomenclatoare");
    EXPECT_EQ(all["NomAsoc"].SourceTableName(), "Nomasoc");
    // The key is read as "SoldInitloca"; the file names it "SoldInitLoca".
    EXPECT_EQ(all["SoldLoca"].Connect(),
              "dBASE IV;DATABASE=\\\\serverfact\\D\\BAZEDATE\\ACHITBUN\\LOCA2002");
    // The billing file lies under the SQL server's root although its group is the billing one.
    EXPECT_EQ(all["Diferente"].Connect(),
              ";DATABASE=\\\\server\\BAZEDATE\\FACTURARE\\DateFact.mdb");
    EXPECT_EQ(all["Harta"].Connect(), ";DATABASE=\\\\server\\KALVOR\\ZIV\\Harta.mdb;PWD=pelnorvix");
    EXPECT_EQ(all["Membri"].Connect(), ";DATABASE=\\\\server\\BAZEDATE\\ZIV\\Membri.mdb");
    EXPECT_EQ(all["NomBRANS"].Connect(), ";DATABASE=\\\\server\\KALVOR\\ZIV\\Ket.mdb\\");
    EXPECT_EQ(db.OpenRecordset("SELECT Nr FROM NomBloc")(0).Value(), Variant(72));

    // The next start makes nothing and leaves every link as it is.
    db.Close();
    db = relink(true, true);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(linkNames(db).size(), 72);
    EXPECT_EQ(db.TableDefs()["RulajAsoc"].Connect(),
              "dBASE IV;DATABASE=\\\\serverfact\\D\\BAZEDATE\\ACHITBUN\\ASOC2002");
}

// Folders changed in the options take effect at the next start: a link whose
// folder or file no longer matches is re-pointed; one that cannot be reached
// there keeps its old source and says why.
TEST_F(RelinkTest, ALinkFollowsItsFolderChangedInTheOptions)
{
    relink(true, true).Close();
    WriteIniValue("Cale", "IncasariAsoc", "\\BAZEDATE\\ALTUNDEVA");
    WriteIniValue("Cale", "DateHarta", "\\kalvor\\ziv\\HARTA2.mdb");
    WriteIniValue("Cale", "Membri", "\\BAZEDATE\\LIPSA\\Membri.mdb");
    BuildStartupShare(kServerRoot, kDbfRoot);
    {
        // The new map file is told apart by its number; the staff file is not there.
        Database moved = DBEngine::OpenDatabase(kServerRoot + "\\kalvor\\ziv\\HARTA2.mdb", false, false,
                                                ";PWD=" + LocalDbPassword);
        moved.Execute("UPDATE Harta SET Nr = 600");
        moved.Close();
        ASSERT_TRUE(QFile::remove(sys::MapPath(kServerRoot + "\\BAZEDATE\\LIPSA\\Membri.mdb")));
    }
    Database db = relink(true, true);
    const TableDefs all = db.TableDefs();
    EXPECT_EQ(all["RulajAsoc"].Connect(), "dBASE IV;DATABASE=\\\\serverfact\\D\\BAZEDATE\\ALTUNDEVA");
    EXPECT_EQ(all["Harta"].Connect(), ";DATABASE=\\\\server\\kalvor\\ziv\\HARTA2.mdb;PWD=pelnorvix");
    EXPECT_EQ(db.OpenRecordset("SELECT COD FROM RulajAsoc")(0).Value(), Variant(9));
    EXPECT_EQ(db.OpenRecordset("SELECT Nr FROM Harta")(0).Value(), Variant(600));
    // Every link of a moved key follows it; the others keep theirs.
    EXPECT_EQ(all["RulajPriv"].Connect(), "dBASE IV;DATABASE=\\\\serverfact\\D\\BAZEDATE\\ACHITBUN\\PRIV2002");
    EXPECT_TRUE(all["NomBloc"].Connect().contains("HARTA2.mdb"));
    // The staff links keep the old file, one box each.
    EXPECT_EQ(all["Membri"].Connect(), ";DATABASE=\\\\server\\BAZEDATE\\ZIV\\Membri.mdb");
    ASSERT_FALSE(boxes.boxes().isEmpty());
    for (const MessageBoxRequest& b : boxes.boxes()) EXPECT_EQ(b.title, "ReLinkTable");
    EXPECT_EQ(db.OpenRecordset("SELECT Nr FROM Membri")(0).Value(), Variant(48));
}

TEST_F(RelinkTest, GroupsFollowTheServersThatAnswered)
{
    const struct {
        bool sql, dbf;
        int links;
        const char* first; // the first link made, by name
        int lineCount;
    } cases[] = {
        {false, false, 0, nullptr, 1},
        {false, true, 39, "ApaAdaos", 1 + 39},
        {true, false, 33, "ACT_ADITIONAL", 1 + 7 + 25 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("sql %1 dbf %2").arg(c.sql).arg(c.dbf).toStdString());
        QFile::remove(sys::MapPath(localPath));
        localPath = CreateLocalDatabase(program.path());
        Database db = relink(c.sql, c.dbf);
        const QStringList names = linkNames(db);
        EXPECT_EQ(names.size(), c.links);
        if (c.first) {
            EXPECT_EQ(names.value(0), c.first);
        }
        EXPECT_EQ(lines.size(), c.lineCount);
        EXPECT_EQ(lines.value(0), "... verific bazele de date ...");
        // The 14 links of the billing file come with the billing server alone.
        EXPECT_EQ(names.contains("Diferente"), c.dbf);
        EXPECT_EQ(names.contains("NomAsoc"), c.sql);
        db.Close();
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(RelinkTest, BillingFoldersOnALocalDrive)
{
    WriteIniValue("Retea", "Local", "nu"); // not exactly "Nu": the drive letter
    BuildStartupShare(kServerRoot, QStringLiteral("D:"));
    Database db = relink(false, true);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(db.TableDefs()["RulajAsoc"].Connect(),
              "dBASE IV;DATABASE=D:\\BAZEDATE\\ACHITBUN\\ASOC2002");
}

TEST_F(RelinkTest, AMissingFolderShowsTheBoxAndTheOtherLinksAreMade)
{
    ASSERT_TRUE(
        QDir(sys::MapPath(kDbfRoot + "\\BAZEDATE\\PENALIT\\TOTAL\\PRIVAT")).removeRecursively());
    ASSERT_TRUE(QFile::remove(sys::MapPath(kServerRoot + "\\KALVOR\\ZIV\\Micro.mdb")));
    Database db = relink(true, true);
    const QStringList names = linkNames(db);
    EXPECT_EQ(names.size(), 69);
    EXPECT_FALSE(names.contains("MajorariPriv"));
    EXPECT_FALSE(names.contains("ChitanteMajorariPriv"));
    EXPECT_FALSE(names.contains("Microcentrale"));
    ASSERT_EQ(boxes.boxes().size(), 3);
    const MessageBoxRequest& box = boxes.boxes()[0];
    EXPECT_EQ(box.title, "CreateISAMLink");
    EXPECT_EQ(box.style, vbOKOnly);
    EXPECT_EQ(box.text,
              "Eroare: 3044. \r\n'\\\\serverfact\\D\\BAZEDATE\\PENALIT\\TOTAL\\PRIVAT' is not "
              "a valid path. Make sure that the path name is spelled correctly and that "
              "you are connected to the server on which the file resides.");
    EXPECT_EQ(boxes.boxes()[2].title, "CreateJetLink");
    EXPECT_TRUE(boxes.boxes()[2].text.startsWith("Eroare: 3024. \r\n"));

    // The next start tries again and makes what is there now.
    boxes.clear();
    BuildStartupShare(kServerRoot, kDbfRoot);
    db.Close();
    db = relink(true, true);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(linkNames(db).size(), 72);
}

} // namespace
} // namespace kalvor::test
