// "DateFact.mdb", the billing department's Jet file on the main server's
// share ([Cale] DateFacturare): the energy balance per plant and month
// (Diferente), the monthly operating data and their template (Facturare,
// NomFacturare), regularisations and allocator consumption, the tenants'
// consumption and meter readings, contracts, notices and make-up water.
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "demo/names.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"
#include "platform/view/picturepages.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <array>
#include <cmath>

namespace kalvor::demo {
namespace {

using namespace db;

constexpr int kFirstOperatingYear = 2007;

double r2(double v)
{
    return std::round(v * 100) / 100;
}

const JetColumns& operatingColumns()
{
    static const JetColumns c = {
        {"luna", dbInteger},      {"an", dbInteger},        {"Sector", dbInteger},     {"COD_M", dbInteger},
        {"DEN_M", dbText, 50},    {"COD_PT", dbLong},       {"DEN_PT", dbText, 50},    {"ORE_APA", dbDouble},
        {"ORE_INC", dbDouble},    {"RANDAMENT", dbDouble},  {"MC_GAZE", dbDouble},     {"COEF_GAZE", dbDouble},
        {"NR_CRT", dbInteger},    {"VALABIL", dbBoolean},   {"OBSERVATII", dbText, 100}, {"CALCULATOR", dbText, 50},
        {"DATAOPERARE", dbDate},
    };
    return c;
}

class DateFact {
public:
    DateFact(DemoContext& ctx) : m_ctx(ctx), m_rng(DemoRandom::Stream("datefact"))
    {
        m_db = CreateJetFile(ctx.serverPath(QStringLiteral("DateFacturare")));
        for (const Foreman& f : ctx.town.foremen)
            m_foremen.insert(f.cod, f.denumire);
    }

    void write()
    {
        Transaction tx(m_db);
        writeBalance();
        writeOperating();
        writeRegularisations();
        writeAllocators();
        writeTenantConsumption();
        writeReadings();
        writeContracts();
        writeNotices();
        writeMakeUpWater();
        tx.Commit();
        m_db.Close();
    }

private:
    QDate firstOperatingMonth() const { return QDate(kFirstOperatingYear, 1, 1); }
    QDate recentMonth() const { return FirstMonthFolder(m_ctx); }
    // When a row was saved: never after the day the demo is built.
    Variant stamp(QDate day) const
    {
        if (m_ctx.later(day)) day = m_ctx.refDate;
        return JetDateTime(day, 8 + int(day.day() % 9), day.month() * 3 % 60);
    }

    // The energy balance: heat produced or bought for each plant against the
    // heat billed; Gcal up to 2023, MWh from 2024 on.
    void writeBalance()
    {
        const JetColumns cols = {
            {"an", dbInteger},          {"luna", dbInteger},              {"cod_pt", dbLong},
            {"sector", dbInteger},      {"cod_m", dbInteger},             {"P", dbDouble},
            {"GCAL_PRIMAR", dbDouble},  {"GCAL_DE_VANDUT", dbDouble},     {"GCAL_DE_FACTURAT", dbDouble},
            {"GCAL_DIFERENTA", dbDouble}, {"GCAL_REGULARIZARE", dbDouble}, {"GCAL_FACTURAT_EFECTIV", dbDouble},
            {"GCAL_FACTURAT_APA", dbDouble}, {"GCAL_FACTURAT_INC", dbDouble}, {"procent_pierdere", dbDouble},
            {"COD_GRUP", dbInteger},
        };
        CreateJetTable(m_db, QStringLiteral("Diferente"), cols);
        JetRows rows(m_db, QStringLiteral("Diferente"), cols);
        const Town& town = m_ctx.town;
        // The reference year shows the months the balance must survive: a
        // foreman whose billing was not run in March, a unit whose primary
        // meter failed in April, a refund month (loss above 100 %) and a meter
        // read far too low (loss below -100 %), and a unit that passed to
        // another foreman in July. The closed plant has rows up to its last year.
        const int refYear = m_ctx.ledgers.lastMonth.year();
        const int closed = int(town.plants.size()) - 1;
        // Its own stream, so the other files draw what they drew before.
        DemoRandom closedRng = DemoRandom::Stream("datefact-closed");
        for (QDate m = firstOperatingMonth(); m <= m_ctx.ledgers.lastMonth; m = m.addMonths(1)) {
            const double unit = m.year() >= 2024 ? 1.163 : 1.0;
            const bool ref = m.year() == refYear;
            for (int i = 0; i < int(town.plants.size()); ++i) {
                const Plant& p = town.plants[std::size_t(i)];
                const bool closedRows = i == closed && !p.valabil && m.year() < refYear;
                const PlantMonth& pm = m_ctx.ledgers.plantMonth(closedRows ? i - 1 : i, m);
                const int foreman = ref && i == 0 && m.month() < 7 ? (p.maistru - 1) / 3 * 3 + p.maistru % 3 + 1
                                                                    : p.maistru;
                const double share = closedRows ? 0.5 : 1.0;
                double apa = pm.apa * unit * share, inc = pm.inc * unit * share;
                if (ref && m.month() == 5 && foreman == 2) { // refund of an overbilled winter
                    apa *= -0.3;
                    inc *= -0.3;
                }
                const double normal = (pm.apa + pm.inc) * unit * share;
                if (normal <= 0) continue;
                double billed = apa + inc;
                DemoRandom& rng = closedRows ? closedRng : m_rng;
                double primar = normal * rng.uniform(1.12, 1.30);
                if (ref && m.month() == 4 && i == 1) primar = 0;
                if (ref && m.month() == 6 && foreman == 3) primar = normal * 0.4;
                const double deVandut = primar * rng.uniform(0.97, 0.995);
                double regularizare = normal * rng.uniform(-0.02, 0.02);
                if (ref && m.month() == 3 && foreman == 1) apa = inc = billed = regularizare = 0;
                // Billed in effect = to bill + regularisation = hot water + heating.
                const double deFacturat = billed - regularizare;
                rows.add({m.year(), m.month(), p.cod, p.sector, foreman, approvedLoss(p),
                          r2(primar), r2(deVandut), r2(deFacturat), r2(deVandut - deFacturat), r2(regularizare),
                          r2(billed), r2(apa), r2(inc), primar == 0 ? 0.0 : r2((primar - billed) / primar * 100),
                          p.sector});
            }
        }
        // A plant no longer listed in NomPTCT still has its last winter month.
        rows.add({2010, 1, kUnknownTenantPlant, 1, 1, Variant::Null(), 812.4, 800.1, 705.3, 94.8, 2.1, 707.4, 212.2,
                  495.2, 12.92, 1});
    }

