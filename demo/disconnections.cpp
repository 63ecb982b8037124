// The disconnection files on the main server's share: the dossiers of flats
// that left district heating ("Micro.mdb", [Cale] DateMicrocentrale, table
// Microc) and the register of disconnection requests
// ("RegistruDebransari.mdb", [Cale] RegistruDebransari).
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "demo/names.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kalvor::demo {

using namespace db;

namespace {

// The flats of a staircase as the tenants write them: 1, 2 ... and, now and
// then, a flat split in two ("10" and "10A").
std::vector<QString> FlatNumbers(DemoRandom& rng, int count)
{
    std::vector<QString> out;
    for (int n = 1; int(out.size()) < count; ++n) {
        out.push_back(QString::number(n));
        if (int(out.size()) < count && n >= 10 && rng.chance(0.08)) out.push_back(QString::number(n) + u'A');
    }
    return out;
}

// The day a flat left the network: most years since 2002, more of them
// between 2005 and 2012.
QDate DisconnectionDay(DemoRandom& rng, QDate last)
{
    const QDate first(2002, 3, 1);
    QDate day;
    if (rng.chance(0.55))
        day = QDate(2005, 1, 1).addDays(rng.between(0, int(QDate(2005, 1, 1).daysTo(QDate(2012, 12, 31)))));
    else
        day = first.addDays(rng.between(0, int(first.daysTo(last))));
    return day > last ? last : day;
}

// An association code that NomAsoc does not hold.
constexpr int kUnknownAssociation = 5999999;

// One dossier per disconnected flat, at most one per flat; the block, its
// staircase and plant as the block register has them, the area within the
// staircase's SET. The first association keeps no dossier; the smallest
// staircase of the second has every flat disconnected; two tenants of one
// association share a name; one dossier's association is gone from NomAsoc.
void WriteDossiers(const DemoContext& ctx, DemoRandom& rng, JetRows& rows)
{
    const Town& town = ctx.town;
    const int wanted = 800 * town.scale;
    int number = 0;
    QString sharedName;
    const auto add = [&](const Staircase& sc, const QString& flat, bool wholeStaircase) {
        const Block& b = town.blocks[std::size_t(sc.block)];
        const Association& a = town.associations[std::size_t(b.association)];
        ++number;
        const QDate out = DisconnectionDay(rng, ctx.refDate);
        const QDate report = out.addDays(-rng.between(10, 120));
        // Some dossiers wait for the day invoicing stops.
        const bool pending = !wholeStaircase && rng.chance(0.08);
        // Each flat's share of the SET, a little less, so a staircase never exceeds it.
        const double share = sc.set / std::max(1, sc.nrAp);
        const double mp = std::floor(share * (wholeStaircase ? 1.0 : rng.uniform(0.7, 1.0)) * 100) / 100;
        QString name = RandomPerson(rng).full();
        if (number == 7) sharedName = name;
        if (number == 8) name = sharedName; // same association as dossier 7 in most towns, see below
        const int cod = number == 5 ? kUnknownAssociation : a.cod;
        rows.add({cod, number, rng.chance(0.1), 1000 + number, JetDate(report), name, b.strada, b.bloc, sc.cod,
                  town.plants[std::size_t(b.plant)].cod, sc.scara, flat, mp, rng.between(1, 5),
                  JetDate(pending ? QDate() : out), b.zonaUnitara, rng.chance(0.05), QStringLiteral("TEHNIC-PC"),
                  JetDate(report)});
    };

    // The staircases by association, the first association left out.
    std::vector<std::vector<int>> stairsOf(town.associations.size());
    for (std::size_t si = 0; si < town.staircases.size(); ++si) {
        const Block& b = town.blocks[std::size_t(town.staircases[si].block)];
        if (b.association != 0) stairsOf[std::size_t(b.association)].push_back(int(si));
    }
    std::vector<std::vector<QString>> flats(town.staircases.size());
    for (std::size_t si = 0; si < town.staircases.size(); ++si)
        flats[si] = FlatNumbers(rng, town.staircases[si].nrAp);

    // The smallest staircase of the second association: every flat.
    if (town.associations.size() > 1 && !stairsOf[1].empty()) {
        int full = stairsOf[1].front();
        for (int si : stairsOf[1])
            if (town.staircases[std::size_t(si)].nrAp < town.staircases[std::size_t(full)].nrAp) full = si;
        for (const QString& flat : flats[std::size_t(full)]) add(town.staircases[std::size_t(full)], flat, true);
        flats[std::size_t(full)].clear();
    }
    // Then flats drawn at random, two of them in the third association first
    // so the shared name stays inside one association.
    std::vector<int> pool;
    for (const auto& list : stairsOf)
        pool.insert(pool.end(), list.begin(), list.end());
    if (pool.empty()) return;
    int guard = 0;
    while (number < wanted && guard++ < wanted * 20) {
        int si = pool[std::size_t(rng.between(0, int(pool.size()) - 1))];
        if ((number == 6 || number == 7) && town.associations.size() > 2 && !stairsOf[2].empty())
            si = stairsOf[2].front();
        std::vector<QString>& free = flats[std::size_t(si)];
        if (free.empty()) continue;
        const int k = rng.between(0, int(free.size()) - 1);
        const QString flat = free[std::size_t(k)];
        free.erase(free.begin() + k);
        add(town.staircases[std::size_t(si)], flat, false);
    }
}

} // namespace

