// Databases: opening and creating files, passwords and locks, the error
// numbers of common failures, statements, the definitions a database holds,
// transactions, two connections on one file, and the translator seam.
#include "dbfixture.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "tests/common/otherprocess.h"
#include "tests/common/testutil.h"

#include <QFile>
#include <QFileInfo>

#include <sys/file.h>

using namespace kalvor;
using namespace kalvor::db;
using kalvor::db::test::DbTest;
using kalvor::db::test::ErrorOf;
using kalvor::test::OtherProcess;

// Opens one protected file with a row of connect strings and compares the error raised with the
// one DBEngine::Errors() lists. The keyword PWD is matched without regard to case, the password
// itself exactly, and an empty or absent password is refused like a wrong one.
TEST_F(DbTest, PasswordIsCheckedAtOpen)
{
    // Closed at once, so that each open below has to pass the password check on its own rather
    // than beside a handle that already did.
    create("Secret.mdb", "pelnorvix").Close();
    const QString file = path("Secret.mdb");
    struct Case {
        const char* connect;
        int error;
    } cases[] = {
        {";PWD=pelnorvix", 0},
        {";pwd=pelnorvix", 0},
        {"Access 2000;PWD=pelnorvix", 0},
        {";PWD=PELNORVIX", daoerr::BadPassword}, // passwords are case-sensitive
        {";PWD=", daoerr::BadPassword},
        {"", daoerr::BadPassword},
        {"dBASE IV;", daoerr::NoInstallableIsam},
    };
    // The last case names another database format: it fails with NoInstallableIsam and not
    // BadPassword, although it gives no password either. The prefix "Access 2000" is accepted.
    for (const Case& c : cases) {
        const int err =
            ErrorOf([&] { DBEngine::OpenDatabase(file, false, false, c.connect).Close(); });
        EXPECT_EQ(err, c.error) << c.connect;
        if (err) {
            // A single entry is expected although earlier cases failed too, so the list holds the
            // latest failure and does not pile up.
            ASSERT_EQ(DBEngine::Errors().Count(), 1);
            EXPECT_EQ(DBEngine::Errors()[0].Number(), c.error);
            EXPECT_EQ(DBEngine::Errors()[0].Source(), "DAO.DBEngine");
        }
    }
    // Leaving the connect argument out must end like the empty string in the table above.
    EXPECT_EQ(ErrorOf([&] { DBEngine::OpenDatabase(file); }), daoerr::BadPassword);
    // A database without a password opens with or without one.
    create("Liber.mdb").Close();
    // The reverse case: a password offered to a file that has none is ignored, not treated as a
    // mismatch.
    EXPECT_EQ(ErrorOf([&] { DBEngine::OpenDatabase(path("Liber.mdb"), false, false, ";PWD=x"); }),
              0);
}

