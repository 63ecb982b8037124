// Server connections through the real ODBC driver manager and a real driver
// (SQLite's), registered in a private odbcinst.ini of the build tree.
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace kalvor::db::test
{
namespace
{

// Each test gets a fresh fixture, and with it an empty directory for its SQLite file, so no table
// survives from one test to the next. Without a configured driver directory the tests are skipped,
// not failed.
class Odbc : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Before the driver manager's first call: it keeps the path.
        const QString dir = QStringLiteral(KALVOR_ODBC_DIR);
        // Leaves the environment alone when there is no driver; SetUp then skips each test.
        if (dir.isEmpty()) return;
        // ODBCSYSINI names the directory that holds odbcinst.ini, whereas ODBCINI names the data
        // source file itself.
        qputenv("ODBCSYSINI", dir.toUtf8());
        qputenv("ODBCINI", (dir + QStringLiteral("/odbc.ini")).toUtf8());
    }

    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running at all.
        if (QStringLiteral(KALVOR_ODBC_DIR).isEmpty())
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    }

    QString connect() const
    {
        // The path depends only on m_dir, so repeated calls in one test give the same string and
        // reach the same file.
        return QStringLiteral("ODBC;Driver={SQLite3};Database=%1;CATALOGOPTIONS=8;")
            .arg(m_dir.filePath(QStringLiteral("server.db")));
    }

    Database open() { return DBEngine::OpenDatabase({}, dbDriverNoPrompt, false, connect()); }

    // Outlives the databases opened in a test body, as those are locals destroyed before the
    // fixture, and then removes the directory.
    QTemporaryDir m_dir;
};

TEST_F(Odbc, PassThroughStatementsAndSnapshots)
{
    Database db = open();
    EXPECT_EQ(db.Connect(), connect());
    // The declared column types matter: the field types checked below follow from them.
    db.Execute("CREATE TABLE Contori(COD INTEGER, Nume VARCHAR(30), MP DOUBLE, Data DATE)",
               dbSQLPassThrough);
    db.Execute("INSERT INTO Contori VALUES (123, 'Ştefan cel Mare', 1204.5, '2024-03-01'), "
               "(124, NULL, 80, '2023-12-31'), (125, 'Garii', NULL, NULL)",
               dbSQLPassThrough);
    EXPECT_EQ(db.RecordsAffected(), 3);

    Recordset rs = db.OpenRecordset("SELECT COD, Nume, MP, Data, COD * 2 AS Dublu FROM Contori "
                                    "ORDER BY COD",
                                    dbOpenSnapshot, dbSQLPassThrough);
    // A pass-through snapshot cannot be edited, and AddNew has to raise the error at once.
    EXPECT_FALSE(rs.Updatable());
    EXPECT_EQ(kalvor::test::VbErrorOf([&] { rs.AddNew(); }), daoerr::ReadOnly);
    EXPECT_EQ(rs("COD").Type(), dbLong);
    EXPECT_EQ(rs("Nume").Type(), dbText);
    EXPECT_EQ(rs("MP").Type(), dbDouble);
    EXPECT_EQ(rs("Data").Type(), dbDate);
    EXPECT_EQ(rs("COD").Value().intValue(), 123);
    EXPECT_EQ(rs("Nume").Value().stringValue(), QStringLiteral("Ştefan cel Mare"));
    EXPECT_DOUBLE_EQ(rs("MP").Value().doubleValue(), 1204.5);
    EXPECT_EQ(rs("Data").Value().dateValue().serial, DateSerial(2024, 3, 1).serial);
    // A computed column has no declared type, so the value is converted with CDbl before
    // comparing, whatever type it arrives in.
    EXPECT_EQ(CDbl(rs("Dublu").Value()), 246);
    rs.MoveNext();
    // Nulls must stay null and not turn into an empty string, zero or a zero date. Row 124 lacks
    // the name, row 125 the number and the date.
    EXPECT_TRUE(rs("Nume").Value().isNull());
    rs.MoveNext();
    EXPECT_TRUE(rs("MP").Value().isNull());
    EXPECT_TRUE(rs("Data").Value().isNull());
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.RecordCount(), 3);

    // Find judges the rows read; Requery reads them again.
    rs.FindFirst("Nume = 'garii'");
    // The stored name is 'Garii', so the search ignores case.
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs("COD").Value().intValue(), 125);
    // Removes 124 and 125 behind the open recordset, which leaves one row for Requery to find.
    db.Execute("DELETE FROM Contori WHERE COD > 123");
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 1);

    // A bare name without pass-through reads the table.
    EXPECT_EQ(Recordset(db.OpenRecordset("Contori")).Fields().Count(), 4);
}

