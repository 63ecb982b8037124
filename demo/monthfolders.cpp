// The billing month folders under [Cale] Coeficienti on the billing share,
// "FACT<yyyy>\<Mmm><yyyy>\", from January of the year before the last billed
// month: the month's accounts of associations (Asoc.dbf) and of private
// customers (Privat.dbf), and the meters' coefficients and indices (coef.dbf).
// The readers rely on the positions of the meter codes: codA and CODI at 24
// and 25 of Asoc.dbf, at 28 and 29 of Privat.dbf (counted from 0).
// coef.dbf's coefficients are Gcal per hour and person (COEF_GCH, hot water)
// and Gcal per hour and square metre (COEF_GCMP, heating); a plant's meter
// counts the persons and area of the plant's associations. DEN_PT names the
// meter, DEN_C its plant. Every seventh
// plant also has a shared meter whose circuit the billing left empty.
// Private customers without a meter of their own are billed on the meters
// of their plant's first association, so that one meter lists both classes;
// some accounts carry regularisation differences (DIF_*) and hour
// exceptions, and some meters marks of 1 in M11-M22.
#include "demo/context.h"

#include "demo/dbfwriter.h"

#include <QHash>

#include <cmath>

namespace kalvor::demo {
namespace {

struct MeterPair {
    int acm = 0, inc = 0;
};

// Invoices of one class by customer code and month.
QHash<qint64, const Invoice*> invoicesFrom(const Ledger& l, QDate first)
{
    QHash<qint64, const Invoice*> out;
    for (const Invoice& inv : l.invoices)
        if (!inv.opening && inv.fact >= first) out.insert(qint64(inv.cod) * 10000 + inv.fact.year() * 12 + inv.fact.month(), &inv);
    return out;
}

qint64 key(int cod, QDate month)
{
    return qint64(cod) * 10000 + month.year() * 12 + month.month();
}

double r3(double v)
{
    return std::round(v * 1000) / 1000;
}

class MonthFolders {
public:
    explicit MonthFolders(const DemoContext& ctx) : m_ctx(ctx), m_rng(DemoRandom::Stream("month-folders"))
    {
        const QDate first = FirstMonthFolder(ctx);
        m_asoc = invoicesFrom(ctx.ledgers.byClass[ClasaAsoc], first);
        m_priv = invoicesFrom(ctx.ledgers.byClass[ClasaPriv], first);
        for (const Meter& m : ctx.town.meters) {
            if (m.customer == 0) continue;
            MeterPair& p = m_meters[m.customer];
            (m.tip == u"ACM" ? p.acm : p.inc) = m.cod;
        }
        for (const Association& a : ctx.town.associations) {
            m_associations.insert(a.cod, &a);
            if (!m_plantMeters.contains(a.plant)) m_plantMeters.insert(a.plant, m_meters.value(a.cod));
        }
        for (const Meter& m : ctx.town.meters)
            m_index.insert(m.cod, m_rng.between(1000, 60000));
        for (const Association& a : ctx.town.associations) {
            m_plantPersons[a.plant] += a.nrPers;
            m_plantArea[a.plant] += a.mp;
        }
        for (const PrivateCustomer& c : ctx.town.privates)
            m_privateArea.insert(c.cod, std::round(c.size * 55 * 100) / 100);
    }