    // The approved loss percentage of a unit; some units have none.
    static Variant approvedLoss(const Plant& p)
    {
        if (p.cod % 7 == 3) return Variant::Null();
        return double(p.boiler ? 8 + p.cod % 4 : 12 + p.cod % 6);
    }

    std::vector<Variant> operatingRow(const Plant& p, int nrCrt, QDate month, bool withData)
    {
        const double eff = p.boiler ? r2(m_rng.uniform(84, 93)) : 0.0;
        double gas = 0, coef = 0;
        if (p.boiler && withData) {
            const int index = int(&p - m_ctx.town.plants.data());
            const PlantMonth& pm = m_ctx.ledgers.plantMonth(index, month);
            gas = std::round((pm.apa + pm.inc) * 1.15 * 1000.0 / (8.5 * eff / 100.0));
            coef = r2(m_rng.uniform(0.85, 0.98));
        }
        return {withData ? Variant(month.month()) : Variant::Null(),
                withData ? Variant(month.year()) : Variant::Null(),
                p.sector,
                p.maistru,
                m_foremen.value(p.maistru),
                p.cod,
                p.denumire,
                // The template's value columns are blank: they print as the
                // entry sheets and a new month starts from them.
                withData ? Variant(double(HotWaterHours(p.cod, month))) : Variant::Null(),
                withData ? Variant(double(HeatingHours(p.cod, month))) : Variant::Null(),
                withData ? Variant(eff) : Variant::Null(),
                withData ? Variant(gas) : Variant::Null(),
                withData ? Variant(coef) : Variant::Null(),
                nrCrt,
                p.valabil,
                Variant(QString()),
                Variant(QStringLiteral("FACTURARE-PC")),
                withData ? stamp(month.addMonths(1).addDays(2)) : Variant::Null()};
    }

    void writeOperating()
    {
        const JetColumns& cols = operatingColumns();
        CreateJetTable(m_db, QStringLiteral("Facturare"), cols);
        CreateJetTable(m_db, QStringLiteral("NomFacturare"), cols);
        JetRows tmpl(m_db, QStringLiteral("NomFacturare"), cols);
        JetRows rows(m_db, QStringLiteral("Facturare"), cols);
        const Town& town = m_ctx.town;
        int nr = 0;
        for (const Plant& p : town.plants)
            tmpl.add(operatingRow(p, p.boiler ? ++nr : 0, QDate(), false));
        // Up to the last billed month: the reference month is not typed in
        // yet, so a user who may edit it meets its initialisation.
        for (QDate m = firstOperatingMonth(); m <= m_ctx.ledgers.lastMonth; m = m.addMonths(1)) {
            nr = 0;
            for (const Plant& p : town.plants)
                if (p.valabil) rows.add(operatingRow(p, p.boiler ? ++nr : 0, m, true));
        }
    }

