// The built-in server's database "Kalvor" on this machine (the file
// \\localhost\KalvorServer\Kalvor.db, made with the server's own schema): the
// block register and the plants with their map positions, the heat meters'
// monthly figures and the accounts billed on them, the associations' balances and the receipts of
// associations and private customers, the automated substations and the
// cameras (loopback addresses only), the heating networks of the map, and the
// linked servers over the nomenclature folder and the Jet files.
#include "demo/context.h"
#include "demo/metermonths.h"

#include "platform/db/builtinserver.h"
#include "platform/db/connection.h"
#include "platform/sys/winpath.h"

#include <QFile>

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
    void add(std::initializer_list<Variant> values)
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

} // namespace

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
    for (const Staircase& s : town.staircases) {
        const Block& b = town.blocks[std::size_t(s.block)];
        blocks.add({s.cod, town.associations[std::size_t(b.association)].cod, town.plants[std::size_t(b.plant)].cod,
                    b.bloc, s.scara, int(b.staircases.size()), s.nrAp, s.set, s.rooms(), s.apByRooms[0],
                    s.apByRooms[1], s.apByRooms[2], s.apByRooms[3], s.apByRooms[4], b.zonaUnitara,
                    b.located ? Variant(b.latlng()) : Variant::Null(),
                    b.strada + QStringLiteral(" NR. ") + b.numar, Variant::Null(), Variant::Null(), Variant::Null()});
    }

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

    // Automated substations and cameras answer on loopback addresses.
    ServerRows automated(conn, QStringLiteral("ipPT"), {"Cod", "Nume", "IP_Address"});
    ServerRows cameras(conn, QStringLiteral("ipCAM"),
                       {"Cod", "Denumire", "AdresaIP", "NumeCamera", "Utilizator", "parola", "port", "sirconectare", "Mod"});
    int address = 10;
    for (const Plant& p : town.plants) {
        if (p.cod % 3 != 1 || !p.valabil) continue;
        const QString ip = QStringLiteral("127.0.%1.%2").arg(address / 250).arg(address % 250 + 1);
        ++address;
        automated.add({p.cod, p.denumire, ip});
        if (p.cod % 2 == 0) continue;
        for (int c = 1; c <= 2; ++c)
            cameras.add({p.cod, p.denumire, ip, QStringLiteral("CAMERA %1").arg(c), QStringLiteral("operator"),
                         QStringLiteral("camera%1").arg(p.cod), 8080 + c,
                         QStringLiteral("http://%1:%2/video").arg(ip).arg(8080 + c), c});
    }

    ServerRows lines(conn, QStringLiteral("etape"), {"cod", "Retea", "ReteaColor", "ReteaInfo"});
    for (const NetworkLine& l : NetworkLines(town))
        lines.add({l.cod, l.retea, l.color, l.info});
    ServerRows points(conn, QStringLiteral("nomRetele"), {"cod", "latlng", "Denumire", "Comment"});
    for (const Plant& p : town.plants)
        points.add({p.cod, p.latlng(), p.denumire, p.adresa});

    // The linked servers over the nomenclature folder and two Jet files.
    ServerRows linked(conn, QStringLiteral("LinkedServers"), {"Name", "Provider", "DataSource"});
    linked.add({QStringLiteral("JetNomenclatoare"), QStringLiteral("dBASE"), ctx.serverPath(QStringLiteral("Nomenclator"))});
    linked.add({QStringLiteral("jetmicro"), QStringLiteral("Jet"), ctx.serverPath(QStringLiteral("DateMicrocentrale"))});
    linked.add({QStringLiteral("jetamc"), QStringLiteral("Jet"), ctx.serverPath(QStringLiteral("DateFacturare"))});

    conn.exec(QStringLiteral("COMMIT"));
    server->close();
}

} // namespace kalvor::demo
