#include "platform/view/picturepages.h"

#include <QBuffer>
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
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage page = reader.read();
        if (page.isNull()) break;
        result.pages.append(std::move(page));
    }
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
    if (!result.ok()) result.error = QStringLiteral("Imaginea nu poate fi citita.");
    return result;
}

QImage ReadThumbnail(const QString& path, QSize box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        return reader.read();
    }
    const QImage full = reader.read();
    if (full.isNull()) return {};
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
        out.clear();
        return false;
    }
    return true;
}

QString PictureFileFilter()
{
    return QStringLiteral("Imagini (*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif)|*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif|"
                          "Toate fisierele (*.*)|*.*");
}

} // namespace kalvor::view
