/*
 * Generates a complete fictional town in memory, with its staff, heating plants, buildings,
 * customers and meters. Town::Build works in order of dependency: plants come before the blocks
 * that draw one, blocks before associations and tenants, and meters last because they copy
 * finished names and codes. Records refer to each other mostly by index into the Town vectors, so
 * those vectors must not be reordered or have entries erased afterwards. The helpers at the top
 * draw from the generator that Build hands them, and together they form a single sequence of
 * random values. The small const methods only read the finished data.
 */
#include "demo/town.h"

#include "demo/names.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kalvor::demo {
namespace {

// In degrees. Plants are scattered up to 0.035 of latitude and 0.05 of longitude around this
// point, and blocks up to 0.004 and 0.006 around their plant.
constexpr double kCentreLat = 45.6550;
constexpr double kCentreLng = 25.6010;

// Fixed notation with six decimals, so 45.655 gives "45.655000". QString::number ignores the
// locale and writes a decimal point, which leaves the comma free to separate the two values in
// latlng().
QString coordinate(double v)
{
    return QString::number(v, 'f', 6);
}

// Counts whole months and ignores the days, so the result keeps the day of first. January 2018 to
// March 2020 is 2 * 12 + 2 = 26 months. If last lies before first the span is clamped to 0 instead
// of going negative.
QDate monthBetween(DemoRandom& rng, QDate first, QDate last)
{
    const int months = (last.year() - first.year()) * 12 + last.month() - first.month();
    return first.addMonths(rng.between(0, std::max(0, months)));
}

// The check digit of a personal numeric code: weights 279146358279, a
// remainder of 10 counts as 1.
QString withCheckDigit(const QString& twelve)
{
    // The argument must hold at least twelve ASCII digits, since each character is turned into a
    // number by subtracting '0'. A sum of 138 is 12 * 11 + 6 and appends 6; a sum of 142 leaves
    // 10, which is written as 1 so that the code stays at thirteen characters.
    static const char weights[] = "279146358279";
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - '0') * (weights[i] - '0');
    const int r = sum % 11;
    return twelve + QString::number(r == 10 ? 1 : r);
}

// The first digit combines sex and century: 1 or 2 for a man or woman born before 2000, 5 or 6
// from 2000 on. County must be between 0 and 99, because the padding below widens short numbers
// but does not cut long ones.
QString randomCnp(DemoRandom& rng, bool female, QDate birth, int county)
{
    const int century = birth.year() >= 2000 ? (female ? 6 : 5) : (female ? 2 : 1);
    // Zero padding gives each field a fixed width, which the position-based weights of
    // withCheckDigit rely on. A man born on 5 March 1980 in county 8 with serial 42 gives 1, 80,
    // 03, 05, 08, 042: twelve digits.
    const QString twelve = QString::number(century) +
                           QStringLiteral("%1%2%3%4%5")
                               .arg(birth.year() % 100, 2, 10, QChar(u'0'))
                               .arg(birth.month(), 2, 10, QChar(u'0'))
                               .arg(birth.day(), 2, 10, QChar(u'0'))
                               .arg(county, 2, 10, QChar(u'0'))
                               .arg(rng.between(1, 999), 3, 10, QChar(u'0'));
    return withCheckDigit(twelve);
}

PayerHabit habitFor(DemoRandom& rng, double bankShare)
{
    PayerHabit h;
    // One draw picks the group, so the thresholds are cumulative: 65 % pay on time, the next 25 %
    // late, and the last 10 % are debtors.
    const double r = rng.uniform();
    if (r < 0.65) { // pays on time
        h.minDelay = 5;
        h.maxDelay = 35;
        h.skip = 0.02;
    } else if (r < 0.9) { // pays late
        h.minDelay = 25;
        h.maxDelay = 95;
        h.skip = 0.10;
    } else { // a debtor
        h.minDelay = 40;
        h.maxDelay = 200;
        h.skip = 0.35;
    }
    h.bank = bankShare;
    return h;
}

} // namespace