    void writeRegularisations()
    {
        const JetColumns asocCols = {
            {"Luna", dbInteger}, {"An", dbInteger},  {"pt", dbLong},        {"cod", dbLong},       {"nume", dbText, 50},
            {"dif_i", dbDouble}, {"dif_a", dbDouble}, {"pret", dbDouble},   {"lunareg", dbInteger}, {"ziv", dbText, 1},
            {"ag", dbText, 1},   {"sector", dbInteger}, {"calculator", dbText, 50}, {"dataoperare", dbDate},
        };
        const JetColumns locaCols = {
            {"Luna", dbInteger}, {"An", dbInteger},  {"pt", dbLong},        {"cod", dbLong},       {"dif_i", dbDouble},
            {"dif_a", dbDouble}, {"nume", dbText, 50}, {"pret", dbDouble},  {"lunareg", dbInteger}, {"ziv", dbText, 1},
            {"ag", dbText, 1},   {"sector", dbInteger}, {"calculator", dbText, 50}, {"dataoperare", dbDate},
        };
        CreateJetTable(m_db, QStringLiteral("RegularizariAsoc"), asocCols);
        CreateJetTable(m_db, QStringLiteral("RegularizariPriv"), asocCols);
        CreateJetTable(m_db, QStringLiteral("RegularizariLoca"), locaCols);
        JetRows asoc(m_db, QStringLiteral("RegularizariAsoc"), asocCols);
        JetRows priv(m_db, QStringLiteral("RegularizariPriv"), asocCols);
        JetRows loca(m_db, QStringLiteral("RegularizariLoca"), locaCols);
        const Town& town = m_ctx.town;
        auto star = [&](double p) { return m_rng.chance(p) ? QStringLiteral("*") : QString(); };
        // The tenants' regularisations leave out the month a year before the
        // last one, so that the register has a kind without rows to show.
        const QDate noTenants = m_ctx.ledgers.lastMonth.addMonths(-12);
        for (QDate m = recentMonth(); m <= m_ctx.ledgers.lastMonth; m = m.addMonths(1)) {
            const int lunareg = m.addMonths(-1).month();
            const Variant when = stamp(m.addMonths(1));
            for (const Association& a : town.associations) {
                if (!m_rng.chance(0.06)) continue;
                const Plant& p = town.plants[std::size_t(a.plant)];
                asoc.add({m.month(), m.year(), p.cod, a.cod, a.tip + u' ' + a.denumire, r2(m_rng.uniform(-8, 8)),
                          r2(m_rng.uniform(-2, 2)), Variant::Null(), lunareg, star(0.2), star(0.1), p.sector,
                          QStringLiteral("FACTURARE-PC"), when});
            }
            for (const PrivateCustomer& c : town.privates) {
                if (!m_rng.chance(0.01)) continue;
                const Plant& p = town.plants[std::size_t(c.plant)];
                const double difI = r2(m_rng.uniform(-5, 5)), difA = r2(m_rng.uniform(-1, 1));
                const QString ziv = star(0.2);
                (void)star(0.3); // the agents' price is an associations' mark: drawn, not kept
                priv.add({m.month(), m.year(), p.cod, c.cod, c.denumire, difI, difA, Variant::Null(), lunareg, ziv,
                          QString(), p.sector, QStringLiteral("FACTURARE-PC"), when});
            }
            for (const Tenant& n : town.tenants) {
                if (!m_rng.chance(0.01)) continue;
                const Plant& p = town.plants[std::size_t(town.blocks[std::size_t(n.block)].plant)];
                const double difI = r2(m_rng.uniform(-0.8, 0.8)), difA = r2(m_rng.uniform(-0.2, 0.2));
                (void)star(0.2); // tenants' rows carry no ZIV or agents' price mark
                if (m == noTenants) continue;
                loca.add({m.month(), m.year(), p.cod, n.cod, difI, difA, n.denumire, Variant::Null(), lunareg,
                          Variant::Null(), Variant::Null(), p.sector, QStringLiteral("FACTURARE-PC"), when});
            }
        }
        // An association dissolved since its regularisation was entered: its
        // code is no longer in the nomenclature.
        if (!town.plants.empty()) {
            const QDate m = m_ctx.ledgers.lastMonth;
            const Plant& p = town.plants.front();
            asoc.add({m.month(), m.year(), p.cod, 5999999, QStringLiteral("ASOCIATIA DE PROPRIETARI NR. 999"), 1.25,
                      -0.5, Variant::Null(), m.addMonths(-1).month(), QString(), QString(), p.sector,
                      QStringLiteral("FACTURARE-PC"), stamp(m.addMonths(1))});
        }
    }

    void writeAllocators()
    {
        const JetColumns cols = {
            {"Luna", dbInteger},  {"An", dbInteger},         {"pt", dbLong},        {"cod", dbLong},
            {"nume", dbText, 50}, {"coda", dbText, 20},      {"consum_apa", dbDouble}, {"codi", dbText, 20},
            {"consum_inc", dbDouble}, {"sector", dbInteger}, {"calculator", dbText, 50}, {"dataoperare", dbDate},
        };
        CreateJetTable(m_db, QStringLiteral("RepartitoareAsoc"), cols);
        CreateJetTable(m_db, QStringLiteral("Repartitoare"), cols);
        JetRows asoc(m_db, QStringLiteral("RepartitoareAsoc"), cols);
        JetRows priv(m_db, QStringLiteral("Repartitoare"), cols);
        const Town& town = m_ctx.town;
        QHash<int, QPair<int, int>> meters;
        for (const Meter& mt : town.meters)
            if (mt.customer) (mt.tip == u"ACM" ? meters[mt.customer].first : meters[mt.customer].second) = mt.cod;
        auto code = [&](int meter) {
            return meter ? Variant(QString::number(meter)) : Variant(QStringLiteral("EROARE-MAMA"));
        };
        for (QDate m = recentMonth(); m <= m_ctx.ledgers.lastMonth; m = m.addMonths(1)) {
            const Variant when = stamp(m.addMonths(1));
            const double heat = HeatingPerFlat(m.month());
            for (const Association& a : town.associations) {
                if (a.cod % 5 != 0) continue; // the associations with allocators
                const Plant& p = town.plants[std::size_t(a.plant)];
                const auto mp = meters.value(a.cod);
                asoc.add({m.month(), m.year(), p.cod, a.cod, a.tip + u' ' + a.denumire, code(mp.first),
                          r2(a.nrAp * HotWaterPerFlat(m.month()) * m_rng.around(1, 0.1)), code(mp.second),
                          r2(a.nrAp * heat * m_rng.around(1, 0.1)), p.sector, QStringLiteral("FACTURARE-PC"), when});
            }
            for (const PrivateCustomer& c : town.privates) {
                const auto mp = meters.value(c.cod);
                if (!mp.second || c.end.isValid()) continue;
                const Plant& p = town.plants[std::size_t(c.plant)];
                // Agents' allocators carry the heating meter and consumption only.
                priv.add({m.month(), m.year(), p.cod, c.cod, c.denumire, Variant::Null(), Variant::Null(), code(mp.second),
                          r2(c.size * heat * m_rng.around(1, 0.1)), p.sector, QStringLiteral("FACTURARE-PC"), when});
            }
        }
    }

