/*
 * Derives heat accounts and meter rows from the town and its ledgers. The constructor builds
 * lookup tables that keep pointers to the context's associations and invoices, so the context must
 * outlive this object and those containers must stay unchanged. accounts() only reads the tables
 * and may be asked for months in any order. next() sums its result per meter and moves the running
 * indices, so it needs its months in sequence.
 */
#include "demo/metermonths.h"

#include <cmath>

namespace kalvor::demo {
namespace {

// The month number exceeds 10000 (June 2024 gives 24294) and so spills into the digits of cod.
// Keys still differ, because two codes can only meet when their months lie at least 10000 months
// apart.
qint64 key(int cod, QDate month)
{
    return qint64(cod) * 10000 + month.year() * 12 + month.month();
}

double r3(double v)
{
    return std::round(v * 1000) / 1000;
}

// Register 2 counts MWh, register 3 GJ: Gcal per unit.
constexpr double kCoefMwh = 0.86;
constexpr double kCoefGj = 0.2388;

int Register(const Meter& m)
{
    // The test for register 2 comes first: code 17 meets both conditions and gets 2, code 10 gets
    // 3.
    return m.cod % 5 == 2 ? 2 : m.cod % 7 == 3 ? 3 : 1;
}

} // namespace

MeterMonths::MeterMonths(const DemoContext& ctx) : m_ctx(ctx)
{
    const Town& town = ctx.town;
    m_first = ctx.ledgers.lastMonth;
    for (const Meter& m : town.meters) {
        const QDate installed(m.montare.year(), m.montare.month(), 1);
        if (installed < m_first) m_first = installed;
        if (m.customer == 0) continue;
        Pair& p = m_meters[m.customer];
        (m.tip == u"ACM" ? p.acm : p.inc) = m.cod;
    }
    m_next = m_first;
    for (const Association& a : town.associations) {
        m_associations.insert(a.cod, &a);
        // Relies on m_meters being complete. The plant's first association decides even if it has
        // no meters, since its pair of zeros is stored as well.
        if (!m_plantMeters.contains(a.plant)) m_plantMeters.insert(a.plant, m_meters.value(a.cod));
        m_plantPersons[a.plant] += a.nrPers;
        m_plantArea[a.plant] += a.mp;
    }
    for (const PrivateCustomer& c : town.privates)
        m_privateArea.insert(c.cod, std::round(c.size * 55 * 100) / 100);
    for (const auto& [clasa, map] : {std::pair{ClasaAsoc, &m_asoc}, std::pair{ClasaPriv, &m_priv}})
        for (const Invoice& inv : ctx.ledgers.byClass[clasa].invoices)
            if (!inv.opening && inv.fact >= m_first) map->insert(key(inv.cod, inv.fact), &inv);
    // Every meter starts from an index of its own.
    for (const Meter& m : town.meters) {
        // Starts lie between 1000 and 59999: code 10 gives 79190 % 59000 + 1000 = 21190.
        const double start = 1000 + (m.cod * 7919) % 59000;
        m_index.push_back({start, Register(m) == 2 ? start * 1.163 + 0.125 : 0,
                           Register(m) == 3 ? start * 4.1868 + 0.5 : 0});
    }
    m_lastRead = m_index;
}

MeterMonths::Pair MeterMonths::privateMeters(const PrivateCustomer& c) const
{
    if (m_meters.contains(c.cod)) return m_meters.value(c.cod);
    // Reached only without a meter of one's own; a heating-only customer then shares the plant's
    // heating meter but not its hot water one.
    Pair shared = m_plantMeters.value(c.plant);
    if (c.heatingOnly) shared.acm = 0;
    return shared;
}

std::vector<AccountMonth> MeterMonths::accounts(QDate month) const
{
    const Town& town = m_ctx.town;
    std::vector<AccountMonth> out;
    for (const Association& a : town.associations) {
        const Invoice* inv = m_asoc.value(key(a.cod, month));
        if (!inv) continue;
        const Plant& p = town.plants[std::size_t(a.plant)];
        const Pair meters = m_meters.value(a.cod);
        out.push_back({a.cod, a.tip + u' ' + a.denumire, meters.acm, meters.inc, HotWaterHours(p.cod, month),
                       HeatingHours(p.cod, month), a.nrPers, 0, a.mp, r3(inv->apa), r3(inv->inc)});
    }
    for (const PrivateCustomer& c : town.privates) {
        const Invoice* inv = m_priv.value(key(c.cod, month));
        if (!inv) continue;
        const Plant& p = town.plants[std::size_t(c.plant)];
        const Pair meters = privateMeters(c);
        out.push_back({c.cod, c.denumire, meters.acm, meters.inc, HotWaterHours(p.cod, month),
                       HeatingHours(p.cod, month), 0, c.heatingOnly ? 0 : r3(c.size * 0.3),
                       m_privateArea.value(c.cod), r3(inv->apa), r3(inv->inc)});
    }
    return out;
}

std::vector<MeterMonth> MeterMonths::next(QDate month)
{
    Q_ASSERT(month == m_next);
    m_next = month.addMonths(1);
    const Town& town = m_ctx.town;
    // The heat billed on each meter: the sum of its accounts.
    QHash<int, double> billed;
    for (const AccountMonth& a : accounts(month)) {
        // Several accounts can share a meter, so their heat is added up; code 0 means no meter and
        // must not collect a sum.
        if (a.coda) billed[a.coda] += a.apa;
        if (a.codi) billed[a.codi] += a.inc;
    }
    std::vector<MeterMonth> rows;
    for (std::size_t i = 0; i < town.meters.size(); ++i) {
        const Meter& m = town.meters[i];
        if (m.anulat || QDate(m.montare.year(), m.montare.month(), 1) > month) continue;
        const Plant& p = town.plants[std::size_t(m.plant)];
        const bool acm = m.tip == u"ACM";
        MeterMonth r;
        r.meter = &m;
        r.month = month;
        r.pt = p.cod;
        r.hoursApa = HotWaterHours(p.cod, month);
        r.hoursInc = HeatingHours(p.cod, month);
        if (!acm && r.hoursInc == 0) continue; // no heating in summer
        if (m.customer == 0) {
            const PlantMonth& pm = m_ctx.ledgers.plantMonth(m.plant, month);
            r.billed = r3((acm ? pm.apa : pm.inc) * 1.12);
            r.persons = m_plantPersons.value(m.plant);
            r.mp = m_plantArea.value(m.plant);
        } else {
            r.billed = r3(billed.value(m.cod));
            const Association* a = m_associations.value(m.customer);
            r.persons = a ? a->nrPers : 0;
            r.mp = a ? a->mp : m_privateArea.value(m.customer);
        }
        // Code 10 in January 2024: 2341 % 9 - 4 = -3, so 50 Gcal billed are recorded as 48.5.
        const int swing = (m.cod * 31 + month.month() * 7 + month.year()) % 9 - 4; // -4..4 per cent
        r.recorded = r3(r.billed * (1 + swing / 100.0));
        r.coefGch = acm && r.persons > 0 && r.hoursApa > 0 ? r.billed / r.persons / r.hoursApa : 0;
        r.coefGcmp = !acm && r.mp > 0 && r.hoursInc > 0 ? r.billed / r.mp / r.hoursInc : 0;
        const int reg = Register(m);
        r.coefTrs = {1, reg == 2 ? kCoefMwh : 0, reg == 3 ? kCoefGj : 0};
        if (m.cod % 97 == 41) r.coefTrs = {0, 0, 0}; // registers the billing left without coefficients
        std::array<double, 3>& index = m_index[i];
        // With 48.5 Gcal recorded, register 1 advances by 49 and a GJ register by 48.5 / 0.2388,
        // about 203.10.
        index[0] += std::round(r.recorded);
        if (reg == 2) index[1] = std::round((index[1] + r.recorded / kCoefMwh) * 1000) / 1000;
        if (reg == 3) index[2] = std::round((index[2] + r.recorded / kCoefGj) * 100) / 100;
        r.read = (m.cod * 7 + month.year() * 12 + month.month()) % 29 != 0;
        if (r.read) {
            // The index has moved even in a month without a reading, while m_lastRead has not.
            // Code 10 has none in February 2024 (24360 is 29 * 840), so its next reading covers
            // that month's heat too.
            r.oldIndex = m_lastRead[i];
            r.newIndex = index;
            m_lastRead[i] = index;
            r.marks = {m.cod % 6 == 0, m.cod % 10 == 0, m.cod % 15 == 0, m.cod % 9 == 0,
                       reg == 3 && m.cod % 2 == 0, reg == 3 && m.cod % 4 == 1};
        }
        rows.push_back(r);
    }
    return rows;
}

} // namespace kalvor::demo
