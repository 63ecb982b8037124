// "Ket.mdb", the metering-equipment file on the main server's share ([Cale]
// DateKET): the metered connections (NomBRANS, whose list relies on Denumire
// at 0, Tip at 1 and anulat at 12), the device operations on them
// (OperBRANS, dates at 8 and 10), the device models and the energy units;
// and in the local database the device history the device sheets read
// (OperatiiKET, one row per connection and operation date), the logger
// readings table (DATE_CITIRI, empty) and a logger file of each make.
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "demo/names.h"

#include <array>
#include "platform/db/dao.h"
#include "platform/db/engine.h"
#include "platform/db/transaction.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <stdexcept>

namespace kalvor::demo {

using namespace db;

namespace
{

// The readings table of the logger import, empty, with its 48 fields: the
// ones the program names, and the value lines of the logger between them.
void WriteLoggerReadings(DemoContext& ctx, Database& local)
{
    // Fields 2 to 44 first get a numbered name, then the list below overwrites the ones with a
    // name of their own. Fields 0, 1 and 45 to 47 have no numbered name and depend on that list.
    std::vector<QByteArray> names(48);
    for (int i = 2; i < 45; ++i) names[std::size_t(i)] = "Valoare_" + QByteArray::number(i).rightJustified(2, '0');
    const std::pair<int, const char*> named[] = {
        {0, "Autocitire_nr"},    {1, "Data_autocitire"},   {31, "Temperatura_tur"}, {32, "Temperatura_retur"},
        {33, "Diferenta_temperatura"}, {36, "Debit_tarif1"}, {37, "Putere_tarif1"},  {40, "Volum_tarif1"},
        {43, "Energie_tarif2"},  {45, "Data_Citire"},      {46, "Volum_Zilnic"},    {47, "Energie_Zilnic"},
    };
    for (auto [i, n] : named) names[std::size_t(i)] = n;
    // constData() points into names, so the names must be final before this loop and stay alive
    // until the table is created. Field 0 is a number, 1 to 44 are texts of 30 characters, 45 is a
    // date, 46 and 47 are doubles.
    JetColumns cols;
    for (int i = 0; i < 48; ++i)
        cols.push_back({names[std::size_t(i)].constData(),
                        i == 0 ? dbLong : i == 45 ? dbDate : i >= 46 ? dbDouble : dbText, i > 0 && i < 45 ? 30L : 0L});
    CreateJetTable(local, QStringLiteral("DATE_CITIRI"), cols);

    // A winter of one meter's daily readings, one file of each make.
    const QString folder = sys::MapPath(ctx.caleValue(QStringLiteral("CitiriAMCcontori")));
    // The last winter over by the reference day.
    const int spring = ctx.refDate.month() >= 3 ? ctx.refDate.year() : ctx.refDate.year() - 1;
    // A reference day in March 2024 gives 1 November 2023 to 28 February 2024, one in February
    // 2024 the winter before. The end is fixed at the 28th, so each run has 120 days, leap year or
    // not.
    const QDate from(spring - 1, 11, 1), to(spring, 2, 28);
    QByteArray blocks, lines = "Nr\tEnergie\tVolum\tPutere\tDebit\tTur\tRetur\tDelta\tOre\tData\r\n";
    double volume = 18250.0, energy = 941.2;
    QList<QByteArray> tabRows;
    int nr = 1;
    for (QDate d = from; d <= to; d = d.addDays(1), ++nr) {
        // A cosine with its top at day 75, 15 January, where cold is 1.6, flow 87.2 and return
        // 57.6 degrees. On 1 November cold is about 0.77. The volume, energy, power and flow rate
        // below scale with the same factor, so the values of a day fit together.
        const double cold = 1.0 + 0.6 * std::cos((from.daysTo(d) - 75) / 120.0 * 3.14159);
        const double tur = 68 + 12 * cold, retur = 48 + 6 * cold;
        // Volume and energy are meter totals that run on from day to day; the day's use is added
        // before writing, so the first record already includes it.
        volume += 14.0 * cold;
        energy += 0.62 * cold;
        const QByteArray day = d.toString(QStringLiteral("dd.MM.yy")).toLatin1();
        blocks += "Inregistrare nr " + QByteArray::number(nr) + "\r\n";
        // The value number k matches the field number in DATE_CITIRI: 31 is the flow temperature
        // in both, 43 the energy. Positions without a meaning of their own get k * 1.5 as filler,
        // so that every block has its 44 lines.
        for (int k = 1; k <= 44; ++k) {
            QByteArray label = "Valoare " + QByteArray::number(k), value = QByteArray::number(k * 1.5, 'f', 1);
            switch (k) {
            case 1: label = "Data citirii"; value = day; break;
            case 31: label = "Temperatura tur"; value = QByteArray::number(tur, 'f', 2); break;
            case 32: label = "Temperatura retur"; value = QByteArray::number(retur, 'f', 2); break;
            // The literal is split after \xfe because a hex escape takes in all hex digits that
            // follow, and the letter a is one.
            case 33: label = "Diferen\xfe" "a temperatur\xe3"; value = QByteArray::number(tur - retur, 'f', 2); break;
            case 36: label = "Debit"; value = QByteArray::number(0.58 * cold, 'f', 3); break;
            case 37: label = "Putere"; value = QByteArray::number(26.0 * cold, 'f', 1); break;
            case 40: label = "Volum tarif 1"; value = QByteArray::number(volume, 'f', 2); break;
            case 43: label = "Energie tarif 2"; value = QByteArray::number(energy, 'f', 3); break;
            default: break;
            }
            blocks += label + " : " + value + "\r\n";
        }
        // Prepending puts the newest day first, so this file runs backwards from record 120 to 1
        // while the block file runs forwards. The ten tab-separated values follow the order of the
        // header line set above.
        tabRows.prepend(QByteArray::number(nr) + '\t' + QByteArray::number(energy, 'f', 3) + " GJ\t" +
                        QByteArray::number(volume, 'f', 2) + " m3\t" + QByteArray::number(26.0 * cold, 'f', 1) +
                        " kW\t" + QByteArray::number(0.58 * cold, 'f', 3) + " m3/h\t" +
                        QByteArray::number(tur, 'f', 1) + "\t" + QByteArray::number(retur, 'f', 1) + "\t" +
                        QByteArray::number(tur - retur, 'f', 1) + "\t24\t" + day + " 00:00");
    }
    for (const QByteArray& r : tabRows) lines += r + "\r\n";
    for (auto [name, bytes] : {std::pair{"Contor_bloc_A10_tip0.txt", &blocks}, std::pair{"Contor_bloc_A10_tip1.txt", &lines}}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        // A short write counts as a failure too. QFile creates the file but not its folder, so a
        // missing folder also ends in this exception.
        if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size())
            throw std::runtime_error("Cannot write " + f.fileName().toStdString());
    }
}

} // namespace

