// The link manager's members: what they write, what they answer, and their boxes.
#include "app/CJetLinkedTables.h"
#include "platform/db/engine.h"
#include "tests/common/otherprocess.h"
#include "tests/links/linkfixture.h"

namespace kalvor::test
{
namespace
{

using namespace kalvor::db;

class LinkManagerTest : public LinkTest
{
protected:
    LinkManagerTest() { lt.SetDatabase(local); }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const auto& b : boxes.boxes())
            out << b.title + ": " + b.text;
        return out;
    }
    static QString errorBox(const char* title, int number, const QString& description)
    {
        return QStringLiteral("%1: Eroare: %2. \r\n%3")
            .arg(QLatin1String(title))
            .arg(number)
            .arg(description);
    }

    CJetLinkedTables lt;
};

TEST_F(LinkManagerTest, LinkMembersWriteTheirConnectStrings)
{
    lt.CreateISAMLink(kNomFolder, "Nomasoc", "NomAsoc", 110);
    lt.CreateISAMLink(kAsocFolder, "Rulaj", "RulajAsoc", 100);
    lt.CreateISAMLink(kNomFolder, "Nomasoc", "Fara", 999);
    lt.CreateJetLink(kHarta + ";PWD=" + kPassword, "Harta", "Harta");
    lt.CreateODBCLink("Kalvor", "dbo.Clienti", "Clienti", "", "");
    lt.CreateODBCLink("Kalvor", "dbo.Facturi", "Facturi", "Kalvor", "vorm", Variant("583926"),
                      Variant(20));
    lt.CreateExchangeLink("Inbox|", "Posta", false);
    lt.CreateExchangeLink("Contacte", "Agenda", true, Variant("C:\\Posta.mdb"), Variant("Birou"),
                          Variant("x"));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxTexts().join('\n').toStdString();

    const TableDefs all = local.TableDefs();
    const struct {
        const char* name;
        QString connect;
        const char* source;
    } expected[] = {
        {"NomAsoc", "dBASE IV;DATABASE=X:\\NOM", "Nomasoc"},
        {"RulajAsoc", "dBASE III;DATABASE=X:\\ASOC", "Rulaj"},
        {"Fara", "DATABASE=X:\\NOM", "Nomasoc"},
        {"Harta", ";DATABASE=X:\\ZIV\\Harta.mdb;PWD=pelnorvix", "Harta"},
        {"Clienti", "ODBC;DSN=Kalvor", "dbo.Clienti"},
        {"Facturi", "ODBC;DSN=Kalvor;DATABASE=Kalvor;UID=vorm;PWD=583926;LOGINTIMEOUT=20",
         "dbo.Facturi"},
        {"Posta", "Exchange 4.0;MAPILEVEL=Inbox|;TABLETYPE=0;DATABASE=" + localPath() + ";",
         "Posta"},
        {"Agenda",
         "Exchange 4.0;MAPILEVEL=Contacte|;TABLETYPE=1;DATABASE=C:\\Posta.mdb;PROFILE=Birou;PWD=x;",
         "Agenda"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(all[e.name].Connect(), e.connect) << e.name;
        EXPECT_EQ(all[e.name].SourceTableName(), e.source) << e.name;
    }
    EXPECT_TRUE(all["Facturi"].Attributes() & dbAttachSavePWD);
    EXPECT_EQ(lt.DomainLookup("Nume", "Harta", "ID = 2"), Variant("Est"));
    EXPECT_EQ(lt.DomainLookup("COD", "RulajAsoc", "").type(), VarType::Empty); // no such field: box

    // A name in use, or a source that cannot be reached: the box, and nothing added.
    boxes.clear();
    lt.CreateISAMLink(kNomFolder, "Nomasoc", "Sectoare", 110);
    lt.CreateJetLink(kHarta, "Harta", "Harta2");
    EXPECT_EQ(boxTexts(),
              QStringList({errorBox("CreateISAMLink", 3010, "Table 'Sectoare' already exists."),
                           errorBox("CreateJetLink", 3031, "Not a valid password.")}));
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly);
    EXPECT_TRUE(local.TableDefs()["Sectoare"].Connect().isEmpty());
}