TEST_F(Odbc, AFailedConnectionListsEachDiagnosticWithItsSource)
{
    // Three different causes: a driver that is not registered, a data source that is not defined,
    // and a database file in a directory that does not exist. The SQLite string must stay last,
    // because the check after the loop reads the errors of the final attempt.
    const QString strings[] = {
        QStringLiteral("ODBC;driver={SQL Server Nicaieri};server=srv\\KALVOR;uid=vorm;pwd=583926;"
                       "database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"),
        QStringLiteral("ODBC;DSN=Kalvor;DATABASE=Kalvor;UID=vorm;PWD=583926;CATALOGOPTIONS=8;"),
        QStringLiteral("ODBC;Driver={SQLite3};Database=%1;")
            .arg(m_dir.filePath(QStringLiteral("nu/exista/server.db"))),
    };
    for (const QString& connect : strings) {
        SCOPED_TRACE(connect.toStdString());
        EXPECT_EQ(kalvor::test::VbErrorOf(
                      [&] { DBEngine::OpenDatabase({}, dbDriverNoPrompt, false, connect); }),
                  daoerr::OdbcConnectionFailed);
        const Errors& e = DBEngine::Errors();
        // At least one diagnostic from the driver side plus the closing summary; the indexing
        // below relies on it.
        ASSERT_GE(e.Count(), 2);
        // Stops before the last entry, which is the summary and is checked separately.
        for (int i = 0; i + 1 < e.Count(); ++i) {
            EXPECT_FALSE(e[i].Description().isEmpty());
            EXPECT_EQ(e[i].Source(), QStringLiteral("ODBC.Database"));
        }
        EXPECT_EQ(e[e.Count() - 1].Number(), daoerr::OdbcConnectionFailed);
        EXPECT_TRUE(e[e.Count() - 1].Description().startsWith(u"ODBC--connection to '"));
    }
    EXPECT_TRUE(DBEngine::Errors()[0].Description().contains(u"SQLite", Qt::CaseInsensitive));
}

TEST_F(Odbc, ADroppedTableIsTheDriversError)
{
    Database db = open();
    db.Execute("CREATE TABLE nomptct(cod INTEGER, Denumire VARCHAR(50))");
    db.Execute("DROP TABLE nomptct");
    EXPECT_EQ(kalvor::test::VbErrorOf([&] {
                  db.OpenRecordset("SELECT * FROM nomptct", dbOpenSnapshot, dbSQLPassThrough);
              }),
              daoerr::OdbcCallFailed);
    const Errors& e = DBEngine::Errors();
    // The driver's own message comes first and the general one last, so the cause is read from
    // entry 0.
    ASSERT_GE(e.Count(), 2);
    EXPECT_TRUE(e[0].Description().contains(u"no such table")) << e[0].Description().toStdString();
    EXPECT_EQ(e[0].Source(), QStringLiteral("ODBC.Database"));
    EXPECT_EQ(e[e.Count() - 1].Description(), QStringLiteral("ODBC--call failed."));
    // Execute must report a failed statement with the same error as OpenRecordset.
    EXPECT_EQ(kalvor::test::VbErrorOf([&] { db.Execute("DELETE FROM nomptct"); }),
              daoerr::OdbcCallFailed);

    db.Close();
    // A closed database gives a different error from a failed statement, even though this SQL is
    // valid.
    EXPECT_EQ(kalvor::test::VbErrorOf([&] { db.Execute("SELECT 1"); }), daoerr::ObjectInvalid);
}

} // namespace
} // namespace kalvor::db::test
