// "Ket.mdb", the metering-equipment file on the main server's share ([Cale]
// DateKET): the metered connections (NomBRANS, whose list relies on Denumire
// at 0, Tip at 1 and anulat at 12), the device operations on them
// (OperBRANS, dates at 8 and 10), the device models and the energy units.
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "demo/names.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"

namespace kalvor::demo {

using namespace db;

void WriteMeters(DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("meters");
    Database db = CreateJetFile(ctx.serverPath(QStringLiteral("DateKET")));
    Transaction tx(db);

    const JetColumns nom = {
        {"Denumire", dbText, 60}, {"Tip", dbText, 3},      {"Cod", dbLong, 0, true}, {"cod_pt", dbLong},
        {"cod_mama", dbLong},     {"nivel", dbInteger},    {"DN", dbDouble},         {"cod_ziv", dbText, 20},
        {"AVIZ_PIF", dbText, 20}, {"DATA_PIF", dbDate},    {"Ag", dbText, 1},        {"OBSERVATII", dbText, 255},
        {"anulat", dbBoolean},    {"Bloc", dbText, 20},
    };
    CreateJetTable(db, QStringLiteral("NomBRANS"), nom, QStringLiteral("Cod"));
    const JetColumns oper = {
        {"ID", dbLong, 0, true}, {"cod", dbLong},          {"Tip", dbText, 3},       {"model", dbText, 40},
        {"serie", dbText, 30},   {"DN", dbDouble},         {"um", dbText, 4},        {"MONTATOR", dbText, 50},
        {"DATA_MONTARE", dbDate}, {"bvserie", dbText, 30}, {"bvdata", dbDate},       {"OBSERVATII", dbText, 255},
        {"Data", dbDate},        {"anulat", dbBoolean},    {"CALCULATOR", dbText, 50},
    };
    CreateJetTable(db, QStringLiteral("OperBRANS"), oper, QStringLiteral("ID"));
    const JetColumns tip = {{"Tip", dbText, 3}, {"cod", dbLong}, {"Denumire", dbText, 40}};
    CreateJetTable(db, QStringLiteral("TipBRANS"), tip);
    const JetColumns um = {{"cod", dbLong}, {"um", dbText, 4}, {"Denumire", dbText, 40}};
    CreateJetTable(db, QStringLiteral("UmBRANS"), um);

    struct Model {
        const char* tip;
        const char* name;
    };
    static const Model models[] = {
        {"KET", "KALORIS 531"}, {"KET", "TERMODAT 602"}, {"KET", "VEXTRA II"}, {"KET", "CALORIMAX T5"},
        {"DEM", "DEBIMAX 1500"}, {"DEM", "FLUXOR 54"}, {"DEM", "DN 100 WOLTMAN"},
        {"TTR", "PT 500 PERECHE"}, {"TTR", "PT 100 PERECHE"},
    };
    JetRows tipRows(db, QStringLiteral("TipBRANS"), tip);
    for (int i = 0; i < int(std::size(models)); ++i)
        tipRows.add({QString::fromLatin1(models[i].tip), i + 1, QString::fromLatin1(models[i].name)});
    JetRows umRows(db, QStringLiteral("UmBRANS"), um);
    umRows.add({1, QStringLiteral("GJ"), QStringLiteral("GIGAJOULE")});
    umRows.add({2, QStringLiteral("MW"), QStringLiteral("MEGAWATT ORA")});
    umRows.add({3, QStringLiteral("GCAL"), QStringLiteral("GIGACALORIE")});

    JetRows nomRows(db, QStringLiteral("NomBRANS"), nom);
    JetRows operRows(db, QStringLiteral("OperBRANS"), oper);
    static const char* const units[] = {"GJ", "MW", "GCAL"};
    const Town& town = ctx.town;
    // The last plant's connections are listed under the one before it, so
    // that one PT/CT has none.
    const int lastPlant = int(town.plants.size()) - 1;
    int firstAsocCustomer = 0;
    for (const Meter& m : town.meters)
        if (m.nivel > 2 && m.customer >= 5000000) {
            firstAsocCustomer = m.customer;
            break;
        }
    bool asocWithoutCustomer = false;
    auto connection = [&](const Meter& m, int plant, const Variant& mama, const Variant& pif, bool anulat) {
        const Plant& p = town.plants[std::size_t(plant)];
        const bool agent = m.customer > 0 && m.customer < 5000000;
        nomRows.add({m.denumire, m.tip, p.cod, mama, m.nivel, double(m.dn),
                     QStringLiteral("Z%1").arg(m.cod, 5, 10, QChar(u'0')), QStringLiteral("%1/PIF").arg(m.cod), pif,
                     agent ? Variant(QStringLiteral("A")) : Variant::Null(), QString(), anulat, TextOrNull(m.bloc)});
    };
    for (const Meter& m : town.meters) {
        Variant mama = m.customer;
        // Some plant meters carry a customer code the register must not show.
        if (m.nivel == 2 && m.cod % 4 == 1) mama = firstAsocCustomer;
        if (m.nivel > 2 && m.customer >= 5000000 && !asocWithoutCustomer) {
            mama = Variant::Null();
            asocWithoutCustomer = true;
        }
        const Variant pif = m.cod % 13 == 5 ? Variant::Null() : JetDate(m.montare);
        connection(m, m.plant == lastPlant && lastPlant > 0 ? lastPlant - 1 : m.plant, mama, pif,
                   m.anulat || m.cod == 3);
        // The calculator, the flow sensor and the sensor pair of each
        // connection, re-verified every four years.
        for (const char* kind : {"KET", "DEM", "TTR"}) {
            const int first = kind[0] == 'K' ? 0 : kind[0] == 'D' ? 4 : 7;
            const int last = kind[0] == 'K' ? 3 : kind[0] == 'D' ? 6 : 8;
            const Model& model = models[rng.between(first, last)];
            const QString montator = RandomPerson(rng).full();
            for (QDate d = m.montare; d <= ctx.refDate; d = d.addYears(4)) {
                operRows.add({m.cod, QString::fromLatin1(kind), QString::fromLatin1(model.name),
                              QStringLiteral("%1%2").arg(kind).arg(rng.between(100000, 999999)),
                              double(m.dn), QString::fromLatin1(rng.pick(units, 3)), montator, JetDate(d),
                              QStringLiteral("BV%1").arg(rng.between(1000, 9999)), JetDate(d.addDays(-rng.between(5, 30))),
                              QString(), JetDate(d), m.anulat, QStringLiteral("CONTORIZARE-PC")});
            }
        }
    }
    // Connections without operations: a name with an apostrophe, and a name
    // met again under another PT/CT.
    if (!town.meters.empty() && town.plants.size() > 1) {
        Meter extra = town.meters.front();
        extra.cod = int(town.meters.size()) + 1;
        extra.denumire = QStringLiteral("SCOALA 'SF. ANDREI' INC");
        extra.tip = QStringLiteral("INC");
        connection(extra, 0, 0, Variant::Null(), false);
        Meter again = town.meters.front();
        again.cod = extra.cod + 1;
        connection(again, 1, 0, JetDate(again.montare), false);
    }
    tx.Commit();
    db.Close();
}

} // namespace kalvor::demo
