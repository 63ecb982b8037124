// The demo as the program meets it on its first start: the 72 links made
// against it, joins across the nomenclature, the billing files and the Jet
// files, and look-ups on the built-in server.
#include "tests/demo/demofixture.h"

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modServer.h"
#include "demo/ledger.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"

#include <cmath>

namespace kalvor::test {
namespace {

class DemoLinks : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        OptionsFilePath = folder().path() + QStringLiteral("\\Optiuni.ini");
    }

    void SetUp() override
    {
        local = relink();
    }
    static db::Database relink()
    {
        return RelinkAtStartup(folder().path() + QStringLiteral("\\BazeDate\\DB.mdb"), true, true,
                               [](const QString&) {});
    }
    void TearDown() override { local.Close(); }

    Variant value(const QString& sql) { return local.OpenRecordset(sql, db::dbOpenSnapshot)(0).Value(); }
    long count(const QString& sql) { return long(CLng(value(sql))); }

    MessageRecorder boxes;
    db::Database local;
};

TEST_F(DemoLinks, TheFirstStartMakesEveryLinkAndEachOpens)
{
    for (const MessageBoxRequest& box : boxes.boxes())
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
    int linked = 0;
    for (const db::TableDef& t : local.TableDefs())
        if (!t.Connect().isEmpty()) ++linked;
    EXPECT_EQ(linked, 72);
    for (const StartupLink& l : StartupLinks()) {
        const QString name = QString::fromLatin1(l.name);
        EXPECT_EQ(VbErrorOf([&] { count(QStringLiteral("SELECT Count(*) FROM [") + name + u']'); }), 0)
            << l.name;
    }
    // A second start finds them all and makes nothing.
    local.Close();
    local = relink();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DemoLinks, JoinsAcrossNomenclatureBillingAndJetFilesGiveTheExpectedCounts)
{
    const demo::DemoOptions options;
    const demo::Town town = demo::Town::Build(1, options.month);
    const demo::Ledgers ledgers = demo::Ledgers::Build(town, demo::ReferenceDate(options.month));
    const demo::Ledger& asoc = ledgers.byClass[demo::ClasaAsoc];

    // Receipts of associations supplied by a boiler plant.
    long boilerRows = 0;
    for (const demo::Settlement& s : asoc.settlements) {
        const int cod = asoc.payments[std::size_t(s.payment)].cod;
        if (town.plants[std::size_t(town.associations[std::size_t(cod - 5000001)].plant)].boiler) ++boilerRows;
    }
    EXPECT_EQ(count("SELECT Count(*) FROM RulajAsoc INNER JOIN NomAsoc ON RulajAsoc.codpart = NomAsoc.Cod "
                    "WHERE NomAsoc.PTCT = 'C'"),
              boilerRows);

    // Invoices before the denomination are in old lei.
    long oldInvoices = 0;
    double oldTotal = 0;
    for (const demo::Invoice& inv : asoc.invoices)
        if (!inv.opening && inv.fact <= QDate(2005, 6, 30)) {
            ++oldInvoices;
            oldTotal += demo::StoredAmount(inv.total, inv.fact);
        }
    EXPECT_EQ(count("SELECT Count(*) FROM FacturiAsoc WHERE data_fact <= #6/30/2005#"), oldInvoices);
    EXPECT_NEAR(CDbl(value("SELECT Sum(total_rn) FROM FacturiAsoc WHERE data_fact <= #6/30/2005#")), oldTotal, 1.0);

    // Every tenant belongs to an association whose first plant is known,
    // but the last one, whose association was never entered.
    EXPECT_EQ(count("SELECT Count(*) FROM (NomLoca INNER JOIN NomAsoc ON NomLoca.cod_asoc = NomAsoc.Cod) "
                    "INNER JOIN NomPTCT ON NomAsoc.PT1 = NomPTCT.Cod"),
              long(town.tenants.size()) - 1);

    // The operating data of a year: one row per working plant and month.
    long working = 0;
    for (const demo::Plant& p : town.plants)
        if (p.valabil) ++working;
    EXPECT_EQ(count("SELECT Count(*) FROM DateFacturare INNER JOIN NomPTCT ON DateFacturare.COD_PT = NomPTCT.Cod "
                    "WHERE DateFacturare.an = 2025"),
              12 * working);

    // Meters of the plants (Ket.mdb) against the plants (dBase): each finds
    // its plant; two per plant, and the register's odd names besides.
    const long plantMeters = count("SELECT Count(*) FROM NomBRANS INNER JOIN NomPTCT ON NomBRANS.cod_pt = NomPTCT.Cod "
                                   "WHERE NomBRANS.nivel = 2");
    EXPECT_EQ(plantMeters, count("SELECT Count(*) FROM NomBRANS WHERE nivel = 2"));
    EXPECT_GE(plantMeters, 2 * long(town.plants.size()));

    // Disconnection dossiers (Micro.mdb) on the block register of the map file.
    EXPECT_EQ(count("SELECT Count(*) FROM Microcentrale INNER JOIN NomBloc ON Microcentrale.cod_bloc = NomBloc.Cod"),
              count("SELECT Count(*) FROM Microcentrale"));

    // Notices (DateFact.mdb) go to customers of all three types (dBase).
    const long notices = count("SELECT Count(*) FROM Notificari");
    EXPECT_GT(notices, 0);
    long typed = 0;
    for (const char* table : {"NomAsoc", "NomPriv", "NomLoca"}) {
        const long n = count(QStringLiteral("SELECT Count(*) FROM Notificari INNER JOIN %1 ON Notificari.cod = %1.cod")
                                 .arg(QString::fromLatin1(table)));
        EXPECT_GT(n, 0) << table;
        typed += n;
    }
    EXPECT_EQ(typed, notices);

    // Staff (Membri.mdb) and their work teams (dBase); one employee keeps
    // the code of a team the table no longer has.
    EXPECT_EQ(count("SELECT Count(*) FROM Membri INNER JOIN NomForm ON Membri.FORMATIE = NomForm.COD"),
              count("SELECT Count(*) FROM Membri WHERE FORMATIE > 0") - 1);

    // The debts of tenants are in the associations' debt file too.
    EXPECT_EQ(count("SELECT Count(*) FROM DebitAsoc WHERE cod_abo_rn > 8000000"),
              count("SELECT Count(*) FROM DebitLoca"));
}

