// A query's rows written into a new dBase table.
#include "platform/dbf/clsDBF.h"
#include "platform/db/dbaselink.h"
#include "tests/links/linkfixture.h"

#include <QFileInfo>

namespace kalvor::test
{
namespace
{

using namespace kalvor::db;

TEST_F(LinkTest, SelectIntoWritesANewDbaseTable)
{
    linkAll();
    makeFolder("X:\\EXPORT");
    const QString sql =
        "SELECT r.codpart, n.denumire, r.data_doc, r.s_deb, CASE WHEN r.tip_doc = 'NC' THEN -1 "
        "ELSE 0 END AS nota, "
        "'nr ' || r.nr_doc AS Eticheta_Lunga_1, r.nr_doc * 1.5 AS Eticheta_Lunga_2 "
        "FROM RulajAsoc r LEFT JOIN NomAsoc n ON n.cod = r.codpart ORDER BY r.nr_doc";
    EXPECT_EQ(SelectIntoDbase(local, sql, "X:\\EXPORT", "Mar2024.dbf"), 6);

    clsDBF t;
    t.SetSilent(true);
    ASSERT_TRUE(t.OpenFile("X:\\EXPORT\\MAR2024.DBF", 0, true));
    EXPECT_EQ(t.GetFileType(), 0x03); // dBase without memo
    const struct {
        const char* name;
        char type;
        int size;
    } fields[] = {{"codpart", 'N', 11},   {"DENUMIRE", 'C', 30}, {"data_doc", 'D', 8},
                  {"s_deb", 'N', 19},     {"nota", 'N', 11},     {"Eticheta_L", 'C', 5},
                  {"Eticheta_1", 'N', 19}};
    ASSERT_EQ(t.FieldsCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t.Fields()[size_t(i)].name, fields[i].name);
        EXPECT_EQ(t.Fields()[size_t(i)].type, fields[i].type) << fields[i].name;
        EXPECT_EQ(t.Fields()[size_t(i)].size, fields[i].size) << fields[i].name;
    }
    ASSERT_EQ(t.RecordCount(), 6);
    t.GoToRecord(2);
    EXPECT_EQ(t.GetFieldValue("codpart"), Variant(5000002.0));
    EXPECT_EQ(t.GetFieldValue("DENUMIRE"), Variant("ASOCIATIA GARII"));
    EXPECT_EQ(t.GetFieldValue("data_doc"), Variant(VbDate{45356})); // 05.03.2024
    EXPECT_EQ(t.GetFieldValue("s_deb"), Variant(10.0));
    EXPECT_EQ(t.GetFieldValue("nota"), Variant(-1.0));
    EXPECT_EQ(t.GetFieldValue("Eticheta_L"), Variant("nr 13"));
    EXPECT_EQ(t.GetFieldValue("Eticheta_1"), Variant(19.5));
    t.GoToRecord(5);
    EXPECT_TRUE(t.GetFieldValue("DENUMIRE").isNull()); // no such association
    t.CloseFile();

    // A table that exists is not replaced; a missing folder is no place.
    EXPECT_EQ(VbErrorOf([&] { SelectIntoDbase(local, sql, "X:\\EXPORT", "mar2024"); }),
              daoerr::TableExists);
    EXPECT_EQ(VbErrorOf([&] { SelectIntoDbase(local, sql, "X:\\NICAIERI", "Apr2024"); }),
              daoerr::InvalidPath);
    EXPECT_FALSE(QFileInfo::exists(host("X:\\NICAIERI")));

    // By the target's connect string; other kinds have no engine here.
    EXPECT_EQ(SelectIntoConnect(local.connection(), "SELECT Sector FROM Sectoare WHERE 0",
                                "dBase IV;DATABASE=X:\\EXPORT", "Gol"),
              0);
    EXPECT_TRUE(QFileInfo::exists(host("X:\\EXPORT\\Gol.dbf")));
    EXPECT_EQ(VbErrorOf([&] {
                  SelectIntoConnect(local.connection(), "SELECT 1", "Excel 97;DATABASE=X:\\a.xls",
                                    "Foaie");
              }),
              daoerr::NoInstallableIsam);
}

TEST_F(LinkTest, SelectIntoLeavesNoFileAfterAFailure)
{
    db::test::RawSqlite raw;
    makeFolder("X:\\EXPORT");
    local.Execute("CREATE TABLE Sume(Valoare DOUBLE)");
    local.Execute("INSERT INTO Sume VALUES (1.5), (1e30)");
    EXPECT_EQ(VbErrorOf([&] {
                  SelectIntoDbase(local, "SELECT Valoare FROM Sume", "X:\\EXPORT", "Sume");
              }),
              daoerr::NumericOverflow);
    EXPECT_FALSE(QFileInfo::exists(host("X:\\EXPORT\\Sume.dbf")));
}

} // namespace
} // namespace kalvor::test
