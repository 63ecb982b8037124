// Linked servers of the built-in server: a Jet file and the month folders of
// dBase files that _CreateDBFLink_check makes, read through four-part names.
#include "tests/server/serverfixture.h"

#include "platform/db/connection.h"

#include <QDir>
#include <QThread>

namespace kalvor::db::test
{
namespace
{

// Gives each test a server with four blocks and helpers that put files on its drive D. The
// directory retea/localhost/D under the test folder stands for that drive: the workstation reaches
// it as \\localhost\D, while linked servers name it as D:\.
class LinkedServers : public ServerTest
{
protected:
    void SetUp() override
    {
        // Block 4 refers to association 5000009 and point 99, which the nomenclature never holds,
        // so an inner join loses it and an outer join gives it nulls. A1 is inserted with entrance
        // 2 before 1 so that ORDER BY has something to change.
        server.Execute("INSERT INTO nombloc(Cod, COD_ASOC, COD_PT, BLOC, SCARA) VALUES "
                       "(1, 5000001, 12, 'A1', '2'), (2, 5000001, 12, 'A1', '1'), "
                       "(3, 5000002, 40, 'B7', NULL), (4, 5000009, 99, 'C3', NULL)");
    }

    // The nomenclature Jet file on the server's drive D, and its linked server.
    Database nomenclature()
    {
        // The directory has to exist before the database file can be created in it.
        QDir().mkpath(folder.file("retea/localhost/D/BAZEDATE"));
        Database jet = DBEngine::CreateDatabase("\\\\localhost\\D\\BAZEDATE\\Nomenclatoare.mdb");
        jet.connection().exec("CREATE TABLE NomAsoc (Cod INTEGER, Denumire TEXT(50))");
        jet.connection().exec("CREATE TABLE NomPTCT (Cod INTEGER, Denumire TEXT(50))");
        jet.Execute("INSERT INTO NomAsoc (Cod, Denumire) VALUES (5000001, 'Asociatia 1 Mai')");
        jet.Execute("INSERT INTO NomAsoc (Cod, Denumire) VALUES (5000002, 'Asociatia Carpati')");
        jet.Execute("INSERT INTO NomPTCT (Cod, Denumire) VALUES (12, 'PT 12 Dacia')");
        // The data source is the path as the server sees it, not the network path used above; both
        // lead to the same file.
        server.Execute("INSERT INTO LinkedServers(Name, Provider, DataSource) VALUES "
                       "('JetNomenclatoare', 'Jet', 'D:\\BAZEDATE\\Nomenclatoare.mdb')");
        // The open database is handed back so that a test can add rows while the server reads the
        // same file.
        return jet;
    }

    // A billing month's folder as the workstation reaches it.
    static QString MonthFolder(const char* key)
    {
        // The trailing backslash matters, since callers append the file name directly.
        return QStringLiteral("\\\\localhost\\D\\BAZEDATE\\FACT2024\\%1\\").arg(QLatin1String(key));
    }

    // Writes the two tables of a month. Each account row holds COD_ABON, NUME and CODA in that
    // order, while the two rows of coef.dbf are fixed. Calling it again for the same month writes
    // to the same paths.
    void writeMonth(const char* key, const std::vector<std::vector<Variant>>& accounts)
    {
        QDir().mkpath(folder.file(QStringLiteral("retea/localhost/D/BAZEDATE/FACT2024/") +
                                  QLatin1String(key)));
        WriteDbf(MonthFolder(key) + "Asoc.dbf",
                 {{"COD_ABON", dbDouble, 7, 0}, {"NUME", dbText, 30, 0}, {"CODA", dbText, 8, 0}},
                 accounts);
        WriteDbf(MonthFolder(key) + "coef.dbf",
                 {{"COD", dbText, 8, 0},
                  {"DEN_PT", dbText, 20, 0},
                  {"DEN_C", dbText, 20, 0},
                  {"INDEX_V1", dbDouble, 10, 3},
                  {"INDEX_N1", dbDouble, 10, 3},
                  {"COEF_TRS1", dbDouble, 10, 4}},
                 {{Variant("123"), Variant("PT 12"), Variant("Calea Bucuresti"), Variant(100.5),
                   Variant(130.25), Variant(1.5)},
                  {Variant("124"), Variant("PT 40"), Variant("Garii"), Variant(10.0), Variant(10.0),
                   Variant(1.0)}});
    }