    void writeTenantConsumption()
    {
        const JetColumns cols = {
            {"Luna", dbInteger},         {"An", dbInteger},        {"cod", dbLong},
            {"denumire", dbText, 50},    {"consum_inc", dbDouble}, {"consum_apa", dbDouble},
            {"calculator", dbText, 50},  {"dataoperare", dbDate},
        };
        CreateJetTable(m_db, QStringLiteral("ConsumuriLocatari"), cols);
        JetRows rows(m_db, QStringLiteral("ConsumuriLocatari"), cols);
        QHash<int, QString> names;
        for (const Tenant& n : m_ctx.town.tenants)
            names.insert(n.cod, n.denumire);
        for (const Invoice& inv : m_ctx.ledgers.byClass[ClasaLoca].invoices) {
            if (inv.opening || inv.fact < recentMonth()) continue;
            rows.add({inv.fact.month(), inv.fact.year(), inv.cod, names.value(inv.cod), r2(inv.inc), r2(inv.apa),
                      QStringLiteral("FACTURARE-PC"), stamp(inv.issued)});
        }
    }

    // Readings of the tenants' own meters for the last six months: one
    // staircase list (NomCitiri) and one row per meter and month (Citiri).
    // The index entry window relies on the positions of Citiri's columns:
    // 1 the block (its subtotal key), 11 a number typed there (the flat's
    // area), 13 and 14 the old and new index, 15 the coefficient, 16 the
    // consumption, stored exactly as (new - old) x coefficient, 17 a note,
    // 18 and 19 who wrote the row last and when. A few meters a month read
    // no consumption, and a few a new index below the old one (a misread).
    void writeReadings()
    {
        const JetColumns nomCols = {{"Bloc", dbText, 10}, {"sc", dbText, 5}, {"Cod_Asoc", dbLong}};
        CreateJetTable(m_db, QStringLiteral("NomCitiri"), nomCols);
        const JetColumns cols = {
            {"ID", dbLong, 0, true},   {"bloc", dbText, 10},      {"sc", dbText, 5},      {"luna", dbInteger},
            {"an", dbInteger},         {"TIP", dbText, 3},        {"cod", dbLong},        {"Adresa", dbText, 50},
            {"ap", dbInteger},         {"denumire", dbText, 50},  {"serie", dbText, 20},  {"suprafata", dbDouble},
            {"camera", dbText, 20},    {"index_vechi", dbDouble}, {"index_nou", dbDouble}, {"coef", dbDouble},
            {"consum", dbDouble},      {"observatii", dbText, 100}, {"calculator", dbText, 50}, {"dataoperare", dbText, 30},
        };
        CreateJetTable(m_db, QStringLiteral("Citiri"), cols, QStringLiteral("ID"));
        JetRows nom(m_db, QStringLiteral("NomCitiri"), nomCols);
        JetRows rows(m_db, QStringLiteral("Citiri"), cols);
        const Town& town = m_ctx.town;
        QSet<int> listed;
        std::vector<const Tenant*> readers;
        for (const Tenant& n : town.tenants)
            if (n.valabil && n.block % 3 == 0) readers.push_back(&n);
        std::sort(readers.begin(), readers.end(), [](const Tenant* a, const Tenant* b) {
            return a->staircase != b->staircase ? a->staircase < b->staircase : a->ap < b->ap;
        });
        for (const Tenant* n : readers) {
            if (listed.contains(n->staircase)) continue;
            listed.insert(n->staircase);
            const Block& b = town.blocks[std::size_t(n->block)];
            nom.add({b.bloc, town.staircases[std::size_t(n->staircase)].scara, town.associations[std::size_t(b.association)].cod});
        }
        QHash<qint64, double> index;
        const QDate last = m_ctx.ledgers.lastMonth;
        for (QDate m = last.addMonths(-5); m <= last; m = m.addMonths(1)) {
            for (const Tenant* n : readers) {
                const Block& b = town.blocks[std::size_t(n->block)];
                const QString sc = town.staircases[std::size_t(n->staircase)].scara;
                for (const char* tip : {"ACM", "INC"}) {
                    const bool acm = tip[0] == 'A';
                    const qint64 key = qint64(n->cod) * 2 + (acm ? 0 : 1);
                    const double old = index.contains(key) ? index.value(key) : double(m_rng.between(10, 900));
                    double used = acm ? m_rng.uniform(1.5, 5.0) : HeatingPerFlat(m.month()) * 60 * m_rng.around(1, 0.3);
                    // Which meters read oddly this month: a fixed rule, no draw.
                    const int odd = int((key + m.month() * 7) % 29);
                    if (odd == 3) used = 0;
                    if (odd == 11) used = -std::round(used * 40) / 100;
                    const double fresh = std::round((old + used) * 1000) / 1000;
                    index.insert(key, fresh);
                    const double coef = acm ? 1.0 : 0.85;
                    rows.add({b.bloc, sc, m.month(), m.year(), QString::fromLatin1(tip), n->cod,
                              b.strada + QStringLiteral(" NR. ") + b.numar, n->ap, n->denumire,
                              QStringLiteral("%1%2").arg(acm ? "A" : "R").arg(n->cod % 1000000 * 2 + (acm ? 0 : 1)),
                              n->mp, acm ? QStringLiteral("BAIE") : QStringLiteral("CAMERA 1"), old, fresh, coef,
                              (fresh - old) * coef, odd == 11 ? QStringLiteral("citire eronata") : QString(),
                              QStringLiteral("CITIRI-PC"),
                              (m_ctx.later(m.addMonths(1)) ? m_ctx.refDate : m.addMonths(1))
                                  .toString(QStringLiteral("dd.MM.yyyy 09:30:00"))});
                }
            }
        }
        // The window reads one month at a time, in block, staircase and flat
        // order, and lists the staircases with their association's name.
        CreateJetIndex(m_db, QStringLiteral("NomCitiri"), QStringLiteral("NomCitiri_Asoc"),
                       {QStringLiteral("Cod_Asoc")});
        CreateJetIndex(m_db, QStringLiteral("Citiri"), QStringLiteral("Citiri_Luna"),
                       {QStringLiteral("an"), QStringLiteral("luna"), QStringLiteral("bloc"), QStringLiteral("sc"),
                        QStringLiteral("ap")});
    }