TEST_F(LinkManagerTest, LookingLinksUp)
{
    lt.CreateISAMLink(kNomFolder, "Nomasoc", "NomAsoc", 110);
    lt.CreateJetLink(kMembri, "Membri", "Membri");
    lt.CreateODBCLink("Kalvor", "dbo.Clienti", "Clienti", "", "");
    lt.CreateISAMLink(kNomFolder, "Nomasoc", "Fara", 999);
    boxes.clear();

    EXPECT_TRUE(lt.IsTableLinked("nomasoc"));
    EXPECT_FALSE(lt.IsTableLinked("Sectoare"));
    EXPECT_FALSE(lt.IsTableLinked("Lipsa"));
    EXPECT_TRUE(lt.TableExist("Sectoare"));
    EXPECT_TRUE(lt.TableExist("NomAsoc"));
    EXPECT_FALSE(lt.TableExist("nomasoc")); // letter case counts here

    EXPECT_EQ(lt.GetLinkedPath("NOMASOC"), "X:\\NOM");
    EXPECT_EQ(lt.GetLinkedPath("Membri"), "X:\\ZIV\\Membri.mdb");
    EXPECT_EQ(lt.GetLinkedPath("Clienti"), "Kalvor");
    EXPECT_EQ(lt.GetLinkedPath("Sectoare"), "");
    EXPECT_EQ(lt.GetLinkedType("NomAsoc"), "dBASE IV");
    EXPECT_EQ(lt.GetLinkedType("Membri"), "Access");
    EXPECT_EQ(lt.GetLinkedType("Clienti"), "ODBC");
    EXPECT_EQ(lt.GetLinkedType("Sectoare"), "");
    EXPECT_TRUE(boxes.boxes().isEmpty());

    EXPECT_EQ(lt.GetLinkedType("Fara"), ""); // no ";": an invalid argument
    EXPECT_EQ(lt.GetLinkedPath("Lipsa"), "");
    EXPECT_EQ(boxTexts(),
              QStringList({errorBox("GetLinkedType", 5, "Invalid procedure call or argument"),
                           errorBox("GetLinkedPath", 3265, "Item not found in this collection.")}));

    // Without a database: the object-not-set error, wrapped by IsTableLinked.
    boxes.clear();
    CJetLinkedTables none;
    EXPECT_FALSE(none.IsTableLinked("NomAsoc"));
    EXPECT_FALSE(none.TableExist("NomAsoc"));
    EXPECT_EQ(boxTexts(),
              QStringList(
                  {errorBox("IsTableLinked", 2000,
                            "Eroare: Object variable or With block variable not set"),
                   errorBox("TableExist", 91, "Object variable or With block variable not set")}));
}

