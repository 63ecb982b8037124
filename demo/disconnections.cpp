// The disconnection files on the main server's share: the dossiers of flats
// that left district heating ("Micro.mdb", [Cale] DateMicrocentrale, table
// Microc) and the register of disconnection requests
// ("RegistruDebransari.mdb", [Cale] RegistruDebransari).
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "demo/names.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"

#include <cmath>

namespace kalvor::demo {

using namespace db;

void WriteDisconnections(DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("disconnections");
    const Town& town = ctx.town;

    Database micro = CreateJetFile(ctx.serverPath(QStringLiteral("DateMicrocentrale")));
    {
        Transaction tx(micro);
        const JetColumns cols = {
            {"cod", dbLong, 0, true}, {"dosar_nr", dbText, 20}, {"Social", dbBoolean},   {"nrinreg", dbText, 20},
            {"datainreg", dbDate},    {"nume", dbText, 50},     {"strada", dbText, 50},  {"bloc", dbText, 10},
            {"cod_bloc", dbLong},     {"cod_pt", dbLong},       {"scara", dbText, 5},    {"apart", dbText, 10},
            {"mp", dbDouble},         {"pers", dbInteger},      {"datascazut", dbDate},  {"zonaunitara", dbBoolean},
            {"faracerere", dbBoolean}, {"calculator", dbText, 50}, {"dataoperare", dbDate},
        };
        CreateJetTable(micro, QStringLiteral("Microc"), cols, QStringLiteral("cod"));
        JetRows rows(micro, QStringLiteral("Microc"), cols);
        const int count = 800 * town.scale;
        for (int i = 1; i <= count; ++i) {
            const int si = rng.between(0, int(town.staircases.size()) - 1);
            const Staircase& sc = town.staircases[std::size_t(si)];
            const Block& b = town.blocks[std::size_t(sc.block)];
            const QDate in = QDate(2002, 3, 1).addDays(rng.between(0, int(QDate(2002, 3, 1).daysTo(ctx.refDate))));
            const QDate out = rng.chance(0.9) ? in.addDays(rng.between(10, 120)) : QDate();
            rows.add({QStringLiteral("D%1").arg(i), rng.chance(0.1), QString::number(1000 + i), JetDate(in),
                      RandomPerson(rng).full(), b.strada, b.bloc, sc.cod, town.plants[std::size_t(b.plant)].cod, sc.scara,
                      QString::number(rng.between(1, sc.nrAp)), std::round(rng.uniform(35, 85) * 100) / 100,
                      rng.between(1, 5), JetDate(out.isValid() && out <= ctx.refDate ? out : QDate()), b.zonaUnitara,
                      rng.chance(0.05), QStringLiteral("TEHNIC-PC"), JetDate(in)});
        }
        tx.Commit();
    }
    micro.Close();

    Database reg = CreateJetFile(ctx.serverPath(QStringLiteral("RegistruDebransari")));
    {
        Transaction tx(reg);
        const JetColumns cols = {
            {"cod", dbLong, 0, true},  {"NrInreg", dbLong},          {"DataInreg", dbDate},      {"TipCerere", dbText, 20},
            {"CodAsoc", dbLong},       {"DenAsoc", dbText, 60},      {"Strada", dbText, 50},     {"Nr", dbText, 10},
            {"BLOC", dbText, 10},      {"Sc", dbText, 5},            {"Ap", dbText, 10},         {"Solicitant", dbText, 50},
            {"Responsabil", dbText, 50}, {"DataPrimire", dbDate},    {"NrRaspuns", dbText, 20},  {"DataRaspuns", dbDate},
            {"OBSERVATII", dbText, 255}, {"NumarVechi", dbLong},     {"Anul", dbInteger},        {"ZonaUnitara", dbBoolean},
            {"CALCULATOR", dbText, 50}, {"DATAOPERARE", dbDate},
        };
        CreateJetTable(reg, QStringLiteral("CereriDebransare"), cols, QStringLiteral("cod"));
        JetRows rows(reg, QStringLiteral("CereriDebransare"), cols);
        const int count = 300 * town.scale;
        int year = 0, perYear = 0;
        for (int i = 1; i <= count; ++i) {
            const QDate in = QDate(2018, 1, 8).addDays(int(qint64(i) * QDate(2018, 1, 8).daysTo(ctx.refDate) / (count + 1)));
            if (in.year() != year) {
                year = in.year();
                perYear = 0;
            }
            const int si = rng.between(0, int(town.staircases.size()) - 1);
            const Staircase& sc = town.staircases[std::size_t(si)];
            const Block& b = town.blocks[std::size_t(sc.block)];
            const Association& a = town.associations[std::size_t(b.association)];
            const bool answered = rng.chance(0.85);
            rows.add({i, JetDate(in), rng.chance(0.8) ? QStringLiteral("DEBRANSARE") : QStringLiteral("REBRANSARE"),
                      a.cod, QStringLiteral("ASOCIATIA DE ") + a.tip + u' ' + a.denumire, b.strada, b.numar, b.bloc,
                      sc.scara, QString::number(rng.between(1, sc.nrAp)), RandomPerson(rng).full(),
                      town.foremen[std::size_t(rng.between(0, int(town.foremen.size()) - 1))].denumire,
                      JetDate(in.addDays(rng.between(0, 3))), answered ? QStringLiteral("R%1").arg(i) : QString(),
                      JetDate(answered ? in.addDays(rng.between(5, 30)) : QDate()), QString(), ++perYear, year,
                      b.zonaUnitara, QStringLiteral("TEHNIC-PC"), JetDate(in)});
        }
        tx.Commit();
    }
    reg.Close();
}

} // namespace kalvor::demo
