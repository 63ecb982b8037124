// Picture kinds Qt's readers do not decode: PCX and WMF through
// GraphicsMagick, JPEG 2000 (JP2 files and bare JPC/J2K code streams)
// through OpenJPEG. The kind is told by the bytes, not by the file's name.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace kalvor::view {

// The pages of a picture of these kinds; empty for other bytes or a
// damaged picture.
QList<QImage> ReadOtherKinds(const QByteArray& bytes);

} // namespace kalvor::view