TEST_F(LinkManagerTest, RepointingTestingAndDeletingLinks)
{
    lt.CreateISAMLink(kNomFolder, "Nomasoc", "NomAsoc", 110);
    lt.CreateISAMLink(kAsocFolder, "Rulaj", "RulajAsoc", 110);
    EXPECT_TRUE(lt.TestLinkedTable("NomAsoc"));
    EXPECT_TRUE(lt.TestLinkedTables());
    EXPECT_FALSE(lt.TestLinkedTable("Sectoare"));
    EXPECT_FALSE(lt.ReLinkTable("Sectoare", "X:\\ALT"));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // Both files in a new month folder: every link follows.
    makeRulaj("X:\\LUNA", kReceipts);
    ASSERT_TRUE(QFile::copy(host(kNomFolder + "\\NOMASOC.DBF"), host("X:\\LUNA") + "/NOMASOC.DBF"));
    ASSERT_TRUE(QFile::copy(host(kNomFolder + "\\NOMASOC.DBT"), host("X:\\LUNA") + "/NOMASOC.DBT"));
    EXPECT_TRUE(lt.RelinkTables("X:\\LUNA"));
    EXPECT_EQ(lt.GetLinkedPath("RulajAsoc"), "X:\\LUNA");
    EXPECT_EQ(local.TableDefs()["NomAsoc"].Connect(), "dBASE IV;DATABASE=X:\\LUNA");

    // A folder without the files: the first link's box, and the walk stops.
    makeFolder("X:\\GOL");
    EXPECT_FALSE(lt.RelinkTables("X:\\GOL"));
    EXPECT_EQ(boxTexts(),
              QStringList(errorBox("ReLinkTable", 3011, DaoErrorText(3011, "Nomasoc"))));
    EXPECT_EQ(lt.GetLinkedPath("NomAsoc"), "X:\\LUNA");
    EXPECT_EQ(lt.GetLinkedPath("RulajAsoc"), "X:\\LUNA");

    // A link whose folder went away answers False, without a message.
    boxes.clear();
    ASSERT_TRUE(QDir(host("X:\\LUNA")).removeRecursively());
    EXPECT_FALSE(lt.TestLinkedTable("RulajAsoc"));
    EXPECT_FALSE(lt.TestLinkedTables());
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_FALSE(lt.TestLinkedTable("Lipsa"));
    EXPECT_EQ(boxes.boxes().size(), 1);

    // Jet links: the whole text after "=" is replaced, a password with it.
    boxes.clear();
    lt.CreateJetLink(kHarta + ";PWD=" + kPassword, "Harta", "Harta");
    lt.CreateJetLink(kMembri, "Membri", "Membri");
    EXPECT_TRUE(lt.TestLinkedTable("Harta"));
    EXPECT_FALSE(lt.ReLinkTable("Harta", kHarta));
    EXPECT_EQ(boxTexts(), QStringList(errorBox("ReLinkTable", 3031, "Not a valid password.")));
    EXPECT_EQ(lt.GetLinkedPath("Harta"), kHarta + ";PWD=" + kPassword);
    ASSERT_TRUE(QFile::copy(host(kMembri), host("X:\\ZIV\\Membri2.mdb")));
    {
        Database copy = DBEngine::OpenDatabase("X:\\ZIV\\Membri2.mdb");
        copy.Execute("DELETE FROM Membri WHERE ID = 1");
    }
    EXPECT_TRUE(lt.ReLinkTable("Membri", "X:\\ZIV\\Membri2.mdb"));
    EXPECT_EQ(value("SELECT count(*) FROM Membri"), Variant(2));

    // A kind without an engine: stored, not answering, and not re-pointed.
    boxes.clear();
    lt.CreateISAMLink("X:\\PDX", "Clienti", "Paradox", 210);
    EXPECT_TRUE(lt.IsTableLinked("Paradox"));
    EXPECT_FALSE(lt.TestLinkedTable("Paradox"));
    EXPECT_FALSE(lt.ReLinkTable("Paradox", "X:\\PDX2"));
    EXPECT_EQ(boxTexts(), QStringList(errorBox("ReLinkTable", 3170, "Could not find installable ISAM.")));

    boxes.clear();
    EXPECT_TRUE(lt.DeleteLink("Sectoare")); // a local table stays
    EXPECT_TRUE(lt.DeleteLink("rulajasoc"));
    EXPECT_FALSE(lt.DeleteLink("Lipsa"));
    EXPECT_EQ(boxTexts(),
              QStringList(errorBox("DeleteLink", 3265, "Item not found in this collection.")));
    lt.CreateJetLink(kMembri, "Membri", "Membri");
    EXPECT_TRUE(lt.DeleteAllLinks());
    EXPECT_EQ(local.TableDefs().Count(), 1);
    EXPECT_EQ(local.TableDefs()[0].Name(), "Sectoare");
}

