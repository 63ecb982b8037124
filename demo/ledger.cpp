#include "demo/ledger.h"

#include "demo/demorandom.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kalvor::demo {
namespace {

const QDate kDenomination(2005, 6, 30);
const QDate kFirstPenalties(2006, 1, 1);

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

int monthIndex(QDate first, QDate month)
{
    return (month.year() - first.year()) * 12 + month.month() - first.month();
}

QDate lastDay(QDate month)
{
    return QDate(month.year(), month.month(), month.daysInMonth());
}

bool active(const Customer& c, QDate month)
{
    return month >= c.start && (!c.end.isValid() || month <= c.end);
}

// The cash desk works Monday to Saturday, the bank Monday to Friday; nobody
// works on the first two days of the year, and the cash desk is closed on
// 24 December for its inventory (a day of bank payments only).
QDate workingDay(QDate d, char kind)
{
    for (;;) {
        const int dow = d.dayOfWeek();
        const bool newYear = d.month() == 1 && d.day() <= 2;
        const bool inventory = kind != 'B' && d.month() == 12 && d.day() == 24;
        const bool closed = kind == 'B' ? dow >= 6 : dow == 7;
        if (!newYear && !inventory && !closed) return d;
        d = d.addDays(1);
    }
}

// Sorts documents by date, then code, numbers them 1, 2, ... in that order and
// answers where each one went.
template <class T> QDate dateOf(const T& t) { return t.date; }
QDate dateOf(const PenaltyInvoice& t) { return t.fact; }

template <class T> std::vector<int> renumber(std::vector<T>& items)
{
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const T& x = items[std::size_t(a)];
        const T& y = items[std::size_t(b)];
        if (dateOf(x) != dateOf(y)) return dateOf(x) < dateOf(y);
        return x.cod < y.cod;
    });
    std::vector<int> where(order.size());
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        where[std::size_t(order[k])] = int(k);
        sorted.push_back(items[std::size_t(order[k])]);
        sorted.back().nr = int(k) + 1;
    }
    items.swap(sorted);
    return where;
}