// Runs a table of failing calls against one open database and checks the number each raises. The
// lambdas capture by reference and run in the loop further down, so db and the junk file must
// outlive the table.
TEST_F(DbTest, ErrorNumbersOfCommonFailures)
{
    Database db = people();
    QFile junk(path("Junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file has to exist and hold bytes that are no database header; a missing file would raise
    // FileNotFound instead of UnrecognizedFormat.
    junk.write(QByteArray(2048, 'x'));
    junk.close();
    // Three expectations are easy to misread. An unknown column counts as a parameter without a
    // value, as in Jet, hence TooFewParameters. The duplicate and the missing required value need
    // dbFailOnError, since a plain Execute skips such rows. "file exists" relies on create()
    // defaulting to DB.mdb, the file people() has just made.
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"missing file", [&] { DBEngine::OpenDatabase(path("Nu.mdb")); }, daoerr::FileNotFound},
        {"missing folder", [&] { DBEngine::OpenDatabase(path("nu/DB.mdb")); }, daoerr::InvalidPath},
        {"not a database", [&] { DBEngine::OpenDatabase(path("Junk.mdb")); },
         daoerr::UnrecognizedFormat},
        {"file exists", [&] { create(); }, daoerr::DatabaseExists},
        {"missing table", [&] { db.OpenRecordset("Lipsa"); }, daoerr::InputTableNotFound},
        {"missing table in SQL", [&] { db.OpenRecordset("SELECT * FROM Lipsa"); },
         daoerr::InputTableNotFound},
        {"unknown column", [&] { db.OpenRecordset("SELECT Lipsa FROM Persoane"); },
         daoerr::TooFewParameters},
        {"syntax", [&] { db.Execute("UPDATE Persoane SET"); }, 3144},
        {"syntax in an expression", [&] { db.Execute("DELETE FROM Persoane WHERE ID = "); },
         daoerr::SyntaxError},
        {"select executed", [&] { db.Execute("SELECT * FROM Persoane"); },
         daoerr::CannotExecuteSelect},
        {"action opened", [&] { db.OpenRecordset("DELETE FROM Persoane"); },
         daoerr::InvalidOperation},
        {"duplicate",
         [&] { db.Execute("INSERT INTO Persoane(Nume) VALUES('Avram')", dbFailOnError); },
         daoerr::Duplicate},
        {"required", [&] { db.Execute("INSERT INTO Persoane(Varsta) VALUES(1)", dbFailOnError); },
         daoerr::RequiredNull},
        {"parameter missing", [&] { db.Execute("DELETE FROM Persoane WHERE ID = :id"); },
         daoerr::TooFewParameters},
        {"table exists",
         [&] {
             // The capitals are deliberate: the name collides with Persoane because table names
             // are compared without regard to case. The field is there so that the append cannot
             // fail with NoFieldDefined, which the next case covers.
             TableDef td = db.CreateTableDef("PERSOANE");
             td.Fields().Append(td.CreateField("A", dbLong));
             db.TableDefs().Append(td);
         },
         daoerr::TableExists},
        {"no fields", [&] { db.TableDefs().Append(db.CreateTableDef("Gol")); },
         daoerr::NoFieldDefined},
        {"item not found", [&] { db.TableDefs()["Lipsa"]; }, daoerr::ItemNotFound},
        {"no current record",
         [&] { db.OpenRecordset("SELECT * FROM Persoane WHERE 0")("Nume").Value(); },
         daoerr::NoCurrentRecord},
        {"snapshot edit", [&] { db.OpenRecordset("Persoane", dbOpenSnapshot).Edit(); },
         daoerr::ReadOnly},
        {"nothing", [&] { Database().Execute("DELETE FROM Persoane"); }, daoerr::ObjectNotSet},
    };
    for (const Case& c : cases) {
        DBEngine::Errors();
        // The number is checked twice, in the exception and in the engine's error list, because
        // callers may read either one.
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(DBEngine::Errors()[0].Number(), c.error) << c.what;
        }
    }
    // Messages name what failed, as the engine words them.
    try {
        // The same call as in the table above, repeated for its text: the description must quote
        // the missing table, and the source is the Database, not the DBEngine that reports failed
        // opens.
        db.OpenRecordset("SELECT * FROM Lipsa");
    } catch (const VbError& e) {
        EXPECT_TRUE(e.description().contains("'Lipsa'")) << e.description().toStdString();
        EXPECT_EQ(e.source(), "DAO.Database");
    }
    db.Close();
    // A closed database raises ObjectInvalid, while the default-constructed one in the table,
    // which was never opened, raises ObjectNotSet.
    EXPECT_EQ(ErrorOf([&] { db.Execute("DELETE FROM Persoane"); }), daoerr::ObjectInvalid);
}

// Checks that a path with a drive letter reaches a folder under the program's own: Q:\Date\Membri
// ends up as unitati/Q/Date/Membri.mdb.
TEST_F(DbTest, WindowsPathsAreMapped)
{
    kalvor::test::ProgramFolderFixture home;
    // The file's content does not matter; it is there for its folder, which has to exist before a
    // database can be created in it.
    home.write("unitati/Q/Date/.keep", {});
    Database db = DBEngine::CreateDatabase("Q:\\Date\\Membri", dbLangGeneral);
    EXPECT_EQ(db.Name(), "Q:\\Date\\Membri.mdb"); // ".mdb" added, the name kept as given
    db.Close();
    EXPECT_TRUE(QFile::exists(home.file("unitati/Q/Date/Membri.mdb")));
    // The path differs in case from the file on disk, in folder, name and extension. It must still
    // be found, and Name() gives back the spelling of the call, not that of the disk.
    EXPECT_EQ(DBEngine::OpenDatabase("q:\\DATE\\membri.MDB").Name(), "q:\\DATE\\membri.MDB");
}

// Runs the same INSERT ... SELECT twice, first with dbFailOnError, where one bad row undoes the
// whole statement, then without it, where bad rows are passed over and the good ones stay.
TEST_F(DbTest, ExecuteSkipsBadRowsUnlessToldToFail)
{
    Database db = people();
    // Goes straight to the connection, in SQLite's own SQL. Of the four rows, 'avram' collides
    // with 'Avram' because the unique index ignores case, and NULL breaks the required Nume;
    // Zamfir and Dobre are good.
    db.connection().exec("CREATE TABLE Noi(Nume TEXT(30) COLLATE NOCASE);"
                         "INSERT INTO Noi VALUES ('Zamfir'), ('avram'), (NULL), ('Dobre')");
    const char* copy = "INSERT INTO Persoane(Nume) SELECT Nume FROM Noi";
    EXPECT_EQ(ErrorOf([&] { db.Execute(copy, dbFailOnError); }), daoerr::Duplicate);
    EXPECT_EQ(db.OpenRecordset("Persoane").RecordCount(), 3); // nothing written
    db.Execute(copy);
    EXPECT_EQ(db.RecordsAffected(), 2); // the duplicate and the Null are left out
    // 3 rows from people() plus Zamfir and Dobre make 5.
    EXPECT_EQ(db.OpenRecordset("Persoane").RecordCount(), 5);
    db.Execute("UPDATE Persoane SET Varsta = Varsta + 1 WHERE Varsta IS NOT NULL");
    // The two copied rows have no Varsta, so the WHERE leaves the three original ones.
    EXPECT_EQ(db.RecordsAffected(), 3);
}

