// The built-in server's database "Kalvor" on this machine (the file
// \\localhost\KalvorServer\Kalvor.db, made with the server's own schema): the
// block register and the plants with their map positions, the heat meters'
// monthly figures and the accounts billed on them, the associations'
// balances and the receipts of associations and private customers, the
// automated substations and the cameras (loopback addresses only), the
// tenants' individual invoices, the archived account statements, the heating
// aids, the heating networks of the map, and the linked servers over the
// nomenclature folder, the Jet files and the billing folders.
#include "demo/context.h"
#include "demo/demorandom.h"
#include "demo/metermonths.h"

#include "platform/db/builtinserver.h"
#include "platform/db/connection.h"
#include "platform/sys/winpath.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kalvor::demo {
namespace {

using db::Connection;
using db::Statement;

// Rows into one table through one prepared statement.
class ServerRows {
public:
    ServerRows(Connection& conn, const QString& table, const QStringList& columns) : m_conn(conn)
    {
        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        m_sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, columns.join(u','), marks.join(u','));
    }
    void add(std::initializer_list<Variant> values) { add(std::vector<Variant>(values)); }
    void add(const std::vector<Variant>& values)
    {
        Statement st = m_conn.prepare(m_sql);
        int i = 0;
        for (const Variant& v : values)
            st.bind(++i, v);
        st.step();
    }

private:
    Connection& m_conn;
    QString m_sql;
};

Variant isoDate(QDate d)
{
    return d.isValid() ? Variant(d.toString(Qt::ISODate)) : Variant::Null();
}

