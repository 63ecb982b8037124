// "Harta.mdb", the password-protected map file on the main server's share
// ([Cale] DateHarta): the map and picture tables (roads, maps, block
// pictures, satellite tiles, places), the plants' map points (NomRetele),
// their heating networks (Etape) and the block register with coordinates
// (NomBloc). The pictures themselves are added by the map window's issue.
// Also the map page of the program folder's "Resurse", as an installation
// brings it, with the picture of the town the page shows under its points
// ("Oras.png", its corners in "Oras.js").
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"
#include "platform/sys/winpath.h"
#include "platform/web/mappage.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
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
    const int odd = MapOddPlant(town);
    if (odd) {
        const Plant& p = town.plants[std::size_t(odd - 1)];
        const QString at = QStringLiteral("%1,%2").arg(p.lat, 0, 'f', 6).arg(p.lng, 0, 'f', 6);
        const QString east = QStringLiteral("%1,%2").arg(p.lat, 0, 'f', 6).arg(p.lng + 0.003, 0, 'f', 6);
        const QString north = QStringLiteral("%1,%2").arg(p.lat + 0.002, 0, 'f', 6).arg(p.lng, 0, 'f', 6);
        const Variant null = Variant::Null();
        out.push_back({p.cod, at + u';' + east, null, QString::fromUtf8("Re\u0163ea ACM \u015Echeii & Br\u0103ila")});
        out.push_back({p.cod, at + u';' + north, QStringLiteral("#00F"), null});
        out.push_back({p.cod, east + u';' + north, null, null});
        out.push_back({p.cod, null, QStringLiteral("#008000"), QStringLiteral("Retea fara traseu")});
    }
    return out;
}

int MapOddPlant(const Town& town)
{
    for (auto p = town.plants.rbegin(); p != town.plants.rend(); ++p) {
        if (!p->located || !p->valabil || p->cod == 11) continue;
        int placed = 0;
        for (const Staircase& s : town.staircases) {
            const Block& b = town.blocks[std::size_t(s.block)];
            if (town.plants[std::size_t(b.plant)].cod == p->cod && b.located) ++placed;
        }
        if (placed >= 3) return p->cod;
    }
    return 0;
}

std::vector<std::vector<Variant>> BlockRegisterRows(const Town& town)
{
    const int odd = MapOddPlant(town);
    // The last block of a single staircase is registered without a staircase.
    int wholeBlock = -1;
    for (const Block& b : town.blocks)
        if (b.staircases.size() == 1) wholeBlock = b.index;
    // The third association's first staircase, which has dossiers, without a SET.
    int noSet = -1;
    if (town.associations.size() > 2)
        for (const Staircase& s : town.staircases)
            if (town.blocks[std::size_t(s.block)].association == 2) {
                noSet = s.cod;
                break;
            }
    std::vector<std::vector<Variant>> out;
    out.reserve(town.staircases.size());
    int k = 0; // the odd plant's placed staircases so far
    for (const Staircase& s : town.staircases) {
        const Block& b = town.blocks[std::size_t(s.block)];
        const int plant = town.plants[std::size_t(b.plant)].cod;
        // Most staircases have no remark; every fourth block keeps its address.
        Variant comment = b.index % 4 == 0 ? Variant(b.strada + QStringLiteral(" NR. ") + b.numar) : Variant::Null();
        if (plant == odd && b.located && k < 3) {
            // An empty remark, none, and one with diacritics and an ampersand.
            static const Variant odds[] = {QString(QLatin1String("")), Variant::Null(),
                                           QString::fromUtf8("STR. \u015ETEFAN \u0162U\u0162EA & FIII NR. 3")};
            comment = odds[k++];
        }
        out.push_back({s.cod, town.associations[std::size_t(b.association)].cod, plant, b.bloc,
                       s.block == wholeBlock ? Variant::Null() : Variant(s.scara), int(b.staircases.size()), s.nrAp,
                       s.cod == noSet ? Variant::Null() : Variant(s.set), s.rooms(), s.apByRooms[0], s.apByRooms[1],
                       s.apByRooms[2], s.apByRooms[3], s.apByRooms[4], b.zonaUnitara,
                       b.located ? Variant(b.latlng()) : Variant::Null(), comment, Variant::Null(), Variant::Null(),
                       Variant::Null()});
    }
    return out;
}

