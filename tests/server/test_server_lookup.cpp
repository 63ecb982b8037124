// ServerDLookup and DbfServerDLookup on the start-up's server databases.
#include "app/modGlobals.h"
#include "app/modServer.h"
#include "platform/sys/msgbox.h"
#include "tests/server/serverfixture.h"

#include <QDir>

namespace kalvor::db::test
{
namespace
{

class ServerLookup : public ServerTest
{
protected:
    void SetUp() override
    {
        server.Execute("INSERT INTO Contori(COD, An, Luna, NR_PERS, MP) VALUES "
                       "(123, 2024, 1, 61, 1204.5), (124, 2024, 1, NULL, 80)");
        SqlDb = server;
        DbfServerDb = server;
    }
    void TearDown() override
    {
        SqlDb = Database();
        DbfServerDb = Database();
    }
    MessageRecorder boxes;
};

TEST_F(ServerLookup, AnswersTheValueNullOrEmpty)
{
    const QString meter = QStringLiteral("COD=''%1'' AND An=2024 AND Luna=1");
    EXPECT_EQ(ServerDLookup("NR_PERS", "Contori", meter.arg(123)).intValue(), 61);
    // A row whose value is Null and no row at all both answer Null.
    EXPECT_TRUE(ServerDLookup("NR_PERS", "Contori", meter.arg(124)).isNull());
    EXPECT_TRUE(ServerDLookup("NR_PERS", "Contori", meter.arg(999)).isNull());
    EXPECT_EQ(ServerDLookup("COUNT(*)", "Contori", "").intValue(), 2);

    // Errors are Empty and silent: a lone apostrophe, a name the server does
    // not know, a criteria that is not a comparison, a closed server, no server.
    EXPECT_TRUE(ServerDLookup("NR_PERS", "Contori", "COD='123'").isEmpty());
    EXPECT_TRUE(ServerDLookup("NR_PERS", "NuExista", "").isEmpty());
    EXPECT_TRUE(ServerDLookup("NR_PERS", "Contori", "COD=123 OR 1=1").isEmpty());
    SqlDb = Database();
    EXPECT_TRUE(ServerDLookup("NR_PERS", "Contori", meter.arg(123)).isEmpty());
    EXPECT_EQ(DbfServerDLookup("NR_PERS", "Contori", meter.arg(123)).intValue(), 61);
    DbfServerDb.Close();
    EXPECT_TRUE(DbfServerDLookup("NR_PERS", "Contori", meter.arg(123)).isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ServerLookup, TheSecondServerReadsAMonthLinkedServer)
{
    QDir().mkpath(folder.file("retea/localhost/D/BAZEDATE/FACT2024/Ian2024"));
    WriteDbf("\\\\localhost\\D\\BAZEDATE\\FACT2024\\Ian2024\\coef.dbf",
             {{"COD", dbText, 8, 0}, {"DEN_PT", dbText, 20, 0}, {"DEN_C", dbText, 20, 0}},
             {{Variant("123"), Variant("PT 12"), Variant("Calea Bucuresti")}});
    Recordset made =
        DbfServerDb.OpenRecordset("EXEC _CreateDBFLink_check @NumeLinkServer='Ian2024',"
                                  "@PathLinkDatabase='D:\\BAZEDATE\\FACT2024\\Ian2024\\Nu'",
                                  dbOpenSnapshot, dbSQLPassThrough);
    ASSERT_EQ(made.Fields(0).Value().stringValue(), QStringLiteral("CREATE"));
    EXPECT_EQ(
        DbfServerDLookup("DEN_PT + '' - '' + DEN_C", "Ian2024...coef", "Cod=''123''").stringValue(),
        QStringLiteral("PT 12 - Calea Bucuresti"));
    EXPECT_TRUE(DbfServerDLookup("DEN_PT", "Feb2024...coef", "Cod=''123''").isEmpty());
}

} // namespace
} // namespace kalvor::db::test