// The heating aids: a tenth of the tenants hold one, aids ('c') for the
// months of November to March from November 2006, supplements ('s') every
// month from April 2006, up to the reference month. The figures follow the
// household's income per person; the recalculated columns start in November
// 2008 and the budget split in November 2011, as on the social office's lists.
void WriteAids(DemoContext& ctx, Connection& conn)
{
    const Town& town = ctx.town;
    static const char* const columns[] = {
        "DenLuna", "Cod", "TipAsoc", "DenAsoc", "PTCT", "Numtitaj", "CNP", "Strada", "Numar", "Bloc", "Scara", "Ap",
        "Telefon", "BI_Serie", "BI_Numar", "Camere", "Persoane", "Venit_Net", "Venit_Pers", "Social", "Procent",
        "C_Max", "Ajutor_Max", "Ajutor_Ef", "Gcal", "Cuantum", "Bun11", "Data11", "RCuantum", "RBun11", "RData11",
        "Proc_Stat", "Proc_Prim", "Cuant_Stat", "Cuant_Prim", "RGcal", "RCuan_Stat", "RCuan_Prim", "Diferenta"};
    QStringList names, marks;
    for (const char* c : columns) {
        names << QString::fromLatin1(c);
        marks << QStringLiteral("?%1").arg(marks.size() + 1);
    }
    Statement st = conn.prepare(QStringLiteral("INSERT INTO Ajutoare(%1) VALUES(%2)").arg(names.join(u','), marks.join(u',')));
    DemoRandom rng = DemoRandom::Stream("aids");
    const auto round2 = [](double v) { return std::round(v * 100) / 100; };
    const QDate last = ctx.ledgers.lastMonth;
    int holderNo = 0;
    for (std::size_t i = 3; i < town.tenants.size(); i += 10) {
        const Tenant& t = town.tenants[i];
        const Block& b = town.blocks[std::size_t(t.block)];
        const Association& a = town.associations[std::size_t(b.association)];
        const bool boiler = town.plants[std::size_t(a.plant)].boiler;
        // One holder's name keeps an apostrophe, as the social office wrote it.
        const QString holder = ++holderNo == 7 ? QStringLiteral("D'ANGELO MARIA") : t.denumire;
        const double income = std::round(rng.uniform(250, 2200));
        const bool social = rng.chance(0.2);
        const bool noPhone = rng.chance(0.15);
        for (QDate m(2006, 4, 1); m <= last; m = m.addMonths(1)) {
            const bool season = m.month() >= 11 || m.month() <= 3;
            for (const char* kind : {"c", "s"}) {
                const bool aid = kind[0] == 'c';
                if (aid && (!season || m < QDate(2006, 11, 1))) continue;
                if (rng.chance(0.2)) continue; // no request that month
                const double perPerson = round2(income / std::max(1, t.persoane));
                const double percent = perPerson < 155 ? 90 : perPerson < 260 ? 70 : perPerson < 355 ? 50
                                     : perPerson < 480 ? 30 : perPerson < 615 ? 10 : 5;
                const double gcalMax = aid ? 1.2 : 0.4;
                const double maxAid = round2(t.camere * gcalMax * rng.uniform(180, 260));
                const double effective = round2(maxAid * percent / 100);
                const double granted = round2(effective * rng.uniform(0.6, 1.0));
                const bool from2008 = m >= QDate(2008, 11, 1), from2011 = m >= QDate(2011, 11, 1);
                const double recalculated = round2(granted * rng.uniform(0.85, 1.1));
                const QDate paid = m.addMonths(1).addDays(rng.between(5, 25));
                const Variant none = Variant::Null();
                const double statePart = round2(granted * 0.7);
                const Variant values[] = {
                    QString::fromLatin1(kind) + MonthShortName(m.month()) + QString::number(m.year()), a.cod, a.tip,
                    a.denumire, boiler ? QStringLiteral("C") : QStringLiteral("P"), holder, t.cnp, b.strada, b.numar,
                    b.bloc, town.staircases[std::size_t(t.staircase)].scara, t.ap,
                    noPhone ? none : Variant(t.telefon), t.biSerie, rng.chance(0.05) ? none : Variant(t.biNumar),
                    t.camere, t.persoane, income, perPerson, social ? QStringLiteral("DA") : QStringLiteral("NU"),
                    percent, gcalMax, maxAid, effective, round2(rng.uniform(80, 420)), granted, rng.between(1, 3),
                    isoDate(ctx.byNow(paid)), from2008 ? Variant(recalculated) : none,
                    from2008 ? Variant(rng.between(1, 3)) : none,
                    from2008 ? isoDate(ctx.byNow(paid.addMonths(2))) : none, from2011 ? Variant(70.0) : none,
                    from2011 ? Variant(30.0) : none, from2011 ? Variant(statePart) : none,
                    from2011 ? Variant(round2(granted - statePart)) : none,
                    from2011 ? Variant(round2(rng.uniform(80, 420))) : none,
                    from2011 ? Variant(round2(recalculated * 0.7)) : none,
                    from2011 ? Variant(round2(recalculated - round2(recalculated * 0.7))) : none,
                    from2011 ? Variant(round2(recalculated - granted)) : none};
                int k = 0;
                for (const Variant& v : values)
                    st.bind(++k, v);
                st.step();
                sqlite3_reset(st.get());
            }
        }
    }
}

} // namespace

// The weather station's days from August 2009 to the demo's last day: a
// seasonal mean (about -3 degrees in January, 22 in July) with a day's
// spread around it; now and then a day the station missed.
void WriteTemperatures(DemoContext& ctx, Connection& conn)
{
    DemoRandom rng = DemoRandom::Stream("temperatures");
    ServerRows days(conn, QStringLiteral("TemperaturiZilnice"), {"Data", "TempMin", "TempMedie", "TempMax"});
    const double pi = 3.14159265358979323846;
    for (QDate d(2009, 8, 1); d <= ctx.refDate; d = d.addDays(1)) {
        if (rng.chance(0.01)) continue;
        // Coldest around 15 January, warmest half a year later.
        const double season = 9.5 - 12.5 * std::cos(2 * pi * (d.dayOfYear() - 15) / 365.25);
        const double mean = std::round((season + rng.uniform(-4, 4)) * 10) / 10;
        const double low = std::round((mean - rng.uniform(2, 7)) * 10) / 10;
        const double high = std::round((mean + rng.uniform(2, 8)) * 10) / 10;
        days.add({isoDate(d), low, mean, high});
    }
}