namespace {

void saveWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// The town seen from above: districts around their plants, streets, the
// blocks and the plants' buildings, in the page's colours (no text: the
// demo runs without a display). The corners go
// to "Oras.js" so that the page lays the picture where the points fall.
void WriteTownPicture(const Town& town, const QString& folder)
{
    double south = 90, north = -90, west = 180, east = -180;
    auto widen = [&](double lat, double lng) {
        south = std::min(south, lat);
        north = std::max(north, lat);
        west = std::min(west, lng);
        east = std::max(east, lng);
    };
    for (const Plant& p : town.plants)
        widen(p.lat, p.lng);
    for (const Block& b : town.blocks)
        widen(b.lat, b.lng);
    const double margin = 0.006;
    south -= margin, north += margin, west -= margin * 1.4, east += margin * 1.4;
    // Degrees of longitude are shorter than those of latitude here.
    const int width = 2400;
    const int height = int(std::lround(width * (north - south) / ((east - west) * std::cos((north + south) / 2 * M_PI / 180))));
    auto at = [&](double lat, double lng) {
        return QPointF((lng - west) / (east - west) * width, (north - lat) / (north - south) * height);
    };
    const double pxPerDegLat = height / (north - south);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE6));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Districts: a soft patch around each plant, one colour per district.
    static const QColor tints[] = {QColor(0xE4, 0xEC, 0xD8), QColor(0xEC, 0xE2, 0xD4), QColor(0xDD, 0xE6, 0xEE),
                                   QColor(0xEE, 0xE5, 0xE9), QColor(0xE6, 0xE9, 0xD5), QColor(0xE2, 0xDF, 0xEC)};
    QHash<QString, int> districtNo;
    p.setPen(Qt::NoPen);
    for (const Plant& pl : town.plants) {
        const int k = districtNo.contains(pl.cartier) ? districtNo[pl.cartier] : int(districtNo.size());
        districtNo.insert(pl.cartier, k);
        p.setBrush(tints[k % int(std::size(tints))]);
        const double r = 0.0062 * pxPerDegLat;
        p.drawEllipse(at(pl.lat, pl.lng), r * 1.4, r);
    }

    // Streets: avenues across the town, then a street from each block to its plant.
    DemoRandom rng = DemoRandom::Stream("map-picture");
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 7, Qt::SolidLine, Qt::RoundCap));
    QList<QLineF> avenues;
    for (int k = 0; k < 6; ++k) {
        const double y = height * (k + 0.5) / 6 + rng.uniform(-30, 30);
        avenues << QLineF(0, y, width, y + rng.uniform(-80, 80));
        const double x = width * (k + 0.5) / 6 + rng.uniform(-30, 30);
        avenues << QLineF(x, 0, x + rng.uniform(-80, 80), height);
    }
    QPen casing(QColor(0xD6, 0xCF, 0xBF), 10, Qt::SolidLine, Qt::RoundCap);
    p.setPen(casing);
    for (const QLineF& l : avenues)
        p.drawLine(l);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 7, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& l : avenues)
        p.drawLine(l);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 3, Qt::SolidLine, Qt::RoundCap));
    for (const Block& b : town.blocks) {
        const Plant& pl = town.plants[std::size_t(b.plant)];
        const QPointF a = at(b.lat, b.lng), c = at(pl.lat, pl.lng);
        p.drawPolyline(QPolygonF{a, QPointF(a.x(), c.y()), c});
    }

    // The blocks, longer than wide, and the plants' buildings.
    p.setPen(QPen(QColor(0x9A, 0x8F, 0x80), 1));
    p.setBrush(QColor(0xC9, 0xBE, 0xAE));
    for (const Block& b : town.blocks) {
        const QPointF c = at(b.lat, b.lng);
        const double w = 6 + 4 * double(b.staircases.size());
        if (b.index % 2) p.drawRect(QRectF(c.x() - 3, c.y() - w / 2, 6, w));
        else p.drawRect(QRectF(c.x() - w / 2, c.y() - 3, w, 6));
    }
    p.setPen(QPen(QColor(0x6E, 0x2A, 0x22), 1));
    p.setBrush(QColor(0xB5, 0x5A, 0x4C));
    for (const Plant& pl : town.plants) {
        const QPointF c = at(pl.lat, pl.lng);
        p.drawRect(QRectF(c.x() - 7, c.y() - 7, 14, 14));
    }

    p.end();

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    saveWhole(folder + QStringLiteral("/Oras.png"), png);
    const QString js = QStringLiteral("var townPicture = { image: \"Oras.png\", south: %1, west: %2, north: %3, east: %4 };\r\n")
                           .arg(south, 0, 'f', 6).arg(west, 0, 'f', 6).arg(north, 0, 'f', 6).arg(east, 0, 'f', 6);
    saveWhole(folder + QStringLiteral("/Oras.js"), js.toLatin1());
}

} // namespace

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
    for (const std::vector<Variant>& row : BlockRegisterRows(town))
        block.add(row);
    tx.Commit();
    db.Close();

    QString error;
    if (!web::WriteMapPage(ctx.options.folder + QStringLiteral("/Resurse"), &error))
        throw std::runtime_error(error.toStdString());
    WriteTownPicture(town, sys::MapPath(ctx.options.folder + QStringLiteral("/Resurse")));
}

} // namespace kalvor::demo
