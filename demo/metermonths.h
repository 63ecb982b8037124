// The heat meters month by month, as both the built-in server's Contori and
// ConsumAbonati and the month folders' coef.dbf, Asoc.dbf and Privat.dbf
// hold them: one source, so that the server and the billing files agree.
//
// A meter's months run from its installation; its heating months only while
// its plant heats. Its billed heat is the sum of the accounts billed on it
// (a plant's meter bills nobody: it carries the plant's heat with the
// network's losses); the recorded heat differs by a few per cent. Indices
// advance by the recorded heat: register 1 counts Gcal, some meters also
// count on register 2 (MWh, three decimals) or 3 (GJ, two decimals); a few
// months have no reading, and some readings carry marks of 1.
#pragma once

#include "demo/context.h"

#include <QHash>

#include <array>
#include <vector>

namespace kalvor::demo {

struct MeterMonth {
    const Meter* meter = nullptr;
    QDate month;
    int pt = 0;
    int persons = 0;
    double mp = 0;
    int hoursApa = 0, hoursInc = 0;
    double recorded = 0, billed = 0; // Gcal
    double coefGch = 0, coefGcmp = 0;
    bool read = true; // false: no reading this month
    std::array<double, 3> oldIndex{}, newIndex{}, coefTrs{};
    std::array<int, 6> marks{}; // M11 M12 M21 M22 M31 M32
};

// One account billed on meters in a month.
struct AccountMonth {
    int cod = 0;
    QString nume;
    int coda = 0, codi = 0; // 0: none
    int hoursApa = 0, hoursInc = 0;
    int persons = 0;
    double apaRob = 0, mp = 0;
    double apa = 0, inc = 0; // Gcal, rounded to 3 decimals
};

class MeterMonths {
public:
    explicit MeterMonths(const DemoContext& ctx);

    // The first month any meter runs.
    QDate firstMonth() const { return m_first; }
    // The meters' rows of a month; months must come in ascending order from
    // firstMonth() (the indices run on from month to month).
    std::vector<MeterMonth> next(QDate month);
    // The accounts of a month with their meters: associations, then private
    // customers.
    std::vector<AccountMonth> accounts(QDate month) const;
    // Private customers' meters: their own, or their plant's first association's.
    struct Pair {
        int acm = 0, inc = 0;
    };
    Pair privateMeters(const PrivateCustomer& c) const;
    Pair associationMeters(int cod) const { return m_meters.value(cod); }

private:
    const DemoContext& m_ctx;
    QDate m_first, m_next;
    QHash<int, Pair> m_meters;      // customer code -> its meters
    QHash<int, Pair> m_plantMeters; // the plant's first association's meters
    QHash<qint64, const Invoice*> m_asoc, m_priv;
    QHash<int, const Association*> m_associations;
    QHash<int, int> m_plantPersons;
    QHash<int, double> m_plantArea;
    QHash<int, double> m_privateArea;
    std::vector<std::array<double, 3>> m_index, m_lastRead;
};

} // namespace kalvor::demo