// Follows saved queries from creation through change, typing and execution to a reopened file,
// which shows that they are stored in the database and not just held by the open handle.
TEST_F(DbTest, SavedQueries)
{
    Database db = people();
    QueryDef q = db.CreateQueryDef("qryActivi", "SELECT * FROM Persoane WHERE Activ ORDER BY Nume");
    EXPECT_EQ(q.Type(), dbQSelect);
    EXPECT_EQ(db.QueryDefs().Count(), 1);
    // Ionescu and Avram are active; the query's own ORDER BY puts Avram first.
    EXPECT_EQ(db.OpenRecordset("qryActivi")("Nume").Value(), Variant("Avram"));
    // A saved query is found by name in brackets and in another case, as a table is.
    EXPECT_EQ(db.OpenRecordset("[QRYACTIVI]").RecordCount(), 2);

    // The new text must take effect at the next open under the same name: Popescu is the one
    // inactive person.
    db.QueryDefs()["qryActivi"].SetSQL("SELECT * FROM Persoane WHERE NOT Activ");
    EXPECT_EQ(db.OpenRecordset("qryActivi")("Nume").Value(), Variant("Popescu"));
    EXPECT_EQ(ErrorOf([&] { db.CreateQueryDef("QryActivi", "SELECT 1"); }), daoerr::ObjectExists);
    // Queries and tables share one set of names, so a query cannot take the name of a table.
    EXPECT_EQ(ErrorOf([&] { db.CreateQueryDef("Persoane", "SELECT 1"); }), daoerr::ObjectExists);

    struct Case {
        const char* sql;
        int type;
    } kinds[] = {
        {"UPDATE Persoane SET Varsta = 1", dbQUpdate},
        {"DELETE * FROM Persoane", dbQDelete},
        {"INSERT INTO Persoane(Nume) VALUES ('x')", dbQAppend},
        {"SELECT * INTO Copie FROM Persoane", dbQMakeTable},
        {"TRANSFORM Count(ID) SELECT Activ FROM Persoane GROUP BY Activ PIVOT Varsta", dbQCrosstab},
        {"PARAMETERS [p] Long; SELECT * FROM Persoane WHERE ID = [p]", dbQSelect},
        {"SELECT Nume FROM Persoane UNION SELECT Nume FROM Persoane", dbQSetOperation},
        {"CREATE TABLE X (A LONG)", dbQDDL},
    };
    // The type is derived from the statement's text. With an empty name the query is not saved,
    // which is why eight of these leave no trace in the count after the reopening.
    for (const Case& k : kinds)
        EXPECT_EQ(db.CreateQueryDef({}, k.sql).Type(), k.type) << k.sql;

    QueryDef upd = db.CreateQueryDef("qryMarire", "UPDATE Persoane SET Varsta = Varsta + :pas");
    // The value for :pas is passed by name, without the colon. All three people have a Varsta, so
    // three rows change.
    upd.Execute(0, {{"pas", 5}});
    EXPECT_EQ(upd.RecordsAffected(), 3);
    QueryDef srv = db.CreateQueryDef("qryServer", "EXEC procX");
    // An ODBC connect string makes this a pass-through query whatever its SQL says; the type is
    // checked after the reopening.
    srv.SetConnect("ODBC;DSN=Kalvor");
    srv.SetReturnsRecords(false);
    db.Close();

    Database again = DBEngine::OpenDatabase(path("DB.mdb"));
    QueryDefs all = again.QueryDefs();
    // qryActivi, qryMarire and qryServer: the named ones and nothing else.
    ASSERT_EQ(all.Count(), 3);
    EXPECT_EQ(all[0].Name(), "qryActivi"); // by name
    EXPECT_EQ(all["qryserver"].Connect(), "ODBC;DSN=Kalvor");
    EXPECT_FALSE(all["qryServer"].ReturnsRecords());
    EXPECT_EQ(all["qryServer"].Type(), dbQSQLPassThrough);
    all.Delete("qryMarire");
    EXPECT_EQ(again.QueryDefs().Count(), 2);
    // A deleted query is reported as a missing input table, since the name could have meant
    // either.
    EXPECT_EQ(ErrorOf([&] { again.OpenRecordset("qryMarire"); }), daoerr::InputTableNotFound);
}