    // Returns the word the procedure answers with: CREATE, EXIST or ERROR. Neither argument has
    // its quotes doubled, so a name or path containing one would break the statement.
    QString makeLink(const QString& name, const QString& path)
    {
        return value(QStringLiteral("EXEC _CreateDBFLink_check @NumeLinkServer='%1',"
                                    "@PathLinkDatabase='%2'")
                         .arg(name, path))
            .stringValue();
    }

    // Collects one field, counted from 0, of every row in the order the server returns them. A
    // null becomes the text "Null", which keeps it apart from an empty string in the comparisons.
    QStringList column(const QString& sql, int field = 0)
    {
        QStringList out;
        Recordset rs = server.OpenRecordset(sql, dbOpenSnapshot, dbSQLPassThrough);
        for (; !rs.IsEOF(); rs.MoveNext())
            out << (rs.Fields(field).Value().isNull() ? QStringLiteral("Null")
                                                      : CStr(rs.Fields(field).Value()));
        return out;
    }
};

TEST_F(LinkedServers, FourPartNamesReadTheTablesOfAJetFile)
{
    Database jet = nomenclature();
    // The comma join with its WHERE is an inner join, so block 4 drops out and three rows remain.
    // The first row is A1 entrance 1, the block inserted second.
    Recordset blocks = server.OpenRecordset(
        "SELECT A.*,B.denumire as ASOCIATIA FROM nombloc AS A,JetNomenclatoare...nomasoc AS B "
        "WHERE A.cod_asoc=B.cod ORDER BY A.bloc,A.scara",
        dbOpenSnapshot, dbSQLPassThrough);
    ASSERT_EQ(blocks.RecordCount(), 3);
    // The alias follows the columns of `A.*`, so it must be the last field and keep its spelling.
    EXPECT_EQ(blocks.Fields(blocks.Fields().Count() - 1).Name(), QStringLiteral("ASOCIATIA"));
    EXPECT_EQ(blocks("ASOCIATIA").Value().stringValue(), QStringLiteral("Asociatia 1 Mai"));
    EXPECT_EQ(blocks("SCARA").Value().stringValue(), QStringLiteral("1"));

    // Field 1 is DenAsoc. The outer joins keep all four blocks, and the last one, without an
    // association, reads as "Null".
    EXPECT_EQ(
        column("SELECT C.Denumire AS DenPT,B.Denumire AS DenAsoc,A.BLOC "
               "FROM (NomBloc A LEFT JOIN JetNomenclatoare...NomAsoc B ON A.COD_ASOC=B.COD) "
               "LEFT JOIN JetNomenclatoare...Nomptct C ON A.COD_PT=C.COD ORDER BY A.Bloc, A.Cod",
               1),
        QStringList({"Asociatia 1 Mai", "Asociatia 1 Mai", "Asociatia Carpati", "Null"}));
    // The same table named with all four parts filled in and some of them in brackets.
    EXPECT_EQ(column("SELECT Denumire FROM [JetNomenclatoare].Nomenclatoare.dbo.[NomPTCT]"),
              QStringList{"PT 12 Dacia"});

    const QString lookup = QStringLiteral("EXEC procDLookUp @ColumnName='Denumire',"
                                          "@TableOrViewName='JetNomenclatoare...NomPTCT',"
                                          "@Criteria='Cod = %1'");
    EXPECT_EQ(value(lookup.arg(12)).stringValue(), QStringLiteral("PT 12 Dacia"));
    // The file is read as it is now, not as it was when first attached.
    jet.Execute("INSERT INTO NomPTCT (Cod, Denumire) VALUES (40, 'CT Garii')");
    EXPECT_EQ(value(lookup.arg(40)).stringValue(), QStringLiteral("CT Garii"));

    // 7314 is the answer when the linked server has no such table. An unknown column inside the
    // criteria gives 207 instead, so the two mistakes stay distinguishable through procDLookUp as
    // well.
    EXPECT_EQ(ServerErrorOf([&] { value("SELECT * FROM JetNomenclatoare...NomPriv"); }), 7314);
    EXPECT_EQ(ServerErrorOf([&] {
                  value("EXEC procDLookUp @ColumnName='Cod',@TableOrViewName="
                        "'JetNomenclatoare...NomPTCT',@Criteria='Nimic=1'");
              }),
              207);
}

TEST_F(LinkedServers, TheDashboardJoinsTwoJetFiles)
{
    Database nom = nomenclature();
    // The union tells the two kinds apart by the first letter of the name, so a point starting
    // with C is needed beside 'PT 12 Dacia'.
    nom.Execute("INSERT INTO NomPTCT (Cod, Denumire) VALUES (40, 'CT Garii')");
    Database micro = DBEngine::CreateDatabase("\\\\localhost\\D\\BAZEDATE\\Micro.mdb");
    micro.connection().exec(
        "CREATE TABLE Microc (cod INTEGER, cod_pt INTEGER, DataScazut DATETIME, "
        "Mp DOUBLE, Pers INTEGER)");
    // Three rows belong to point 12 and one to point 40. The last has no date, which tests
    // grouping on a null year.
    const char* rows[] = {"5000001, 12, '2021-05-03', 52.5, 3", "5000001, 12, '2023-01-10', 40, 2",
                          "5000002, 40, '2023-11-30', 61, 4", "5000002, 12, NULL, 30, 1"};
    for (const char* r : rows)
        micro.Execute(QStringLiteral("INSERT INTO Microc (cod, cod_pt, DataScazut, Mp, Pers) "
                                     "VALUES (%1)")
                          .arg(QLatin1String(r)));
    server.Execute("INSERT INTO LinkedServers(Name, Provider, DataSource) VALUES "
                   "('jetmicro', 'Jet', 'D:\\BAZEDATE\\Micro.mdb')");

    // The union's order is the server's.
    QStringList kinds = column("SELECT Tip + ':' + CAST(Nr AS varchar(5)) FROM ("
                               "SELECT Count(T1.cod) as Nr,'PT' AS Tip "
                               "FROM jetmicro...Microc T1,jetnomenclatoare...nomptct T2 "
                               "WHERE T1.cod_pt=T2.cod AND LEFT(T2.Denumire,1)='P' "
                               "Union "
                               "SELECT Count(T1.cod) as Nr,'CT' AS Tip "
                               "FROM jetmicro...Microc T1,jetnomenclatoare...nomptct T2 "
                               "WHERE T1.cod_pt=T2.cod AND LEFT(T2.Denumire,1)='C') x");
    // Sorted, the result is the same whichever half comes first: three rows join to the P point
    // and one to the C point. The query spells jetnomenclatoare in lower case, so linked server
    // names must match in any case.
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"CT:1", "PT:3"}));
    // The null date forms a group of its own and sorts before the years, and the two years stay
    // separate. Only the first column is compared; the sums just have to run.
    EXPECT_EQ(column("SELECT YEAR(T1.DataScazut) AS An,Count(T1.Cod) as NrDebransari,"
                     "SUM(T1.Mp) AS MpDebransari,SUM(T1.Pers) AS PersDebransari "
                     "FROM jetmicro...Microc T1 GROUP BY YEAR(T1.DataScazut) "
                     "ORDER BY YEAR(T1.DataScazut) ASC"),
              QStringList({"Null", "2021", "2023"}));
}

