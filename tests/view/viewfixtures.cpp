/*
 * Makes the input documents of the viewer tests and the two helpers that judge what a viewer
 * shows. Pages take their colour from PageColours by position, so a test can sample one pixel with
 * CentreColour and compare it through NearColour to learn which page it sees. The PDF comes from
 * Qt's writer, the TIFF from the viewer's own encoder, the PCX is put together byte by byte, and
 * the JPEG 2000 stream passes through a temporary file. No state is kept between calls.
 */
#include "viewfixtures.h"

#include "platform/view/picturepages.h"

#include <openjpeg.h>

#include <QFile>
#include <QTemporaryDir>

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
    // At 72 dpi one unit is one point, so the page measures about 595 by 842 units and the digit
    // is 200 points high.
    writer.setResolution(72);
    QPainter p(&writer);
    for (int i = 0; i < colours.size(); ++i) {
        // The writer starts with its first page open; a new page before it would leave a blank one
        // in front.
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
        // The colours repeat after the third page: a fourth gets the first colour again.
        page.fill(PageColours[i % PageColours.size()]);
        pages << page;
    }
    return pages;
}

QByteArray TiffBytes(const QList<QImage>& pages)
{
    return view::EncodeTiffPages(pages);
}

QByteArray PcxBytes(const QImage& source)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    QByteArray out(128, '\0');
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    // Writes 16-bit header fields low byte first: 300 is stored as 0x2C, 0x01.
    const auto put16 = [&](int at, int v) {
        out[at] = char(v & 0xFF);
        out[at + 1] = char(v >> 8);
    };
    // The header holds the last column and row, not the size, so a width of 90 is written as 89.
    put16(8, img.width() - 1);
    put16(10, img.height() - 1);
    put16(12, 72);
    put16(14, 72);
    out[65] = 3;
    put16(66, img.width());
    put16(68, 1);
    for (int y = 0; y < img.height(); ++y)
        for (int plane = 0; plane < 3; ++plane)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                const int v = plane == 0 ? qRed(p) : plane == 1 ? qGreen(p) : qBlue(p);
                // A byte with its two top bits set is a run marker with the count in the low six.
                // Values from 0xC0 up would be taken for markers if written bare, so each value
                // gets a run of one.
                out.append(char(0xC1));
                out.append(char(v));
            }
    return out;
}

QByteArray J2kBytes(const QImage& source)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    opj_image_cmptparm_t parms[3] = {};
    for (auto& p : parms) {
        p.dx = p.dy = 1;
        p.w = OPJ_UINT32(img.width());
        p.h = OPJ_UINT32(img.height());
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, parms, OPJ_CLRSPC_SRGB);
    // The image's far corner is set by hand, because creating the image fills in only the
    // components.
    image->x1 = OPJ_UINT32(img.width());
    image->y1 = OPJ_UINT32(img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            const int i = y * img.width() + x;
            image->comps[0].data[i] = qRed(p);
            image->comps[1].data[i] = qGreen(p);
            image->comps[2].data[i] = qBlue(p);
        }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    params.numresolution = 3; // the default six need 32 pixels a side
    params.cp_disto_alloc = 1;
    // A rate of 0 puts no limit on the size of the single layer, which keeps the picture lossless.
    params.tcp_rates[0] = 0;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &params, image);
    QTemporaryDir dir;
    const QByteArray path = (dir.path() + QStringLiteral("/x.j2k")).toLocal8Bit();
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.constData(), OPJ_FALSE);
    const bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    // The stream is destroyed before the file is read, because that flushes and closes it. The
    // cleanup runs after a failed step too.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    QFile f(QString::fromLocal8Bit(path));
    return ok && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QColor CentreColour(const QImage& image)
{
    // A third of the way down, not half, because the PDF pages have a white digit in their middle.
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 3);
}

bool NearColour(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace kalvor::view::test
