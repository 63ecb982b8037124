// A picture read whole from a file or from bytes (a BLOB column), every page
// of a multi-page file (TIFF) included, through Qt's image-format plugins;
// and a picture encoded back to bytes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QIODevice;

namespace kalvor::view {

struct PicturePages {
    QList<QImage> pages;
    // Why nothing was read; empty when at least one page was.
    QString error;

    bool ok() const { return !pages.isEmpty(); }

    static PicturePages FromFile(const QString& path);
    static PicturePages FromBytes(const QByteArray& bytes);
    static PicturePages Read(QIODevice& device);
};

// The first page scaled to fit `box` (read already scaled where the format
// allows it, so a folder of large scans lists quickly); null on failure.
QImage ReadThumbnail(const QString& path, QSize box);

// The picture encoded in `format` ("JPG", "PNG", "BMP", "TIF"...); answers
// false and leaves `out` empty when it cannot be encoded.
bool EncodePicture(const QImage& image, QByteArray& out, const char* format = "JPG");

// A baseline TIFF (uncompressed 8-bit RGB, little-endian) holding each
// picture as a page, in order.
QByteArray EncodeTiffPages(const QList<QImage>& pages);

// The picture kinds the viewers read, as a file-dialog filter.
QString PictureFileFilter();

} // namespace kalvor::view
