// Drawing laid-out pages with QPainter, in twips; the preview, the printer,
// PDF and the gallery pictures all go through RenderPage.
#pragma once

#include "platform/report/page.h"

#include <QImage>

class QPainter;

namespace kalvor::report {

// Room left and right of a text inside its control, in twips. A one-line
// text that needs more of its control takes it, down to the least room; a
// number without a format that needs more still is drawn smaller, whole.
inline constexpr int TextPadding = 30;
inline constexpr int LeastTextPadding = 15;

// The font to draw with on a surface measured in twips (its pixel size is
// the point size times 20).
QFont TwipFont(const QFont& pointFont);

// The height in twips that a wrapped text needs in a given width.
int WrappedTextHeight(const QFont& pointFont, int width, const QString& text);

// A text the printed page cuts: wider than its control, or, wrapped,
// taller than it. Widths in twips, the least padding counted.
struct CutText {
    QString control;
    QString text;
    int needed = 0;
    int given = 0;
};
std::vector<CutText> CutTexts(const Document& doc, int index);

// Draws one page; the painter's units must be twips from the paper's corner.
void RenderPage(QPainter& painter, const Document& doc, int index);

// A picture of one page, white paper, at the given resolution.
QImage RenderPageImage(const Document& doc, int index, double dpi);

} // namespace kalvor::report
