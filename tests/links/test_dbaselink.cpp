// dBase links: reading, joining, writing, and sources that are missing or
// change under the link.
#include "platform/dbf/clsDBF.h"
#include "platform/db/dao.h"
#include "tests/dbf/foreigntable.h"
#include "tests/links/linkfixture.h"

#include <QDir>

#include <algorithm>

namespace kalvor::test
{
namespace
{

using namespace kalvor::db;

TEST_F(LinkTest, DbaseLinkShowsTheFileAsTheEngineReadsIt)
{
    // The source name matches "NOMASOC.DBF" whatever the letter case.
    ASSERT_EQ(link("NomAsoc", "dBASE IV;DATABASE=" + kNomFolder, "Nomasoc"), 0);
    db::test::RawSqlite raw; // the values as SQLite holds them
    const QStringList expected = {
        "5000001|Asociatia Unirii|'2024-03-01'|-1|bloc nou|16",
        "5000002|ASOCIATIA GARII|NULL|0|<null>|15",
        "5000003|Asociatia Parc|NULL|-1|de sters|14", // an all-zero date is Null
    };
    const QString sql = "SELECT cod, denumire, quote(data_inf), activ + 0, obs, length(denumire) "
                        "FROM NomAsoc ORDER BY cod";
    EXPECT_EQ(rows(sql), expected); // the deleted record is not there

    // Text compares without regard to case, in SQL and in the scan's own test.
    EXPECT_EQ(value("SELECT count(*) FROM NomAsoc WHERE denumire = 'asociatia garii'"), Variant(1));
    EXPECT_EQ(value("SELECT cod FROM NomAsoc WHERE denumire >= 'ASOCIATIA U'"), Variant(5000001));

    const TableDef td = local.TableDefs()["nomasoc"];
    EXPECT_EQ(td.Connect(), "dBASE IV;DATABASE=X:\\NOM");
    EXPECT_EQ(td.SourceTableName(), "Nomasoc");
    const Fields& f = td.Fields();
    EXPECT_EQ(f["DENUMIRE"].Type(), dbText);
    EXPECT_EQ(f["DENUMIRE"].Size(), 30);
    EXPECT_EQ(f["DATA_INF"].Type(), dbDate);
    EXPECT_EQ(f["ACTIV"].Type(), dbBoolean);
    EXPECT_EQ(f["OBS"].Type(), dbMemo);

    // The link lives in the database file.
    local.Close();
    local = DBEngine::OpenDatabase(localPath());
    EXPECT_EQ(rows(sql), expected);
    EXPECT_EQ(local.TableDefs()["NomAsoc"].SourceTableName(), "Nomasoc");
}

TEST_F(LinkTest, LinksJoinEachOtherAndLocalTables)
{
    linkAll();
    EXPECT_EQ(rows("SELECT n.denumire, s.Sector, sum(r.s_deb), "
                   "(SELECT count(*) FROM Membri m WHERE m.CodAsoc = n.cod) "
                   "FROM RulajAsoc r INNER JOIN NomAsoc n ON n.cod = r.codpart "
                   "INNER JOIN Sectoare s ON s.CodAsoc = r.codpart "
                   "WHERE r.data_doc >= '2024-03-01' AND r.data_doc < '2024-04-01' "
                   "GROUP BY n.cod, n.denumire, s.Sector ORDER BY n.denumire"),
              QStringList({"ASOCIATIA GARII|Sud|10|1", "Asociatia Unirii|Nord|150|2"}));
    EXPECT_EQ(rows("SELECT m.Nume, n.denumire FROM Membri m "
                   "INNER JOIN NomAsoc n ON n.cod = m.CodAsoc ORDER BY m.Nume"),
              QStringList({"Avram Dan|Asociatia Unirii", "Ionescu Ana|ASOCIATIA GARII",
                           "Popescu Ion|Asociatia Unirii"}));
    // Receipts and the invoices they settle, on two columns of one link.
    EXPECT_EQ(value("SELECT count(*) FROM RulajAsoc a INNER JOIN RulajAsoc b "
                    "ON b.nrpart = a.nr_doc + 1000 AND b.codpart = a.codpart"),
              Variant(6));
}

// A join that looks records up reads a few of their fields: the dates,
// logicals and codes it reads are those a scan reads, a deleted record is
// not found (before others too), and a change by another writer is seen.
TEST_F(LinkTest, LookUpsReadTheFieldsAScanReads)
{
    linkAll();
    db::test::RawSqlite raw;
    local.Execute("CREATE TABLE Coduri(Cod INTEGER)");
    local.Execute("INSERT INTO Coduri VALUES (5000001), (5000002), (5000003), (5000004), (5000001)");
    const auto compare = [&](int found) {
        local.Execute("DROP TABLE IF EXISTS Copie");
        local.Execute("CREATE TABLE Copie AS SELECT cod, activ, data_inf FROM NomAsoc");
        const QString join = QStringLiteral("SELECT c.Cod, n.activ + 0, n.data_inf || '' FROM Coduri c "
                                            "CROSS JOIN %1 n WHERE n.cod = c.Cod ORDER BY c.Cod");
        EXPECT_EQ(rows(join.arg("NomAsoc")).size(), found);
        EXPECT_EQ(rows(join.arg("NomAsoc")), rows(join.arg("Copie")));
    };
    compare(4);

    clsDBF other;
    other.SetSilent(true);
    ASSERT_TRUE(other.OpenFile(kNomFolder + "\\NOMASOC.DBF"));
    other.GoToRecord(0);
    other.Edit();
    other.SetFieldValue("ACTIV", false);
    other.Update();
    compare(4);
    other.GoToRecord(1);
    other.Delete();
    compare(3);
    EXPECT_EQ(value("SELECT count(*) FROM Coduri c CROSS JOIN NomAsoc n WHERE n.cod = c.Cod AND n.activ"),
              Variant(1));
}

// The statements as the modules write them, in Jet SQL.
TEST_F(LinkTest, JetSqlOnLinks)
{
    linkAll();
    EXPECT_EQ(rows("SELECT n.Denumire & ' (' & s.Sector & ')', Sum(r.s_deb) AS Suma "
                   "FROM (RulajAsoc AS r INNER JOIN NomAsoc AS n ON r.codpart = n.cod) "
                   "INNER JOIN Sectoare AS s ON s.CodAsoc = r.codpart "
                   "WHERE r.data_doc Between #3/1/2024# And #3/31/2024# AND r.tip_doc <> 'nc' "
                   "GROUP BY n.Denumire & ' (' & s.Sector & ')'"),
              QStringList("Asociatia Unirii (Nord)|150"));
    EXPECT_EQ(value("SELECT Count(*) FROM NomAsoc WHERE activ = True AND data_inf Is Null"),
              Variant(1));
    EXPECT_EQ(value("SELECT Max(Year(data_doc)) FROM RulajAsoc WHERE Month(datapart) Is Null"),
              Variant(2024));
    EXPECT_EQ(value("SELECT Count(*) FROM Membri WHERE Nume Like 'pop*'"), Variant(1));

    // SELECT ... INTO a dBase folder writes the table there.
    makeFolder("X:\\EXPORT");
    local.Execute("SELECT [RulajAsoc].* INTO [dBase IV;DATABASE=X:\\EXPORT\\].[Mar2024.dbf] "
                  "FROM [RulajAsoc] WHERE Month(data_doc)=3 AND Year(data_doc)=2024");
    // The rows written there count as affected, by the database and by a saved query.
    EXPECT_EQ(local.RecordsAffected(), 4);
    db::QueryDef q = local.CreateQueryDef(
        "", "SELECT [RulajAsoc].* INTO [dBase IV;DATABASE=X:\\EXPORT\\].[Apr2024.dbf] "
            "FROM [RulajAsoc] WHERE Month(data_doc)<>3");
    q.Execute();
    EXPECT_EQ(q.RecordsAffected(), 2);
    clsDBF t;
    t.SetSilent(true);
    ASSERT_TRUE(t.OpenFile("X:\\EXPORT\\Mar2024.dbf", 0, true));
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(t.FieldsCount(), 9);
    EXPECT_EQ(t.GetFieldValue("Casier"), Variant("-BANCA-"));
}

// Many look-ups by one column: the scan, then the index, must find every row
// and see writes made in between.
TEST_F(LinkTest, RepeatedLookUpsFindEveryRow)
{
    db::test::RawSqlite raw;
    std::vector<Receipt> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back({5000000 + i % 300, i % 2 ? "20240305" : "20240410", i, i % 3 ? "CH" : "nc",
                        double(i % 7)});
    makeRulaj("X:\\MULTE", many);
    ASSERT_EQ(link("Multe", "dBASE IV;DATABASE=X:\\MULTE", "rulaj"), 0);
    local.Execute("CREATE TABLE Clienti(Cod INTEGER)");
    local.Execute("WITH RECURSIVE c(x) AS (SELECT 5000000 UNION ALL SELECT x + 1 FROM c "
                  "WHERE x < 5000299) INSERT INTO Clienti SELECT x FROM c");

    auto perCustomer = [&] {
        return rows("SELECT c.Cod, count(*), sum(m.s_deb) FROM Clienti c "
                    "INNER JOIN Multe m ON m.codpart = c.Cod GROUP BY c.Cod ORDER BY c.Cod");
    };
    QStringList expected;
    for (int c = 0; c < 300; ++c) {
        int sum = 0;
        for (int i = c; i < 3000; i += 300)
            sum += i % 7;
        expected << QStringLiteral("%1|10|%2").arg(5000000 + c).arg(sum);
    }
    EXPECT_EQ(perCustomer(), expected);

    local.Execute("UPDATE Multe SET s_deb = 1000 WHERE nr_doc = 299");
    expected[299] = QStringLiteral("5000299|10|%1")
                        .arg(expected[299].section(u'|', 2).toInt() - 299 % 7 + 1000);
    EXPECT_EQ(perCustomer(), expected);

    // Text and dates by equality, IN lists, and a value of another kind.
    EXPECT_EQ(value("SELECT count(*) FROM Multe WHERE tip_doc = 'NC'"), Variant(1000));
    EXPECT_EQ(value("SELECT count(*) FROM Multe WHERE data_doc IN ('2024-03-05', '2024-01-01')"),
              Variant(1500));
    EXPECT_EQ(value("SELECT count(*) FROM Multe WHERE codpart = '5000001'"), Variant(10));
    EXPECT_EQ(value("SELECT count(*) FROM Multe WHERE _rowid_ = 2999 AND nr_doc = 2999"),
              Variant(1));
}

// A join into a file larger than what the look-ups keep of it: each
// customer's records lie all over the file and across block edges, and the
// join finds what a scan of the file finds, before and after a write.
TEST_F(LinkTest, LookUpsIntoALargeFileFindWhatTheScanFinds)
{
    db::test::RawSqlite raw;
    std::vector<Receipt> many;
    for (int i = 0; i < 140000; ++i)
        many.push_back({5000000 + i % 7000, "20240305", i, "CH", double(i % 11)});
    makeRulaj("X:\\MARE", many);
    ASSERT_EQ(link("Mare", "dBASE IV;DATABASE=X:\\MARE", "rulaj"), 0);
    local.Execute("CREATE TABLE Clienti(Cod INTEGER PRIMARY KEY)");
    local.Execute("WITH RECURSIVE c(x) AS (SELECT 5000000 UNION ALL SELECT x + 1 FROM c "
                  "WHERE x < 5006999) INSERT INTO Clienti SELECT x FROM c");
    const QString scan = QStringLiteral(
        "SELECT codpart, count(*), sum(nr_doc), sum(s_deb) FROM Mare GROUP BY codpart ORDER BY codpart");
    const QString join = QStringLiteral(
        "SELECT c.Cod, count(*), sum(m.nr_doc), sum(m.s_deb) FROM Clienti c "
        "CROSS JOIN Mare m WHERE m.codpart = c.Cod GROUP BY c.Cod ORDER BY c.Cod");
    const QStringList expected = rows(scan);
    ASSERT_EQ(expected.size(), 7000);
    EXPECT_EQ(rows(join), expected);
    local.Execute("UPDATE Mare SET s_deb = 500 WHERE nr_doc = 139999");
    const QStringList changed = rows(scan);
    EXPECT_NE(changed, expected);
    EXPECT_EQ(rows(join), changed);
}

TEST_F(LinkTest, WritesThroughADbaseLinkReachTheFile)
{
    ASSERT_EQ(link("NomAsoc", "dBASE IV;DATABASE=" + kNomFolder, "NOMASOC"), 0);
    local.Execute("INSERT INTO NomAsoc(cod, denumire, data_inf, activ, obs) "
                  "VALUES (5000009, 'Asociatia Noua', '2024-05-06', -1, 'memo nou')");
    EXPECT_EQ(local.RecordsAffected(), 1);
    local.Execute("UPDATE NomAsoc SET denumire = 'Asociatia Garii Noi' WHERE cod = 5000002");
    local.Execute("DELETE FROM NomAsoc WHERE cod = 5000003");
    EXPECT_EQ(local.RecordsAffected(), 1);

    clsDBF file;
    file.SetSilent(true);
    ASSERT_TRUE(file.OpenFile(kNomFolder + "\\NOMASOC.DBF", 0, true));
    ASSERT_EQ(file.RecordCount(true), 5);
    file.GoToRecord(4);
    EXPECT_EQ(file.GetFieldValue("COD"), Variant(5000009.0));
    EXPECT_EQ(file.GetFieldValue("DENUMIRE"), Variant("Asociatia Noua"));
    EXPECT_EQ(file.GetFieldValue("DATA_INF"), Variant(VbDate{45418})); // 06.05.2024
    EXPECT_EQ(file.GetFieldValue("ACTIV"), Variant(true));
    EXPECT_EQ(file.GetFieldValue("OBS"), Variant("memo nou"));
    file.GoToRecord(1);
    EXPECT_EQ(file.GetFieldValue("DENUMIRE"), Variant("Asociatia Garii Noi"));
    EXPECT_TRUE(file.GetFieldValue("DATA_INF").isNull()); // the columns not set keep their bytes
    EXPECT_EQ(file.GetFieldValue("COD"), Variant(5000002.0));
    file.GoToRecord(2);
    EXPECT_TRUE(file.RecordIsDeleted());
    file.CloseFile();

    // A recordset on the link writes by record number.
    Recordset rs = local.OpenRecordset("NomAsoc");
    ASSERT_TRUE(rs.Updatable());
    rs.FindFirst("cod = 5000001");
    ASSERT_FALSE(rs.NoMatch());
    rs.Edit();
    rs("obs").SetValue(Variant("schimbat"));
    rs.Update();
    rs.AddNew();
    rs("cod").SetValue(Variant(5000010));
    rs("denumire").SetValue(Variant("Din recordset"));
    rs.Update();
    EXPECT_EQ(rows("SELECT cod, obs FROM NomAsoc WHERE cod IN (5000001, 5000010) ORDER BY cod"),
              QStringList({"5000001|schimbat", "5000010|<null>"}));

    // Refusals of the engine are errors, and leave the file as it was.
    const auto before = value("SELECT count(*) FROM NomAsoc");
    EXPECT_EQ(VbErrorOf([&] {
                  local.Execute("INSERT INTO NomAsoc(cod, denumire) VALUES "
                                "(1, 'un nume mult prea lung pentru camp')");
              }),
              daoerr::FieldTooSmall);
    EXPECT_EQ(
        VbErrorOf([&] { local.Execute("UPDATE NomAsoc SET cod = 'abc' WHERE cod = 5000001"); }),
        daoerr::ConversionError);
    EXPECT_EQ(
        VbErrorOf([&] { local.Execute("UPDATE NomAsoc SET cod = 123456789 WHERE cod = 5000001"); }),
        daoerr::NumericOverflow);
    EXPECT_EQ(value("SELECT count(*) FROM NomAsoc"), before);
    EXPECT_EQ(value("SELECT denumire FROM NomAsoc WHERE cod = 5000001"),
              Variant("Asociatia Unirii"));
}

// A FoxPro table of another writer: spare bytes after its descriptors, a
// logical never set, a memo that ends in blanks.
TEST_F(LinkTest, DbaseLinkReadsTablesOfOtherWriters)
{
    makeFolder("X:\\FOX");
    ASSERT_TRUE(WriteForeignFoxTable(host("X:\\FOX") + "/FOXTAB", 263));
    ASSERT_EQ(link("FoxTab", "FoxPro 2.6;DATABASE=X:\\FOX", "FoxTab"), 0);
    EXPECT_EQ(local.TableDefs()["FoxTab"].Fields().Count(), 4);
    db::test::RawSqlite raw; // the values as SQLite holds them
    EXPECT_EQ(rows("SELECT name, qty, ok, quote(note), length(note) FROM FoxTab ORDER BY name"),
              QStringList({"Doi|-2|<null>|NULL|<null>", "Trei|<null>|False|'   '|3",
                           "Unu|5|True|'cu blancuri   '|14"}));
    EXPECT_EQ(value("SELECT count(*) FROM FoxTab WHERE ok IS NULL"), Variant(1));

    // Written through the link, read back the same way.
    local.Execute("INSERT INTO FoxTab(name, ok, note) VALUES ('Patru', -1, 'nota ')");
    EXPECT_EQ(value("SELECT note FROM FoxTab WHERE name = 'Patru'"), Variant("nota "));
    EXPECT_EQ(value("SELECT ok FROM FoxTab WHERE name = 'Patru'"), Variant(true));
}

TEST_F(LinkTest, MissingSourcesAndLinksThatGoOffline)
{
    EXPECT_EQ(link("Lipsa", "dBASE IV;DATABASE=X:\\NICAIERI", "Nomasoc"), daoerr::InvalidPath);
    EXPECT_EQ(link("Lipsa", "dBASE IV;DATABASE=" + kNomFolder, "Nomdoi"), daoerr::ObjectNotFound);
    EXPECT_EQ(local.TableDefs().Count(), 1); // only Sectoare: no link was added

    ASSERT_EQ(link("NomAsoc", "dBASE IV;DATABASE=x:\\nom", "Nomasoc"), 0);
    ASSERT_TRUE(QDir().rename(host(kNomFolder), host("X:\\NOM_VECHI")));
    EXPECT_EQ(VbErrorOf([&] { rows("SELECT * FROM NomAsoc"); }), daoerr::InvalidPath);
    EXPECT_EQ(VbErrorOf([&] { local.TableDefs()["NomAsoc"].Fields().Item(0).Name(); }),
              daoerr::InvalidPath);

    // Re-pointed to the new folder, it reads again; the catalogue follows.
    TableDef td = local.TableDefs()["NomAsoc"];
    td.SetConnect("dBASE IV;DATABASE=X:\\NOM_VECHI");
    td.RefreshLink();
    EXPECT_EQ(value("SELECT count(*) FROM NomAsoc"), Variant(3));
    EXPECT_EQ(local.TableDefs()["NomAsoc"].Connect(), "dBASE IV;DATABASE=X:\\NOM_VECHI");

    // A link whose folder is gone can still be deleted; the file stays.
    ASSERT_TRUE(QDir().rename(host("X:\\NOM_VECHI"), host("X:\\NOM_ALT")));
    local.TableDefs().Delete("NomAsoc");
    EXPECT_EQ(local.TableDefs().Count(), 1);
    EXPECT_TRUE(QFileInfo::exists(host("X:\\NOM_ALT\\NOMASOC.DBF")));
}

TEST_F(LinkTest, ChangesByAnotherWriterAreSeen)
{
    ASSERT_EQ(link("RulajAsoc", "dBASE IV;DATABASE=" + kAsocFolder, "Rulaj"), 0);
    EXPECT_EQ(value("SELECT sum(s_deb) FROM RulajAsoc WHERE codpart = 5000002"), Variant(30.25));
    clsDBF other;
    other.SetSilent(true);
    ASSERT_TRUE(other.OpenFile(kAsocFolder + "\\Rulaj.dbf"));
    other.AddNew();
    other.SetFieldValue("codpart", 5000002);
    other.SetFieldValue("s_deb", 9.75);
    other.Update();
    other.GoToRecord(2);
    other.Edit();
    other.SetFieldValue("s_deb", 1);
    other.Update();
    EXPECT_EQ(value("SELECT sum(s_deb) FROM RulajAsoc WHERE codpart = 5000002"), Variant(31.0));
    EXPECT_EQ(value("SELECT count(*) FROM RulajAsoc"), Variant(7));

    // The look-ups above built the link's index by codpart; a record moved to
    // another customer in place (same size) drops it.
    other.GoToRecord(1);
    other.Edit();
    other.SetFieldValue("codpart", 5000002);
    other.Update();
    EXPECT_EQ(value("SELECT sum(s_deb) FROM RulajAsoc WHERE codpart = 5000002"), Variant(80.5));
    EXPECT_EQ(value("SELECT count(*) FROM RulajAsoc WHERE codpart = 5000001"), Variant(1));
}

// Date conditions the dialect turns into ranges reach the link's scan and
// give the rows the functions give.
TEST_F(LinkTest, DateConditionsOnALinkGiveTheRowsOfTheFunctions)
{
    ASSERT_EQ(link("RulajAsoc", "dBASE IV;DATABASE=" + kAsocFolder, "Rulaj"), 0);
    const struct {
        const char* where;
        const char* rows;
    } cases[] = {
        {"Year(data_doc) = 2024 AND Month(data_doc) = 3", "11 12 13 16"},
        {"Year(data_doc)*100 + Month(data_doc) Between 202403 And 202402", "11 12 13 15 16"},
        {"Format(data_doc, 'yyyymm') = '202404'", "14"},
        {"data_doc Between #3/5/2024# And #2/29/2024#", "11 13 15 16"},
        {"Year(data_doc) > 2024 OR Month(data_doc) = 2", "15"},
        {"Month(datapart) Is Null AND Year(data_doc) = 2024", "11 12 13 14 15 16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QStringList docs;
        for (db::Recordset rs = local.OpenRecordset(
                 QStringLiteral("SELECT nr_doc FROM RulajAsoc WHERE %1 ORDER BY nr_doc")
                     .arg(QLatin1String(c.where)));
             !rs.IsEOF(); rs.MoveNext())
            docs << QString::number(rs.Fields()[0].Value().intValue());
        EXPECT_EQ(docs.join(u' '), QString::fromLatin1(c.rows));
    }
}

// The count and the sum of the documents (a record's number) dated between
// two days, both included, of the receipts dated as given ("" for one deleted).
QString ExpectedDocs(const std::vector<QByteArray>& dates, const char* from, const char* to)
{
    qint64 count = 0, sum = 0;
    for (size_t i = 0; i < dates.size(); ++i)
        if (!dates[i].isEmpty() && qstrcmp(dates[i], from) >= 0 && qstrcmp(dates[i], to) <= 0) {
            ++count;
            sum += qint64(i);
        }
    return QStringLiteral("%1|%2").arg(count).arg(sum);
}

struct DateCase {
    const char* where;
    const char* from;
    const char* to;
};

const DateCase kDateCases[] = {
    {"Year(data_doc) = 2023 AND Month(data_doc) = 3", "20230301", "20230331"},
    {"Year(data_doc) = 2022", "20220101", "20221231"},
    {"data_doc Between #6/30/2023# And #6/30/2023#", "20230630", "20230630"},
    {"data_doc >= #2/27/2024# AND data_doc < #3/2/2024#", "20240227", "20240301"},
    {"Year(data_doc) Between 2022 And 2024", "20220101", "20241231"}, // most of the file
    {"data_doc >= #1/1/2024#", "20240101", "99991231"},
};

// A month or a year of a large file: the rows its date ranges find are the
// rows of the dates asked, whatever the file order, and a date another
// writer changes afterwards is found at its new date.
TEST_F(LinkTest, DateRangesOfALargeFileFindTheirRows)
{
    std::vector<QByteArray> dates;
    std::vector<Receipt> many;
    const QDate first(2022, 1, 1);
    for (int i = 0; i < 30000; ++i)
        dates.push_back(first.addDays((i * 37) % 900).toString(QStringLiteral("yyyyMMdd")).toLatin1());
    for (int i = 0; i < 30000; ++i)
        many.push_back({5000000 + i % 50, dates[size_t(i)].constData(), i, "CH", 1});
    makeRulaj("X:\\ZILE", many);
    ASSERT_EQ(link("Zile", "dBASE IV;DATABASE=X:\\ZILE", "rulaj"), 0);
    const auto found = [&](const char* where) {
        return rows(QStringLiteral("SELECT count(*), sum(nr_doc) FROM Zile WHERE %1").arg(QLatin1String(where)))
            .value(0);
    };
    for (const auto& c : kDateCases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(found(c.where), ExpectedDocs(dates, c.from, c.to));
    }

    clsDBF other;
    other.SetSilent(true);
    ASSERT_TRUE(other.OpenFile("X:\\ZILE\\Rulaj.dbf"));
    other.GoToRecord(0); // document 0, of 1 January 2022
    other.Edit();
    other.SetFieldValue("data_doc", QStringLiteral("2023-03-15"));
    other.Update();
    dates[0] = "20230315";
    EXPECT_EQ(found(kDateCases[0].where), ExpectedDocs(dates, "20230301", "20230331"));
    EXPECT_EQ(found(kDateCases[1].where), ExpectedDocs(dates, "20220101", "20221231"));
}

// A file written day after day holds a month or a year in one run of
// records; a run also holds strays of other dates and a deleted receipt, and
// a late entry of a month stands far after its run: each range finds exactly
// its own rows.
TEST_F(LinkTest, DateRangesOfAFileWrittenDayAfterDayFindTheirRows)
{
    std::vector<QByteArray> dates;
    const QDate first(2022, 1, 1);
    for (int i = 0; i < 30000; ++i)
        dates.push_back(first.addDays(i * 900 / 30000).toString(QStringLiteral("yyyyMMdd")).toLatin1());
    // Strays inside March 2023's run, and March 2023 entered late, at the end.
    const auto at = [&](const char* day) {
        return size_t(std::find(dates.begin(), dates.end(), QByteArray(day)) - dates.begin());
    };
    dates[at("20230310") + 1] = "20220615";
    dates[at("20230320") + 2] = "20240101";
    dates[dates.size() - 3] = "20230331";
    std::vector<Receipt> many;
    for (int i = 0; i < 30000; ++i)
        many.push_back({5000000 + i % 50, dates[size_t(i)].constData(), i, "CH", 1});
    makeRulaj("X:\\ZILNIC", many);
    {
        clsDBF other;
        other.SetSilent(true);
        ASSERT_TRUE(other.OpenFile("X:\\ZILNIC\\Rulaj.dbf"));
        const size_t gone = at("20220315");
        other.GoToRecord(std::int64_t(gone));
        other.Delete();
        dates[gone].clear();
    }
    ASSERT_EQ(link("Zilnic", "dBASE IV;DATABASE=X:\\ZILNIC", "rulaj"), 0);
    for (const auto& c : kDateCases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*), sum(nr_doc) FROM Zilnic WHERE %1").arg(QLatin1String(c.where)))
                      .value(0),
                  ExpectedDocs(dates, c.from, c.to));
    }
}

// Kinds without an engine here are kept with their exact strings and fail
// when used, as a database engine without that driver does.
TEST_F(LinkTest, OtherKindsAreStoredAndFailAtUse)
{
    const QStringList connects = {
        "Paradox 4.x;DATABASE=X:\\PDX",
        "FoxPro DBC;DATABASE=X:\\FOX\\date.dbc",
        "Excel 97;DATABASE=X:\\Situatie.xls",
        "HTML Import;DATABASE=X:\\pagina.html",
        "Text;DATABASE=X:\\TEXT",
        "ODBC;DSN=Kalvor;DATABASE=Kalvor;UID=vorm;PWD=583926",
        "Exchange 4.0;MAPILEVEL=Inbox|;TABLETYPE=0;DATABASE=X:\\DB.mdb;",
    };
    for (int i = 0; i < connects.size(); ++i) {
        const QString name = QStringLiteral("Legatura%1").arg(i);
        ASSERT_EQ(link(name, connects[i], "Sursa"), 0) << connects[i].toStdString();
        EXPECT_EQ(local.TableDefs()[name].Connect(), connects[i]);
        EXPECT_EQ(VbErrorOf([&] { local.OpenRecordset("SELECT * FROM " + name); }),
                  daoerr::NoInstallableIsam);
        EXPECT_EQ(VbErrorOf([&] { local.TableDefs()[name].RefreshLink(); }),
                  daoerr::NoInstallableIsam);
    }
    EXPECT_TRUE(local.TableDefs()["Legatura5"].Attributes() & dbAttachedODBC);
}

// Letters beyond ASCII (a DOS 866 table holds Cyrillic ones): found by
// equality in either case, by the scan and then by the index a join builds.
TEST_F(LinkTest, DbaseTextComparesWithoutRegardToCaseInEveryAlphabet)
{
    makeFolder("X:\\NUME");
    {
        clsDBF t;
        t.SetSilent(true);
        ASSERT_TRUE(t.CreateNewFile("X:\\NUME\\Clienti.dbf", clsDBF::xDBFType_dBASE_IV_V,
                                    clsDBF::xDBFCharsetDOS866));
        t.CreateField("COD", 0, Variant("N"), 7, 0);
        t.CreateField("NUME", 0, Variant("C"), 30);
        const char* names[] = {"Жуков Иван", "ПЕТРОВ Олег", "Popa Ion", "ёлкин яков"};
        for (int i = 0; i < 4; ++i) {
            t.AddNew();
            t.SetFieldValue("COD", i + 1);
            t.SetFieldValue("NUME", QString::fromUtf8(names[i]));
            t.Update();
        }
        t.CloseFile();
    }
    ASSERT_EQ(link("Clienti", "dBASE IV;DATABASE=X:\\NUME", "Clienti"), 0);
    local.connection().exec("CREATE TABLE Cautari(Nume TEXT(30) COLLATE NOCASE)");
    local.connection().exec(QStringLiteral(
        "INSERT INTO Cautari VALUES ('жуков иван'), ('Петров олег'), ('ЁЛКИН ЯКОВ'), "
        "('елкин яков'), ('ЖУКОВ ИВАН'), ('popa ion')"));
    const struct {
        const char* name;
        int cod; // 0: none
    } cases[] = {
        {"ЖУКОВ ИВАН", 1}, {"жуков иван", 1}, {"петров ОЛЕГ", 2}, {"ЁЛКИН ЯКОВ", 4},
        {"елкин яков", 0}, // е and ё are different letters
    };
    for (int round = 0; round < 3; ++round) // the third look-up goes through the index
        for (const auto& c : cases) {
            const Variant v = value(QStringLiteral("SELECT Max(cod) FROM Clienti WHERE nume = '%1'")
                                        .arg(QString::fromUtf8(c.name)));
            EXPECT_EQ(v.isNull() ? 0 : CInt(v), c.cod) << c.name << " round " << round;
        }
    EXPECT_EQ(rows("SELECT c.cod, Count(*) FROM Cautari k INNER JOIN Clienti c "
                   "ON c.nume = k.Nume GROUP BY c.cod ORDER BY c.cod"),
              QStringList({"1|2", "2|1", "3|1", "4|1"}));
}

} // namespace
} // namespace kalvor::test