    // Contracts, one to three a customer, with a few customers of each type
    // left without one. Binders fill in saving order, 50 contracts a binder
    // for each type, except one late contract filed back in the first binder.
    // A draw stream of their own keeps the other tables as they were.
    void writeContracts()
    {
        const JetColumns cols = {
            {"cod", dbLong},               {"Denumire", dbText, 60},     {"TipAbonat", dbText, 10},
            {"NrContract", dbText, 20},    {"DataContract", dbDate},     {"Durata", dbText, 30},
            {"OBSERVATII", dbText, 255},   {"NumeReprezentant", dbText, 60}, {"FunctieReprezentant", dbText, 40},
            {"BiCi", dbText, 40},          {"CnpReprezentant", dbText, 60}, {"Biblioraft", dbText, 10},
            {"ActAditional", dbBoolean},   {"ActeScanate", dbBoolean},   {"CALCULATOR", dbText, 50},
            {"DATAOPERARE", dbDate},
        };
        CreateJetTable(m_db, QStringLiteral("Contracte"), cols);
        DemoRandom rng = DemoRandom::Stream("contracts");
        const Town& town = m_ctx.town;
        struct Contract {
            int type;
            int cod;
            qint64 order; // the saving day, then the order of entry
            std::vector<Variant> row; // Biblioraft (index 11) set at the end
            Variant saved;
        };
        std::vector<Contract> all;
        int nr = 0;
        // n-th contract of a customer: each later one one to three years on.
        auto add = [&](int type, int cod, const QString& name, const char* tip, QDate start, const QString& rep,
                       const char* role, int count) {
            QDate d = start.addDays(-rng.between(3, 30));
            for (int k = 0; k < count; ++k) {
                if (k > 0) d = d.addYears(rng.between(1, 3)).addDays(rng.between(0, 60));
                const QDate savedOn = d.addDays(rng.between(0, 5));
                Contract c{type, cod, savedOn.toJulianDay() * 100000 + nr,
                               {cod, name, QString::fromLatin1(tip), QStringLiteral("%1/%2").arg(++nr).arg(d.year()),
                                JetDate(d), rng.chance(0.8) ? QStringLiteral("nedeterminata") : QStringLiteral("1 an"),
                                k == 0 ? QStringLiteral("furnizare energie termica") : QStringLiteral("act aditional"),
                                rep, QString::fromLatin1(role),
                                QStringLiteral("07%1").arg(rng.between(20000000, 99999999)),
                                rng.chance(0.4) ? QStringLiteral("contact%1@mail.ro").arg(cod % 100000) : QString(),
                                QString(), rng.chance(0.2), rng.chance(0.7), QStringLiteral("SECRETARIAT-PC")},
                               stamp(savedOn)};
                // A contract not signed by the build day is not there yet.
                if (!m_ctx.later(savedOn)) all.push_back(std::move(c));
            }
        };
        for (std::size_t i = 0; i < town.associations.size(); ++i) {
            const Association& a = town.associations[i];
            if (i % 15 == 14) continue; // no contract
            const int count = i % 11 == 5 ? 3 : i % 7 == 2 ? 2 : 1;
            add(0, a.cod, QStringLiteral("ASOCIATIA DE ") + a.tip + u' ' + a.denumire, "ASOC", a.start, a.presedinte,
                "PRESEDINTE", count);
        }
        for (std::size_t i = 0; i < town.privates.size(); ++i) {
            const PrivateCustomer& c = town.privates[i];
            if (i % 4 == 3) continue;
            add(1, c.cod, c.denumire, "AGENT", c.start, RandomPerson(rng).full(), "ADMINISTRATOR", i % 9 == 1 ? 2 : 1);
        }
        for (std::size_t i = 0; i < town.tenants.size(); ++i) {
            const Tenant& n = town.tenants[i];
            if (i % 3 != 0) continue;
            add(2, n.cod, n.denumire, "LOCATAR", n.start, n.denumire, "TITULAR", 1);
        }
        // The cases the register and its list are tried on, on the first
        // associations in code order.
        auto ofCode = [&](int cod) {
            std::vector<Contract*> out;
            for (Contract& c : all)
                if (c.cod == cod) out.push_back(&c);
            return out;
        };
        const std::vector<Association>& asoc = town.associations;
        if (asoc.size() > 8) {
            // Two contracts, the first not scanned and the later one scanned.
            std::vector<Contract*> two = ofCode(asoc[2].cod);
            if (two.size() >= 2) {
                two[0]->row[13] = false;
                two[1]->row[13] = true;
            }
            for (Contract* c : ofCode(asoc[3].cod)) {
                c->row[12] = Variant::Null(); // annexes never recorded
                c->row[13] = Variant::Null(); // nor whether it was scanned
            }
            for (Contract* c : ofCode(asoc[4].cod))
                c->row[4] = Variant::Null(); // no contract date
            for (int k : {0, 1, 6, 7, 8})
                for (Contract* c : ofCode(asoc[std::size_t(k)].cod))
                    c->row[13] = true;
        }
        // A code of no customer type, and one row entered twice.
        all.push_back({0, 6000001, QDate(2019, 5, 7).toJulianDay() * 100000,
                       {6000001, QStringLiteral("ABONAT FARA TIP"), QStringLiteral("ASOC"), QStringLiteral("999/2019"),
                        JetDate(QDate(2019, 5, 6)), QStringLiteral("nedeterminata"), QString(), QString(), QString(),
                        QString(), QString(), QString(), false, false, QStringLiteral("SECRETARIAT-PC")},
                       stamp(QDate(2019, 5, 7))});
        for (const Contract& c : all)
            if (c.type == 1) {
                all.push_back(c);
                break;
            }
        // Binders in saving order within each type.
        std::stable_sort(all.begin(), all.end(), [](const Contract& a, const Contract& b) {
            return a.order < b.order;
        });
        int filed[3] = {0, 0, 0};
        for (Contract& c : all)
            c.row[11] = QString::number(1 + filed[c.type]++ / 50);
        QDate lastSaved;
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->type == 0 && it->cod != 6000001) {
                it->row[11] = QStringLiteral("1"); // a late contract filed back with the first ones
                lastSaved = QDate::fromJulianDay(it->order / 100000);
                break;
            }
        // The association the register opens on (the first by name) has a
        // scanned contract, saved after the late one and filed with it.
        const Association& first = asoc[firstByName()];
        if (ofCode(first.cod).empty() && lastSaved.isValid()) {
            const QDate savedOn = lastSaved.addDays(1), d = savedOn.addDays(-2);
            all.push_back({0, first.cod, savedOn.toJulianDay() * 100000 + ++nr,
                           {first.cod, QStringLiteral("ASOCIATIA DE ") + first.tip + u' ' + first.denumire,
                            QStringLiteral("ASOC"), QStringLiteral("%1/%2").arg(nr).arg(d.year()), JetDate(d),
                            QStringLiteral("nedeterminata"), QStringLiteral("furnizare energie termica"),
                            first.presedinte, QStringLiteral("PRESEDINTE"), first.telefon, QString(),
                            QStringLiteral("1"), false, true, QStringLiteral("SECRETARIAT-PC")},
                           stamp(savedOn)});
        }
        for (Contract* c : ofCode(first.cod))
            c->row[13] = true;
        JetRows rows(m_db, QStringLiteral("Contracte"), cols);
        for (Contract& c : all) {
            c.row.push_back(c.saved);
            rows.add(c.row);
        }
        writeContractScans();
    }