// Covers the list of tables with one local table and one link, then changes to both: a field added
// to a table with rows, a link whose re-pointing fails, and deletion.
TEST_F(DbTest, TableDefsListTablesAndLinks)
{
    Database db = people();
    // A link of a kind nobody attaches is kept with its exact strings and
    // fails when used.
    TableDef link = db.CreateTableDef("NomAsoc");
    link.SetConnect("Paradox 4.x;DATABASE=\\\\SQLServer\\Nomenclator");
    link.SetSourceTableName("NomAsoc");
    // Appending succeeds although no driver accepts this connect string. The failure comes at the
    // first use, below, so that a database with such a link can still be opened and listed.
    db.TableDefs().Append(link);

    TableDefs all = db.TableDefs();
    ASSERT_EQ(all.Count(), 2);
    // The list is sorted by name, not by order of creation: Persoane was made first.
    EXPECT_EQ(all[0].Name(), "NomAsoc");
    EXPECT_EQ(all[1].Name(), "Persoane");
    EXPECT_EQ(all["nomasoc"].Connect(), "Paradox 4.x;DATABASE=\\\\SQLServer\\Nomenclator");
    EXPECT_EQ(all["NomAsoc"].SourceTableName(), "NomAsoc");
    EXPECT_TRUE(all["NomAsoc"].Attributes() & dbAttachedTable);
    EXPECT_TRUE(all["Persoane"].Connect().isEmpty());
    // Even the field list of a link needs its source, so it fails like opening a recordset does.
    EXPECT_EQ(ErrorOf([&] { all["NomAsoc"].Fields().Item(0).Name(); }), daoerr::NoInstallableIsam);
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset("SELECT * FROM NomAsoc"); }),
              daoerr::NoInstallableIsam);
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset("NomAsoc"); }), daoerr::NoInstallableIsam);

    // The fields and indexes of a local table as defined.
    const TableDef p = all["Persoane"];
    ASSERT_EQ(p.Fields().Count(), 5);
    EXPECT_TRUE(p.Fields()["ID"].Attributes() & dbAutoIncrField);
    EXPECT_EQ(p.Fields()["Nume"].Type(), dbText);
    EXPECT_EQ(p.Fields()["Nume"].Size(), 30);
    EXPECT_TRUE(p.Fields()["Nume"].Required());
    EXPECT_EQ(p.Fields()["Activ"].Type(), dbBoolean);
    EXPECT_EQ(p.Fields()["DataNasterii"].Type(), dbDate);
    EXPECT_TRUE(p.Indexes()["ixNume"].Unique());
    // people() defines no such index; it comes with the autonumber field ID.
    EXPECT_TRUE(p.Indexes()["PrimaryKey"].Primary());
    EXPECT_EQ(p.RecordCount(), 3);

    // Fields appended later, with a default; a re-pointed and a deleted link.
    Field obs = p.CreateField("Obs", dbText, 50);
    // A default is an expression, so text carries its own quotes: the definition keeps "-" with
    // them, and the new row receives the bare dash.
    obs.SetDefaultValue("\"-\"");
    p.Fields().Append(obs);
    db.Execute("INSERT INTO Persoane(Nume) VALUES ('Nou')");
    EXPECT_EQ(db.OpenRecordset("SELECT Obs FROM Persoane WHERE Nume='Nou'")(0).Value(),
              Variant("-"));
    EXPECT_EQ(db.TableDefs()["Persoane"].Fields()["Obs"].DefaultValue(), "\"-\"");

    TableDef again = db.TableDefs()["NomAsoc"];
    again.SetConnect("Paradox 4.x;DATABASE=D:\\Luna");
    // SetConnect changes just this object. The refresh fails, so a link fetched afresh must still
    // show the old connect string.
    EXPECT_EQ(ErrorOf([&] { again.RefreshLink(); }), daoerr::NoInstallableIsam);
    EXPECT_EQ(db.TableDefs()["NomAsoc"].Connect(), "Paradox 4.x;DATABASE=\\\\SQLServer\\Nomenclator");
    db.TableDefs().Delete("NOMASOC");
    EXPECT_EQ(db.TableDefs().Count(), 1);
    // Persoane is a local table and has no link to refresh.
    EXPECT_EQ(ErrorOf([&] { db.TableDefs()["Persoane"].RefreshLink(); }), daoerr::InvalidOperation);
    db.TableDefs().Delete("Persoane");
    EXPECT_EQ(db.TableDefs().Count(), 0);
}

