// The nomenclature folder of the main server's share ([Cale] Nomenclator):
// the dBase tables of plants, foremen, work teams, associations, private
// customers, tenants and heat prices. The browser of the master data shows
// the stored column order and relies on positions in it (Cod at 3 and
// Denumire at 5 of the associations, validity at 49; validity at 16 of the
// private customers and at 9 of the plants; Cod at 6, Denumire at 7 and
// validity at 87 of the tenants). The plants the town never placed on the
// map have no LATLNG; one price decision has no document date. Also the
// supplier's letterhead "Resurse\Antet.png" of the program folder.
#include "demo/context.h"

#include "app/modReport.h"
#include "demo/dbfwriter.h"
#include "demo/names.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

namespace kalvor::demo {
namespace {

// Gives the full path of one table: NomPret becomes a path ending in Nomenclator\NomPret.dbf. It
// creates nothing, so the folder has to exist before a table is opened there.
QString table(const DemoContext& ctx, const char* file)
{
    return ctx.serverPath(QStringLiteral("Nomenclator")) + u'\\' + QString::fromLatin1(file) + QStringLiteral(".dbf");
}

// Takes the plant's position in town.plants, not its COD, and does not check the range.
QString plantLetter(const Town& town, int plantIndex)
{
    return town.plants[std::size_t(plantIndex)].boiler ? QStringLiteral("C") : QStringLiteral("P");
}

// Returns a percentage, not a fraction, so writePrices divides it by 100. Each date is the first
// day of the next rate: 30 June 2010 gives 19 and 1 July 2010 gives 24. The tests must stay in
// ascending order, since the first match wins.
double vatRate(QDate month)
{
    if (month < QDate(2010, 7, 1)) return 19;
    if (month < QDate(2016, 1, 1)) return 24;
    if (month < QDate(2017, 1, 1)) return 20;
    return 19;
}

// The supplier's own letterhead in the program folder; drawing its text needs
// the GUI's fonts, so a build without them leaves the built-in one.
void writeLetterhead(const DemoContext& ctx, const SupplierFirm& firm)
{
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const QString folder = sys::MapPath(ctx.options.folder + QStringLiteral("/Resurse"));
    QDir().mkpath(folder);
    const QImage img = DrawLetterhead(firm.name, SupplierLetterheadLine(firm));
    // QSaveFile writes to a temporary file and replaces Antet.png only at commit, so a failed save
    // leaves an earlier letterhead as it was.
    QSaveFile file(folder + QStringLiteral("/Antet.png"));
    // The three steps run in this order and stop at the first failure. A folder that mkpath could
    // not make also shows up here, as a failed open.
    if (!file.open(QIODevice::WriteOnly) || !img.save(&file, "PNG") || !file.commit())
        throw std::runtime_error("Antet.png cannot be written");
}

// Fills the firm once, for the letterhead and for the FURNIZOR row. The initialiser goes by
// position and all its values are strings, so two swapped lines would still compile and put the
// values in the wrong fields.
void writeSetup(const DemoContext& ctx)
{
    // The options file's [Firma], whose values the program reads.
    const SupplierFirm firm{QString::fromLatin1(kFirmName),
                            QString::fromLatin1(kFirmAddress),
                            QString::fromLatin1(kFirmPhone),
                            QString::fromLatin1(kTownName),
                            QString::fromLatin1(kCountyName),
                            QString::fromLatin1(kFirmSeat),
                            QString::fromLatin1(kFirmMail),
                            QString::fromLatin1(kFirmAdministratorSurname),
                            QString::fromLatin1(kFirmAdministratorFirstName),
                            QString::fromLatin1(kFirmHrCoordinator)};
    writeLetterhead(ctx, firm);
    DbfTable t(table(ctx, "Setup"), {{"CHEIE", 'C', 15}, {"VALOARE", 'C', 60}}, ctx.refDate);
    // LUNA and AN follow the month in the options, not refDate. VALOARE is a text column, so March
    // is written as 3, without a leading zero.
    const QDate m = ctx.options.month;
    const std::pair<const char*, QString> rows[] = {
        {"FURNIZOR", firm.name},
        {"LOCALITATE", QString::fromLatin1(kTownName)},
        {"JUDET", QString::fromLatin1(kCountyName)},
        {"CUI", QStringLiteral("RO1234568")},
        {"LUNA", QString::number(m.month())},
        {"AN", QString::number(m.year())},
        {"VERSIUNE", QStringLiteral("2002")},
    };
    for (const auto& [key, value] : rows) {
        t.text(QString::fromLatin1(key)).text(value);
        t.endRecord();
    }
}

// Fields are written by position, here and in the other tables: each call fills the next column,
// so the calls below must keep the order and number of the column list.
void writePlants(const DemoContext& ctx)
{
    DbfTable t(table(ctx, "NomPTCT"),
               {{"COD", 'N', 4}, {"DENUMIRE", 'C', 30}, {"CARTIER", 'C', 20}, {"ADRESA", 'C', 50},
                {"SECTOR", 'N', 2}, {"MAISTRU", 'N', 3}, {"NUMARCNS", 'C', 15}, {"LATLNG", 'C', 30},
                {"VALABIL", 'L'}},
               ctx.refDate);
    for (const Plant& p : ctx.town.plants) {
        t.number(p.cod).text(p.denumire).text(p.cartier).text(p.adresa).number(p.sector).number(p.maistru);
        // A plant without a place on the map keeps its row and gets an empty LATLNG, which leaves
        // VALABIL in ninth place.
        t.text(p.numarCns).text(p.located ? p.latlng() : QString()).logical(p.valabil);
        t.endRecord();
    }
}

void writeForemenAndTeams(const DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("nomenclature-foremen");
    DbfTable m(table(ctx, "NomMaist"),
               {{"COD", 'N', 3}, {"DENUMIRE", 'C', 40}, {"SECTOR", 'N', 2}, {"TELEFON", 'C', 15}, {"VALABIL", 'L'}},
               ctx.refDate);
    for (const Foreman& f : ctx.town.foremen) {
        m.number(f.cod).text(f.denumire).number(f.sector);
        // Both bounds have eight digits, so the number comes out at ten digits with its 07 prefix.
        m.text(QStringLiteral("07%1").arg(rng.between(20000000, 99999999))).logical(true);
        m.endRecord();
    }
    DbfTable t(table(ctx, "NomForm"),
               {{"COD", 'N', 3}, {"DENUMIRE", 'C', 40}, {"VALABIL", 'L'}, {"SEF", 'C', 40}}, ctx.refDate);
    for (const WorkTeam& w : ctx.town.teams) {
        t.number(w.cod).text(w.denumire).logical(w.valabil).text(w.sef);
        t.endRecord();
    }
}

// A foreman code that NomMaist does not hold.
constexpr int kRetiredForeman = 99;

// Writes one row per association, joining it with its plant and with the blocks and staircases it
// holds. Those links are positions in the town's vectors, while the table gets the codes. The
// positions that readers rely on count from 1: COD is 3, DENUMIRE 5 and VALABIL 49, so a new
// column may only go after VALABIL.
void writeAssociations(const DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("nomenclature-associations");
    const Town& town = ctx.town;
    DbfTable t(table(ctx, "Nomasoc"),
               {{"SECTOR", 'N', 2},     {"MAISTRU", 'N', 3},    {"COD", 'N', 7},       {"TIP", 'C', 12},
                {"DENUMIRE", 'C', 40},  {"PTCT", 'C', 1},       {"PT1", 'N', 4},       {"DEN_PT1", 'C', 30},
                {"PT2", 'N', 4},        {"PT3", 'N', 4},        {"PT4", 'N', 4},       {"SCARA", 'C', 5},
                {"AP", 'N', 4},         {"CARTIER", 'C', 20},   {"STRADA", 'C', 40},   {"NUMAR", 'C', 10},
                {"BLOC", 'C', 20},      {"NR_AP", 'N', 5},      {"NR_PERS", 'N', 5},   {"MP", 'N', 10, 2},
                {"PRESEDINT", 'C', 40}, {"ADMINISTR", 'C', 40}, {"TELEFON", 'C', 15},  {"CUI", 'C', 12},
                {"BANCA", 'C', 30},     {"CONT", 'C', 24},      {"NR_CONTR", 'C', 10}, {"DATA_CONTR", 'D'},
                {"NR_BLOC", 'N', 3},    {"NR_SC", 'N', 3},      {"EMAIL", 'C', 40},    {"REPART", 'L'},
                {"CONTORIZAT", 'L'},    {"ZONA", 'N', 2},       {"TIP_INC", 'C', 3},   {"TARIF", 'C', 2},
                {"DATA_INF", 'D'},      {"DATA_MOD", 'D'},      {"OPERATOR", 'C', 15}, {"OBS", 'C', 60},
                {"COD_VECHI", 'N', 7},  {"RUTA", 'N', 3},       {"NR_REPART", 'N', 5}, {"NR_CONT", 'N', 5},
                {"SUPR_IND", 'N', 10, 2}, {"SUPR_COM", 'N', 10, 2}, {"CAMERE", 'N', 5}, {"SUBVENTIE", 'L'},
                {"VALABIL", 'L'},       {"F", 'L'}},
               ctx.refDate);
    static const char* const banks[] = {"BCR", "BRD", "BANCA TRANSILVANIA", "CEC BANK", "ING BANK"};
    for (const Association& a : town.associations) {
        const Plant& p = town.plants[std::size_t(a.plant)];
        // Adds up over all blocks of the association: two blocks with 3 and 2 staircases give 5 in
        // NR_SC. The rooms of the same staircases go to CAMERE.
        int stairs = 0, rooms = 0;
        for (int bi : a.blocks)
            for (int si : town.blocks[std::size_t(bi)].staircases) {
                ++stairs;
                rooms += town.staircases[std::size_t(si)].rooms();
            }
        // Drawn once and kept, because REPART and NR_REPART further on must agree.
        const bool repart = rng.chance(0.4);
        // The last association was registered without its kind, the one
        // before it under a foreman since taken off the list.
        const bool last = &a == &town.associations.back(), beforeLast = &a == &town.associations.back() - 1;
        // The two special rows are found by address, so the loop variable has to stay a reference
        // into town.associations; a copy would match neither.
        t.number(p.sector).number(beforeLast ? kRetiredForeman : p.maistru).number(a.cod);
        t.text(last ? QString() : a.tip).text(a.denumire);
        t.text(plantLetter(town, a.plant)).number(a.pt[0]).text(p.denumire);
        t.number(a.pt[1]).number(a.pt[2]).number(a.pt[3]).text(a.scara).number(a.ap);
        t.text(p.cartier).text(a.strada).text(a.numar).text(a.bloc);
        t.number(a.nrAp).number(a.nrPers).number(a.mp);
        t.text(a.presedinte).text(a.administrator).text(a.telefon);
        t.text(QString::number(rng.between(1000000, 39999999)));
        t.text(QString::fromLatin1(rng.pick(banks, int(std::size(banks)))));
        t.text(QStringLiteral("RO%1RNCB%2").arg(rng.between(10, 99)).arg(rng.between(100000000, 999999999)));
        // The contract number is the code less 5000000, so association 5000123 gets 123/A. The
        // contract is dated 0 to 20 days after the start.
        t.text(QStringLiteral("%1/A").arg(a.cod - 5000000)).date(a.start.addDays(rng.between(0, 20)));
        t.number(double(a.blocks.size())).number(stairs);
        t.text(rng.chance(0.3) ? QStringLiteral("asoc%1@kalvor.ro").arg(a.cod) : QString());
        t.logical(repart).logical(true).number(p.sector).text(QStringLiteral("INC")).text(QStringLiteral("T1"));
        t.date(a.start).date(ctx.refDate.addDays(-rng.between(0, 900))).text(QStringLiteral("OPERATOR"));
        t.text(a.valabil ? QString() : QStringLiteral("DESFIINTATA"));
        // NR_REPART is three times the value of NR_AP when REPART is set, 60 for 20, and otherwise
        // 0.
        t.number(0).number(rng.between(1, 30)).number(repart ? a.nrAp * 3 : 0).number(a.nrAp);
        // SUPR_COM is 12 percent of the area with two decimals: 1234.56 times 12 is 14814.72,
        // which rounds to 14815 and gives 148.15.
        t.number(a.mp).number(std::round(a.mp * 12) / 100).number(rooms);
        t.logical(rng.chance(0.35)).logical(a.valabil).logical(false);
        t.endRecord();
    }
}

void writePrivates(const DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("nomenclature-private");
    const Town& town = ctx.town;
    DbfTable t(table(ctx, "Nompriv"),
               {{"COD", 'N', 7},      {"DENUMIRE", 'C', 40}, {"SECTOR", 'N', 2},    {"MAISTRU", 'N', 3},
                {"PTCT", 'C', 1},     {"PT", 'N', 4},        {"STRADA", 'C', 40},   {"NUMAR", 'C', 10},
                {"CUI", 'C', 12},     {"TELEFON", 'C', 15},  {"BANCA", 'C', 30},    {"CONT", 'C', 24},
                {"NR_CONTR", 'C', 10}, {"DATA_CONTR", 'D'},  {"BUGETAR", 'L'},      {"VALABIL", 'L'},
                {"CARTIER", 'C', 20}, {"OBS", 'C', 60}},
               ctx.refDate);
    // Sorts pointers, so the town's own order stays untouched. The sort comes before the draws
    // below, which ties the random telephone and account numbers to the order of the codes.
    std::vector<const PrivateCustomer*> byCode;
    for (const PrivateCustomer& c : town.privates)
        byCode.push_back(&c);
    std::sort(byCode.begin(), byCode.end(), [](auto* a, auto* b) { return a->cod < b->cod; });
    for (const PrivateCustomer* c : byCode) {
        const Plant& p = town.plants[std::size_t(c->plant)];
        t.number(c->cod).text(c->denumire).number(p.sector).number(p.maistru).text(plantLetter(town, c->plant));
        t.number(p.cod).text(c->strada).text(c->numar).text(c->cui);
        t.text(QStringLiteral("0268%1").arg(rng.between(100000, 999999)));
        t.text(QStringLiteral("TREZORERIE")).text(QStringLiteral("RO%1TREZ%2").arg(rng.between(10, 99)).arg(rng.between(100000000, 999999999)));
        t.text(QStringLiteral("%1/P").arg(c->cod % 1000000)).date(c->start);
        // A customer without a valid end date counts as current. The remark in OBS rests on the
        // same test, so it appears exactly on the rows where VALABIL is false.
        t.logical(c->bugetar).logical(!c->end.isValid()).text(p.cartier);
        t.text(c->end.isValid() ? QStringLiteral("CONTRACT REZILIAT") : QString());
        t.endRecord();
    }
}

// Writes one row of 87 columns per tenant: 26 fixed ones, 8 room groups of 7, and 5 closing ones.
// VALABIL is the last, at 87 counted from 1, so a change in the room groups would move it.
void writeTenants(const DemoContext& ctx)
{
    DemoRandom rng = DemoRandom::Stream("nomenclature-tenants");
    const Town& town = ctx.town;
    std::vector<DbfColumn> cols = {
        {"COD_PT", 'N', 4},    {"PTCT", 'C', 1},      {"COD_ASOC", 'N', 7},   {"SECTOR", 'N', 2},
        {"COD_M", 'N', 3},     {"COD", 'N', 7},       {"DENUMIRE", 'C', 40},  {"CNP", 'C', 13},
        {"BI_SERIE", 'C', 2},  {"BI_NUMAR", 'C', 8},  {"STRADA", 'C', 40},    {"NUMAR", 'C', 10},
        {"BLOC", 'C', 10},     {"SC", 'C', 5},        {"AP", 'N', 4},         {"TELEFON", 'C', 15},
        {"E_MAIL", 'C', 40},   {"NR_CONTRAC", 'C', 15}, {"NR_CONV", 'C', 15}, {"DATA_CONTR", 'D'},
        {"DATA_CONV", 'D'},    {"CAMERE", 'N', 4, 1},    {"PERSOANE", 'N', 2},   {"MP", 'N', 8, 2},
        {"SET_COMUN", 'N', 8, 2}, {"COTA_INDIV", 'N', 8, 4},
    };
    // The column list takes pointers into these byte arrays. They are therefore all built before
    // the first pointer is taken, and kept static so that they outlive the table; the test for
    // empty stops a second call from adding the names again.
    static std::vector<QByteArray> roomNames;
    if (roomNames.empty())
        for (int k = 1; k <= 8; ++k)
            for (const char* c : {"CAM", "MP", "SET", "FA", "FCA", "FCPC", "FAI"})
                roomNames.push_back(QByteArray(c) + QByteArray::number(k));
    for (std::size_t i = 0; i < roomNames.size(); ++i) {
        // The first name of each seven is the room's name, a text column; the other six are
        // numbers with three decimals. The 7 must match the list above and the run of blanks
        // written for an unused room.
        const bool name = i % 7 == 0;
        cols.push_back({roomNames[i].constData(), name ? 'C' : 'N', name ? 20 : 7, name ? 0 : 3});
    }
    for (const DbfColumn c : std::initializer_list<DbfColumn>{
             {"CALCULATOR", 'C', 20}, {"DATA_OPER", 'D'}, {"ACT_ID", 'C', 10}, {"OBS", 'C', 40}, {"VALABIL", 'L'}})
        cols.push_back(c);

    DbfTable t(table(ctx, "NomLoca"), cols, ctx.refDate);
    static const char* const rooms[] = {"CAMERA 1", "CAMERA 2", "CAMERA 3", "CAMERA 4", "BUCATARIE", "BAIE", "HOL", "DEBARA"};
    // The last tenants carry the gaps a register collects: one without an
    // association, one at a plant no longer listed, one with no dates, no
    // persons and no rooms entered.
    const Tenant* noAssociation = town.tenants.empty() ? nullptr : &town.tenants.back();
    // With too few tenants the pointer stays null and matches no row, so that gap is simply left
    // out.
    const Tenant* unknownPlant = town.tenants.size() < 2 ? nullptr : &town.tenants.end()[-2];
    const Tenant* unfinished = town.tenants.size() < 3 ? nullptr : &town.tenants.end()[-3];
    for (const Tenant& n : town.tenants) {
        const Block& b = town.blocks[std::size_t(n.block)];
        const Plant& p = town.plants[std::size_t(b.plant)];
        const Association& a = town.associations[std::size_t(b.association)];
        // Also drawn for the tenant whose contract dates stay blank, since DATA_OPER at the end of
        // the row uses it.
        const QDate contract = n.start.addDays(-rng.between(5, 40));
        // Only COD_PT gets the unlisted code; the letter, sector and foreman still come from the
        // block's real plant.
        if (&n == unknownPlant) t.number(kUnknownTenantPlant); else t.number(p.cod);
        t.text(plantLetter(town, b.plant));
        if (&n == noAssociation) t.blank(); else t.number(a.cod);
        t.number(p.sector).number(p.maistru);
        t.number(n.cod).text(n.denumire).text(n.cnp).text(n.biSerie).text(n.biNumar);
        t.text(b.strada).text(b.numar).text(b.bloc).text(town.staircases[std::size_t(n.staircase)].scara).number(n.ap);
        t.text(n.telefon).text(rng.chance(0.2) ? QStringLiteral("locatar%1@mail.ro").arg(n.cod % 100000) : QString());
        t.text(QStringLiteral("L%1").arg(n.cod % 1000000)).text(QStringLiteral("CV%1").arg(n.cod % 1000000));
        const QDate convention = contract.addDays(rng.between(0, 10));
        const bool gaps = &n == unfinished;
        if (gaps) t.blank().blank(); else t.date(contract).date(convention);
        t.number(n.camere);
        if (gaps) t.blank(); else t.number(n.persoane);
        t.number(n.mp);
        const double common = std::round(n.mp * 0.12 * 100) / 100;
        // The tenant's share of the association's area in percent, with four decimals: 50 of 2000
        // gives 2.5. An area below 1 counts as 1, which avoids a division by zero.
        t.number(common).number(std::round(n.mp * 100.0 * 10000.0 / std::max(1.0, a.mp)) / 10000.0);
        // The rooms: the bedrooms, then kitchen, bath and hall.
        double left = n.mp;
        // Slots 0 to 3 are bedrooms, 4 to 6 kitchen, bath and hall. With 2 rooms, slots 0, 1, 4, 5
        // and 6 are filled and 2, 3 and 7 stay blank.
        for (int k = 0; k < 8; ++k) {
            const bool used = (k < n.camere || (k >= 4 && k < 7)) && !gaps;
            // An unused slot still takes its seven fields; without them the later columns would
            // slide forward.
            if (!used) {
                for (int c = 0; c < 7; ++c)
                    t.blank();
                continue;
            }
            // A bedroom gets its draw or what is left of the area, whichever is smaller: with 25
            // in all and draws of 15 and 14, the rooms are 15 and 10. The other rooms are drawn
            // from 3 to 8 without that limit.
            const double mp = k < n.camere ? std::round(std::min(left, rng.uniform(9, 18)) * 100) / 100
                                           : std::round(rng.uniform(3, 8) * 100) / 100;
            // Rounding can take a little more than was left, and the service rooms are not capped,
            // so the remainder is held at zero.
            left = std::max(0.0, left - mp);
            t.text(QString::fromLatin1(rooms[k]));
            t.number(mp).number(std::round(mp * rng.uniform(1.0, 1.3) * 100) / 100);
            // These three factors and the one on the next line complete the group of seven.
            t.number(rng.uniform(0.9, 1.2)).number(rng.uniform(0.95, 1.1)).number(rng.uniform(0.9, 1.1));
            t.number(rng.uniform(0.8, 1.0));
        }
        t.text(QStringLiteral("SECRETARIAT")).date(contract).text(rng.chance(0.8) ? QStringLiteral("CONTRACT") : QStringLiteral("CONVENTIE"));
        t.text(n.valabil ? QString() : QStringLiteral("DEBRANSAT")).logical(n.valabil);
        t.endRecord();
    }
}

// Writes a price row for associations and one for private customers every half year. The decision
// number runs on across the years: January 2002 has 1/2002 and 2/2002, July 3/2002 and 4/2002.
void writePrices(const DemoContext& ctx)
{
    DbfTable t(table(ctx, "NomPret"),
               {{"DATA_FACT", 'D'}, {"ABONAT", 'C', 10}, {"TIP_DOC", 'C', 15}, {"DATA_DOC", 'D'},
                {"NR_DOC", 'C', 15}, {"TVA", 'N', 6, 2}, {"PRET_PT", 'N', 10, 2}, {"PRET_P_TVA", 'N', 10, 2},
                {"PRET_CT", 'N', 10, 2}, {"PRET_C_TVA", 'N', 10, 2}},
               ctx.refDate);
    int decision = 0;
    const QDate undated(2004, 7, 1); // a decision whose date was never entered
    // The steps fall on 1 January and 1 July only, so the undated decision has to be one of those
    // days to be met. With March 2010 as the options' month, the last rows are those of January
    // 2010.
    for (QDate m(2002, 1, 1); m <= ctx.options.month; m = m.addMonths(6)) {
        const double vat = vatRate(m);
        for (const char* abonat : {"ASOCIATIE", "PRIVATI"}) {
            // The price already includes VAT, and private customers pay a tenth more: 200 becomes
            // 220. The first letter of ABONAT tells the two apart, here and for the missing date.
            const double withVat = GcalPrice(m) * (abonat[0] == 'P' ? 1.1 : 1.0);
            const double ct = withVat * 1.08;
            // Prices before the denomination are in old lei.
            const double unit = IsOldLei(m) ? 10000.0 : 1.0;
            // Counted before the copies are written, so both copies of the first row carry number
            // 1.
            ++decision;
            // The first price was typed in twice: two rows equal in every column.
            const int copies = decision == 1 ? 2 : 1;
            for (int k = 0; k < copies; ++k) {
                t.date(m).text(QString::fromLatin1(abonat)).text(QStringLiteral("HCL"));
                t.date(m == undated && abonat[0] == 'P' ? QDate() : m.addDays(-12)).text(QString::number(decision) + QStringLiteral("/") + QString::number(m.year()));
                // VAT is taken out of the full price, and the change to old lei comes before the
                // rounding: 119 at 19 percent gives 100 net, or 1000000 in old lei.
                t.number(vat).number(std::round(withVat / (1 + vat / 100) * unit * 100) / 100).number(withVat * unit);
                t.number(std::round(ct / (1 + vat / 100) * unit * 100) / 100).number(ct * unit);
                t.endRecord();
            }
        }
    }
}

} // namespace

// The folder comes first, since the tables are opened inside it. The writers read the town and the
// options rather than each other's tables, and those that need random values each use a stream of
// their own. An exception from one of them leaves the later tables unwritten.
void WriteNomenclature(DemoContext& ctx)
{
    MakeFolder(ctx.serverPath(QStringLiteral("Nomenclator")));
    writeSetup(ctx);
    writePlants(ctx);
    writeForemenAndTeams(ctx);
    writeAssociations(ctx);
    writePrivates(ctx);
    writeTenants(ctx);
    writePrices(ctx);
}

} // namespace kalvor::demo