    // The association first in the registers' lists: by its name in capitals
    // as the nomenclature holds it (40 characters).
    std::size_t firstByName() const
    {
        const std::vector<Association>& asoc = m_ctx.town.associations;
        std::size_t first = 0;
        for (std::size_t i = 1; i < asoc.size(); ++i)
            if (asoc[i].denumire.left(40).toUpper() < asoc[first].denumire.left(40).toUpper()) first = i;
        return first;
    }

    // A scanned contract page: a white A4 sheet (at 72 dpi) with a heading
    // bar, grey lines of text and a signature box; drawn, so that every demo
    // gets the same pixels.
    static QImage scannedPage(int cod, int page)
    {
        QImage img(595, 842, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(60, 50, 300, 24, QColor(40, 60, 110));
        p.fillRect(400, 50, 40 + 12 * page, 24, QColor(180, 40, 40)); // the page's own mark
        const int lines = 18 + (cod + page) % 10;
        for (int i = 0; i < lines; ++i)
            p.fillRect(60, 110 + i * 26, 300 + (cod * 7 + i * 37 + page * 11) % 175, 8, QColor(90, 90, 90));
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(360, 700, 170, 80);
        p.end();
        return img;
    }

    // The scanned documents of a few customers under [Cale] Arhiva of the
    // main server's share, one folder per customer code: one to four pages
    // as JPG, PNG and a multi-page TIF, with a PDF and a note the archive
    // does not list; one customer with seven pages; one folder left empty and
    // one customer with scanned contracts but no folder.
    void writeContractScans()
    {
        const std::vector<Association>& asoc = m_ctx.town.associations;
        if (asoc.size() <= 8) return;
        const QString root = m_ctx.serverPath(QStringLiteral("Arhiva")) + u'\\';
        auto encode = [](const QImage& img, const char* format) {
            QByteArray bytes;
            if (!view::EncodePicture(img, bytes, format)) throw std::runtime_error("Cannot encode a scanned page");
            return bytes;
        };
        const int counts[] = {3, 1, 2, 4, 0, 0, 7};
        for (int k : {0, 1, 2, 3, 6}) {
            const int cod = asoc[std::size_t(k)].cod;
            const QString folder = root + QString::number(cod) + u'\\';
            MakeFolder(folder);
            const int pages = counts[k];
            QList<QImage> tif;
            for (int page = 1; page <= pages; ++page) {
                const QImage img = scannedPage(cod, page);
                const QString name = QStringLiteral("pagina%1").arg(page, 2, 10, QLatin1Char('0'));
                if (pages == 7 && page <= 6)
                    WriteFile(folder + name + (page % 2 ? QStringLiteral(".jpg") : QStringLiteral(".png")),
                              encode(img, page % 2 ? "JPG" : "PNG"));
                else if (page == 1)
                    WriteFile(folder + name + QStringLiteral(".jpg"), encode(img, "JPG"));
                else if (page == 2)
                    WriteFile(folder + name + QStringLiteral(".PNG"), encode(img, "PNG"));
                else
                    tif.append(img);
            }
            if (!tif.isEmpty()) WriteFile(folder + QStringLiteral("pagini.tif"), view::EncodeTiffPages(tif));
            WriteFile(folder + QStringLiteral("contract.pdf"),
                      SimplePdf({{QStringLiteral("CONTRACT DE FURNIZARE"), QString::number(cod)}}));
            WriteFile(folder + QStringLiteral("nota.txt"), QByteArray("Documente scanate\r\n"));
        }
        MakeFolder(root + QString::number(asoc[7].cod));
        // Two pages for the association the register opens on.
        const std::size_t first = firstByName();
        if (first > 8) {
            const int cod = asoc[first].cod;
            const QString folder = root + QString::number(cod) + u'\\';
            MakeFolder(folder);
            WriteFile(folder + QStringLiteral("pagina01.jpg"), encode(scannedPage(cod, 1), "JPG"));
            WriteFile(folder + QStringLiteral("pagina02.png"), encode(scannedPage(cod, 2), "PNG"));
        }
    }

    // Supply-termination notices: one or two batches a month, each date
    // sending 10 to 40 notices to debtors of all three customer types (a few
    // of whom have paid everything since). The billing department fills in
    // the period; a few notices entered at the register's dialog have none,
    // and one of them a sum of 0 and no refusal mark.
    void writeNotices()
    {
        const JetColumns cols = {
            {"cod", dbLong},             {"Denumire", dbText, 60},      {"Maistru", dbInteger},
            {"Sold", dbDouble},          {"nr_doc", dbText, 20},        {"DATA_DOC", dbDate},
            {"CALCULATOR", dbText, 50},  {"DEN_M", dbText, 50},         {"DATA_PRIMIRE", dbDate},
            {"DATA_DEBRANSARE", dbDate}, {"DATA_REBRANSARE", dbDate},   {"REFUZ_PRIMIRE", dbBoolean},
            {"OBSERVATII", dbText, 255}, {"DATAOPERARE", dbDate},       {"AN_NOTIFICARE", dbInteger},
            {"LUNA_NOTIFICARE", dbInteger},
        };
        CreateJetTable(m_db, QStringLiteral("Notificari"), cols);
        JetRows rows(m_db, QStringLiteral("Notificari"), cols);
        const Town& town = m_ctx.town;
        QHash<int, QString> names;
        for (const Association& a : town.associations)
            names.insert(a.cod, QStringLiteral("ASOCIATIA DE ") + a.tip + u' ' + a.denumire);
        for (const PrivateCustomer& p : town.privates)
            names.insert(p.cod, p.denumire);
        for (const Tenant& t : town.tenants)
            names.insert(t.cod, t.denumire);
        struct Candidate {
            int cod, plant;
            double owed;
        };
        // Per type the customers that owe, and those that owe nothing.
        std::array<std::vector<Candidate>, 3> owing, paid;
        for (Clasa c : {ClasaAsoc, ClasaPriv, ClasaLoca}) {
            const Ledger& l = m_ctx.ledgers.byClass[c];
            const std::vector<double> balances = l.balances();
            for (std::size_t i = 0; i < l.customers.size(); ++i) {
                const Customer& cu = l.customers[i];
                if (!names.contains(cu.cod)) continue;
                if (balances[i] >= 100)
                    owing[std::size_t(c)].push_back({cu.cod, cu.plant, balances[i]});
                else if (balances[i] < 0.005)
                    paid[std::size_t(c)].push_back({cu.cod, cu.plant, 0.0});
            }
        }
        // What each customer still owes on its own invoices of the months up
        // to a date: a notice cannot have asked for less than that.
        std::array<QHash<int, std::vector<std::pair<QDate, double>>>, 3> unpaid;
        for (Clasa c : {ClasaAsoc, ClasaPriv, ClasaLoca})
            for (const Invoice& inv : m_ctx.ledgers.byClass[c].invoices)
                if (inv.remaining >= 0.005) unpaid[std::size_t(c)][inv.cod].push_back({inv.fact, inv.remaining});
        auto owedUpTo = [&](std::size_t type, int cod, QDate doc) {
            const QDate next = QDate(doc.year(), doc.month(), 1).addMonths(1);
            double sum = 0;
            for (const auto& [fact, left] : unpaid[type].value(cod))
                if (fact < next) sum += left;
            return sum;
        };
        DemoRandom rng = DemoRandom::Stream("notices");
        int nr = 0;
        auto add = [&](const Candidate& c, QDate doc, const Variant& sold, bool period, int refusal,
                       const QString& computer) {
            const int plant = c.plant >= 0 && c.plant < int(town.plants.size()) ? town.plants[std::size_t(c.plant)].maistru : 0;
            // The refusal mark: -1 none (Null), else 0 or 1.
            const bool refused = refusal == 1;
            // What follows the notice only as far as the build day.
            const QDate received = refused ? QDate() : m_ctx.byNow(doc.addDays(rng.between(1, 10)));
            const QDate off = rng.chance(0.2) ? doc.addDays(rng.between(20, 40)) : QDate();
            const QDate on = m_ctx.byNow(off.isValid() && rng.chance(0.7) ? off.addDays(rng.between(3, 20)) : QDate());
            const QDate cut = m_ctx.byNow(off);
            rows.add({c.cod, names.value(c.cod), plant ? Variant(plant) : Variant::Null(), sold,
                      QStringLiteral("N%1").arg(++nr), JetDate(doc), computer,
                      plant ? Variant(m_foremen.value(plant)) : Variant::Null(), JetDate(received), JetDate(cut),
                      JetDate(on), refusal < 0 ? Variant::Null() : Variant(refused), QString(), stamp(doc), period ? Variant(doc.year()) : Variant::Null(),
                      period ? Variant(doc.month()) : Variant::Null()});
        };
        QDate lastDoc;
        for (QDate m = recentMonth(); m <= m_ctx.ledgers.lastMonth; m = m.addMonths(1)) {
            const int batches = rng.chance(0.4) ? 2 : 1;
            for (int b = 0; b < batches; ++b) {
                const QDate doc = m.addDays(batches == 1 ? rng.between(2, 20) : b == 0 ? rng.between(2, 10)
                                                                                     : rng.between(14, 24));
                const int count = rng.between(10, 40);
                QSet<int> sent;
                for (int k = 0; k < count * 3 && int(sent.size()) < count; ++k) {
                    // Every type in each batch: the first three turns go one to each.
                    const std::size_t type = k < 3 ? std::size_t(k) : std::size_t(rng.between(0, 2));
                    const bool settled = rng.chance(0.08);
                    const std::vector<Candidate>& pool = settled ? paid[type] : owing[type];
                    if (pool.empty()) continue;
                    const Candidate& c = rng.pick(pool);
                    if (sent.contains(c.cod)) continue;
                    sent.insert(c.cod);
                    // The sum notified: what is still owed on the invoices up
                    // to the notice's month, and what has been paid of it since
                    // (nothing to a third of it).
                    double sum = 0;
                    if (settled) {
                        sum = r2(rng.uniform(150, 2500));
                    } else {
                        const double share = rng.uniform(0.7, 1.0);
                        const double left = owedUpTo(type, c.cod, doc);
                        sum = left >= 0.005 ? r2(left / share + 0.01) : r2(c.owed * share);
                    }
                    add(c, doc, sum, true, rng.chance(0.1) ? 1 : 0, QStringLiteral("JURIDIC-PC"));
                }
                lastDoc = std::max(lastDoc, doc);
            }
        }
        // Entered at the register: one beside the billing department's
        // latest batch, and a date of its own.
        for (std::size_t type = 0; type < 3 && lastDoc.isValid(); ++type) {
            if (owing[type].empty()) continue;
            const Candidate& c = owing[type][owing[type].size() / 2];
            add(c, lastDoc, r2(c.owed), false, -1, QStringLiteral("REGISTRU-PC"));
            const QDate own = lastDoc.addDays(-35);
            add(c, own, type == 0 ? 0.0 : r2(std::max(c.owed * 0.8, owedUpTo(type, c.cod, own))), false,
                type == 0 ? -1 : 0, QStringLiteral("REGISTRU-PC"));
        }
    }

    void writeMakeUpWater()
    {
        const JetColumns cols = {
            {"an", dbInteger},  {"luna", dbInteger},  {"cod_pt", dbLong},
            {"den_pt", dbText, 50}, {"mc_apa", dbDouble}, {"observatii", dbText, 255},
        };
        CreateJetTable(m_db, QStringLiteral("ApaAdaos"), cols);
        JetRows rows(m_db, QStringLiteral("ApaAdaos"), cols);
        for (QDate m = recentMonth(); m <= m_ctx.ledgers.lastMonth; m = m.addMonths(1))
            for (const Plant& p : m_ctx.town.plants)
                if (p.valabil) rows.add({m.year(), m.month(), p.cod, p.denumire, r2(m_rng.uniform(5, 120)), QString()});
    }

    DemoContext& m_ctx;
    DemoRandom m_rng;
    Database m_db;
    QHash<int, QString> m_foremen;
};

} // namespace

void WriteDateFact(DemoContext& ctx)
{
    DateFact(ctx).write();
}

} // namespace kalvor::demo