void WriteServer(DemoContext& ctx)
{
    const Town& town = ctx.town;
    const QString host = QString::fromLatin1(kHost);
    const QString file = sys::MapPath(db::BuiltinServer::DatabasePath(host, QStringLiteral("Kalvor")));
    QFile::remove(file);
    MakeFolder(ctx.serverRoot() + QStringLiteral("\\KalvorServer"));
    auto server = db::BuiltinServer::open(host, QStringLiteral("Kalvor"));
    Connection& conn = *server->rowConnection();
    conn.exec(QStringLiteral("BEGIN"));

    ServerRows plants(conn, QStringLiteral("nomptct"), {"cod", "Denumire", "adresa", "latlng"});
    for (const Plant& p : town.plants)
        plants.add({p.cod, p.denumire, p.adresa, p.located ? Variant(p.latlng()) : Variant::Null()});

    ServerRows blocks(conn, QStringLiteral("nombloc"),
                      {"Cod", "COD_ASOC", "COD_PT", "BLOC", "SCARA", "NR_SC", "NR_AP", "\"SET\"", "NR_CAM", "AP_1CAM",
                       "AP_2CAM", "AP_3CAM", "AP_4CAM", "AP_5CAM", "ZonaUnitara", "Latlng", "Comment", "Image",
                       "ImageWidth", "ImageHeight"});
    for (const std::vector<Variant>& row : BlockRegisterRows(town))
        blocks.add(row);

    // The meters month by month from their installation, and the accounts
    // billed on them, as the month folders hold them.
    ServerRows meters(conn, QStringLiteral("Contori"),
                      {"COD", "An", "Luna", "NR_PERS", "MP", "PT", "TIP", "NIVEL", "DEN_PT", "DEN_C", "ORE_APA",
                       "ORE_INC", "CONS_PT2", "CONSUM_ABO", "COEF_GCH", "COEF_GCMP", "INDEX_V1", "INDEX_N1",
                       "COEF_TRS1", "INDEX_V2", "INDEX_N2", "COEF_TRS2", "INDEX_V3", "INDEX_N3", "COEF_TRS3", "M11",
                       "M12", "M21", "M22", "M31", "M32"});
    ServerRows accounts(conn, QStringLiteral("ConsumAbonati"),
                        {"An", "Luna", "cod_abon", "nume", "CODA", "CODI", "ore_apa", "ore_inc", "nr_prs", "apa_rob",
                         "mp", "consum_apa", "consum_inc"});
    MeterMonths meterMonths(ctx);
    const auto orNull = [](int cod) { return cod ? Variant(cod) : Variant::Null(); };
    for (QDate m = meterMonths.firstMonth(); m <= ctx.ledgers.lastMonth; m = m.addMonths(1)) {
        for (const MeterMonth& r : meterMonths.next(m)) {
            const Meter& mt = *r.meter;
            const auto reading = [&](double v) { return r.read ? Variant(v) : Variant::Null(); };
            const auto mark = [&](int k) { return r.read ? Variant(r.marks[std::size_t(k)]) : Variant::Null(); };
            meters.add({mt.cod, m.year(), m.month(), r.persons, r.mp, r.pt, mt.tip, mt.nivel, mt.denumire,
                        town.plants[std::size_t(mt.plant)].denumire, r.hoursApa, r.hoursInc, r.recorded, r.billed,
                        r.coefGch, r.coefGcmp, reading(r.oldIndex[0]), reading(r.newIndex[0]), r.coefTrs[0],
                        reading(r.oldIndex[1]), reading(r.newIndex[1]), r.coefTrs[1], reading(r.oldIndex[2]),
                        reading(r.newIndex[2]), r.coefTrs[2], mark(0), mark(1), mark(2), mark(3), mark(4), mark(5)});
        }
        for (const AccountMonth& a : meterMonths.accounts(m)) {
            if (!a.coda && !a.codi) continue;
            accounts.add({m.year(), m.month(), a.cod, a.nume, orNull(a.coda), orNull(a.codi), a.hoursApa,
                          a.hoursInc, a.persons, a.apaRob, a.mp, a.apa, a.inc});
        }
    }

    // The town's monthly mean temperatures over the meters' months, each
    // year milder or harsher; the weather service left a few months out. The
    // months the station's days cover take the mean of those days, so that
    // the meter history and the weather history tell the same month alike.
    WriteTemperatures(ctx, conn);
    {
        Statement daysOfMonth = conn.prepare(QStringLiteral(
            "SELECT COUNT(*), ROUND(AVG(TempMedie), 1) FROM TemperaturiZilnice WHERE Data >= ?1 AND Data < ?2"));
        static const double normal[12] = {-3.0, -1.2, 4.1, 10.8, 16.4, 19.9, 22.0, 21.3, 16.8, 10.9, 4.6, -0.8};
        DemoRandom rng = DemoRandom::Stream("temperatures");
        ServerRows temps(conn, QStringLiteral("TemperaturiLunare"), {"An", "Luna", "TEMP_MEDIE"});
        double yearSwing = 0;
        for (QDate m = meterMonths.firstMonth(); m <= ctx.ledgers.lastMonth; m = m.addMonths(1)) {
            if (m.month() == 1 || m == meterMonths.firstMonth()) yearSwing = rng.uniform(-1.5, 1.5);
            double t = std::round((normal[m.month() - 1] + yearSwing + rng.uniform(-1.8, 1.8)) * 10) / 10;
            if (rng.chance(0.04)) continue;
            daysOfMonth.bind(1, isoDate(m));
            daysOfMonth.bind(2, isoDate(m.addMonths(1)));
            if (daysOfMonth.step() && sqlite3_column_int(daysOfMonth.get(), 0) >= 20)
                t = sqlite3_column_double(daysOfMonth.get(), 1);
            sqlite3_reset(daysOfMonth.get());
            temps.add({m.year(), m.month(), t});
        }
    }

    // Balances of the associations and the receipts, as the billing files hold them.
    const Ledger& asoc = ctx.ledgers.byClass[ClasaAsoc];
    const std::vector<double> energy = asoc.balances(), penalties = asoc.penaltyBalances();
    ServerRows sold(conn, QStringLiteral("SoldAsoc"), {"Cod", "Energie", "Penalizari"});
    for (std::size_t i = 0; i < asoc.customers.size(); ++i)
        sold.add({asoc.customers[i].cod, std::round(energy[i] * 100) / 100, std::round(penalties[i] * 100) / 100});
    ServerRows soldDate(conn, QStringLiteral("SoldAsoc_Data"), {"DataSold"});
    soldDate.add({isoDate(ctx.ledgers.lastMonth.addMonths(1).addDays(-1))});
    for (const auto& [clasa, table] : {std::pair{ClasaAsoc, "rulajasoc"}, std::pair{ClasaPriv, "rulajpriv"}}) {
        ServerRows rows(conn, QString::fromLatin1(table), {"Cod", "Data", "Suma"});
        for (const Payment& p : ctx.ledgers.byClass[clasa].payments)
            rows.add({p.cod, isoDate(p.date), StoredAmount(p.amount, p.date)});
    }

    // The tenants' individual invoices. The tenant whose contract the
    // nomenclature leaves without dates has none yet, and the last tenant of
    // the list (without an association) went over to individual invoices
    // only in the last billed month.
    const Ledger& loca = ctx.ledgers.byClass[ClasaLoca];
    const int noDates = town.tenants.size() >= 3 ? town.tenants.end()[-3].cod : 0;
    const int lastOnly = town.tenants.empty() ? 0 : town.tenants.back().cod;
    ServerRows tenantInvoices(conn, QStringLiteral("FacturiLocatari"),
                              {"Cod", "An", "Luna", "Nr_Fact", "DataFact", "Consum_Apa", "Consum_Inc", "Lei_Apa",
                               "Lei_Inc", "Lei_Total"});
    for (const Invoice& inv : loca.invoices) {
        if (inv.opening || inv.cod == noDates) continue;
        if (inv.cod == lastOnly && inv.fact < ctx.ledgers.lastMonth) continue;
        const double apa = std::round(double(inv.apa) * 1e6) / 1e6, inc = std::round(double(inv.inc) * 1e6) / 1e6;
        const double leiApa = std::round(apa * GcalPrice(inv.fact) * 100) / 100;
        const double leiInc = std::round((inv.total - leiApa) * 100) / 100;
        tenantInvoices.add({inv.cod, inv.fact.year(), inv.fact.month(), inv.nr, isoDate(inv.issued),
                            apa, inc, leiApa, leiInc, inv.total});
    }

    // Archived account statements: the last three years, month by month, of
    // every fifth customer of each class while its contract runs. Each states
    // what the customer owed on its calculation day: the invoices billed up
    // to the balance date less what was paid by then, energy and penalties
    // apart. The last month's is the statement of the billing's own file
    // (Extrase.dbf), worked out at the reference date.
    {
        ServerRows statements(conn, QStringLiteral("ExtraseIstoric"),
                              {"Id", "Cod", "Nr_Extras", "Data_Calc", "Energie", "Penalitati", "Total", "Data_Sold",
                               "Luna", "An"});
        DemoRandom rng = DemoRandom::Stream("statement-archive");
        struct Account {
            std::vector<double> energy, penalties;
            std::size_t invoices = 0, settlements = 0;
        };
        std::array<Account, 3> accounts;
        for (const Clasa clasa : {ClasaAsoc, ClasaPriv, ClasaLoca}) {
            const std::size_t n = ctx.ledgers.byClass[clasa].customers.size();
            accounts[clasa].energy.assign(n, 0.0);
        }
        int id = 0;
        const QDate last = ctx.ledgers.lastMonth;
        for (QDate m = last.addMonths(-35); m <= last; m = m.addMonths(1)) {
            const QDate sold = m.addMonths(1).addDays(-1);
            const QDate calc = m == last ? ctx.refDate.addDays(-3) : sold.addDays(rng.between(3, 9));
            const QDate paidBy = m == last ? ctx.refDate : calc;
            int nr = 0;
            for (const Clasa clasa : {ClasaAsoc, ClasaPriv, ClasaLoca}) {
                const Ledger& l = ctx.ledgers.byClass[clasa];
                Account& a = accounts[clasa];
                // Invoices come in billing order, settlements in payment
                // date order: each month carries on where the last stopped.
                for (; a.invoices < l.invoices.size() && l.invoices[a.invoices].fact <= sold; ++a.invoices) {
                    const Invoice& inv = l.invoices[a.invoices];
                    a.energy[std::size_t(inv.customer)] += inv.total - inv.subsidy;
                }
                for (; a.settlements < l.settlements.size() &&
                       l.payments[std::size_t(l.settlements[a.settlements].payment)].date <= paidBy;
                     ++a.settlements) {
                    const Settlement& st = l.settlements[a.settlements];
                    a.energy[std::size_t(l.invoices[std::size_t(st.invoice)].customer)] -= st.amount;
                }
                a.penalties.assign(l.customers.size(), 0.0);
                const auto customerOf = [&l](int cod) {
                    const auto it = std::lower_bound(l.customers.begin(), l.customers.end(), cod,
                                                     [](const Customer& c, int code) { return c.cod < code; });
                    return it != l.customers.end() && it->cod == cod ? int(it - l.customers.begin()) : -1;
                };
                for (const PenaltyInvoice& p : l.penalties)
                    if (p.fact <= sold)
                        if (const int c = customerOf(p.cod); c >= 0) a.penalties[std::size_t(c)] += p.penalit;
                for (const PenaltyPayment& pp : l.penaltyPayments)
                    if (pp.date <= paidBy && l.penalties[std::size_t(pp.penalty)].fact <= sold)
                        if (const int c = customerOf(pp.cod); c >= 0) a.penalties[std::size_t(c)] -= pp.amount;
                for (std::size_t i = 0; i < l.customers.size(); i += 5) {
                    const Customer& c = l.customers[i];
                    if (c.start > sold || (c.end.isValid() && c.end < m)) continue;
                    const double energie = std::round(a.energy[i] * 100) / 100;
                    const double penalitati = std::round(a.penalties[i] * 100) / 100;
                    statements.add({++id, c.cod, ++nr, isoDate(calc), energie, penalitati,
                                    std::round((energie + penalitati) * 100) / 100, isoDate(sold), m.month(), m.year()});
                }
            }
        }
    }

    // Automated substations and cameras answer on loopback addresses.
    ServerRows automated(conn, QStringLiteral("ipPT"), {"Cod", "Nume", "IP_Address"});
    ServerRows cameras(conn, QStringLiteral("ipCAM"),
                       {"Cod", "Denumire", "AdresaIP", "NumeCamera", "Utilizator", "parola", "port", "sirconectare", "Mod"});
    int address = 10;
    // Each camera has a loopback address of its own, apart from the
    // substations'. The first camera site has three cameras, the second one;
    // the third's second camera has no port, the fourth's no name nor mode.
    int cameraAddress = 500;
    int cameraSite = 0;
    for (const Plant& p : town.plants) {
        if (p.cod % 3 != 1 || !p.valabil) continue;
        const QString ip = QStringLiteral("127.0.%1.%2").arg(address / 250).arg(address % 250 + 1);
        ++address;
        automated.add({p.cod, p.denumire, ip});
        if (p.cod % 2 == 0) continue;
        const int count = cameraSite == 0 ? 3 : cameraSite == 1 ? 1 : 2;
        for (int c = 1; c <= count; ++c) {
            const QString camera = QStringLiteral("127.0.%1.%2").arg(cameraAddress / 250).arg(cameraAddress % 250 + 1);
            ++cameraAddress;
            const bool unnamed = cameraSite == 3 && c == 2;
            cameras.add({p.cod, p.denumire, camera,
                         unnamed ? Variant::Null() : Variant(QStringLiteral("CAMERA %1").arg(c)),
                         QStringLiteral("operator"), QStringLiteral("camera%1").arg(p.cod),
                         cameraSite == 2 && c == 2 ? Variant::Null() : Variant(8080 + c), QStringLiteral("/video"),
                         unnamed ? Variant::Null() : Variant(c)});
        }
        ++cameraSite;
    }

    // Rows a check cannot echo, an empty address and a host name, and a row
    // without a name.
    automated.add({9901, QStringLiteral("PT 901 FARA ADRESA"), QString()});
    automated.add({9902, QStringLiteral("PT 902 ADRESA DUPA NUME"), QStringLiteral("localhost")});
    automated.add({9903, Variant::Null(), QStringLiteral("127.0.%1.%2").arg(address / 250).arg(address % 250 + 1)});

    ServerRows lines(conn, QStringLiteral("etape"), {"cod", "Retea", "ReteaColor", "ReteaInfo"});
    for (const NetworkLine& l : NetworkLines(town))
        lines.add({l.cod, l.retea, l.color, l.info});
    ServerRows points(conn, QStringLiteral("nomRetele"), {"cod", "latlng", "Denumire", "Comment"});
    // A plant never placed has no point; the odd plant's remark has diacritics.
    const int odd = MapOddPlant(town);
    for (const Plant& p : town.plants)
        points.add({p.cod, p.located ? Variant(p.latlng()) : Variant::Null(), p.denumire,
                    p.cod == odd ? QString::fromUtf8("PUNCT TERMIC \u015ETEFAN \u0162\u0103RAN & CO") : p.adresa});

    WriteAids(ctx, conn);

    // The linked servers over the nomenclature folder, two Jet files and the
    // billing folders.
    ServerRows linked(conn, QStringLiteral("LinkedServers"), {"Name", "Provider", "DataSource"});
    linked.add({QStringLiteral("JetNomenclatoare"), QStringLiteral("dBASE"), ctx.serverPath(QStringLiteral("Nomenclator"))});
    linked.add({QStringLiteral("jetmicro"), QStringLiteral("Jet"), ctx.serverPath(QStringLiteral("DateMicrocentrale"))});
    linked.add({QStringLiteral("jetamc"), QStringLiteral("Jet"), ctx.serverPath(QStringLiteral("DateFacturare"))});
    // The billing folders the account-sheet procedures read, one linked
    // server each, named as the folder's key.
    for (const char* key : {"IncasariAsoc", "IncasariPriv", "IncasariLoca", "FacturiAsoc", "FacturiPriv", "FacturiLoca",
                            "SoldInitAsoc", "SoldInitPriv", "SoldInitLoca", "SubventiiAsoc", "SubventiiLoca",
                            "MajorariAsoc", "MajorariPriv", "MajorariLoca"})
        linked.add({QString::fromLatin1(key), QStringLiteral("dBASE"), ctx.billingPath(QString::fromLatin1(key))});

    conn.exec(QStringLiteral("COMMIT"));
    server->close();
}

} // namespace kalvor::demo