void WriteDisconnections(DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("disconnections");
    const Town& town = ctx.town;

    Database micro = CreateJetFile(ctx.serverPath(QStringLiteral("DateMicrocentrale")));
    {
        Transaction tx(micro);
        // cod is the association's code: an association has many dossiers.
        const JetColumns cols = {
            {"cod", dbLong},          {"dosar_nr", dbLong},     {"Social", dbBoolean},   {"nrinreg", dbLong},
            {"datainreg", dbDate},    {"nume", dbText, 50},     {"strada", dbText, 50},  {"bloc", dbText, 10},
            {"cod_bloc", dbLong},     {"cod_pt", dbLong},       {"scara", dbText, 5},    {"apart", dbText, 10},
            {"mp", dbDouble},         {"pers", dbInteger},      {"datascazut", dbDate},  {"zonaunitara", dbBoolean},
            {"faracerere", dbBoolean}, {"calculator", dbText, 50}, {"dataoperare", dbDate},
        };
        CreateJetTable(micro, QStringLiteral("Microc"), cols);
        JetRows rows(micro, QStringLiteral("Microc"), cols);
        WriteDossiers(ctx, rng, rows);
        tx.Commit();
    }
    micro.Close();

    Database reg = CreateJetFile(ctx.serverPath(QStringLiteral("RegistruDebransari")));
    {
        Transaction tx(reg);
        const JetColumns cols = {
            {"cod", dbLong, 0, true},  {"NrInreg", dbLong},          {"DataInreg", dbDate},      {"TipCerere", dbText, 20},
            {"CodAsoc", dbText, 10},   {"DenAsoc", dbText, 60},      {"Strada", dbText, 50},     {"Nr", dbText, 10},
            {"BLOC", dbText, 10},      {"Sc", dbText, 5},            {"Ap", dbText, 10},         {"Solicitant", dbText, 50},
            {"Responsabil", dbText, 50}, {"DataPrimire", dbDate},    {"NrRaspuns", dbLong},  {"DataRaspuns", dbDate},
            {"OBSERVATII", dbText, 255}, {"NumarVechi", dbLong},     {"Anul", dbInteger},        {"ZonaUnitara", dbBoolean},
            {"CALCULATOR", dbText, 50}, {"DATAOPERARE", dbDate},
        };
        CreateJetTable(reg, QStringLiteral("CereriDebransare"), cols, QStringLiteral("cod"));
        JetRows rows(reg, QStringLiteral("CereriDebransare"), cols);
        // From the year list's first year to the last month; registration
        // numbers that share digits (12, 112, 1201), one request without a
        // date, a few without block, staircase or flat, one applicant with
        // an apostrophe.
        const int count = 300 * town.scale;
        const QDate first(2013, 1, 8);
        int year = 0, perYear = 0;
        for (int i = 1; i <= count; ++i) {
            const QDate in = first.addDays(int(qint64(i) * first.daysTo(ctx.refDate) / (count + 1)));
            if (in.year() != year) {
                year = in.year();
                perYear = 0;
            }
            const int si = rng.between(0, int(town.staircases.size()) - 1);
            const Staircase& sc = town.staircases[std::size_t(si)];
            const Block& b = town.blocks[std::size_t(sc.block)];
            const Association& a = town.associations[std::size_t(b.association)];
            const bool answered = rng.chance(0.85);
            const bool noAddress = i % 37 == 5;
            const QString applicant = i == 7 ? QStringLiteral("O'BRIEN MARIA") : RandomPerson(rng).full();
            const int nrInreg = i == count ? 1201 : i;
            rows.add({nrInreg, JetDate(i == 50 ? QDate() : in),
                      rng.chance(0.8) ? QStringLiteral("DEBRANSARE") : QStringLiteral("REBRANSARE"),
                      QString::number(a.cod), QStringLiteral("ASOCIATIA DE ") + a.tip + u' ' + a.denumire, b.strada,
                      b.numar, noAddress ? Variant::Null() : Variant(b.bloc),
                      noAddress ? Variant::Null() : Variant(sc.scara),
                      noAddress ? Variant::Null() : Variant(QString::number(rng.between(1, sc.nrAp))), applicant,
                      town.foremen[std::size_t(rng.between(0, int(town.foremen.size()) - 1))].denumire,
                      JetDate(in.addDays(rng.between(0, 3))), answered ? Variant(5000 + i) : Variant::Null(),
                      JetDate(answered ? in.addDays(rng.between(5, 30)) : QDate()), QString(), ++perYear, year,
                      b.zonaUnitara, QStringLiteral("TEHNIC-PC"), JetDate(in)});
        }
        tx.Commit();
    }
    reg.Close();
}

} // namespace kalvor::demo