TEST_F(LinkManagerTest, DatabasesOpenedCreatedAndClosed)
{
    // Borrowed: CloseDatabase leaves it open and held.
    lt.CloseDatabase();
    EXPECT_EQ(lt.Database(), local);
    EXPECT_EQ(value("SELECT count(*) FROM Sectoare"), Variant(3));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A file nobody holds; one held by a link's reader; missing ones.
    EXPECT_FALSE(lt.IsDatabaseOpen(kMembri));
    EXPECT_FALSE(lt.IsDatabaseOpen(kHarta, Variant(kPassword)));
    EXPECT_EQ(lt.DatabasePassword(), kPassword);
    // The program's own handles do not count; another program's do.
    EXPECT_FALSE(lt.IsDatabaseOpen(localPath()));
    {
        OtherProcess other(
            [&] { return VbErrorOf([&] { new Database(DBEngine::OpenDatabase(localPath())); }); });
        ASSERT_EQ(other.result(), 0);
        EXPECT_TRUE(lt.IsDatabaseOpen(localPath()));
    }
    EXPECT_TRUE(lt.IsDatabaseOpen("X:\\ZIV\\Lipsa.mdb"));
    EXPECT_EQ(
        boxTexts(),
        QStringList({"IsDatabaseOpen: Baza de date este deja utilizata in mod EXCLUSIV.\r\n" +
                         errorBox("", 3045, DaoErrorText(3045, localPath())).mid(2),
                     "IsDatabaseOpen: Baza de date nu exista.\r\n" +
                         errorBox("", 3024, DaoErrorText(3024, "X:\\ZIV\\Lipsa.mdb")).mid(2)}));
    boxes.clear();

    // Owned: opened by the instance, closed by CloseDatabase, then nothing to close.
    CJetLinkedTables own;
    own.OpenDatabase(kMembri, true, false);
    EXPECT_TRUE(own.OpenExclusive());
    EXPECT_EQ(own.DomainMax("Nume", "Membri", ""), Variant("Popescu Ion"));
    EXPECT_FALSE(lt.IsDatabaseOpen(kMembri)); // held by this program only
    own.CloseDatabase();
    {
        OtherProcess other([&] {
            auto* theirs = new CJetLinkedTables; // kept open until the child ends
            theirs->OpenDatabase(kMembri, true, false);
            return theirs->IsDatabaseOpen(kMembri) ? 1 : 0;
        });
        ASSERT_EQ(other.result(), 0);
        EXPECT_TRUE(lt.IsDatabaseOpen(kMembri)); // held exclusively by the other program
        EXPECT_TRUE(boxes.boxes().last().text.startsWith(
            "Baza de date este deja deja utilizata de altcineva.\r\nEroare: 3356. \r\n"));
    }
    boxes.clear();
    EXPECT_FALSE(lt.IsDatabaseOpen(kMembri));
    own.CloseDatabase();
    EXPECT_EQ(boxTexts(), QStringList(errorBox("CloseDatabase", 91,
                                               "Object variable or With block variable not set")));

    // A failed open keeps the flags given; the instance's end closes what it opened.
    boxes.clear();
    CJetLinkedTables failed;
    failed.OpenDatabase("X:\\ZIV\\Lipsa.mdb", false, true, Variant("x"));
    EXPECT_FALSE(failed.OpenExclusive());
    EXPECT_TRUE(failed.OpenReadOnly());
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "OpenDatabase");
    {
        CJetLinkedTables scoped;
        scoped.OpenDatabase(kHarta, true, false, Variant(kPassword));
    }
    EXPECT_FALSE(lt.IsDatabaseOpen(kHarta, Variant(kPassword)));

    // CreateDatabase raises its errors; the new file opens with its password.
    lt.CreateDatabase("X:\\ZIV\\Nou.mdb", dbVersion40, true, Variant(";LANGID=0x0409;pwd=abc"));
    EXPECT_EQ(VbErrorOf([&] { lt.CreateDatabase("X:\\ZIV\\Nou.mdb", dbVersion40, false); }),
              daoerr::DatabaseExists);
    EXPECT_EQ(VbErrorOf([&] { DBEngine::OpenDatabase("X:\\ZIV\\Nou.mdb"); }), daoerr::BadPassword);
    EXPECT_EQ(lt.Database(), local);
}

TEST_F(LinkManagerTest, RelationsAndSavedQueries)
{
    local.connection().exec("CREATE TABLE Blocuri(CodAsoc INTEGER, Bloc TEXT(10))");
    EXPECT_FALSE(lt.RelationExist("relBlocuri"));
    lt.CreateRelation("relBlocuri", "Sectoare", "Blocuri", "CodAsoc");
    EXPECT_TRUE(lt.RelationExist("relBlocuri"));
    EXPECT_FALSE(lt.RelationExist("RELBLOCURI"));
    const Relation r = local.Relations()["relBlocuri"];
    EXPECT_EQ(r.Attributes(), dbRelationDontEnforce);
    EXPECT_EQ(r.Fields()[0].ForeignName(), "CodAsoc");
    lt.CreateRelation("relBlocuri", "Sectoare", "Blocuri", "CodAsoc");
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "CreateRelation");

    EXPECT_FALSE(lt.QueryExist("qSectoare"));
    local.CreateQueryDef("qSectoare", "SELECT * FROM Sectoare");
    EXPECT_TRUE(lt.QueryExist("qSectoare"));
    EXPECT_FALSE(lt.QueryExist("qsectoare"));
}