void buildLedger(Ledger& l, Ledgers& all, DemoRandom rng)
{
    const QDate first = all.firstMonth;
    const QDate ref = all.refDate;
    const int customers = int(l.customers.size());
    std::vector<std::vector<int>> own(static_cast<std::size_t>(customers));

    // Balances carried over from 2001, in old lei.
    int invoiceNr = 0;
    for (int i = 0; i < customers; ++i) {
        const Customer& c = l.customers[std::size_t(i)];
        if (c.start != first || !rng.chance(0.25)) continue;
        Invoice inv;
        inv.cod = c.cod;
        inv.nr = ++invoiceNr;
        inv.fact = inv.issued = QDate(2001, 12, 31);
        inv.total = inv.remaining = round2(c.size * rng.uniform(0.5, 3.0) * GcalPrice(first));
        inv.opening = true;
        inv.customer = i;
        own[std::size_t(i)].push_back(int(l.invoices.size()));
        l.invoices.push_back(inv);
    }

    // Monthly invoices, month by month so that the numbers run in time.
    int subsidyNr = 0;
    for (QDate m = first; m <= all.lastMonth; m = m.addMonths(1)) {
        const double price = GcalPrice(m);
        const double insulation = 1.0 - 0.008 * (m.year() - 2002);
        const int mi = monthIndex(first, m);
        for (int i = 0; i < customers; ++i) {
            const Customer& c = l.customers[std::size_t(i)];
            if (!active(c, m)) continue;
            const double inc = c.size * HeatingPerFlat(m.month()) * insulation * rng.around(1.0, 0.12);
            const double apa = c.heatingOnly ? 0.0 : c.size * HotWaterPerFlat(m.month()) * rng.around(1.0, 0.15);
            if (inc + apa < 0.001) continue;
            Invoice inv;
            inv.cod = c.cod;
            inv.nr = ++invoiceNr;
            inv.fact = lastDay(m);
            // Issued a few days after the month, never after the reference day.
            inv.issued = std::min(inv.fact.addDays(rng.between(4, 10)), ref);
            inv.apa = float(apa);
            inv.inc = float(inc);
            inv.total = round2((inc + apa) * price);
            const bool winter = m.month() >= 11 || m.month() <= 3;
            if (c.subsidised && winter && rng.chance(0.6)) {
                inv.subsidy = round2(inv.total * rng.uniform(0.1, 0.3));
                inv.subsidyNr = ++subsidyNr;
            }
            inv.remaining = round2(inv.total - inv.subsidy);
            inv.customer = i;
            own[std::size_t(i)].push_back(int(l.invoices.size()));
            l.invoices.push_back(inv);
            PlantMonth& pm = all.plantMonths[std::size_t(c.plant * all.months + mi)];
            pm.apa += apa;
            pm.inc += inc;
        }
    }

    // Payments of each customer, settling the oldest invoices first, and the
    // penalties of what was paid late.
    struct PendingPenalty {
        int month;
        double amount;
    };
    for (int i = 0; i < customers; ++i) {
        const Customer& c = l.customers[std::size_t(i)];
        const std::vector<int>& mine = own[std::size_t(i)];
        std::vector<Payment> pays;
        double backlog = 0;
        for (int idx : mine) {
            const Invoice& inv = l.invoices[std::size_t(idx)];
            if (rng.chance(c.habit.skip)) {
                backlog += inv.remaining;
                continue;
            }
            double amount = inv.remaining;
            if (backlog > 0 && rng.chance(0.5)) {
                amount += backlog;
                backlog = 0;
            }
            QDate date = inv.issued.addDays(rng.between(c.habit.minDelay, c.habit.maxDelay));
            auto add = [&](QDate d, double a) {
                Payment p;
                p.cod = c.cod;
                p.kind = rng.chance(0.03) ? 'N' : rng.chance(c.habit.bank) ? 'B' : 'C';
                p.date = workingDay(d, p.kind);
                p.amount = round2(a);
                if (p.kind == 'C') {
                    p.cashier = rng.between(1, 6);
                    p.borderou = p.date.dayOfYear() * 10 + p.cashier;
                }
                // The bank's statements reach the billing two days late:
                // its payments of the last two days are not loaded yet.
                const QDate loaded = p.kind == 'B' ? ref.addDays(-2) : ref;
                if (p.date <= loaded && p.amount > 0) pays.push_back(p);
            };
            if (rng.chance(0.08)) {
                add(date, amount * 0.6);
                add(date.addDays(rng.between(15, 40)), amount * 0.4);
            } else {
                add(date, amount);
            }
        }
        std::stable_sort(pays.begin(), pays.end(), [](const Payment& a, const Payment& b) { return a.date < b.date; });

        std::vector<PendingPenalty> accrued;
        std::size_t open = 0;
        for (Payment& p : pays) {
            double left = p.amount;
            const int paymentIndex = int(l.payments.size());
            for (std::size_t k = open; k < mine.size() && left > 0.005; ++k) {
                Invoice& inv = l.invoices[std::size_t(mine[k])];
                if (inv.issued > p.date) break;
                if (inv.remaining < 0.005) {
                    if (k == open) ++open;
                    continue;
                }
                const double take = round2(std::min(left, inv.remaining));
                l.settlements.push_back({paymentIndex, mine[k], take});
                inv.remaining = round2(inv.remaining - take);
                left = round2(left - take);
                const int late = int(inv.issued.addDays(30).daysTo(p.date));
                if (late > 0 && p.date >= kFirstPenalties && !inv.opening) {
                    const int pm = monthIndex(first, QDate(p.date.year(), p.date.month(), 1));
                    const double pen = std::min(take * 0.0004 * late, take * 0.5);
                    if (accrued.empty() || accrued.back().month != pm) accrued.push_back({pm, 0});
                    accrued.back().amount += pen;
                }
                if (inv.remaining < 0.005 && k == open) ++open;
            }
            p.amount = round2(p.amount - left);
            if (p.amount < 0.005) {
                continue; // nothing was due yet: the money waits with the bank
            }
            l.payments.push_back(p);
        }

        for (const PendingPenalty& a : accrued) {
            const QDate fact = lastDay(first.addMonths(a.month));
            if (a.amount < 1.0 || fact > ref) continue;
            PenaltyInvoice pen;
            pen.cod = c.cod;
            pen.fact = fact;
            pen.penalit = round2(a.amount);
            const int penaltyIndex = int(l.penalties.size());
            if (rng.chance(0.6)) {
                PenaltyPayment pp;
                pp.cod = c.cod;
                pp.date = workingDay(fact.addDays(rng.between(20, 90)), 'C');
                pp.amount = rng.chance(0.8) ? pen.penalit : round2(pen.penalit * 0.5);
                pp.penalty = penaltyIndex;
                if (pp.date <= ref) {
                    pen.achitat = pp.amount;
                    l.penaltyPayments.push_back(pp);
                }
            }
            l.penalties.push_back(pen);
        }
    }

    // Payments in date order, numbered in that order; their settlements follow.
    const std::vector<int> paymentIndex = renumber(l.payments);
    for (Settlement& s : l.settlements)
        s.payment = paymentIndex[std::size_t(s.payment)];
    std::stable_sort(l.settlements.begin(), l.settlements.end(),
                     [](const Settlement& a, const Settlement& b) { return a.payment < b.payment; });

    // Penalty invoices numbered by date, their payments too.
    const std::vector<int> penaltyIndex = renumber(l.penalties);
    for (PenaltyPayment& pp : l.penaltyPayments)
        pp.penalty = penaltyIndex[std::size_t(pp.penalty)];
    renumber(l.penaltyPayments);

    // One penalty receipt that settles several penalty invoices: the first
    // payment whose customer has two earlier unpaid penalties pays them too.
    for (std::size_t k = 0; k < l.penaltyPayments.size(); ++k) {
        const PenaltyPayment pp = l.penaltyPayments[k];
        std::vector<int> open;
        for (std::size_t i = 0; i < l.penalties.size() && open.size() < 2; ++i) {
            const PenaltyInvoice& pen = l.penalties[i];
            if (pen.cod == pp.cod && pen.achitat == 0 && pen.fact < pp.date && int(i) != pp.penalty)
                open.push_back(int(i));
        }
        if (open.size() < 2) continue;
        std::vector<PenaltyPayment> more;
        for (int i : open) {
            PenaltyInvoice& pen = l.penalties[std::size_t(i)];
            pen.achitat = pen.penalit;
            PenaltyPayment extra = pp;
            extra.amount = pen.penalit;
            extra.penalty = i;
            more.push_back(extra);
        }
        l.penaltyPayments.insert(l.penaltyPayments.begin() + std::ptrdiff_t(k) + 1, more.begin(), more.end());
        break;
    }
}

} // namespace