    void write(QDate month)
    {
        const QString folder = MonthFolder(m_ctx, month);
        MakeFolder(folder);
        writeAsoc(folder, month);
        writePrivat(folder, month);
        writeCoef(folder, month);
    }

private:
    void writeAsoc(const QString& folder, QDate month)
    {
        const Town& town = m_ctx.town;
        DbfTable t(folder + QStringLiteral("Asoc.dbf"),
                   {{"COD_ABON", 'N', 7},      {"NUME", 'C', 40},          {"ADRESA", 'C', 40},
                    {"AD", 'C', 40},           {"NR_PRS", 'N', 5},         {"MP", 'N', 10, 2},
                    {"PT", 'N', 4},            {"COD_M", 'N', 3},          {"INDICATOR", 'C', 5},
                    {"SECTOR", 'N', 2},        {"AG", 'C', 1},             {"EA1", 'N', 5},
                    {"MA1", 'N', 5},           {"EI1", 'N', 5},            {"MI1", 'N', 5},
                    {"ORE_APA", 'N', 5},       {"ORE_INC", 'N', 5},        {"CONSUM_APA", 'N', 10, 3},
                    {"CONSUM_INC", 'N', 10, 3}, {"DIF_A", 'N', 10, 3},     {"DIF_A22", 'N', 10, 3},
                    {"DIF_I", 'N', 10, 3},     {"DIF_I21", 'N', 10, 3},    {"DIF_I22", 'N', 10, 3},
                    {"CODA", 'N', 6},          {"CODI", 'N', 6}},
                   m_ctx.refDate);
        for (const Association& a : town.associations) {
            const Invoice* inv = m_asoc.value(key(a.cod, month));
            if (!inv) continue;
            const Plant& p = town.plants[std::size_t(a.plant)];
            const MeterPair meters = m_meters.value(a.cod);
            t.number(a.cod).text(a.tip + u' ' + a.denumire).text(a.strada + QStringLiteral(" NR. ") + a.numar);
            t.text(QStringLiteral("BL. ") + a.bloc + QStringLiteral(" SC. ") + a.scara).number(a.nrPers).number(a.mp);
            t.number(p.cod).number(p.maistru).text(QStringLiteral("A")).number(p.sector);
            t.text(m_rng.chance(0.1) ? QStringLiteral("*") : QString());
            writeExceptions(t, a.cod, month);
            t.number(HotWaterHours(p.cod, month)).number(HeatingHours(p.cod, month));
            t.number(r3(inv->apa)).number(r3(inv->inc));
            writeDifferences(t, a.cod, month, *inv);
            if (meters.acm) t.number(meters.acm); else t.blank();
            if (meters.inc) t.number(meters.inc); else t.blank();
            t.endRecord();
        }
        t.close();
    }

    void writePrivat(const QString& folder, QDate month)
    {
        const Town& town = m_ctx.town;
        DbfTable t(folder + QStringLiteral("Privat.dbf"),
                   {{"COD_ABON", 'N', 7},      {"NUME", 'C', 40},          {"ADRESA", 'C', 40},
                    {"CONF_IARNA", 'N', 8, 2}, {"MP", 'N', 10, 2},         {"PT", 'N', 4},
                    {"COD_M", 'N', 3},         {"INDICATOR", 'C', 5},      {"SECTOR", 'N', 2},
                    {"APA_PRS", 'N', 8, 3},    {"EA1", 'N', 5},            {"MA1", 'N', 5},
                    {"EI1", 'N', 5},           {"MI1", 'N', 5},            {"ORE_APA", 'N', 5},
                    {"ORE_INC", 'N', 5},       {"CONSUM_APA", 'N', 10, 3}, {"CONSUM_INC", 'N', 10, 3},
                    {"DIF_A", 'N', 10, 3},     {"DIF_A22", 'N', 10, 3},    {"DIF_I", 'N', 10, 3},
                    {"DIF_I21", 'N', 10, 3},   {"DIF_I22", 'N', 10, 3},    {"APA_ROB", 'N', 8, 3},
                    {"CUI", 'C', 12},          {"BUGETAR", 'L'},           {"TIP_ABON", 'C', 3},
                    {"PRET", 'N', 10, 2},      {"CODA", 'N', 6},           {"CODI", 'N', 6}},
                   m_ctx.refDate);
        for (const PrivateCustomer& c : town.privates) {
            const Invoice* inv = m_priv.value(key(c.cod, month));
            if (!inv) continue;
            const Plant& p = town.plants[std::size_t(c.plant)];
            const MeterPair meters = privateMeters(c);
            t.number(c.cod).text(c.denumire).text(c.strada + QStringLiteral(" NR. ") + c.numar);
            t.number(std::round(c.size * 1.5 * 100) / 100).number(std::round(c.size * 55 * 100) / 100);
            t.number(p.cod).number(p.maistru).text(QStringLiteral("P")).number(p.sector);
            t.number(c.heatingOnly ? 0 : r3(c.size * 2.4));
            writeExceptions(t, c.cod, month);
            t.number(HotWaterHours(p.cod, month)).number(HeatingHours(p.cod, month));
            t.number(r3(inv->apa)).number(r3(inv->inc));
            writeDifferences(t, c.cod, month, *inv);
            t.number(c.heatingOnly ? 0 : r3(c.size * 0.3)).text(c.cui).logical(c.bugetar);
            t.text(c.bugetar ? QStringLiteral("BUG") : QStringLiteral("EC"));
            t.number(GcalPrice(month));
            if (meters.acm) t.number(meters.acm); else t.blank();
            if (meters.inc) t.number(meters.inc); else t.blank();
            t.endRecord();
        }
        t.close();
    }