// Formats the position even when located is false, so a caller that must respect missing
// coordinates has to check that flag itself.
QString Plant::latlng() const
{
    return coordinate(lat) + u',' + coordinate(lng);
}

QString Block::latlng() const
{
    return coordinate(lat) + u',' + coordinate(lng);
}

// Slot i counts the flats of i + 1 rooms. A staircase of 22 flats split 4, 9, 4, 5 has 4 + 18 + 12
// + 20 = 54 rooms.
int Staircase::rooms() const
{
    int n = 0;
    for (int i = 0; i < 5; ++i)
        n += apByRooms[i] * (i + 1);
    return n;
}

// Linear search that also finds closed plants. Returns null for an unknown code, so callers must
// test the result. The pointer leads into the plants vector and is valid only as long as that
// vector is neither changed nor destroyed.
const Plant* Town::plantByCode(int cod) const
{
    for (const Plant& p : plants)
        if (p.cod == cod) return &p;
    return nullptr;
}

QString Town::address(const Block& b) const
{
    return b.strada + QStringLiteral(" NR. ") + b.numar + QStringLiteral(" BL. ") + b.bloc;
}

Town Town::Build(int scale, QDate refMonth)
{
    // Everything random below comes from this one sequence. Adding, removing or moving a draw
    // shifts the values of the records built after it, even in unrelated sections.
    DemoRandom rng = DemoRandom::Stream("town");
    Town t;
    t.scale = scale;
    const QStringList& districts = Districts();
    const QDate first(2002, 1, 1);
    const QDate lastBilled = refMonth.addMonths(-1);

    // Sectors 1 to 4, three foremen each.
    for (int i = 0; i < 12; ++i)
        t.foremen.push_back({i + 1, RandomPerson(rng).full(), i / 3 + 1});
    static const char* const teamNames[] = {
        "FORMATIA INTERVENTII 1", "FORMATIA INTERVENTII 2", "FORMATIA INTERVENTII 3",
        "FORMATIA INTERVENTII 4", "FORMATIA SUDURA",        "FORMATIA AUTOMATIZARI",
        "FORMATIA CONTORIZARE",   "FORMATIA ELECTRICIENI",  "FORMATIA MECANICI",
        "FORMATIA DISPECERAT",    "ATELIER CENTRAL",        "FORMATIA RETELE VECHI",
    };
    // Codes follow the table from 1. Index 11, the last name, is the one team marked as no longer
    // valid; inserting a name before it would move that mark to another team.
    for (int i = 0; i < int(std::size(teamNames)); ++i)
        t.teams.push_back({i + 1, QString::fromLatin1(teamNames[i]), RandomPerson(rng).full(), i != 11});

    // Plants: four substations to one boiler plant.
    const int plantCount = 40 * scale;
    // PT and CT are numbered separately while cod runs through both: the sixth plant has cod 6 but
    // is named PT 5, because the fifth was CT 1.
    int ptNo = 0, ctNo = 0;
    for (int i = 0; i < plantCount; ++i) {
        Plant p;
        p.cod = i + 1;
        p.boiler = i % 5 == 4;
        p.cartier = districts[i % districts.size()];
        p.denumire = (p.boiler ? QStringLiteral("CT %1 ").arg(++ctNo) : QStringLiteral("PT %1 ").arg(++ptNo)) +
                     p.cartier;
        // One small substation is named for what it is, neither PT nor CT.
        if (i == plantCount - 2) p.denumire = QStringLiteral("MODUL TERMIC ") + p.cartier;
        p.adresa = RandomStreet(rng) + QStringLiteral(" NR. ") + QString::number(rng.between(1, 120));
        p.sector = i % 4 + 1;
        // Matches the foremen built above, three consecutive codes per sector: sector 2 gets
        // foreman 4, 5 or 6.
        p.maistru = (p.sector - 1) * 3 + rng.between(1, 3);
        p.numarCns = QStringLiteral("CNS-%1").arg(1000 + i * 7);
        p.lat = kCentreLat + rng.uniform(-0.035, 0.035);
        p.lng = kCentreLng + rng.uniform(-0.05, 0.05);
        p.valabil = i != plantCount - 1; // the last boiler plant was closed
        p.located = i != 6 && i != 12;    // two substations never placed on the map
        t.plants.push_back(p);
    }
    // The closed plant is the last one, so drawing indices below this count keeps blocks and
    // customers away from it. Closing a plant elsewhere in the list would break that.
    const int livePlants = plantCount - 1;

    // Blocks with their staircases.
    const int blockCount = 300 * scale;
    static const char letters[] = "ABCDEFGHMNPRST";
    QSet<QString> blockNames;
    for (int i = 0; i < blockCount; ++i) {
        Block b;
        b.index = i;
        // Draws again until the name is unused. The supply of names grows with scale just as the
        // number of blocks does, so a larger town does not run out of them.
        do {
            b.bloc = QChar(letters[rng.between(0, int(std::size(letters)) - 2)]) +
                     QString::number(rng.between(1, 40 * scale)); // 520 names for 300 blocks
        } while (blockNames.contains(b.bloc));
        blockNames.insert(b.bloc);
        b.plant = rng.between(0, livePlants - 1);
        const Plant& p = t.plants[std::size_t(b.plant)];
        b.cartier = p.cartier;
        b.strada = RandomStreet(rng);
        b.numar = QString::number(rng.between(1, 150));
        b.lat = p.lat + rng.uniform(-0.004, 0.004);
        b.lng = p.lng + rng.uniform(-0.006, 0.006);
        b.zonaUnitara = rng.chance(0.85);
        // The blocks of the eleventh substation and a few others were never placed on the map.
        b.located = b.plant != 10 && i % 40 != 7;
        const int stairs = rng.chance(0.45) ? 1 : rng.between(2, 4);
        for (int s = 0; s < stairs; ++s) {
            Staircase sc;
            sc.cod = int(t.staircases.size()) + 1;
            sc.block = i;
            sc.scara = QString::number(s + 1);
            const int floors = rng.chance(0.6) ? 4 : 10;
            // The ground floor counts too, so a staircase has 5 or 11 levels with 2 or 4 flats
            // each: 10, 20, 22 or 44 flats.
            sc.nrAp = (floors + 1) * (rng.chance(0.5) ? 2 : 4);
            int left = sc.nrAp;
            for (int r = 0; r < 4 && left > 0; ++r) {
                // Shares of 20, 40 and 20 % go to flats of one, two and three rooms, and four
                // rooms take whatever rounding leaves, so the parts add up to nrAp. For 22 flats
                // that is 4, 9, 4 and 5. The slot for five rooms stays 0.
                const int n = r == 3 ? left : std::min(left, int(std::lround(sc.nrAp * (r == 1 ? 0.4 : 0.2))));
                sc.apByRooms[r] = n;
                left -= n;
            }
            sc.set = std::round(sc.nrAp * rng.around(6.5, 0.2) * 100) / 100;
            b.nrAp += sc.nrAp;
            // Read before the push_back, so it is the index this staircase is about to receive;
            // its cod is one higher.
            b.staircases.push_back(int(t.staircases.size()));
            t.staircases.push_back(sc);
        }
        t.blocks.push_back(b);
    }

    // Associations: one per block, the blocks past the count join one of the
    // same plant (or the first) as a second block.
    const int assocCount = std::min(250 * scale, blockCount);
    // Association i takes block i, so both have the same index here. Every block has at least one
    // staircase, which front() below requires.
    for (int i = 0; i < assocCount; ++i) {
        Block& b = t.blocks[std::size_t(i)];
        Association a;
        a.cod = 5000001 + i;
        a.tip = rng.chance(0.92) ? QStringLiteral("PROPRIETARI") : QStringLiteral("LOCATARI");
        a.blocks.push_back(i);
        a.plant = b.plant;
        a.strada = b.strada;
        a.numar = b.numar;
        a.bloc = b.bloc;
        a.scara = t.staircases[std::size_t(b.staircases.front())].scara;
        a.presedinte = RandomPerson(rng).full();
        a.administrator = RandomPerson(rng).full();
        a.telefon = QStringLiteral("0268%1").arg(rng.between(100000, 999999));
        a.start = rng.chance(0.85) ? first : monthBetween(rng, first, QDate(2015, 12, 1));
        a.valabil = rng.chance(0.97);
        a.habit = habitFor(rng, 0.6);
        b.association = i;
        t.associations.push_back(a);
    }
    for (int i = assocCount; i < blockCount; ++i) {
        Block& b = t.blocks[std::size_t(i)];
        int target = rng.between(0, assocCount - 1);
        // Starts at a random association and wraps round, so with 250 of them and a start at 248
        // it tries 248, 249, 0, 1 and so on. The first one on the same plant with fewer than two
        // blocks wins. If none qualifies, the random start itself is kept, whatever its plant or
        // number of blocks.
        for (int k = 0; k < assocCount; ++k) {
            const int c = (target + k) % assocCount;
            if (t.associations[std::size_t(c)].plant == b.plant && t.associations[std::size_t(c)].blocks.size() < 2) {
                target = c;
                break;
            }
        }
        b.association = target;
        t.associations[std::size_t(target)].blocks.push_back(i);
    }
    // A separate pass, because names and totals need the final block lists. The name lists all
    // blocks, as in "BL. A3, M12", while bloc and the address remain those of the first.
    for (Association& a : t.associations) {
        QStringList names;
        for (int bi : a.blocks) {
            const Block& b = t.blocks[std::size_t(bi)];
            names << b.bloc;
            a.nrAp += b.nrAp;
        }
        a.denumire = QStringLiteral("BL. ") + names.join(QStringLiteral(", "));
        a.nrPers = int(std::lround(a.nrAp * rng.around(2.4, 0.15)));
        a.mp = std::round(a.nrAp * rng.around(52.0, 0.1) * 100) / 100;
        a.ap = rng.between(1, std::max(1, a.nrAp));
        // Here pt holds plant codes, whereas a.plant is an index; unused entries stay 0.
        a.pt[0] = t.plants[std::size_t(a.plant)].cod;
        if (rng.chance(0.1)) a.pt[1] = t.plants[std::size_t(rng.between(0, livePlants - 1))].cod;
    }

    // Private customers; a few public bodies among them, coded 4000001...
    const int privCount = 2000 * scale;
    int publicNo = 0, firmNo = 0;
    for (int i = 0; i < privCount; ++i) {
        PrivateCustomer c;
        c.bugetar = i % 20 == 7;
        // The code uses each counter before it is raised, so both series start at 1. Customers 0
        // to 6 get 1000001 to 1000007, customer 7 is the public body 4000001, and customer 8
        // continues with 1000008.
        c.cod = c.bugetar ? 4000001 + publicNo : 1000001 + firmNo;
        c.denumire = c.bugetar ? RandomPublicBody(rng, ++publicNo) : RandomFirm(rng);
        if (!c.bugetar) ++firmNo;
        c.strada = RandomStreet(rng);
        c.numar = QString::number(rng.between(1, 150));
        c.cui = (c.bugetar ? QStringLiteral("") : QStringLiteral("RO")) + QString::number(rng.between(1000000, 39999999));
        c.plant = rng.between(0, livePlants - 1);
        c.heatingOnly = !c.bugetar && rng.chance(0.45);
        // The exponential spreads firms from about 0.5 to 10 with small ones more frequent; half
        // lie below about 2.2. Public bodies start at 8.
        c.size = c.bugetar ? rng.uniform(8, 30) : std::exp(rng.uniform(-0.7, 2.3));
        c.start = c.bugetar || rng.chance(0.2) ? first : monthBetween(rng, first, QDate(2025, 12, 1));
        // Many firms move or close after a few years.
        if (!c.bugetar && rng.chance(0.4)) {
            const QDate end = c.start.addMonths(rng.between(24, 120));
            // An end that is not before the last billed month is dropped, and the null date then
            // means that the customer is still billed.
            if (end < lastBilled) c.end = end;
        }
        c.habit = habitFor(rng, c.bugetar ? 1.0 : 0.85);
        t.privates.push_back(c);
    }
    // Index 3 is a firm, not a public body. The name must be replaced before the meters are built,
    // since they copy it.
    t.privates[3].denumire = QStringLiteral("SC D'ARC CONSTRUCT SRL"); // a name with an apostrophe

    // Tenants with individual contracts, in the blocks, from 2018 on.
    const int tenantCount = 3000 * scale;
    // One number per flat: staircase index times 1000 plus flat number, so flat 7 of staircase 12
    // is 12007. This is unique while a staircase has fewer than 1000 flats; the largest here has
    // 44.
    QSet<qint64> flats;
    for (int i = 0; i < tenantCount; ++i) {
        Tenant n;
        n.cod = 8000001 + i;
        const PersonName person = RandomPerson(rng);
        n.denumire = person.full();
        do {
            n.staircase = rng.between(0, int(t.staircases.size()) - 1);
            n.ap = rng.between(1, t.staircases[std::size_t(n.staircase)].nrAp);
        } while (flats.contains(qint64(n.staircase) * 1000 + n.ap));
        flats.insert(qint64(n.staircase) * 1000 + n.ap);
        n.block = t.staircases[std::size_t(n.staircase)].block;
        // The 21900 days leave out the 15 leap days of those 60 years, so births end by 17
        // December 1999 and the codes begin with 1 or 2.
        const QDate birth = QDate(1940, 1, 1).addDays(rng.between(0, 60 * 365));
        n.cnp = randomCnp(rng, person.female, birth, 8);
        n.biSerie = QStringLiteral("BV");
        n.biNumar = QString::number(rng.between(100000, 999999));
        n.telefon = QStringLiteral("07%1").arg(rng.between(20000000, 99999999));
        n.camere = rng.between(1, 4);
        n.persoane = rng.between(1, 5);
        n.mp = std::round((18.0 + 15.0 * n.camere + rng.uniform(-4, 6)) * 100) / 100;
        // Ends a month before the last billed one, so a tenant normally has at least two months to
        // bill.
        n.start = monthBetween(rng, QDate(2018, 1, 1), lastBilled.addMonths(-1));
        n.valabil = rng.chance(0.95);
        n.habit = habitFor(rng, 0.1);
        t.tenants.push_back(n);
    }

    // Heat meters: heating and hot water at every plant and association,
    // heating at some private customers.
    auto addMeter = [&](const QString& name, const QString& tip, int plant, int customer, int nivel,
                        const QString& bloc) {
        Meter m;
        m.cod = int(t.meters.size()) + 1;
        m.denumire = name + u' ' + tip;
        m.tip = tip;
        m.plant = plant;
        m.customer = customer;
        m.nivel = nivel;
        // Plant meters get 100 to 200 in steps of 25, customer meters 25, 40, 55 or 70.
        m.dn = nivel == 2 ? 100 + 25 * rng.between(0, 4) : 25 + 15 * rng.between(0, 3);
        m.bloc = bloc;
        m.anulat = rng.chance(0.02);
        m.montare = QDate(2005, 1, 1).addDays(rng.between(0, 15 * 365));
        t.meters.push_back(m);
    };
    // Includes the closed plant. Customer 0 marks a meter that belongs to the plant itself.
    for (int i = 0; i < int(t.plants.size()); ++i)
        for (const char* tip : {"INC", "ACM"})
            addMeter(t.plants[std::size_t(i)].denumire, QString::fromLatin1(tip), i, 0, 2, QString());
    for (const Association& a : t.associations)
        for (const char* tip : {"INC", "ACM"})
            addMeter(QStringLiteral("ASOC ") + a.denumire, QString::fromLatin1(tip), a.plant, a.cod, 3, a.bloc);
    // Public bodies always qualify, being at least size 8 and without an end date. Among firms
    // roughly 30 % exceed size 4, less those that have left.
    for (const PrivateCustomer& c : t.privates)
        if (c.size > 4 && !c.end.isValid()) addMeter(c.denumire, QStringLiteral("INC"), c.plant, c.cod, 3, QString());
    return t;
}

} // namespace kalvor::demo