// Fills Ket.mdb first and the local database after it. One pass over the meters writes connections
// and operations and gathers the history rows in memory, since those belong to the second
// database. Random values are drawn in the order of the loops, so an additional draw in between
// would change the ones after it.
void WriteMeters(DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("meters");
    Database db = CreateJetFile(ctx.serverPath(QStringLiteral("DateKET")));
    Transaction tx(db);

    // Rows are added by position and leave out the column flagged true, Cod here and ID in
    // OperBRANS: the 14 columns take 13 values. A column moved or added here needs the same change
    // in the lambda connection below.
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
    // The order matters: the device loop picks by position, with 0 to 3 for KET, 4 to 6 for DEM
    // and 7 to 8 for TTR. A new model shifts these bounds.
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
    // Same spelling as the um texts in UmBRANS, because operations and history store the text of
    // the unit and not its code.
    static const char* const units[] = {"GJ", "MW", "GCAL"};
    const Town& town = ctx.town;
    // The last plant's connections are listed under the one before it, so
    // that one PT/CT has none.
    const int lastPlant = int(town.plants.size()) - 1;
    // Stays 0 if no meter above level 2 belongs to an association. Customer codes from 5000000 up
    // are treated as associations, those from 1 to 4999999 as agents, and 0 as no customer.
    int firstAsocCustomer = 0;
    for (const Meter& m : town.meters)
        if (m.nivel > 2 && m.customer >= 5000000) {
            firstAsocCustomer = m.customer;
            break;
        }
    bool asocWithoutCustomer = false;
    static const char* const kinds[] = {"KET", "DEM", "TTR"};
    std::vector<std::vector<Variant>> history;
    // The plant is passed as an index into town.plants, apart from m.plant, so that a connection
    // can be listed under another plant; the row stores that plant's cod. Meter code 7 gives the
    // cod_ziv Z00007.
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
        // Happens once, for the first association meter above level 2, the same one that supplied
        // firstAsocCustomer. Only the register loses the customer; the history rows below still
        // take it from the meter.
        if (m.nivel > 2 && m.customer >= 5000000 && !asocWithoutCustomer) {
            mama = Variant::Null();
            asocWithoutCustomer = true;
        }
        const Variant pif = m.cod % 13 == 5 ? Variant::Null() : JetDate(m.montare);
        // With three plants, meters of plant index 2 are listed under index 1; a town with a
        // single plant keeps its own. Code 3 is marked cancelled in the register alone, its
        // operations keep the meter's own flag.
        connection(m, m.plant == lastPlant && lastPlant > 0 ? lastPlant - 1 : m.plant, mama, pif,
                   m.anulat || m.cod == 3);
        // The calculator, the flow sensor and the sensor pair of each
        // connection, re-verified every four years; the history table holds
        // one row per connection and date with the three devices.
        struct Device {
            QString model, serial, bulletin, fitter;
            QDate bulletinDate;
        };
        // One entry per fitting date up to the reference day: a meter fitted in May 2015 has
        // visits in 2015, 2019 and 2023 when the reference day is in March 2024. One fitted after
        // that day has none, and so gets neither operations nor history.
        std::vector<std::array<Device, 3>> visits;
        for (QDate d = m.montare; d <= ctx.refDate; d = d.addYears(4)) visits.push_back({});
        // The loop goes device by device, so model and fitter are drawn once and kept for all
        // visits, while serial and bulletin change each time. Visits collects the results, because
        // a history row needs all three devices of one date.
        for (int k = 0; k < 3; ++k) {
            const char* kind = kinds[k];
            const int first = k == 0 ? 0 : k == 1 ? 4 : 7;
            const int last = k == 0 ? 3 : k == 1 ? 6 : 8;
            const Model& model = models[rng.between(first, last)];
            const QString montator = RandomPerson(rng).full();
            QDate d = m.montare;
            for (std::size_t v = 0; v < visits.size(); ++v, d = d.addYears(4)) {
                Device& dev = visits[v][std::size_t(k)];
                dev.model = QString::fromLatin1(model.name);
                dev.fitter = montator;
                // Some calculators' serials begin alike, to search by.
                dev.serial = k == 0 && m.cod % 5 == 0 ? QStringLiteral("12%1").arg(rng.between(1000, 9999))
                                                      : QStringLiteral("%1%2").arg(kind).arg(rng.between(100000, 999999));
                // Drawn even where the shared bulletin of codes 7 to 9 replaces it, so that the
                // exception leaves later random values as they are.
                dev.bulletin = QStringLiteral("BV%1").arg(rng.between(1000, 9999));
                // One calculator bulletin covers the devices of three connections.
                if (k == 0 && v == 0 && m.cod >= 7 && m.cod <= 9) dev.bulletin = QStringLiteral("BV-COMUN-1");
                dev.bulletinDate = d.addDays(-rng.between(5, 30));
                operRows.add({m.cod, QString::fromLatin1(kind), dev.model, dev.serial, double(m.dn),
                              QString::fromLatin1(rng.pick(units, 3)), montator, JetDate(d), dev.bulletin,
                              JetDate(dev.bulletinDate), QString(), JetDate(d), m.anulat,
                              QStringLiteral("CONTORIZARE-PC")});
            }
        }
        // The history lacks one connection's operations.
        if (m.cod == 4) continue;
        // Steps through the same dates as the device loop above; both must start at montare and
        // add four years, or visit v would get another visit's date.
        QDate d = m.montare;
        for (std::size_t v = 0; v < visits.size(); ++v, d = d.addYears(4)) {
            // The names follow the order of kinds, which set the device positions in the array.
            const auto& [ket, dem, ttr] = visits[v];
            const bool sparse = m.cod % 11 == 0; // Null dates and values
            // The visit number starts at 1 again for each connection. COD_ASOC and TIP_AG exclude
            // each other: an association fills the first, an agent the second, and a plant's meter
            // neither.
            history.push_back({m.cod, int(v) + 1, JetDate(d), m.customer >= 5000000 ? Variant(m.customer) : Variant::Null(),
                               m.customer > 0 && m.customer < 5000000 ? Variant(QStringLiteral("A")) : Variant::Null(),
                               ket.serial, ket.model, QString::fromLatin1(units[m.cod % 3]), dem.serial, double(m.dn),
                               ttr.serial, ket.bulletin, JetDate(ket.bulletinDate), dem.bulletin,
                               sparse ? Variant::Null() : JetDate(dem.bulletinDate), ttr.bulletin,
                               JetDate(ttr.bulletinDate), QStringLiteral("%1/PIF").arg(m.cod),
                               sparse ? Variant::Null() : JetDate(m.montare), sparse ? Variant::Null() : Variant(ket.fitter),
                               JetDate(d), v == 0 ? QStringLiteral("Montaj initial") : QStringLiteral("Reverificare")});
        }
    }
    // Connections without operations: a name with an apostrophe, and a name
    // met again under another PT/CT.
    if (!town.meters.empty() && town.plants.size() > 1) {
        // Both connections copy the first meter and take codes past the last one: 120 meters give
        // 121 and 122. The second is placed under plant index 1, which is why two plants are
        // required.
        Meter extra = town.meters.front();
        extra.cod = int(town.meters.size()) + 1;
        extra.denumire = QStringLiteral("SCOALA 'SF. ANDREI' INC");
        extra.tip = QStringLiteral("INC");
        connection(extra, 0, 0, Variant::Null(), false);
        Meter again = town.meters.front();
        again.cod = extra.cod + 1;
        connection(again, 1, 0, JetDate(again.montare), false);
    }
    // A connection's operations are read by its code, in fitting order.
    CreateJetIndex(db, QStringLiteral("OperBRANS"), QStringLiteral("OperBRANS_Cod"),
                   {QStringLiteral("cod"), QStringLiteral("DATA_MONTARE")});
    // Ket.mdb is complete and closed before the local database is opened, so an error from here on
    // leaves it written.
    tx.Commit();
    db.Close();

    // "OperatiiKET", the device history the device sheets read: a table of
    // the local database, filled outside the program.
    Database local = db::DBEngine::OpenDatabase(ctx.options.folder + QStringLiteral("\\BazeDate\\DB.mdb"), false, false,
                                                QStringLiteral(";PWD=") + QString::fromLatin1(kJetPassword));
    // The history and the readings table share this transaction. The logger files are plain files
    // outside it: if the second cannot be written, the exception skips the commit, but the first
    // file stays on disk.
    Transaction ltx(local);
    const JetColumns hist = {
        {"cod", dbLong},           {"id", dbLong},           {"Data_operare", dbDate},  {"COD_ASOC", dbLong},
        {"TIP_AG", dbText, 1},     {"SERIE_KET", dbText, 30}, {"TIP_KET", dbText, 40},   {"UM_KET", dbText, 4},
        {"SERIE_DEM", dbText, 30}, {"DN", dbDouble},         {"SERIE_TTR", dbText, 30}, {"BVSERIE_KET", dbText, 30},
        {"BVDATA_KET", dbDate},    {"BVSERIE_DEM", dbText, 30}, {"BVDATA_DEM", dbDate}, {"BVSERIE_TTR", dbText, 30},
        {"BVDATA_TTR", dbDate},    {"AVIZ_PIF", dbText, 20}, {"DATA_PIF", dbDate},      {"MONTATOR", dbText, 50},
        {"DATA_MONTARE", dbDate},  {"OBSERVATII", dbText, 255},
    };
    CreateJetTable(local, QStringLiteral("OperatiiKET"), hist);
    JetRows histRows(local, QStringLiteral("OperatiiKET"), hist);
    for (const auto& row : history) histRows.add(row);
    WriteLoggerReadings(ctx, local);
    ltx.Commit();
    local.Close();
}

} // namespace kalvor::demo