    // A private customer with a heating meter of its own is billed on it;
    // the others on the meters of their plant's first association (hot
    // water only when they take it).
    MeterPair privateMeters(const PrivateCustomer& c) const
    {
        if (m_meters.contains(c.cod)) return m_meters.value(c.cod);
        MeterPair shared = m_plantMeters.value(c.plant);
        if (c.heatingOnly) shared.acm = 0;
        return shared;
    }

    // Hour exceptions (EA1, MA1, EI1, MI1) on some accounts in some months.
    static void writeExceptions(DbfTable& t, int cod, QDate month)
    {
        const bool on = (cod + month.month()) % 13 == 0;
        t.number(on ? 24 : 0).number(on ? 12 : 0).number(on ? 48 : 0).number(on ? 6 : 0);
    }

    // Regularisation differences (DIF_A, DIF_A22, DIF_I, DIF_I21, DIF_I22)
    // on some accounts in some months.
    static void writeDifferences(DbfTable& t, int cod, QDate month, const Invoice& inv)
    {
        if ((cod + 3 * month.month()) % 7 != 0) {
            t.number(0).number(0).number(0).number(0).number(0);
            return;
        }
        t.number(r3(inv.apa * 0.05)).number(0.125).number(r3(-inv.inc * 0.03)).number(0.2).number(0.05);
    }

    // Gcal through a meter in the month: its customer's invoice, or the
    // plant's billed heat with the network's losses.
    double meterConsumption(const Meter& m, QDate month) const
    {
        const bool acm = m.tip == u"ACM";
        if (m.customer == 0) {
            const PlantMonth& pm = m_ctx.ledgers.plantMonth(m.plant, month);
            return (acm ? pm.apa : pm.inc) * 1.12;
        }
        const Invoice* inv = m.customer >= 5000000 ? m_asoc.value(key(m.customer, month))
                                                   : m_priv.value(key(m.customer, month));
        if (!inv) return 0;
        return acm ? inv->apa : inv->inc;
    }

