/*
 * Writes the map page's files into a folder, stopping at the first that fails. Names come from
 * MapPageFiles and bytes from content(), which draws the two pins as PNG and takes the rest from
 * the program's Qt resources. Files written before a failure stay in place.
 */
#include "platform/web/mappage.h"

#include "platform/sys/winpath.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

namespace kalvor::web {

namespace {
// A map pin 25 x 41 pixels, its point at the bottom middle.
QByteArray pin(QColor fill)
{
    QImage image(25, 41, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The outline starts at the tip, rises to the left edge at (1, 12.5), runs clockwise over the
    // top to (24, 12.5) and returns to the tip. Negative sweep angles are clockwise in Qt.
    shape.moveTo(12.5, 40);
    shape.cubicTo(9, 30, 1, 22, 1, 12.5);
    shape.arcTo(QRectF(1, 1, 23, 23), 180, -180);
    shape.cubicTo(24, 22, 16, 30, 12.5, 40);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
    p.setBrush(fill);
    p.drawPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12.5, 12.5), 4.5, 4.5);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/mappage/") + name);
    // Empty bytes stand for a missing resource; WriteMapPage reports them as such.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray content(const QString& name)
{
    if (name == QLatin1String("PinPTCT.png")) return pin(QColor(0xC0, 0x39, 0x2B));
    if (name == QLatin1String("PinBloc.png")) return pin(QColor(0x1F, 0x6F, 0xB2));
    return resource(name);
}
} // namespace

QStringList MapPageFiles()
{
    return {QStringLiteral("map.html"), QStringLiteral("leaflet.js"), QStringLiteral("leaflet.css"),
            QStringLiteral("PinPTCT.png"), QStringLiteral("PinBloc.png")};
}

bool WriteMapPage(const QString& folder, QString* error)
{
    const QString host = sys::MapPath(folder);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!QDir().mkpath(host)) return fail(QStringLiteral("Dosarul nu poate fi creat: ") + QDir::toNativeSeparators(host));
    for (const QString& name : MapPageFiles()) {
        const QByteArray bytes = content(name);
        if (bytes.isEmpty()) return fail(QStringLiteral("Lipseste din program: ") + name);
        // QSaveFile replaces the target only on commit, so a short write leaves an existing file
        // as it was.
        QSaveFile file(QDir(host).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return fail(QStringLiteral("Fisierul nu poate fi scris: ") + QDir::toNativeSeparators(file.fileName()));
    }
    return true;
}

} // namespace kalvor::web
