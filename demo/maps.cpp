// "Harta.mdb", the password-protected map file on the main server's share
// ([Cale] DateHarta): the map and picture tables (roads, maps, block
// pictures, satellite tiles, places), the plants' map points (NomRetele),
// their heating networks (Etape) and the block register with coordinates
// (NomBloc). The pictures themselves are added by the map window's issue.
// Also the map page of the program folder's "Resurse", as an installation
// brings it.
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"
#include "platform/web/mappage.h"

#include <stdexcept>

namespace kalvor::demo {

using namespace db;

std::vector<NetworkLine> NetworkLines(const Town& town)
{
    DemoRandom rng = DemoRandom::Stream("map-networks");
    static const char* const colors[] = {"#FF0000", "#0000FF", "#008000"};
    std::vector<NetworkLine> out;
    for (const Plant& p : town.plants) {
        const int lines = rng.between(1, 3);
        for (int k = 0; k < lines; ++k) {
            NetworkLine l;
            l.cod = p.cod;
            double lat = p.lat, lng = p.lng;
            QStringList points{QStringLiteral("%1,%2").arg(lat, 0, 'f', 6).arg(lng, 0, 'f', 6)};
            const int steps = rng.between(3, 8);
            for (int s = 0; s < steps; ++s) {
                lat += rng.uniform(-0.0015, 0.0015);
                lng += rng.uniform(-0.002, 0.002);
                points << QStringLiteral("%1,%2").arg(lat, 0, 'f', 6).arg(lng, 0, 'f', 6);
            }
            l.retea = points.join(u';');
            l.color = QString::fromLatin1(colors[k]);
            l.info = QStringLiteral("Retea %1 %2, DN %3").arg(k == 1 ? "ACM" : "INC", p.denumire).arg(100 + 50 * k);
            out.push_back(l);
        }
    }
    return out;
}

void WriteMaps(DemoContext& ctx)
{
    const Town& town = ctx.town;
    Database db = CreateJetFile(ctx.serverPath(QStringLiteral("DateHarta")), QString::fromLatin1(kJetPassword));
    Transaction tx(db);

    const JetColumns picture = {
        {"ID", dbLong, 0, true}, {"Denumire", dbText, 60}, {"Latlng", dbText, 50}, {"Zoom", dbInteger},
        {"Imagine", dbLongBinary},
    };
    for (const char* t : {"Drumuri", "Harta", "Satelit"})
        CreateJetTable(db, QString::fromLatin1(t), picture, QStringLiteral("ID"));
    const JetColumns blockPicture = {
        {"ID", dbLong, 0, true}, {"COD_BLOC", dbLong}, {"BLOC", dbText, 20}, {"Imagine", dbLongBinary},
    };
    CreateJetTable(db, QStringLiteral("HartaBloc"), blockPicture, QStringLiteral("ID"));
    const JetColumns places = {
        {"ID", dbLong, 0, true}, {"COD_PT", dbLong}, {"Tip", dbText, 4}, {"Denumire", dbText, 60}, {"Latlng", dbText, 50},
    };
    CreateJetTable(db, QStringLiteral("Localizare"), places, QStringLiteral("ID"));
    const JetColumns points = {{"cod", dbLong}, {"latlng", dbText, 50}, {"Denumire", dbText, 50}, {"Comment", dbText, 255}};
    CreateJetTable(db, QStringLiteral("NomRetele"), points);
    const JetColumns lines = {{"cod", dbLong}, {"Retea", dbMemo}, {"ReteaColor", dbText, 20}, {"ReteaInfo", dbText, 255}};
    CreateJetTable(db, QStringLiteral("Etape"), lines);
    const JetColumns blocks = {
        {"Cod", dbLong},          {"COD_ASOC", dbLong},     {"COD_PT", dbLong},       {"BLOC", dbText, 20},
        {"SCARA", dbText, 10},    {"NR_SC", dbInteger},     {"NR_AP", dbInteger},     {"SET", dbDouble},
        {"NR_CAM", dbInteger},    {"AP_1CAM", dbInteger},   {"AP_2CAM", dbInteger},   {"AP_3CAM", dbInteger},
        {"AP_4CAM", dbInteger},   {"AP_5CAM", dbInteger},   {"ZonaUnitara", dbBoolean}, {"Latlng", dbText, 50},
        {"Comment", dbText, 255}, {"Image", dbText, 255},   {"ImageWidth", dbLong},   {"ImageHeight", dbLong},
    };
    CreateJetTable(db, QStringLiteral("NomBloc"), blocks, QStringLiteral("Cod"));

    JetRows map(db, QStringLiteral("Harta"), picture);
    map.add({QStringLiteral("HARTA %1").arg(QLatin1String("ORASULUI")), QStringLiteral("45.655000,25.601000"), 13, Variant::Null()});
    JetRows place(db, QStringLiteral("Localizare"), places);
    JetRows point(db, QStringLiteral("NomRetele"), points);
    for (const Plant& p : town.plants) {
        place.add({p.cod, p.boiler ? QStringLiteral("CT") : QStringLiteral("PT"), p.denumire, p.latlng()});
        point.add({p.cod, p.latlng(), p.denumire, p.adresa});
    }
    JetRows line(db, QStringLiteral("Etape"), lines);
    for (const NetworkLine& l : NetworkLines(town))
        line.add({l.cod, l.retea, l.color, l.info});
    JetRows block(db, QStringLiteral("NomBloc"), blocks);
    for (const Staircase& s : town.staircases) {
        const Block& b = town.blocks[std::size_t(s.block)];
        block.add({s.cod, town.associations[std::size_t(b.association)].cod, town.plants[std::size_t(b.plant)].cod,
                   b.bloc, s.scara, int(b.staircases.size()), s.nrAp, s.set, s.rooms(), s.apByRooms[0], s.apByRooms[1],
                   s.apByRooms[2], s.apByRooms[3], s.apByRooms[4], b.zonaUnitara, b.latlng(),
                   b.strada + QStringLiteral(" NR. ") + b.numar, Variant::Null(), Variant::Null(), Variant::Null()});
    }
    tx.Commit();
    db.Close();

    QString error;
    if (!web::WriteMapPage(ctx.options.folder + QStringLiteral("/Resurse"), &error))
        throw std::runtime_error(error.toStdString());
}

} // namespace kalvor::demo