    void writeCoef(const QString& folder, QDate month)
    {
        const Town& town = m_ctx.town;
        std::vector<DbfColumn> cols = {
            {"COD", 'N', 6},          {"PT", 'N', 4},          {"NIVEL", 'N', 1},       {"TIP", 'C', 3},
            {"DEN_PT", 'C', 30},      {"DEN_C", 'C', 40},      {"SECTOR", 'N', 2},      {"CONSUM_ABO", 'N', 12, 3},
            {"NR_PERS", 'N', 6},      {"ORE_APA", 'N', 5},     {"COEF_GCH", 'N', 14, 9}, {"APA_AS", 'N', 12, 3},
            {"AG_ROB", 'N', 12, 3},   {"CONSUM_AG2", 'N', 12, 3}, {"AG_PERS", 'N', 6},  {"CONSUM_AG1", 'N', 12, 3},
            {"APA_AG", 'N', 12, 3},   {"MP", 'N', 10, 2},      {"ORE_INC", 'N', 5},     {"COEF_GCMP", 'N', 14, 9},
            {"INC_AS", 'N', 12, 3},   {"INC_AG", 'N', 12, 3},
        };
        static const char* const indexCols[] = {"INDEX_N1", "INDEX_N2", "INDEX_N3", "INDEX_V1", "INDEX_V2",
                                                "INDEX_V3", "COEF_TRS1", "COEF_TRS2", "COEF_TRS3"};
        for (const char* c : indexCols)
            cols.push_back({c, 'N', 12, 3});
        for (const char* c : {"M11", "M12", "M21", "M22"})
            cols.push_back({c, 'N', 12, 3});
        DbfTable t(folder + QStringLiteral("coef.dbf"), cols, m_ctx.refDate);
        for (const Meter& m : town.meters) {
            if (m.anulat) continue;
            const Plant& p = town.plants[std::size_t(m.plant)];
            const bool acm = m.tip == u"ACM";
            const double gcal = r3(meterConsumption(m, month));
            const Association* a = m_associations.value(m.customer);
            const int persons = m.customer == 0 ? m_plantPersons.value(m.plant) : a ? a->nrPers : 0;
            const double mp = m.customer == 0 ? m_plantArea.value(m.plant)
                              : a              ? a->mp
                                               : m_privateArea.value(m.customer);
            const int oldIndex = m_index.value(m.cod);
            const int newIndex = oldIndex + int(std::lround(gcal));
            m_index.insert(m.cod, newIndex);
            const int hoursApa = HotWaterHours(p.cod, month);
            const int hoursInc = HeatingHours(p.cod, month);
            t.number(m.cod).number(p.cod).number(m.nivel).text(m.tip).text(m.denumire).text(p.denumire);
            t.number(p.sector).number(gcal).number(persons).number(hoursApa);
            t.number(acm && persons > 0 && hoursApa > 0 ? gcal / persons / hoursApa : 0);
            t.number(acm ? gcal : 0).number(0).number(0).number(0).number(0).number(0).number(mp);
            t.number(hoursInc).number(!acm && mp > 0 && hoursInc > 0 ? gcal / mp / hoursInc : 0);
            t.number(acm ? 0 : gcal).number(0);
            t.number(newIndex).number(0).number(0).number(oldIndex).number(0).number(0);
            t.number(1).number(1).number(1);
            // Marks of doubtful readings on some meters.
            t.number(m.cod % 6 == 0 ? 1 : 0).number(m.cod % 10 == 0 ? 1 : 0);
            t.number(m.cod % 15 == 0 ? 1 : 0).number(m.cod % 9 == 0 ? 1 : 0);
            t.endRecord();
        }
        // Shared meters without a circuit: a share of the plant's hot water.
        for (std::size_t i = 0; i < town.plants.size(); i += 7) {
            const Plant& p = town.plants[i];
            const PlantMonth& pm = m_ctx.ledgers.plantMonth(int(i), month);
            const double gcal = r3(pm.apa * 0.04);
            const int persons = std::max(1, m_plantPersons.value(int(i)) / 20);
            const int hoursApa = HotWaterHours(p.cod, month);
            t.number(990000 + int(i)).number(p.cod).number(3).text(QString());
            t.text(QStringLiteral("CONTOR COMUN ") + p.denumire).text(p.denumire).number(p.sector).number(gcal).number(persons);
            t.number(hoursApa).number(hoursApa > 0 ? gcal / persons / hoursApa : 0).number(gcal);
            t.number(0).number(0).number(0).number(0).number(0).number(0).number(0).number(0).number(0).number(0);
            for (int k = 0; k < 9; ++k)
                t.number(k == 6 ? 1 : 0);
            t.number(0).number(0).number(0).number(0);
            t.endRecord();
        }
        t.close();
    }

    const DemoContext& m_ctx;
    DemoRandom m_rng;
    QHash<qint64, const Invoice*> m_asoc, m_priv;
    QHash<int, MeterPair> m_meters;
    QHash<int, MeterPair> m_plantMeters; // the plant's first association's meters
    QHash<int, const Association*> m_associations;
    QHash<int, int> m_index;
    QHash<int, int> m_plantPersons;
    QHash<int, double> m_plantArea;
    QHash<int, double> m_privateArea;
};

} // namespace

void WriteMonthFolders(DemoContext& ctx)
{
    MonthFolders folders(ctx);
    for (QDate m = FirstMonthFolder(ctx); m <= ctx.ledgers.lastMonth; m = m.addMonths(1))
        folders.write(m);
}

} // namespace kalvor::demo