TEST_F(LinkedServers, AMonthFolderBecomesALinkedServerOnce)
{
    // The third account lies outside the range 1234501 to 1234599 queried below, so it must not
    // show up.
    writeMonth("Ian2024", {{Variant(1234501.0), Variant("Mama"), Variant("123")},
                           {Variant(1234502.0), Variant("Pui"), Variant("123")},
                           {Variant(7000001.0), Variant("Altul"), Variant("124")}});
    // The folder as the server sees it, with the options' Local value after it.
    EXPECT_EQ(makeLink("Ian2024", "D:\\BAZEDATE\\FACT2024\\Ian2024\\Nu"), QStringLiteral("CREATE"));
    // The same call again finds the link in place and says so instead of adding a second one.
    EXPECT_EQ(makeLink("Ian2024", "D:\\BAZEDATE\\FACT2024\\Ian2024\\Nu"), QStringLiteral("EXIST"));
    // No folder was written for this month, so no link can be made.
    EXPECT_EQ(makeLink("Feb2024", "D:\\BAZEDATE\\FACT2024\\Feb2024\\Nu"), QStringLiteral("ERROR"));
    EXPECT_EQ(makeLink("", "D:\\BAZEDATE\\FACT2024\\Ian2024\\"), QStringLiteral("ERROR"));
    // One row proves that the repeated call added nothing and that the two failed calls left
    // nothing behind.
    EXPECT_EQ(column("SELECT Name FROM LinkedServers"), QStringList{"Ian2024"});

    // The file is Asoc.dbf and the query says `asoc`: table and column names match in any case.
    EXPECT_EQ(column("SELECT NUME FROM Ian2024...asoc WHERE cod_abon BETWEEN 1234501 AND 1234599 "
                     "ORDER BY cod_abon DESC"),
              QStringList({"Pui", "Mama"}));
    // The criteria travel inside a quoted argument, so their own quotes are doubled: `Cod=''123''`
    // reaches the procedure as `Cod='123'`. An expression passed as the column needs the same
    // doubling.
    const QString lookup =
        QStringLiteral("EXEC procDLookUp @ColumnName='%1',"
                       "@TableOrViewName='Ian2024...coef',@Criteria='Cod=''%2'''");
    EXPECT_EQ(value(lookup.arg("DEN_PT + '' - '' + DEN_C", "123")).stringValue(),
              QStringLiteral("PT 12 - Calea Bucuresti"));
    // For code 123 this is (130.25 - 100.5) * 1.5 = 29.75 * 1.5 = 44.625, so the column may be a
    // whole expression over dBase numbers.
    EXPECT_DOUBLE_EQ(
        value(lookup.arg("ROUND((index_n1-index_v1)*coef_trs1,6)", "123")).doubleValue(), 44.625);
    // A lookup that finds no row gives null, not an error.
    EXPECT_TRUE(value(lookup.arg("DEN_PT", "999")).isNull());
    EXPECT_EQ(ServerErrorOf([&] { value("SELECT * FROM Ian2024...privat"); }), 7314);

    // A month file written again is read again.
    QThread::msleep(20);
    // Same path and same link, but now a single account. Rows kept from the earlier read would
    // bring back Pui and Mama.
    writeMonth("Ian2024", {{Variant(1234503.0), Variant("Nou"), Variant("123")}});
    EXPECT_EQ(column("SELECT NUME FROM Ian2024...asoc WHERE cod_abon BETWEEN 1234501 AND 1234599 "
                     "ORDER BY cod_abon DESC"),
              QStringList{"Nou"});
}