bool IsOldLei(QDate date)
{
    return date <= kDenomination;
}

double StoredAmount(double lei, QDate date)
{
    return IsOldLei(date) ? std::round(lei * 10000.0) : round2(lei);
}

double GcalPrice(QDate month)
{
    // Lei per Gcal, VAT included, each January; months in between interpolated.
    static const double byYear[] = {70,  85,  100, 115, 125, 135, 150, 165, 175, 190, 205, 215, 220,
                                    225, 230, 235, 245, 255, 265, 285, 340, 390, 420, 440, 455, 470};
    const int n = int(std::size(byYear));
    const int y = std::clamp(month.year() - 2002, 0, n - 2);
    const double t = (month.month() - 1) / 12.0;
    return round2(byYear[y] + (byYear[y + 1] - byYear[y]) * t);
}

double HeatingPerFlat(int month)
{
    static const double gcal[] = {1.35, 1.15, 0.85, 0.40, 0, 0, 0, 0, 0, 0.35, 0.85, 1.20};
    return gcal[month - 1];
}

double HotWaterPerFlat(int month)
{
    return month >= 6 && month <= 8 ? 0.17 : 0.22;
}

double Ledger::balance(int customer) const
{
    double sum = 0;
    for (const Invoice& inv : invoices)
        if (inv.customer == customer) sum += inv.remaining;
    return sum;
}

std::vector<double> Ledger::balances() const
{
    std::vector<double> out(customers.size(), 0.0);
    for (const Invoice& inv : invoices)
        out[std::size_t(inv.customer)] += inv.remaining;
    return out;
}

double Ledger::penaltyBalance(int customer) const
{
    return penaltyBalances()[std::size_t(customer)];
}

