// The small pictures of the viewers' toolbars (the report preview, the
// document archive), drawn rather than shipped, so that zooming and fitting
// do not look like paging.
#pragma once

#include <QIcon>

namespace kalvor::report {

enum class ToolPicture { Print, ZoomOut, ZoomIn, WholePage, PageWidth, PreviousPage, NextPage };

// The picture, 16 by 16 pixels.
QIcon ViewerToolPicture(ToolPicture picture);

} // namespace kalvor::report
