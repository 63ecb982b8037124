#include "production/pictures.h"

#include <QPainter>
#include <QPixmap>
#include <QPainterPath>

namespace kalvor::production
{

QImage OperatingDataPicture(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // The plant with its chimney.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x45, 0x5A, 0x78));
    p.drawRect(6, 40, 38, 20);
    p.drawRect(34, 22, 8, 20);
    p.setBrush(QColor(0xD9, 0xE4, 0xF0));
    for (int x : {11, 22})
        p.drawRect(x, 46, 7, 7);
    // The flame.
    QPainterPath flame;
    flame.moveTo(50, 60);
    flame.cubicTo(40, 56, 40, 40, 50, 26);
    flame.cubicTo(50, 38, 58, 38, 56, 30);
    flame.cubicTo(64, 42, 62, 58, 50, 60);
    QLinearGradient g(0, 26, 0, 60);
    g.setColorAt(0, QColor(0xF5, 0x9E, 0x0B));
    g.setColorAt(1, QColor(0xC6, 0x28, 0x28));
    p.fillPath(flame, g);
    return img;
}

QList<QIcon> ViewListImages()
{
    struct Mark {
        QColor colour;
        const char* text;
    };
    // Hot water, heating, gas, efficiency, export, gas coefficient.
    const Mark marks[6] = {{QColor(0x1E, 0x88, 0xE5), "A"}, {QColor(0xC6, 0x28, 0x28), "I"},
                           {QColor(0xF5, 0x7C, 0x00), "G"}, {QColor(0x2E, 0x7D, 0x32), "%"},
                           {QColor(), nullptr},             {QColor(0x6A, 0x1B, 0x9A), "k"}};
    QList<QIcon> out;
    for (const Mark& m : marks) {
        if (!m.text) {
            // The export buttons show the picture of the export tool elsewhere.
            out << QIcon(QPixmap(QStringLiteral(":/kalvor/icons/export.svg")).scaled(
                24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            continue;
        }
        QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m.colour);
        p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QString::fromLatin1(m.text));
        p.end();
        out << QIcon(QPixmap::fromImage(img));
    }
    return out;
}

} // namespace kalvor::production
