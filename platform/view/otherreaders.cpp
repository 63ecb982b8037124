/*
 * Tells a picture's kind by its first bytes and decodes it into one QImage. ReadOtherKinds runs
 * the tests in turn and sends JPEG 2000 data to OpenJPEG, which pulls it through the source
 * callbacks, and PCX or WMF data to GraphicsMagick, which gets the whole block at once. Both ways
 * refuse a picture of more than 100 million pixels and answer a null image on failure.
 */
#include "platform/view/otherreaders.h"

#include <Magick++.h>
#include <openjpeg.h>

#include <QMutex>

#include <algorithm>
#include <cstring>

namespace kalvor::view {

namespace {

bool IsJp2(const QByteArray& b)
{
    static const char sig[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, char(0x87), 0x0A};
    return b.size() >= 12 && std::memcmp(b.constData(), sig, 12) == 0;
}

bool IsCodeStream(const QByteArray& b)
{
    return b.size() >= 4 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0x4F && uchar(b[2]) == 0xFF && uchar(b[3]) == 0x51;
}

bool IsPcx(const QByteArray& b)
{
    // Maker 10, version 0 to 5, run-length encoding, 1 to 8 bits a plane.
    return b.size() >= 128 && b[0] == 0x0A && uchar(b[1]) <= 5 && b[2] == 1 &&
           (b[3] == 1 || b[3] == 2 || b[3] == 4 || b[3] == 8);
}

bool IsWmf(const QByteArray& b)
{
    if (b.size() < 18) return false;
    const auto u = [&](int i) { return uchar(b[i]); };
    if (u(0) == 0xD7 && u(1) == 0xCD && u(2) == 0xC6 && u(3) == 0x9A) return true; // placeable
    return (u(0) == 1 || u(0) == 2) && u(1) == 0 && u(2) == 9 && u(3) == 0 && (u(4) == 0 || u(4) == 0x03);
}

// ---- OpenJPEG, reading from memory ----

struct Source {
    // Borrowed: the array must outlive the stream that reads from it.
    const QByteArray* bytes;
    OPJ_OFF_T at = 0;
};

OPJ_SIZE_T sourceRead(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<Source*>(user);
    const OPJ_OFF_T left = s->bytes->size() - s->at;
    // OpenJPEG takes -1, not 0, as the end of the data.
    if (left <= 0) return OPJ_SIZE_T(-1);
    const OPJ_SIZE_T take = std::min<OPJ_SIZE_T>(n, OPJ_SIZE_T(left));
    std::memcpy(buffer, s->bytes->constData() + s->at, take);
    s->at += OPJ_OFF_T(take);
    return take;
}

OPJ_OFF_T sourceSkip(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<Source*>(user);
    // Stays inside the data and answers the distance really moved: at 90 of 100 bytes, a skip of
    // 20 moves 10.
    const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(s->at + n, 0, s->bytes->size());
    const OPJ_OFF_T moved = to - s->at;
    s->at = to;
    return moved;
}

OPJ_BOOL sourceSeek(OPJ_OFF_T to, void* user)
{
    auto* s = static_cast<Source*>(user);
    // A position equal to the size is allowed; the next read then reports the end.
    if (to < 0 || to > s->bytes->size()) return OPJ_FALSE;
    s->at = to;
    return OPJ_TRUE;
}

void quiet(const char*, void*) {}

// Gives one component's value at a picture pixel, brought to 0..255. A component may be stored
// coarser than the picture: with dx 2, x 5 reads column 2. The min() holds the last pixels on the
// last stored column or row.
int sample(const opj_image_comp_t& c, int x, int y)
{
    const int cx = std::min<int>(int(c.w) - 1, x / int(std::max<OPJ_UINT32>(1, c.dx)));
    const int cy = std::min<int>(int(c.h) - 1, y / int(std::max<OPJ_UINT32>(1, c.dy)));
    int v = c.data[std::size_t(cy) * c.w + std::size_t(cx)];
    // Signed samples move up by half their range: at 8 bits, -128 becomes 0 and 127 becomes 255.
    if (c.sgnd) v += 1 << (c.prec - 1);
    // Only the top 8 bits count: a 12-bit 4095 is shifted by 4 to 255.
    if (c.prec > 8) v >>= (c.prec - 8);
    else if (c.prec < 8) v <<= (8 - c.prec);
    return std::clamp(v, 0, 255);
}

// Each step that fails falls through to the single exit with `out` still null, so the image,
// stream and codec are released on every path.
QImage ReadJpeg2000(const QByteArray& bytes, OPJ_CODEC_FORMAT format)
{
    opj_codec_t* codec = opj_create_decompress(format);
    if (!codec) return {};
    opj_set_info_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    QImage out;
    opj_image_t* image = nullptr;
    Source src{&bytes};
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_TRUE);
    if (stream && opj_setup_decoder(codec, &params)) {
        opj_stream_set_user_data(stream, &src, nullptr);
        // OpenJPEG reckons the bytes still left from this length.
        opj_stream_set_user_data_length(stream, OPJ_UINT64(bytes.size()));
        opj_stream_set_read_function(stream, sourceRead);
        opj_stream_set_skip_function(stream, sourceSkip);
        opj_stream_set_seek_function(stream, sourceSeek);
        if (opj_read_header(stream, codec, &image) && image && opj_decode(codec, stream, image) &&
            opj_end_decompress(codec, stream)) {
            // The corners lie on a reference grid that need not start at 0, hence the subtraction.
            const int w = int(image->x1 - image->x0);
            const int h = int(image->y1 - image->y0);
            // The product is taken in 64 bits, as two large sides would overflow an int.
            const bool sane = w > 0 && h > 0 && qint64(w) * h <= 100'000'000 && image->numcomps >= 1;
            bool filled = sane;
            // sample() relies on these checks: without data it would read through null, a zero
            // width would give column -1, and a depth outside 1..31 would make its shifts
            // undefined.
            for (OPJ_UINT32 i = 0; filled && i < image->numcomps; ++i)
                filled = image->comps[i].data && image->comps[i].w > 0 && image->comps[i].h > 0 &&
                         image->comps[i].prec >= 1 && image->comps[i].prec <= 31;
            if (filled) {
                out = QImage(w, h, QImage::Format_RGB32);
                // With one or two components the first is shown as grey; from three on, the first
                // three are red, green and blue and the rest are ignored.
                const bool grey = image->numcomps < 3;
                for (int y = 0; y < h; ++y) {
                    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
                    for (int x = 0; x < w; ++x) {
                        const int r = sample(image->comps[0], x, y);
                        line[x] = grey ? qRgb(r, r, r)
                                       : qRgb(r, sample(image->comps[1], x, y), sample(image->comps[2], x, y));
                    }
                }
            }
        }
    }
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return out;
}

// ---- GraphicsMagick ----

QImage ReadMagick(const QByteArray& bytes, const char* kind)
{
    static QMutex once;
    {
        // Holds back other threads until the library is started, and keeps the start to a single
        // time.
        QMutexLocker lock(&once);
        static bool started = false;
        if (!started) {
            Magick::InitializeMagick(nullptr);
            started = true;
        }
    }
    try {
        Magick::Blob blob(bytes.constData(), std::size_t(bytes.size()));
        Magick::Image image;
        image.magick(kind);
        image.read(blob);
        const int w = int(image.columns());
        const int h = int(image.rows());
        if (w <= 0 || h <= 0 || qint64(w) * h > 100'000'000) return {};
        // At four bytes a pixel the lines have no padding, so the whole picture can be written in
        // one run.
        QImage out(w, h, QImage::Format_RGBA8888);
        image.write(0, 0, std::size_t(w), std::size_t(h), "RGBA", Magick::CharPixel, out.bits());
        return out.convertToFormat(QImage::Format_ARGB32);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

QList<QImage> ReadOtherKinds(const QByteArray& bytes)
{
    QImage page;
    if (IsJp2(bytes))
        page = ReadJpeg2000(bytes, OPJ_CODEC_JP2);
    else if (IsCodeStream(bytes))
        page = ReadJpeg2000(bytes, OPJ_CODEC_J2K);
    else if (IsPcx(bytes))
        page = ReadMagick(bytes, "PCX");
    else if (IsWmf(bytes))
        page = ReadMagick(bytes, "WMF");
    // Covers both an unknown kind and a failed decoding.
    if (page.isNull()) return {};
    return {page};
}

} // namespace kalvor::view