TEST_F(DemoLinks, TheBuiltInServerAnswersLookUps)
{
    // The connect text of the start-up (a driver connection, the named instance).
    const QString connect = QStringLiteral("ODBC;driver=") + ReadIniValue("Retea", "SQLServerDriver") +
                            QStringLiteral(";server=") + ReadIniValue("Retea", "SQLServer") +
                            QStringLiteral("\\KALVOR;uid=vorm;pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;");
    SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false, connect);
    DbfServerDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false, connect);

    const demo::Town town = demo::Town::Build(1, demo::DemoOptions().month);
    EXPECT_EQ(ServerDLookup("Denumire", "nomptct", "cod=1").stringValue(), town.plants.front().denumire);
    EXPECT_EQ(CLng(ServerDLookup("COUNT(*)", "nombloc", "")), long(town.staircases.size()));
    // Through the linked servers: the nomenclature folder and a Jet file.
    EXPECT_EQ(ServerDLookup("Denumire", "JetNomenclatoare...NomAsoc", "Cod=5000001").stringValue(),
              town.associations.front().denumire);
    EXPECT_EQ(CLng(ServerDLookup("COUNT(*)", "jetmicro...Microc", "")),
              count("SELECT Count(*) FROM Microcentrale"));
    EXPECT_FALSE(ServerDLookup("DataSold", "SoldAsoc_Data", "").isNull());

    // A month of the billing folders, made a linked server by the second server.
    db::Recordset made = DbfServerDb.OpenRecordset(
        "EXEC _CreateDBFLink_check @NumeLinkServer='Oct2026',@PathLinkDatabase='D:\\BAZEDATE\\FACT2026\\Oct2026\\'",
        db::dbOpenSnapshot, db::dbSQLPassThrough);
    EXPECT_EQ(made(0).Value().stringValue(), QStringLiteral("CREATE"));
    EXPECT_EQ(DbfServerDLookup("NUME", "Oct2026...asoc", "cod_abon=''5000001''").stringValue(),
              town.associations.front().tip + u' ' + town.associations.front().denumire);

    SqlDb.Close();
    DbfServerDb.Close();
    SqlDb = db::Database();
    DbfServerDb = db::Database();
}

} // namespace
} // namespace kalvor::test