TEST_F(LinkManagerTest, DomainFunctions)
{
    local.connection().exec("CREATE TABLE Utilizatori(Cod TEXT(7) COLLATE NOCASE, "
                            "Denumire TEXT(30) COLLATE NOCASE, Valoare DOUBLE, NR_ACT TEXT(5))");
    EXPECT_TRUE(lt.DomainMax("Cod", "Utilizatori", "").isNull()); // no rows
    EXPECT_TRUE(lt.DomainSum("Valoare", "Utilizatori", "").isNull());
    local.connection().exec("INSERT INTO Utilizatori VALUES ('A000002', 'Ana', 2.5, '9'), "
                            "('A000012', 'Dan', -4, '10'), ('A000003', 'Ion', 1, '11')");
    EXPECT_EQ(lt.DomainMax("Cod", "Utilizatori", ""), Variant("A000012"));
    EXPECT_TRUE(lt.DomainMax("Cod", "Utilizatori", "Valoare > 100").isNull());
    // An expression in place of a column: the numbers, not the texts, compare.
    EXPECT_EQ(lt.FieldMax("CLng(NR_ACT)", "Utilizatori", "Cod <> 'A000003'"), Variant(10));
    EXPECT_EQ(lt.DomainSum("Valoare", "Utilizatori", "Valoare > 0"), Variant(3.5));
    EXPECT_EQ(lt.DomainLookup("Denumire", "Utilizatori", "Cod = 'a000003'"), Variant("Ion"));
    EXPECT_TRUE(lt.DomainLookup("Denumire", "Utilizatori", "Cod = 'B'").isNull());
    // Through a link as well.
    lt.CreateISAMLink(kAsocFolder, "Rulaj", "RulajAsoc", 110);
    EXPECT_EQ(lt.DomainSum("s_deb", "RulajAsoc", "codpart = 5000001"), Variant(150.0));
    EXPECT_EQ(lt.DomainMax("data_doc", "RulajAsoc", ""), Variant(VbDate{45392})); // 10.04.2024
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // DomainMax and FieldMax raise; the others show a box and answer Empty.
    EXPECT_EQ(VbErrorOf([&] { lt.DomainMax("Cod", "Lipsa", ""); }), daoerr::InputTableNotFound);
    EXPECT_EQ(VbErrorOf([&] { lt.FieldMax("CLng(NR_ACT)", "Lipsa", ""); }),
              daoerr::InputTableNotFound);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(lt.DomainLookup("Cod", "Lipsa", "").type(), VarType::Empty);
    EXPECT_EQ(lt.DomainSum("Valoare", "Lipsa", "").type(), VarType::Empty);
    const QString missing = DaoErrorText(daoerr::InputTableNotFound, "Lipsa");
    EXPECT_EQ(boxTexts(), QStringList({errorBox("DomainLookup", 3078, missing),
                                       "DomainSum: Eroare: 3078. " + missing}));
}

TEST_F(LinkManagerTest, FindDuplicatesCopiesTheRepeatedRows)
{
    lt.CreateISAMLink(kAsocFolder, "Rulaj", "RulajAsoc", 110);
    EXPECT_EQ(lt.FindDuplicates("RulajAsoc", "Dubluri", "codpart"), "Dubluri");
    EXPECT_EQ(rows("SELECT codpart, nr_doc FROM Dubluri"),
              QStringList({"5000001|11", "5000001|12", "5000002|13", "5000002|14"}));
    EXPECT_EQ(lt.FindDuplicates("Sectoare", "Niciunul", "CodAsoc"), "Niciunul");
    EXPECT_EQ(value("SELECT Count(*) FROM Niciunul"), Variant(0));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // The new table may not exist already.
    EXPECT_EQ(lt.FindDuplicates("RulajAsoc", "Dubluri", "codpart"), "");
    EXPECT_EQ(boxTexts(), QStringList(errorBox("FindDuplicates", 3010, "Table 'Dubluri' already exists.")));
}

} // namespace
} // namespace kalvor::test
