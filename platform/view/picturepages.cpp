/*
 * Turns files or bytes into QImages and images back into bytes. Files and byte arrays both go
 * through PicturePages::Read, which tries Qt's image readers first and ReadOtherKinds only when
 * they give no page. Failure is a result without pages that carries an error text in Romanian.
 * Thumbnails try a cheaper scaled read first, and EncodeTiffPages builds its file by hand, linking
 * the pages through offsets patched in afterwards.
 */
#include "platform/view/picturepages.h"

#include "platform/view/otherreaders.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace kalvor::view {

namespace {
const QString NotAPicture = QStringLiteral("Fisierul nu este o imagine sau este deteriorat:");
}

PicturePages PicturePages::Read(QIODevice& device)
{
    PicturePages result;
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    // imageCount answers 0 when the format cannot tell its count, so one read is still tried.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The reader starts at the first image, so only later ones need a jump. A page that fails
        // ends the loop and the pages before it are kept.
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage page = reader.read();
        if (page.isNull()) break;
        result.pages.append(std::move(page));
    }
    // Qt's reader may have moved the device, so the second attempt must start again from byte 0.
    if (result.pages.isEmpty() && device.seek(0)) result.pages = ReadOtherKinds(device.readAll());
    if (result.pages.isEmpty()) result.error = NotAPicture;
    return result;
}

PicturePages PicturePages::FromFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        PicturePages missing;
        missing.error = QStringLiteral("Fisierul nu exista sau nu poate fi citit:");
        return missing;
    }
    return Read(file);
}

PicturePages PicturePages::FromBytes(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    PicturePages result = Read(buffer);
    // Read's message speaks of a file, which bytes do not have, so it is replaced.
    if (!result.ok()) result.error = QStringLiteral("Imaginea nu poate fi citita.");
    return result;
}

QImage ReadThumbnail(const QString& path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // Integer scaling can bring a side to 0: 10000 x 10 in a 96 x 128 box gives 96 x 0, raised
        // here to 96 x 1.
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        return reader.read();
    }
    QImage full = reader.read();
    if (full.isNull()) {
        // Kinds Qt's readers do not know.
        const PicturePages other = PicturePages::FromFile(path);
        if (!other.ok()) return {};
        full = other.pages.front();
    }
    return full.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool EncodePicture(const QImage& image, QByteArray& out, const char* format)
{
    out.clear();
    if (image.isNull()) return false;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        // A failed write may leave part of a picture behind.
        out.clear();
        return false;
    }
    return true;
}

QByteArray EncodeTiffPages(const QList<QImage>& pages)
{
    // Little-endian: header, then for each page its pixels followed by its
    // directory; each directory points at the next one.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("II", 2);
    s << quint16(42);
    // Position of the link still to be filled in: first the one in the header, at byte 4, then the
    // one closing each directory. The link left at 0 ends the chain.
    qint64 nextLink = out.size();
    s << quint32(0);
    for (const QImage& source : pages) {
        const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
        const quint32 pixelsAt = quint32(out.size());
        // Rows are written one by one because QImage pads its scan lines to 4 bytes, while the
        // strip must be tight.
        for (int y = 0; y < rgb.height(); ++y)
            s.writeRawData(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        // Measured before the padding byte, which is not part of the strip.
        const quint32 pixelBytes = quint32(out.size()) - pixelsAt;
        // Directories must start at an even offset. A 1 x 1 first page has its pixels at 8 to 10,
        // a pad at 11, the bit depths at 12 and its directory at 18.
        if (out.size() % 2) s << quint8(0);
        const quint32 bitsAt = quint32(out.size());
        s << quint16(8) << quint16(8) << quint16(8);
        const quint32 dirAt = quint32(out.size());
        // patch the previous link to this directory
        s.device()->seek(nextLink);
        s << dirAt;
        // Back to the end, or the directory would overwrite what follows the patched link.
        s.device()->seek(out.size());
        struct Entry {
            quint16 tag, type;
            quint32 count, value;
        };
        // TIFF wants the entries in ascending tag order.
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
            // A single 16-bit value sits in the first half of the 4-byte field, with zeros after
            // it.
            if (e.type == 3 && e.count == 1) s << quint16(e.value) << quint16(0);
            else s << e.value;
        }
        nextLink = out.size();
        s << quint32(0);
    }
    return out;
}

QString PictureFileFilter()
{
    return QStringLiteral("Imagini (*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif)|*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif|"
                          "Toate fisierele (*.*)|*.*");
}

} // namespace kalvor::view
