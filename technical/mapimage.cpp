/*
 * Fits an encoded picture into a square as a new JPEG, and changes a picture's contrast pixel by
 * pixel. ResizeImageToJpeg stands alone but for Rounded. AdjustContrast packs each pixel into one
 * colour value, takes the channels out with RedOf, GreenOf and BlueOf, and sends each through
 * Channel, which ends in ClampByte.
 */
#include "technical/mapimage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace kalvor::technical
{

namespace
{

// Whole pixels, halves to the even number (the default rounding mode).
int Rounded(double v)
{
    return int(std::nearbyint(v));
}

std::int16_t Channel(int c, int percent)
{
    // Wider than 16 bits so that a large percent limits instead of overflowing.
    long v = c + long(c - 127) * percent / 100;
    // Limited before the narrowing: 42196 would wrap to -23340 and end as 0 instead of 255.
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    auto out = std::int16_t(v);
    ClampByte(out);
    return out;
}

} // namespace

bool ResizeImageToJpeg(const QByteArray& source, QByteArray& target, std::int32_t side, std::int32_t quality)
{
    if (source.isEmpty() || side <= 0) return false;
    QBuffer in;
    in.setData(source);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;

    const double w = image.width(), h = image.height();
    const double sx = side / w, sy = side / h;
    // The smaller factor keeps both sides inside: 800 x 600 into 400 takes 0.5 and gives 400 x
    // 300.
    const double s = sx <= sy ? sx : sy;
    // A 1000 x 1 picture fitted into 100 would otherwise get height 0.
    const int nw = std::max(1, Rounded(w * s)), nh = std::max(1, Rounded(h * s));
    const QImage scaled =
        image.convertToFormat(QImage::Format_RGB888).scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) return false;

    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpg");
    writer.setQuality(quality);
    if (!writer.write(scaled) || bytes.isEmpty()) return false;
    target = bytes;
    return true;
}

QImage AdjustContrast(const QImage& picture, std::int16_t percent)
{
    // Drawn into a plain bitmap first: a picture loaded from a file may
    // come in any pixel format.
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            const std::int32_t color = qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
            line[x] = qRgb(Channel(RedOf(color), percent), Channel(GreenOf(color), percent),
                           Channel(BlueOf(color), percent));
        }
    }
    return out;
}

std::int16_t RedOf(std::int32_t color)
{
    return std::int16_t(color % 256);
}

std::int16_t GreenOf(std::int32_t color)
{
    // The mask removes the blue bits, which the division leaves above the green ones.
    return std::int16_t((color / 256) & 255);
}

std::int16_t BlueOf(std::int32_t color)
{
    return std::int16_t((color / 65536) & 255);
}

void ClampByte(std::int16_t& value)
{
    if (value >= 256) value = 255;
    else if (value < 0) value = 0;
}

} // namespace kalvor::technical