// Plugs in a driver for connect strings that begin with "Test;" and follows a link through
// attaching, re-pointing and two failures. The engine picks the driver by accepts(), then has it
// attach or detach the link.
TEST_F(DbTest, LinkDriversAttachLinks)
{
    // A driver that shows every link of its kind as a view of a local table.
    struct ViewDriver : LinkDriver {
        bool accepts(const QString& connect) const override { return connect.startsWith("Test;"); }
        void attach(Connection& c, const LinkDef& l) override
        {
            // Has to be asked here: SQLite creates a view over a missing table without complaint
            // and fails only when the view is read, by which time the link would already be
            // recorded.
            if (!c.localTableName(l.sourceTableName).size())
                throw VbError(daoerr::InputTableNotFound, "no source");
            // The view bears the link's name, so statements that name the link read it like a
            // table.
            c.exec(QStringLiteral("CREATE VIEW \"%1\" AS SELECT * FROM \"%2\"")
                       .arg(l.name, l.sourceTableName));
        }
        void detach(Connection& c, const LinkDef& l) override
        {
            c.exec(QStringLiteral("DROP VIEW \"%1\"").arg(l.name));
        }
    };
    DBEngine::AddLinkDriver(std::make_shared<ViewDriver>());
    Database db = people();
    // The arguments are the link's name, its attributes, the source table and the connect string;
    // the prefix "Test;" leads to the driver above.
    TableDef link = db.CreateTableDef("Oameni", 0, "Persoane", "Test;DATABASE=x");
    db.TableDefs().Append(link);
    Recordset viaLink = db.OpenRecordset("Oameni");
    EXPECT_EQ(viaLink.RecordCount(), 3);
    EXPECT_EQ(viaLink.Type(), dbOpenDynaset);
    EXPECT_FALSE(viaLink.Updatable()); // a view has no row ids to write by
    EXPECT_EQ(db.TableDefs()["Oameni"].Fields().Item(0).Name(), "ID");

    // Re-pointed to another source; a source that cannot be reached leaves the link as it was.
    db.connection().exec("CREATE TABLE Doi(A INTEGER); INSERT INTO Doi VALUES (1), (2)");
    TableDef td = db.TableDefs()["Oameni"];
    td.SetSourceTableName("Doi");
    // The setter alone changes nothing in the database. The refresh makes the view follow Doi, so
    // the count goes from Persoane's 3 rows to Doi's 2.
    td.RefreshLink();
    EXPECT_EQ(db.OpenRecordset("SELECT * FROM Oameni").RecordCount(), 2);
    td.SetSourceTableName("Lipsa");
    EXPECT_EQ(ErrorOf([&] { td.RefreshLink(); }), daoerr::InputTableNotFound);
    // Still 2 rows: the failed refresh has neither dropped the working view nor recorded Lipsa as
    // the source.
    EXPECT_EQ(db.OpenRecordset("SELECT * FROM Oameni").RecordCount(), 2);
    EXPECT_EQ(db.TableDefs()["Oameni"].SourceTableName(), "Doi");

    TableDef bad = db.CreateTableDef("Altii", 0, "Lipsa", "Test;DATABASE=x");
    EXPECT_EQ(ErrorOf([&] { db.TableDefs().Append(bad); }), daoerr::InputTableNotFound);
    EXPECT_EQ(ErrorOf([&] { db.TableDefs()["Altii"]; }), daoerr::ItemNotFound); // not added
}

// Relations are stored and listed by name. Appending checks the name, the tables and the fields,
// and a refused relation must not show up in the list.
TEST_F(DbTest, RelationsAreRecorded)
{
    Database db = people();
    db.connection().exec(
        "CREATE TABLE Concediu(ID INTEGER PRIMARY KEY, PersoanaID INTEGER, Zile INTEGER)");
    Relation r = db.CreateRelation("relConcediu", "Persoane", "Concediu", dbRelationDontEnforce);
    Field f = r.CreateField("ID");
    // CreateField names the column in Persoane, the primary table; the foreign name is the
    // matching column in Concediu.
    f.SetForeignName("PersoanaID");
    r.Fields().Append(f);
    db.Relations().Append(r);
    EXPECT_EQ(ErrorOf([&] {
                  // This relation has no fields, yet the error is ObjectExists: the name in use is
                  // what gets reported.
                  db.Relations().Append(db.CreateRelation("relConcediu", "Persoane", "Concediu"));
              }),
              daoerr::ObjectExists);
    Relation missing = db.CreateRelation("relX", "Persoane", "Lipsa");
    missing.Fields().Append(missing.CreateField("ID"));
    EXPECT_EQ(ErrorOf([&] { db.Relations().Append(missing); }), daoerr::InputTableNotFound);
    Relation badField = db.CreateRelation("relY", "Persoane", "Concediu");
    // Lipsa is no column of Persoane, the table on the primary side.
    badField.Fields().Append(badField.CreateField("Lipsa"));
    EXPECT_EQ(ErrorOf([&] { db.Relations().Append(badField); }), daoerr::ItemNotFound);

    Relations all = db.Relations();
    // The three refused appends have left nothing behind.
    ASSERT_EQ(all.Count(), 1);
    EXPECT_EQ(all[0].Table(), "Persoane");
    EXPECT_EQ(all[0].ForeignTable(), "Concediu");
    EXPECT_EQ(all[0].Attributes(), dbRelationDontEnforce);
    EXPECT_EQ(all[0].Fields()[0].ForeignName(), "PersoanaID");
    // Not enforced: a leave row may name nobody.
    db.Execute("INSERT INTO Concediu(PersoanaID, Zile) VALUES (99, 3)", dbFailOnError);
    all.Delete("relConcediu");
    EXPECT_EQ(db.Relations().Count(), 0);
}