TEST_F(LinkedServers, ManyMonthsAreReadOneAfterAnother)
{
    writeMonth("Ian2024", {{Variant(1234501.0), Variant("Mama"), Variant("123")}});
    // More linked servers than SQLite attaches at once.
    const int months = 14;
    // All the links, L0 to L13, point at the same folder under different names, so one month of
    // files is enough.
    for (int i = 0; i < months; ++i)
        ASSERT_EQ(makeLink(QStringLiteral("L%1").arg(i), "D:\\BAZEDATE\\FACT2024\\Ian2024\\"),
                  QStringLiteral("CREATE"));
    // The second round returns to L0 after thirteen other links have been read, so a link must
    // stay readable even if it had to make room for others.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < months; ++i)
            EXPECT_EQ(value(QStringLiteral("SELECT NUME FROM L%1...Asoc").arg(i)).stringValue(),
                      QStringLiteral("Mama"));
    // The first and the last link are needed in one statement here. Each sees the same single
    // account, so the join gives one row.
    EXPECT_EQ(value("SELECT COUNT(*) FROM L0...asoc a JOIN L13...asoc b ON a.cod_abon=b.cod_abon")
                  .intValue(),
              1);
}

TEST_F(LinkedServers, ADbaseFileReadsAsItsOwnReaderReadsIt)
{
    // The folder alone is enough for makeLink to succeed; the dBase files are written only after
    // the link exists.
    QDir().mkpath(folder.file(QStringLiteral("retea/localhost/D/BAZEDATE/FACT2024/Ian2024")));
    const std::vector<DbfColumn> columns{{"NUME", dbText, 20, 0}, {"SC", dbText, 1, 0},
                                         {"SUMA", dbDouble, 10, 2}, {"NR", dbDouble, 5, 0},
                                         {"DATA", dbDate, 8, 0}, {"ACTIV", dbBoolean, 1, 0}};
    // Plain and Romanian text, blanks, and empty fields of every kind.
    const std::vector<std::vector<Variant>> rows{
        {Variant("Popescu Ion"), Variant("A"), Variant(1234.5), Variant(7.0), Variant(VbDate{45292.0}),
         Variant(true)},
        {Variant(QStringLiteral("Ștefănescu Îoana ăâț")), Variant(QStringLiteral("Ș")), Variant(-0.25),
         Variant(0.0), Variant::Null(), Variant(false)},
        {Variant("  in fata"), Variant(" "), Variant::Null(), Variant::Null(), Variant(VbDate{1.0}),
         Variant::Null()},
        {Variant(""), Variant::Null(), Variant(99999.99), Variant(-9999.0), Variant::Null(), Variant(true)},
    };
    ASSERT_EQ(makeLink("Ian2024", "D:\\BAZEDATE\\FACT2024\\Ian2024\\"), QStringLiteral("CREATE"));
    // The same rows are written twice, each time with another charset number for WriteDbf, so that
    // the Romanian letters are checked in both encodings.
    for (const auto& [file, charset] : {std::pair{"dos", 1}, std::pair{"ansi", 3}}) {
        SCOPED_TRACE(file);
        const QString path = MonthFolder("Ian2024") + QLatin1String(file) + ".dbf";
        WriteDbf(path, columns, rows, charset);
        // The project's own dBase reader supplies the expected values. What it makes of blanks and
        // empty fields is the standard, not the values in `rows`.
        clsDBF own;
        own.SetSilent(true);
        ASSERT_TRUE(own.OpenFile(path, 0, true));
        Recordset rs = server.OpenRecordset(QStringLiteral("SELECT * FROM Ian2024...%1").arg(file),
                                            dbOpenSnapshot, dbSQLPassThrough);
        ASSERT_EQ(rs.Fields().Count(), int(columns.size()));
        int count = 0;
        // Both readers advance together and the loop ends with whichever runs out first. The
        // checks after it catch the difference: a short read on either side lowers the count, and
        // extra server rows leave IsEOF false.
        for (own.MoveFirst(); !rs.IsEOF() && !own.NoRecord(); rs.MoveNext(), own.MoveNext(), ++count) {
            for (int i = 0; i < int(columns.size()); ++i) {
                SCOPED_TRACE(columns[size_t(i)].name);
                const Variant expected = own.GetFieldValue(Variant(i));
                const Variant got = rs.Fields(i).Value();
                // Numbers come back in the column's declared type.
                ASSERT_EQ(got.isNull(), expected.isNull());
                // With both sides null there is nothing more to compare in this field.
                if (expected.isNull()) continue;
                // The type is compared for strings only, since a number may come back from the
                // server in another numeric type than the reader's.
                if (expected.type() == VarType::String) {
                    EXPECT_EQ(got.type(), VarType::String);
                }
                // Comparing as text lets equal numbers of different types pass.
                EXPECT_EQ(CStr(got), CStr(expected));
            }
        }
        EXPECT_EQ(count, int(rows.size()));
        EXPECT_TRUE(rs.IsEOF());
    }
}

} // namespace
} // namespace kalvor::db::test
