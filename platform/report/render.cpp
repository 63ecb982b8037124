#include "platform/report/render.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kalvor::report {
namespace {

Qt::Alignment horizontal(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

QPen twipPen(const QColor& color, double points)
{
    QPen pen(color, points * TwipsPerPoint);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawBorder(QPainter& p, const QRect& r, const Border& b)
{
    if (b.sides == NoSides) return;
    if (b.shadow) {
        const int d = std::max(15, int(b.width * TwipsPerPoint * 3));
        p.fillRect(QRect(r.left() + d, r.bottom() + 1, r.width(), d), Qt::darkGray);
        p.fillRect(QRect(r.right() + 1, r.top() + d, d, r.height()), Qt::darkGray);
    }
    p.setPen(twipPen(b.color, b.width));
    const QPointF tl(r.left(), r.top()), tr(r.left() + r.width(), r.top());
    const QPointF bl(r.left(), r.top() + r.height()),
        br(r.left() + r.width(), r.top() + r.height());
    if (b.sides & TopSide) p.drawLine(tl, tr);
    if (b.sides & BottomSide) p.drawLine(bl, br);
    if (b.sides & LeftSide) p.drawLine(tl, bl);
    if (b.sides & RightSide) p.drawLine(tr, br);
}

QRectF pictureRect(const PageItem& it)
{
    const QSizeF natural(it.picture.width() * 15.0, it.picture.height() * 15.0); // 96 dpi
    switch (it.sizing) {
    case PictureSizing::Stretch: return it.rect;
    case PictureSizing::Clip: return QRectF(it.rect.topLeft(), natural);
    case PictureSizing::Zoom: break;
    }
    QSizeF s = natural.scaled(QSizeF(it.rect.size()), Qt::KeepAspectRatio);
    return QRectF(it.rect.left() + (it.rect.width() - s.width()) / 2,
                  it.rect.top() + (it.rect.height() - s.height()) / 2, s.width(), s.height());
}

double widestLine(const QFont& twipFont, const QString& text)
{
    const QFontMetricsF fm(twipFont);
    double widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The room each side of a one-line text: the full padding where the text
// leaves it, less where a column sized for its value needs it.
double linePadding(const QFont& twipFont, const QString& text, int width)
{
    const double spare = (width - widestLine(twipFont, text)) / 2;
    return std::clamp(spare, double(LeastTextPadding), double(TextPadding));
}

// A number printed without a format reads as another number once cut (its
// first digits or its exponent lost), so it is never cut: wider than its
// control, it is drawn smaller. Texts and formatted values keep their size.
bool shrinksToFit(const PageItem& it)
{
    return it.kind == PageItem::Kind::Text && !it.wrap && it.format.isEmpty() &&
           it.value.isNumeric() && it.value.type() != VarType::Boolean;
}

// The font a text is drawn with, in twips: the design's, or the largest
// that fits a number that shrinks into its control, least padding kept.
QFont drawingFont(const PageItem& it, const QString& text)
{
    QFont f = TwipFont(it.font);
    if (!shrinksToFit(it)) return f;
    const double room = it.rect.width() - 2 * LeastTextPadding;
    const double width = widestLine(f, text);
    if (width <= room) return f;
    int size = std::max(1, int(f.pixelSize() * std::max(0.0, room) / width));
    f.setPixelSize(size);
    while (size > 1 && widestLine(f, text) > room) f.setPixelSize(--size);
    return f;
}

// How far a text in a smaller font moves down to stand on the line it
// would have stood on in the design's font.
double baselineShift(const QFont& design, const QFont& drawn, bool middle)
{
    const QFontMetricsF d(design), s(drawn);
    if (middle) return ((d.ascent() - d.descent()) - (s.ascent() - s.descent())) / 2;
    return d.ascent() - s.ascent();
}

// Keeps the painter's font across items that share one.
class FontCache {
public:
    void apply(QPainter& p, const QFont& twipFont)
    {
        if (m_valid && twipFont == m_last) return;
        m_last = twipFont;
        m_valid = true;
        p.setFont(twipFont);
    }

private:
    QFont m_last;
    bool m_valid = false;
};

void drawText(QPainter& p, FontCache& fonts, const Document& doc, const Page& page,
              const PageItem& it)
{
    if (it.backColor.alpha() > 0) p.fillRect(it.rect, it.backColor);
    drawBorder(p, it.rect, it.border);
    const QString text = doc.resolveText(page, it);
    if (text.isEmpty()) return;
    const QFont font = drawingFont(it, text);
    fonts.apply(p, font);
    p.setPen(it.foreColor);
    const double pad = it.wrap ? TextPadding : linePadding(font, text, it.rect.width());
    QRectF r = QRectF(it.rect).adjusted(pad, 0, -pad, 0);
    if (shrinksToFit(it)) r.translate(0, baselineShift(TwipFont(it.font), font, it.middle));
    const int flags = int(horizontal(it.align)) | (it.middle ? Qt::AlignVCenter : Qt::AlignTop) |
                      (it.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    p.drawText(r, flags, text);
}

void drawCheckBox(QPainter& p, FontCache& fonts, const PageItem& it)
{
    const int side = std::min(it.rect.height(), 200);
    const QRectF box(it.rect.left() + TextPadding, it.rect.top() + (it.rect.height() - side) / 2.0,
                     side, side);
    p.setPen(twipPen(it.foreColor, 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    if (it.checked) {
        p.drawLine(box.topLeft() + QPointF(side * 0.2, side * 0.5),
                   box.topLeft() + QPointF(side * 0.42, side * 0.78));
        p.drawLine(box.topLeft() + QPointF(side * 0.42, side * 0.78),
                   box.topLeft() + QPointF(side * 0.82, side * 0.22));
    }
    if (it.text.isEmpty()) return;
    fonts.apply(p, TwipFont(it.font));
    p.setPen(it.foreColor);
    const QRectF r(box.right() + TextPadding * 2, it.rect.top(),
                   it.rect.right() - box.right() - TextPadding * 2, it.rect.height());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, it.text);
}

} // namespace

QFont TwipFont(const QFont& pointFont)
{
    QFont f = pointFont;
    const double points = pointFont.pointSizeF() > 0 ? pointFont.pointSizeF() : 9.0;
    f.setPixelSize(std::max(1, int(std::lround(points * TwipsPerPoint))));
    return f;
}

int WrappedTextHeight(const QFont& pointFont, int width, const QString& text)
{
    const QFontMetricsF fm(TwipFont(pointFont));
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1, width - 2 * TextPadding), 1e7),
                                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return int(std::ceil(r.height()));
}

std::vector<CutText> CutTexts(const Document& doc, int index)
{
    std::vector<CutText> out;
    const Page& page = doc.pages()[index];
    for (const PageItem& it : page.items) {
        if (it.kind != PageItem::Kind::Text && it.kind != PageItem::Kind::CheckBox) continue;
        const QString text = it.kind == PageItem::Kind::Text ? doc.resolveText(page, it) : it.text;
        if (text.trimmed().isEmpty()) continue;
        if (it.wrap) {
            const int needed = WrappedTextHeight(it.font, it.rect.width(), text);
            if (needed > it.rect.height()) out.push_back({it.name, text, needed, it.rect.height()});
            continue;
        }
        const int widest = int(std::ceil(widestLine(drawingFont(it, text), text)));
        const int needed = it.kind == PageItem::Kind::CheckBox
                               ? widest + std::min(it.rect.height(), 200) + TextPadding * 4
                               : widest + 2 * LeastTextPadding;
        if (needed > it.rect.width()) out.push_back({it.name, text, needed, it.rect.width()});
    }
    return out;
}

void RenderPage(QPainter& p, const Document& doc, int index)
{
    const Page& page = doc.pages()[index];
    FontCache fonts;
    p.save();
    for (const PageItem& it : page.items) {
        switch (it.kind) {
        case PageItem::Kind::Text: drawText(p, fonts, doc, page, it); break;
        case PageItem::Kind::CheckBox: drawCheckBox(p, fonts, it); break;
        case PageItem::Kind::Picture:
            if (it.backColor.alpha() > 0) p.fillRect(it.rect, it.backColor);
            p.save();
            p.setClipRect(it.rect, Qt::IntersectClip);
            p.drawImage(pictureRect(it), it.picture);
            p.restore();
            drawBorder(p, it.rect, it.border);
            break;
        case PageItem::Kind::Line:
            p.setPen(twipPen(it.foreColor, it.lineWidth));
            p.drawLine(it.line);
            break;
        case PageItem::Kind::Box:
            p.setPen(it.lineWidth > 0 ? twipPen(it.foreColor, it.lineWidth) : QPen(Qt::NoPen));
            p.setBrush(it.backColor.alpha() > 0 ? QBrush(it.backColor) : QBrush(Qt::NoBrush));
            p.drawRect(it.rect);
            p.setBrush(Qt::NoBrush);
            break;
        }
    }
    p.restore();
}

QImage RenderPageImage(const Document& doc, int index, double dpi)
{
    const QSize twips = doc.pages()[index].size;
    const double scale = dpi / TwipsPerInch;
    QImage img(int(std::lround(twips.width() * scale)), int(std::lround(twips.height() * scale)),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    RenderPage(p, doc, index);
    return img;
}

} // namespace kalvor::report