// A Transaction rolls back when it goes out of scope without Commit(), and a nested one undoes
// just its own part. The row counts trace it: 3 at the start, 4 with A1, 4 again once A2 is
// undone, 5 with A3.
TEST_F(DbTest, TransactionGuard)
{
    Database db = people();
    auto count = [&] { return db.OpenRecordset("Persoane").RecordCount(); };
    {
        Transaction outer(db);
        db.Execute("INSERT INTO Persoane(Nume) VALUES ('A1')");
        {
            Transaction inner(db);
            EXPECT_TRUE(inner.isNested());
            db.Execute("INSERT INTO Persoane(Nume) VALUES ('A2')");
        } // not committed: only its own row goes
        EXPECT_EQ(count(), 4);
        {
            Transaction inner(db);
            db.Execute("INSERT INTO Persoane(Nume) VALUES ('A3')");
            // Commits into the outer transaction; the row becomes permanent with the outer
            // Commit() below.
            inner.Commit();
        }
        outer.Commit();
    }
    EXPECT_EQ(count(), 5);
    {
        Transaction t(db);
        db.Execute("DELETE FROM Persoane");
        EXPECT_EQ(count(), 0);
    } // an exception or an early return ends here: everything comes back
    EXPECT_EQ(count(), 5);
    Transaction t(db);
    t.Commit();
    // A transaction can be committed once; a second call is an error and not a silent no-op.
    EXPECT_EQ(ErrorOf([&] { t.Commit(); }), daoerr::InvalidOperation);
}

// One connection writes while another reads the same file: readers keep the last committed state
// and do not wait, whereas two writers do get in each other's way.
TEST_F(DbTest, TwoConnectionsOneWritingOneReading)
{
    people().Close();
    Database writer = DBEngine::OpenDatabase(path("DB.mdb"));
    Database reader = DBEngine::OpenDatabase(path("DB.mdb"));
    // The write-ahead log is what lets the reader go on during the open write transaction below.
    EXPECT_TRUE(writer.connection().usesWal());

    Recordset seen = reader.OpenRecordset("SELECT * FROM Persoane", dbOpenSnapshot);
    {
        Transaction t(writer);
        writer.Execute("UPDATE Persoane SET Varsta = 1");
        writer.Execute("INSERT INTO Persoane(Nume) VALUES ('Nou')");
        // The reader goes on reading the last committed state meanwhile.
        EXPECT_EQ(reader.OpenRecordset("SELECT * FROM Persoane WHERE Varsta = 1").RecordCount(), 0);
        t.Commit();
    }
    EXPECT_EQ(seen.RecordCount(), 3); // a snapshot keeps what it read
    seen.Requery();
    EXPECT_EQ(seen.RecordCount(), 4);
    // The update set three rows to 1; the inserted 'Nou' has a Null Varsta and does not match.
    EXPECT_EQ(reader.OpenRecordset("SELECT * FROM Persoane WHERE Varsta = 1").RecordCount(), 3);

    // A second writer waits for the first one's lock, then gives up.
    const int wait = DBEngine::BusyTimeout();
    // Shortened so that the refused write fails quickly. The setting belongs to the engine, not to
    // a connection, so the old value is put back afterwards for later tests.
    DBEngine::SetBusyTimeout(50);
    {
        Transaction t(writer);
        // The statement is needed to take the write lock. The transaction is never committed, so
        // its end releases the lock and 'Nou' stays.
        writer.Execute("DELETE FROM Persoane WHERE Nume = 'Nou'");
        EXPECT_EQ(ErrorOf([&] { reader.Execute("UPDATE Persoane SET Varsta = 2"); }),
                  daoerr::Locked);
    }
    DBEngine::SetBusyTimeout(wait);

    // The reader writes as well, through a recordset, and the writer sees it.
    Recordset rs = reader.OpenRecordset("Persoane");
    // Edits the current record, which right after opening is the first one, ID 1. Update() is what
    // writes it.
    rs.Edit();
    rs("Varsta").SetValue(50);
    rs.Update();
    EXPECT_EQ(writer.OpenRecordset("SELECT Varsta FROM Persoane WHERE ID = 1")(0).Value(),
              Variant(std::int16_t(50)));
}

// The third argument of OpenDatabase asks for read-only access. Such a handle and its recordsets
// report that they cannot be updated, and a write raises ReadOnly, yet the handle still sees what
// others commit.
TEST_F(DbTest, ReadOnlyOpenReadsAndRefusesWrites)
{
    people().Close();
    Database db = DBEngine::OpenDatabase(path("DB.mdb"), false, true); // nobody else has it open
    EXPECT_FALSE(db.Updatable());
    Recordset rs = db.OpenRecordset("Persoane");
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Updatable());
    EXPECT_EQ(ErrorOf([&] { db.Execute("DELETE FROM Persoane"); }), daoerr::ReadOnly);
    Database writer = DBEngine::OpenDatabase(path("DB.mdb"));
    writer.Execute("DELETE FROM Persoane WHERE Nume = 'Avram'");
    // The recordset was opened before the delete and takes in the change on Requery(), going from
    // 3 rows to 2.
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 2);
}

namespace
{
// Opens the file and keeps it open until the process ends; the error number.
int HoldOpen(const QString& file, bool exclusive)
{
    // The object is never deleted, so no destructor closes the file. The child can report its
    // result while it still holds the file, and the hold ends with the process.
    return ErrorOf([&] { new Database(DBEngine::OpenDatabase(file, exclusive)); });
}
} // namespace

