#include "viewfixtures.h"

#include "platform/view/picturepages.h"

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
    return view::EncodeTiffPages(pages);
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