std::vector<double> Ledger::penaltyBalances() const
{
    std::vector<double> out(customers.size(), 0.0);
    for (const PenaltyInvoice& p : penalties) {
        const auto it = std::lower_bound(customers.begin(), customers.end(), p.cod,
                                         [](const Customer& c, int cod) { return c.cod < cod; });
        if (it != customers.end() && it->cod == p.cod)
            out[std::size_t(it - customers.begin())] += p.penalit - p.achitat;
    }
    return out;
}

const PlantMonth& Ledgers::plantMonth(int plant, QDate month) const
{
    return plantMonths[std::size_t(plant * months + monthIndex(firstMonth, month))];
}

Ledgers Ledgers::Build(const Town& town, QDate refDate)
{
    Ledgers all;
    all.refDate = refDate;
    all.lastMonth = QDate(refDate.year(), refDate.month(), 1).addMonths(-1);
    all.months = monthIndex(all.firstMonth, all.lastMonth) + 1;
    all.plantMonths.assign(town.plants.size() * std::size_t(all.months), PlantMonth{});

    DemoRandom rng = DemoRandom::Stream("ledger-customers");
    Ledger& asoc = all.byClass[ClasaAsoc];
    asoc.clasa = ClasaAsoc;
    for (const Association& a : town.associations) {
        Customer c;
        c.cod = a.cod;
        c.plant = a.plant;
        c.start = a.start;
        c.size = a.nrAp * 0.9;
        c.subsidised = rng.chance(0.35);
        c.valabil = a.valabil;
        c.habit = a.habit;
        if (!a.valabil) c.end = all.lastMonth.addMonths(-rng.between(2, 30));
        asoc.customers.push_back(c);
    }
    Ledger& priv = all.byClass[ClasaPriv];
    priv.clasa = ClasaPriv;
    for (const PrivateCustomer& p : town.privates) {
        Customer c;
        c.cod = p.cod;
        c.plant = p.plant;
        c.start = p.start;
        c.end = p.end;
        c.size = p.size;
        c.heatingOnly = p.heatingOnly;
        c.valabil = !p.end.isValid();
        c.habit = p.habit;
        priv.customers.push_back(c);
    }
    std::sort(priv.customers.begin(), priv.customers.end(),
              [](const Customer& a, const Customer& b) { return a.cod < b.cod; });
    Ledger& loca = all.byClass[ClasaLoca];
    loca.clasa = ClasaLoca;
    for (const Tenant& t : town.tenants) {
        Customer c;
        c.cod = t.cod;
        c.plant = town.blocks[std::size_t(t.block)].plant;
        c.start = t.start;
        c.size = 0.6 + 0.2 * t.camere;
        c.subsidised = rng.chance(0.2);
        c.valabil = t.valabil;
        if (!t.valabil && t.start < all.lastMonth.addMonths(-3))
            c.end = all.lastMonth.addMonths(-rng.between(1, 3));
        c.habit = t.habit;
        loca.customers.push_back(c);
    }

    buildLedger(asoc, all, DemoRandom::Stream("ledger-asoc"));
    buildLedger(priv, all, DemoRandom::Stream("ledger-priv"));
    buildLedger(loca, all, DemoRandom::Stream("ledger-loca"));
    return all;
}

} // namespace kalvor::demo

namespace kalvor::demo {
namespace {
// A number from 0 to 1 fixed by its arguments.
double hashed(int a, int b, int c)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ std::uint64_t(std::uint32_t(a));
    h = (h ^ std::uint64_t(std::uint32_t(b))) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ std::uint64_t(std::uint32_t(c))) * 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return double(h % 1000003) / 1000003.0;
}
} // namespace

int HotWaterHours(int plantCod, QDate month)
{
    const int full = month.daysInMonth() * 24;
    return full - int(hashed(plantCod, month.year(), month.month()) * 40);
}

int HeatingHours(int plantCod, QDate month)
{
    if (HeatingPerFlat(month.month()) <= 0) return 0;
    const int full = month.daysInMonth() * 24;
    const int start = month.month() == 10 ? 15 * 24 : month.month() == 4 ? month.daysInMonth() * 12 : 0;
    return full - start - int(hashed(plantCod, month.month(), month.year()) * 30);
}

} // namespace kalvor::demo
