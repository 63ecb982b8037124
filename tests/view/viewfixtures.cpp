#include "viewfixtures.h"

#include <QBuffer>
#include <QDataStream>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>

namespace kalvor::view::test {

void WritePdf(const QString& path, const QList<QColor>& colours)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter p(&writer);
    for (int i = 0; i < colours.size(); ++i) {
        if (i > 0) writer.newPage();
        const QRect page = p.viewport();
        p.fillRect(page, colours[i]);
        QFont font = p.font();
        font.setPixelSize(200);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(page, Qt::AlignCenter, QString::number(i + 1));
    }
    p.end();
}

QList<QImage> ColouredPages(const QList<QSize>& sizes)
{
    QList<QImage> pages;
    for (int i = 0; i < sizes.size(); ++i) {
        QImage page(sizes[i], QImage::Format_RGB888);
        page.fill(PageColours[i % PageColours.size()]);
        pages << page;
    }
    return pages;
}

QByteArray TiffBytes(const QList<QImage>& pages)
{
    // Little-endian: header, then for each page its pixels followed by its
    // directory; each directory points at the next one.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("II", 2);
    s << quint16(42);
    qint64 nextLink = out.size();
    s << quint32(0);
    for (const QImage& source : pages) {
        const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
        const quint32 pixelsAt = quint32(out.size());
        for (int y = 0; y < rgb.height(); ++y)
            s.writeRawData(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        const quint32 pixelBytes = quint32(out.size()) - pixelsAt;
        if (out.size() % 2) s << quint8(0);
        const quint32 bitsAt = quint32(out.size());
        s << quint16(8) << quint16(8) << quint16(8);
        const quint32 dirAt = quint32(out.size());
        // patch the previous link to this directory
        s.device()->seek(nextLink);
        s << dirAt;
        s.device()->seek(out.size());
        struct Entry {
            quint16 tag, type;
            quint32 count, value;
        };
        const Entry entries[] = {
            {256, 4, 1, quint32(rgb.width())},  // width
            {257, 4, 1, quint32(rgb.height())}, // length
            {258, 3, 3, bitsAt},                // bits per sample 8,8,8
            {259, 3, 1, 1},                     // no compression
            {262, 3, 1, 2},                     // RGB
            {273, 4, 1, pixelsAt},              // strip offset
            {277, 3, 1, 3},                     // samples per pixel
            {278, 4, 1, quint32(rgb.height())}, // rows per strip
            {279, 4, 1, pixelBytes},            // strip bytes
        };
        s << quint16(std::size(entries));
        for (const Entry& e : entries) {
            s << e.tag << e.type << e.count;
            if (e.type == 3 && e.count == 1) s << quint16(e.value) << quint16(0);
            else s << e.value;
        }
        nextLink = out.size();
        s << quint32(0);
    }
    return out;
}

QColor CentreColour(const QImage& image)
{
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 3);
}

bool NearColour(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace kalvor::view::test