// This program's own handles never refuse each other; another program is
// refused while this one holds the file, and this one while another does.
TEST_F(DbTest, ExclusiveOpenIsRefusedWhileOthersHoldTheFile)
{
    people().Close();
    const QString file = path("DB.mdb");
    // Tries to open the file from another process and gives the error number, 0 for success. The
    // handle is a temporary, so a successful attempt lets go of the file at once and does not
    // disturb the next check.
    const auto other = [&](bool exclusive) {
        return OtherProcess([&] { return ErrorOf([&] { DBEngine::OpenDatabase(file, exclusive); }); })
            .result();
    };
    {
        Database shared = DBEngine::OpenDatabase(file);
        EXPECT_EQ(other(false), 0);
        // The two errors tell the cases apart: FileInUse when exclusive access is asked for while
        // others share the file, OpenedExclusively when another program already has it to itself.
        EXPECT_EQ(other(true), daoerr::FileInUse);
        {
            // The re-open that saves a query while the shared handle stays open.
            Database mine = DBEngine::OpenDatabase(file, true);
            EXPECT_TRUE(DBEngine::Databases().contains(mine));
            mine.CreateQueryDef("qryPersoane", "SELECT Nume FROM Persoane");
            EXPECT_EQ(other(false), daoerr::OpenedExclusively);
            EXPECT_EQ(other(true), daoerr::OpenedExclusively);
            // Within this process even a shared open beside the exclusive one succeeds.
            EXPECT_EQ(ErrorOf([&] { DBEngine::OpenDatabase(file).Close(); }), 0);
            mine.Close();
        }
        // The shared handle was open before the query was saved and must find it without being
        // reopened.
        EXPECT_EQ(shared.OpenRecordset("qryPersoane").RecordCount(), 3);
        // Exclusive no longer: the others may open it beside us again.
        EXPECT_EQ(other(false), 0);
    }
    // With the last handle of this process gone, another program can have the file exclusively.
    EXPECT_EQ(other(true), 0);
    {
        OtherProcess holder([&] { return HoldOpen(file, true); });
        ASSERT_EQ(holder.result(), 0);
        // The holder is exclusive, so both the shared and the exclusive attempt meet the same
        // error.
        EXPECT_EQ(ErrorOf([&] { DBEngine::OpenDatabase(file); }), daoerr::OpenedExclusively);
        EXPECT_EQ(ErrorOf([&] { DBEngine::OpenDatabase(file, true); }), daoerr::OpenedExclusively);
    }
    EXPECT_EQ(ErrorOf([&] { DBEngine::OpenDatabase(file, true).Close(); }), 0);
}

// A failed attempt to hold the file exclusively keeps the shared hold.
TEST_F(DbTest, RefusedExclusiveOpenKeepsTheSharedHold)
{
    people().Close();
    const QString file = path("DB.mdb");
    Database shared = DBEngine::OpenDatabase(file);
    {
        OtherProcess reader([&] { return HoldOpen(file, false); });
        ASSERT_EQ(reader.result(), 0);
        // This attempt must fail without giving up the hold that the handle "shared" relies on.
        EXPECT_EQ(ErrorOf([&] { DBEngine::OpenDatabase(file, true); }), daoerr::FileInUse);
    }
    OtherProcess late([&] { return ErrorOf([&] { DBEngine::OpenDatabase(file, true); }); });
    // The reader is gone by now, so the refusal can come only from this process's shared hold. Had
    // the failed attempt dropped it, the result would be 0.
    EXPECT_EQ(late.result(), daoerr::FileInUse);
}

