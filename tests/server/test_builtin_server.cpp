// The built-in server through the texts the modules send: its file, T-SQL
// statements, stored procedures and their errors, and the recordsets.
#include "tests/server/serverfixture.h"

#include "platform/db/serverfragment.h"
#include "platform/db/tsqltext.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace kalvor::test
{
// Declared by hand because the definition sits in fuzz_server_fragments.cpp, which has no header,
// so the signatures must stay alike. The first byte modulo 3 picks the expression, criteria or
// column list reader. A ServerError is caught inside; another exception would reach the calling
// test and fail it.
int FragmentFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> FragmentFuzzSeeds();
} // namespace kalvor::test

namespace kalvor::db::test
{
namespace
{

// Each test gets its own fixture object, filled with the few rows below. The tests assert on these
// exact counts and values (two rows in nomptct, three in nombloc, two in Contori), so a changed
// row here changes expected results further down.
class BuiltinServer : public ServerTest
{
protected:
    void SetUp() override
    {
        server.Execute("INSERT INTO nomptct(cod, Denumire, adresa, latlng) VALUES "
                       "(12, 'PT 12 Dacia', 'Str. Morii 3', '45.65,25.60'), "
                       "(40, 'CT Garii', NULL, NULL)");
        // SET needs its brackets because it is a T-SQL keyword. The NULL SCARA of Cod 3 serves the
        // ISNULL and NULL joining cases, and its 2890 is the largest [SET], which the TOP 1 case
        // relies on.
        server.Execute(
            "INSERT INTO nombloc(Cod, COD_ASOC, COD_PT, BLOC, SCARA, NR_AP, [SET]) "
            "VALUES (1, 5000001, 12, 'A1', '1', 20, 1450.5), "
            "(2, 5000001, 12, 'A1', '2', 20, 1390), (3, 5000002, 40, 'B7', NULL, 44, 2890)");
        // Both rows share COD and MP and differ in Luna and NR_PERS, so a look-up of NR_PERS must
        // name the month to tell 61 from 60.
        server.Execute("INSERT INTO Contori(COD, An, Luna, NR_PERS, MP) VALUES "
                       "(123, 2024, 1, 61, 1204.5), (123, 2024, 2, 60, 1204.5)");
    }
};

TEST_F(BuiltinServer, KeepsItsDatabaseOnTheHostShareAndOpensItAgain)
{
    EXPECT_TRUE(QFileInfo(folder.file("retea/localhost/KalvorServer/Kalvor.db")).isFile());
    EXPECT_EQ(server.Connect(), KalvorConnect());
    // Closing and opening again shows that the rows come from the file and not from the connection
    // that wrote them.
    server.Close();
    server = open();
    EXPECT_EQ(value("SELECT COUNT(*) FROM nombloc").intValue(), 3);
    // Another host is another server.
    Database other = open(QStringLiteral("srv2"));
    // The new host already has the nombloc table but none of the rows inserted on localhost.
    EXPECT_EQ(Recordset(other.OpenRecordset("SELECT * FROM nombloc")).RecordCount(), 0);
    EXPECT_TRUE(QFileInfo(folder.file("retea/srv2/KalvorServer/Kalvor.db")).isFile());
}

TEST_F(BuiltinServer, ReadsTheTransactSqlTheModulesWrite)
{
    // January 2024 sums to 150 and March 2024 to 70. The 999 lies in March 2023, so a lost YEAR
    // filter would show up as 1069.
    server.Execute("INSERT INTO rulajasoc(Cod, Data, Suma) VALUES (1, '2024-01-15', 100), "
                   "(2, '2024-01-20', 50), (1, '2024-03-02', 70), (1, '2023-03-02', 999)");
    // March meets a month of rulajasoc, while April has no partner there; the outer join needs
    // both kinds.
    server.Execute("INSERT INTO rulajpriv(Cod, Data, Suma) VALUES (9, '2024-03-05', 30), "
                   "(9, '2024-04-01', 10)");
    // The type of the expected value also chooses how the result is compared in the loop below.
    struct Case {
        const char* sql;
        Variant expected;
    };
    // Where T-SQL and SQLite differ, T-SQL's meaning is expected: '2' + 3 is 5, text + NULL is
    // NULL, and LEN leaves out trailing blanks. LEFT and RIGHT of 'CT Garii' give 'C' and 'arii',
    // hence "Carii". In the last case months 1 and 3 meet months 3 and 4, which makes three rows.
    const Case cases[] = {
        {"SELECT TOP 1 BLOC FROM dbo.nombloc ORDER BY [SET] DESC", Variant("B7")},
        {"SELECT TOP (2) COUNT(*) FROM (SELECT TOP 2 * FROM nombloc) t", Variant(2)},
        {"SELECT ISNULL(SCARA, 'fara') FROM Kalvor.dbo.nombloc WHERE Cod=3", Variant("fara")},
        {"SELECT BLOC + ' / ' + SCARA FROM nombloc WHERE Cod=2", Variant("A1 / 2")},
        {"SELECT NR_AP + 1 FROM nombloc WHERE Cod=2", Variant(21)},
        {"SELECT '2' + 3", Variant(5)},
        {"SELECT BLOC + SCARA FROM nombloc WHERE Cod=3", Variant::Null()},
        {"SELECT CAST(2024 AS varchar(4)) + '-' + CAST(NR_AP AS varchar(2)) FROM nombloc WHERE "
         "Cod=1",
         Variant("2024-20")},
        {"SELECT LEFT(Denumire, 1) + RIGHT(Denumire, 4) FROM nomptct WHERE cod=40",
         Variant("Carii")},
        {"SELECT COUNT(*) FROM nomptct WHERE LEFT(Denumire,1)='P' AND LEN('ab  ')=2", Variant(1)},
        {"SELECT N'Ţară' + N'-' + [Denumire] FROM nomptct WHERE cod=12",
         Variant("Ţară-PT 12 Dacia")},
        {"SELECT SUM(Suma) FROM rulajasoc WHERE YEAR(Data)=2024 AND MONTH(Data)=1 AND DAY(Data)=15",
         Variant(100.0)},
        {"SELECT COUNT(*) FROM nomptct WHERE Denumire LIKE '%dacia%'", Variant(1)},
        {"SELECT YEAR(GETDATE()) > 2000", Variant(1)},
        {"SELECT * FROM nomptct WHERE nomptct.cod=40", Variant(40)},
        // Query B of the dashboard: a month paid by one class only still gives a row.
        {"SELECT COUNT(*) FROM (SELECT (CAST(2024 AS varchar(4))+ '-' + CAST(Luna1 AS "
         "varchar(2))) AS Data,ASOC,PRIV FROM(SELECT MONTH(Data) AS Luna1,SUM(Suma) AS ASOC FROM "
         "rulajasoc WHERE YEAR(Data)=2024 GROUP BY MONTH(Data)) t1 FULL OUTER JOIN(SELECT "
         "MONTH(Data) AS Luna2,SUM(Suma) AS PRIV FROM rulajpriv WHERE YEAR(Data)=2024 GROUP BY "
         "MONTH(Data)) t2 ON t1.Luna1 = t2.Luna2) x",
         Variant(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Variant v = value(QString::fromUtf8(c.sql));
        // Null is handled first, since it has neither a text nor a number to compare.
        if (c.expected.isNull()) {
            EXPECT_TRUE(v.isNull());
        } else if (c.expected.type() == VarType::String) {
            EXPECT_EQ(v.stringValue(), c.expected.stringValue());
        } else {
            // Numbers are compared as doubles, so a case does not depend on whether the server
            // answers an integer or a floating type.
            EXPECT_DOUBLE_EQ(CDbl(v), CDbl(c.expected));
        }
    }
    // The dashboard query again, this time read row by row, because a count alone would not show
    // which side of the join is empty.
    Recordset b = server.OpenRecordset(
        "SELECT (CAST(2024 AS varchar(4))+ '-' + CAST(Luna1 AS varchar(2))) AS Data,ASOC,PRIV "
        "FROM(SELECT MONTH(Data) AS Luna1,SUM(Suma) AS ASOC FROM rulajasoc WHERE YEAR(Data)=2024 "
        "GROUP BY MONTH(Data)) t1 FULL OUTER JOIN(SELECT MONTH(Data) AS Luna2,SUM(Suma) AS PRIV "
        "FROM rulajpriv WHERE YEAR(Data)=2024 GROUP BY MONTH(Data)) t2 ON t1.Luna1 = t2.Luna2 "
        "ORDER BY Luna1",
        dbOpenSnapshot, dbSQLPassThrough);
    // Reads the row b stands on at the time of the call, with "-" for Null so that an empty side
    // stays visible in the joined text.
    auto text = [&](const char* field) {
        const Variant v = b(QString::fromLatin1(field)).Value();
        return v.isNull() ? QStringLiteral("-") : CStr(v);
    };
    QStringList rows;
    for (; !b.IsEOF(); b.MoveNext())
        rows << text("Data") + u'=' + text("ASOC") + u'/' + text("PRIV");
    // April exists only in rulajpriv, so its Luna1 is NULL, which makes Data NULL too and sorts
    // the row first, as SQL Server does. January has 100 + 50 and no PRIV; March has both sides.
    EXPECT_EQ(rows.join(u' '), QStringLiteral("-=-/10 2024-1=150/- 2024-3=70/30"));
}

TEST_F(BuiltinServer, RecordsetsAreReadOnlySnapshotsThatRequeryAndFind)
{
    Recordset rs = server.OpenRecordset("SELECT Cod, BLOC, SCARA, [SET] FROM nombloc ORDER BY Cod",
                                        dbOpenSnapshot, dbSQLPassThrough);
    EXPECT_EQ(rs.Type(), dbOpenSnapshot);
    EXPECT_FALSE(rs.Updatable());
    EXPECT_EQ(kalvor::test::VbErrorOf([&] { rs.Edit(); }), daoerr::ReadOnly);
    // In DAO a snapshot's count is complete only once the last row has been visited, so the move
    // comes before RecordCount.
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 3);
    // The current row holds the whole number 2890, yet the field must still report a double.
    EXPECT_EQ(rs("SET").Type(), dbDouble);
    EXPECT_EQ(rs("BLOC").Value().stringValue(), QStringLiteral("B7"));
    // The recordset stands on its last row here, so finding Cod 2 shows that FindFirst searches
    // from the start and not from the current row.
    rs.FindFirst("SCARA = '2'");
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs("Cod").Value().intValue(), 2);

    server.Execute("DELETE FROM nombloc WHERE Cod=1");
    EXPECT_EQ(server.RecordsAffected(), 1);
    // Requery runs the SELECT again and stands on the first row, which is Cod 2 now that Cod 1 is
    // deleted.
    rs.Requery();
    EXPECT_EQ(rs("Cod").Value().intValue(), 2);

    // A bare name without pass-through is the server's table.
    Recordset table = server.OpenRecordset("nomptct");
    EXPECT_EQ(table.Fields().Count(), 4);
    EXPECT_FALSE(table.Updatable());
}

TEST_F(BuiltinServer, FailuresListTheServersErrorThenTheEnginesOwn)
{
    // The caller catches only the engine's general error; the server's own reason has to be read
    // from the Errors collection, where it stands first.
    EXPECT_EQ(kalvor::test::VbErrorOf([&] {
                  server.OpenRecordset("SELECT * FROM NuExista", dbOpenSnapshot, dbSQLPassThrough);
              }),
              daoerr::OdbcCallFailed);
    const Errors& e = DBEngine::Errors();
    ASSERT_EQ(e.Count(), 2);
    EXPECT_EQ(e[0].Number(), 208);
    EXPECT_EQ(e[0].Description(), QStringLiteral("Invalid object name 'NuExista'."));
    EXPECT_EQ(e[0].Source(), QStringLiteral("ODBC.Database"));
    EXPECT_EQ(e[1].Number(), daoerr::OdbcCallFailed);
    EXPECT_EQ(e[1].Description(), QStringLiteral("ODBC--call failed."));

    // SQL Server's own numbers: 207 for an unknown column, 102 for a syntax error, 105 for a
    // string left open.
    EXPECT_EQ(ServerErrorOf([&] { value("SELECT Nimic FROM nombloc"); }), 207);
    EXPECT_EQ(ServerErrorOf([&] { value("SELECT FROM WHERE"); }), 102);
    EXPECT_EQ(ServerErrorOf([&] { value("SELECT 'neterminat"); }), 105);
    // Parentheses deeper than any statement needs: SQL Server's 191, no crash.
    EXPECT_EQ(ServerErrorOf([&] {
                  value("SELECT " + QString(4000, u'(') + "1" + QString(4000, u')'));
              }),
              191);
    // A four-part name with database and schema left out; the first part is a linked server that
    // does not exist, which is 7202 and not the 208 of a missing table.
    EXPECT_EQ(ServerErrorOf([&] { value("SELECT * FROM Nimeni...NomAsoc"); }), 7202);
    EXPECT_EQ(ServerErrorOf([&] { server.Execute("EXEC procNuExista @a=1"); }), 2812);
    EXPECT_EQ(DBEngine::Errors()[0].Description(),
              QStringLiteral("Could not find stored procedure 'procNuExista'."));

    // A closed server is no longer there.
    server.Close();
    EXPECT_EQ(kalvor::test::VbErrorOf([&] { server.Execute("DELETE FROM nombloc"); }),
              daoerr::ObjectInvalid);
}

TEST_F(BuiltinServer, ProcedureCallsCheckTheirParameters)
{
    // The criteria travels inside a T-SQL string, so its own quotes are doubled: COD=''123''
    // reaches the procedure as COD='123'.
    const QString lookup = QStringLiteral(
        "EXEC procDLookUp @ColumnName='NR_PERS',@TableOrViewName='Contori',@Criteria='%1'");
    EXPECT_EQ(value(lookup.arg("COD=''123'' AND An=2024 AND Luna=2")).intValue(), 60);
    // Blanks, the procedure's letter case, EXECUTE and a final semicolon.
    EXPECT_EQ(value("execute  PROCDLOOKUP  @ColumnName = 'MP' , @TableOrViewName = 'Contori' ,"
                    " @Criteria = 'Luna = 1' ;")
                  .doubleValue(),
              1204.5);
    // A criteria may be left to its default.
    EXPECT_EQ(
        value("EXEC procDLookUp @TableOrViewName='nomptct',@ColumnName='COUNT(*)'").intValue(), 2);

    struct Case {
        const char* call;
        int number;
        const char* message;
    };
    // In the last call the quotes are not doubled, so the string ends after "Cod=" and the 1
    // behind it is a stray token, which the syntax error names.
    const Case cases[] = {
        {"EXEC procDLookUp @ColumnName='MP',@Criteria=''", 201,
         "Procedure or function 'procDLookUp' expects parameter '@TableOrViewName', which was "
         "not supplied."},
        {"EXEC procDLookUp @ColumnName='MP',@TableOrViewName='Contori',@Cod=1", 8145,
         "@Cod is not a parameter for procedure procDLookUp."},
        {"EXEC procDLookUp @ColumnName='MP',@ColumnName='MP',@TableOrViewName='Contori'", 8143,
         "Parameter '@ColumnName' was supplied multiple times."},
        {"EXEC procDLookUp @ColumnName='MP',@TableOrViewName='Contori',@Criteria='Cod='1''", 102,
         "Incorrect syntax near '1'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(ServerErrorOf([&] { value(QString::fromUtf8(c.call)); }), c.number);
        // ServerErrorOf catches the exception but leaves the engine's error list filled, so the
        // message can still be read here.
        EXPECT_EQ(DBEngine::Errors()[0].Description(), QString::fromUtf8(c.message));
    }
}

TEST_F(BuiltinServer, LookUpReadsOnlyKnownNamesAndPlainComparisons)
{
    const QString call =
        QStringLiteral("EXEC procDLookUp @ColumnName='%1',@TableOrViewName='%2',@Criteria='%3'");
    // The three texts go into quoted strings as they are, so callers must double their quotes. The
    // arg call with three texts fills the places in one pass, so a % inside a criteria is not
    // taken for a place.
    auto lookup = [&](const char* column, const char* table, const char* criteria) {
        return value(call.arg(QString::fromUtf8(column), QString::fromUtf8(table),
                              QString::fromUtf8(criteria)));
    };
    EXPECT_EQ(lookup("COD_PT", "NomBloc", "Cod=3").intValue(), 40);
    EXPECT_TRUE(lookup("COD_PT", "NomBloc", "Cod=99").isNull());
    // COD_ASOC keeps Cod 1 and 2, the negated <> leaves only SCARA '2', and Cod 77 and 78 do not
    // exist, so the one row left is Cod 2.
    EXPECT_EQ(lookup("BLOC + '' sc. '' + ISNULL(SCARA, ''-'')", "nombloc",
                     "(COD_ASOC = 5000001 AND NOT SCARA <> ''2'') OR Cod IN (77, 78)")
                  .stringValue(),
              QStringLiteral("A1 sc. 2"));
    // Cod 1 has 1450.5 in [SET]: 1450 * 2 / 3 is 966.666..., rounded to 966.67.
    EXPECT_EQ(lookup("ROUND(([SET] - 0.5) * 2 / 3, 2)", "dbo.nombloc", "Cod BETWEEN 1 AND 1")
                  .doubleValue(),
              966.67);
    EXPECT_EQ(lookup("MAX(NR_AP)", "nombloc", "SCARA IS NULL OR BLOC LIKE ''A%''").intValue(), 44);

    struct Refused {
        const char* column;
        const char* table;
        const char* criteria;
        int number;
    };
    // The number tells what was refused: 208 a table that is not known, SQLite's own sqlite_master
    // included, 207 a column that is not known, 50000 a text outside the accepted forms. Even
    // harmless comparisons such as 1=1 or Cod = Cod are among the last.
    const Refused refused[] = {
        {"BLOC", "NuExista", "", 208},
        {"BLOC", "sqlite_master", "", 208},
        {"BLOC", "nombloc; DROP TABLE nombloc", "", 208},
        {"BLOC", "(SELECT * FROM nombloc)", "", 208},
        {"Nimic", "nombloc", "", 207},
        {"BLOC", "nombloc", "Nimic = 1", 207},
        {"BLOC", "nombloc", "Cod=1; DROP TABLE nombloc", 50000},
        {"BLOC", "nombloc", "1=1", 50000},
        {"BLOC", "nombloc", "Cod = Cod", 50000},
        {"BLOC", "nombloc", "Cod IN (SELECT Cod FROM nombloc)", 50000},
        {"BLOC", "nombloc", "Cod=1 UNION SELECT name FROM sqlite_master", 50000},
        {"(SELECT name FROM sqlite_master)", "nombloc", "", 207},
        {"load_extension(''x'')", "nombloc", "", 50000},
        {"BLOC FROM nombloc", "nombloc", "", 50000},
        // Digits other than ASCII are name characters to SQLite, not a number.
        {"\u0664.0", "nombloc", "", 50000},
        {"BLOC", "nombloc", "Cod = \u0664", 50000},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(std::string(r.column) + " | " + r.table + " | " + r.criteria);
        EXPECT_EQ(ServerErrorOf([&] { lookup(r.column, r.table, r.criteria); }), r.number);
    }
    // Nesting deeper than any criteria or column a module writes is refused.
    const std::string deepCriteria = std::string(1000, '(') + "Cod = 1" + std::string(1000, ')');
    // Each leading minus applies to the one after it, so a row of signs nests as deeply as
    // parentheses do.
    const std::string deepColumn = std::string(1000, '-') + "Cod";
    EXPECT_EQ(ServerErrorOf([&] { lookup("BLOC", "nombloc", deepCriteria.c_str()); }), 50000);
    EXPECT_EQ(ServerErrorOf([&] { lookup(deepColumn.c_str(), "nombloc", ""); }), 50000);
    // The three rows are still there, so no DROP TABLE in the refused texts was carried out.
    EXPECT_EQ(value("SELECT COUNT(*) FROM nombloc").intValue(), 3);
}

// Calls the reader directly with a list of columns, so it needs neither a server nor a program
// folder.
TEST(ServerFragments, ColumnListsKeepTheirExpressionsAndAliasesOnly)
{
    const QStringList columns{QStringLiteral("cod_abon"), QStringLiteral("nume"), QStringLiteral("dif_a"),
                              QStringLiteral("dif_a22"), QStringLiteral("dif_i")};
    // Names come back in double quotes, a bracketed alias too, and ISNULL becomes ifnull. The + of
    // two columns turns into tsql_add, because T-SQL's + also joins texts while SQLite's only
    // adds; * stays as it is.
    const struct {
        const char* list;
        const char* sql;
    } accepted[] = {
        {"cod_abon,nume,(dif_a+dif_a22) AS Reg_apa ",
         R"("cod_abon", "nume", (tsql_add("dif_a", "dif_a22")) AS "Reg_apa")"},
        {"cod_abon, 0 AS Reg_inc_AS,(dif_i) AS [Reg inc]", R"("cod_abon", 0 AS "Reg_inc_AS", ("dif_i") AS "Reg inc")"},
        {"ROUND(dif_a * 2, 3), ISNULL(nume, 'x') AS n", R"(round("dif_a" * 2, 3), ifnull("nume", 'x') AS "n")"},
    };
    for (const auto& a : accepted) {
        SCOPED_TRACE(a.list);
        EXPECT_EQ(ColumnsFragment(QString::fromLatin1(a.list), columns), QString::fromLatin1(a.sql));
    }
    const struct {
        const char* list;
        int number;
    } refused[] = {
        {"", 50000},
        {"cod_abon,", 50000},
        {",cod_abon", 50000},
        {"cod_abon AS", 50000},
        {"cod_abon AS 'x'", 50000},
        {"cod_abon AS x y", 50000},
        {"cod_abon FROM sqlite_master", 50000},
        {"cod_abon; DROP TABLE asoc", 50000},
        {"(SELECT name FROM sqlite_master) AS x", 207},
        {"load_extension('x')", 50000},
        {"* ", 50000},
        {"nimic AS x", 207},
        {"cod_abon AS x UNION SELECT 1", 50000},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.list);
        // Stays 0 when the list is accepted, which matches no expected number, so a text wrongly
        // let through fails the comparison.
        int number = 0;
        try {
            ColumnsFragment(QString::fromLatin1(r.list), columns);
        } catch (const tsql::ServerError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, r.number);
    }
}

TEST(ServerFragments, SeedsAndTheirMutationsAreReadOrRefused)
{
    // The fixed seed gives the same mutations on each run, so a failure can be repeated.
    QRandomGenerator random(20261212);
    // Besides syntax and words there are a control character and \xff, a byte that never occurs in
    // valid UTF-8. The draws below use sizeof minus one to leave out the closing zero.
    const char pieces[] = "()',.;-+*/%[]\"AS OR AND NOT IN LIKE SELECT 0123456789 cod_abon\x01\xff";
    for (const QByteArray& seed : kalvor::test::FragmentFuzzSeeds()) {
        kalvor::test::FragmentFuzzOne(reinterpret_cast<const std::uint8_t*>(seed.constData()), size_t(seed.size()));
        // Each round starts again from the untouched seed and makes one to six edits, so damage
        // does not pile up from round to round.
        for (int round = 0; round < 300; ++round) {
            QByteArray m = seed;
            const int edits = 1 + int(random.bounded(6));
            // Stops once a single byte is left, because the draw of a position needs at least one
            // byte after the first.
            for (int i = 0; i < edits && m.size() > 1; ++i) {
                // Positions run from 1 to the last byte. Byte 0 is never edited, so a mutation
                // goes to the same reader as its seed.
                const int at = 1 + int(random.bounded(m.size() - 1));
                switch (random.bounded(3)) {
                case 0: m[at] = pieces[random.bounded(int(sizeof pieces) - 1)]; break;
                // May ask for more bytes than remain; QByteArray then cuts off at the end.
                case 1: m.remove(at, 1 + int(random.bounded(4))); break;
                default: m.insert(at, pieces[random.bounded(int(sizeof pieces) - 1)]); break;
                }
            }
            // Nothing is compared, as either an answer or a refusal is fine; the test fails only
            // on another exception or a crash.
            kalvor::test::FragmentFuzzOne(reinterpret_cast<const std::uint8_t*>(m.constData()), size_t(m.size()));
        }
    }
}

} // namespace
} // namespace kalvor::db::test
