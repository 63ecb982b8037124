// The pictures of the operating data window and its reports, drawn in code:
// the window's own picture (its message boxes' icon and the reports' heading
// picture) and the image set of the views' list.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace kalvor::production
{

// A gas flame over a plant's chimney, square, `size` pixels.
QImage OperatingDataPicture(int size = 64);

// Six images of the views' list (numbered from 1 by the list).
QList<QIcon> ViewListImages();

} // namespace kalvor::production