// What the engine keeps beside a database while it is open (the lock file,
// the write-ahead log and its index) goes with the last holder's close, also
// when that holder only read; while anyone else holds the file it stays.
TEST_F(DbTest, TheLastCloseLeavesNothingBesideTheFile)
{
    people().Close();
    const QString file = path("DB.mdb");
    // The lock file replaces the extension, whereas SQLite appends its suffixes to the full file
    // name.
    const QStringList beside = {path("DB.ldb"), file + "-wal", file + "-shm"};
    // Returns the names still present rather than a flag, so that a failed check prints which file
    // was left.
    auto left = [&] {
        QStringList out;
        for (const QString& f : beside)
            if (QFile::exists(f)) out << QFileInfo(f).fileName();
        return out.join(' ');
    };
    EXPECT_EQ(left(), "");

    Database writer = DBEngine::OpenDatabase(file);
    // Opened read-only and closed last on purpose: the cleaning up must work from a handle that
    // cannot write to the database.
    Database reader = DBEngine::OpenDatabase(file, false, true);
    writer.Execute("INSERT INTO Persoane(Nume) VALUES ('Nou')");
    Recordset open = reader.OpenRecordset("Persoane"); // left open: the close ends it
    EXPECT_EQ(open.RecordCount(), 4);
    EXPECT_TRUE(QFile::exists(path("DB.ldb")));
    writer.Close();
    EXPECT_TRUE(QFile::exists(path("DB.ldb"))); // the reader still holds it
    reader.Close();
    EXPECT_EQ(left(), "");
    // What was written is in the file itself.
    QFile::copy(file, path("Copie.mdb"));
    // The copy takes the main file alone. A row that was still in the write-ahead log would be
    // missing from it.
    EXPECT_EQ(DBEngine::OpenDatabase(path("Copie.mdb"), false, true)
                  .OpenRecordset("SELECT * FROM Persoane WHERE Nume = 'Nou'")
                  .RecordCount(),
              1);

    // Another program holds the file: the lock file stays for that one.
    {
        Database mine = DBEngine::OpenDatabase(file);
        OtherProcess other([&] { return HoldOpen(file, false); });
        ASSERT_EQ(other.result(), 0);
        // Closes the last handle of this process while the other one still holds the file, so the
        // lock file must not be removed here.
        mine.Close();
        EXPECT_TRUE(QFile::exists(path("DB.ldb")));
    }
    // Its holder gone, the next open and close remove it; an exclusive open
    // after that still keeps other programs out.
    DBEngine::OpenDatabase(file).Close();
    EXPECT_EQ(left(), "");
    // Checks that removing the lock file has not broken the locking: a new exclusive hold must
    // still be seen by another process.
    Database only = DBEngine::OpenDatabase(file, true);
    {
        OtherProcess late([&] { return ErrorOf([&] { DBEngine::OpenDatabase(file); }); });
        EXPECT_EQ(late.result(), daoerr::OpenedExclusively);
    }
    only.Close();
    EXPECT_EQ(left(), "");
}

// Replaces the translator with one that records what it is given, to show that direct SQL, a saved
// query's text, an action statement and a search condition all go through it.
TEST_F(DbTest, EveryTextPassesTheTranslator)
{
    Database db = people();
    db.CreateQueryDef("qry", "SELECT * FROM Oameni");
    QStringList seen;
    // A stand-in translator: renames a table and the Jet wildcard.
    auto previous = DBEngine::SetSqlTranslator([&](const QString& jet, Connection&) {
        seen << jet;
        QString s = jet;
        s.replace("Oameni", "Persoane");
        s.replace(u'*', u'%');
        // The replacement before this one also hits the column list: "SELECT * FROM Oameni" has
        // become "SELECT % FROM Persoane" and gets its asterisk back here, while LIKE 'A*' stays
        // 'A%'.
        s.replace("SELECT %", "SELECT *");
        return s;
    });
    EXPECT_EQ(db.OpenRecordset("SELECT * FROM Oameni WHERE Nume LIKE 'A*'").RecordCount(), 1);
    EXPECT_EQ(db.OpenRecordset("qry").RecordCount(), 3);
    db.Execute("UPDATE Oameni SET Varsta = 0 WHERE Nume LIKE 'P*'");
    EXPECT_EQ(db.RecordsAffected(), 1);
    Recordset rs = db.OpenRecordset("Persoane", dbOpenDynaset);
    rs.FindFirst("Nume LIKE 'I*'");
    EXPECT_EQ(rs("Nume").Value(), Variant("Ionescu"));
    // Two opens with SQL, one Execute and one FindFirst. Opening Persoane by its plain table name
    // passes no text through the translator.
    EXPECT_EQ(seen.size(), 4);
    // FindFirst hands over its condition inside a longer text, as a WHERE clause, not on its own.
    EXPECT_TRUE(seen.last().endsWith("WHERE Nume LIKE 'I*'"));

    // Its errors reach the caller and the error list.
    DBEngine::SetSqlTranslator([](const QString& jet, Connection&) -> QString {
        throw VbError(daoerr::SyntaxError, DaoErrorText(daoerr::SyntaxError, jet));
    });
    EXPECT_EQ(ErrorOf([&] { db.Execute("DELETE FROM Persoane"); }), daoerr::SyntaxError);
    EXPECT_EQ(DBEngine::Errors()[0].Source(), "DAO.Database");
    // The translator serves the whole engine: left in place, the one that throws would fail the
    // statements of later tests.
    DBEngine::SetSqlTranslator(previous);
}

// A registered setup function must run for a connection made by creating a file as well as for one
// made by opening it.
TEST_F(DbTest, ConnectionSetupRunsOnEveryConnection)
{
    // Static, so the lambda needs no capture and does not depend on this function's frame if it is
    // called again later.
    static int calls = 0;
    DBEngine::AddConnectionSetup([](Connection& c) {
        ++calls;
        c.exec("CREATE TEMP VIEW IF NOT EXISTS Marcaj AS SELECT 42 AS X");
    });
    create().Close();
    Database db = DBEngine::OpenDatabase(path("DB.mdb"));
    // One call for create() and one for OpenDatabase().
    EXPECT_EQ(calls, 2);
    // A TEMP view in SQLite belongs to a single connection, so the one made during create() is
    // gone. The query works because the setup ran again on this connection.
    EXPECT_EQ(db.OpenRecordset("SELECT X FROM Marcaj")(0).Value(), Variant(42));
}
