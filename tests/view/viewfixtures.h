// Documents the viewer tests are made of: a PDF of coloured pages, a TIFF
// of several pages, and the colour in the middle of a picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace kalvor::view::test {

// One A4 page for each colour, each filled with it and numbered.
inline const QList<QColor> PageColours = {QColor(220, 40, 40), QColor(40, 170, 60), QColor(40, 80, 220)};
void WritePdf(const QString& path, const QList<QColor>& colours = PageColours);

// A baseline TIFF (uncompressed 8-bit RGB) with one page for each picture,
// its pages chained as a multi-page file is.
QByteArray TiffBytes(const QList<QImage>& pages);

// Pictures of the given sizes, each filled with the colour of PageColours
// at its position.
QList<QImage> ColouredPages(const QList<QSize>& sizes);

// A 24-bit PCX: three planes of 8 bits, each byte written as a run of one.
QByteArray PcxBytes(const QImage& picture);
// A JPEG 2000 code stream through OpenJPEG's encoder; empty on failure.
QByteArray J2kBytes(const QImage& picture);

QColor CentreColour(const QImage& image);
// Channels within a few steps of each other (scaling, JPEG).
bool NearColour(const QColor& a, const QColor& b, int tolerance = 12);

} // namespace kalvor::view::test
