/*
 * Drives a scanner through SANE, turns its raw frames into pictures and stores pictures as TIFF
 * pages. NewScanner gives a SaneScanner unless a factory was installed; the calls run Open,
 * Select, Configure, Acquire, End, and the device itself is opened on first need by Configure or
 * Acquire. Acquire collects the frames of a page, has AssembleFrames build the picture and gives
 * it to the handler. SaneLock guards the library, whose state belongs to the process, and is
 * released while the handler runs. The TIFF functions share no state with the scanning.
 */
#include "platform/sys/scanner.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sane/sane.h>
#include <sane/saneopts.h>
#include <tiffio.h>

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// SANE's backends read the device in a thread of their own that asks for
// asynchronous cancellation, and they cancel it at the end of every pass and
// on every failure. Cancelled asynchronously, the thread dies wherever it
// stands: inside malloc, or inside the loader while its first pthread_exit
// loads the unwinder. The lock it held is never released, and the next
// dlopen or dlclose (sane_exit unloads the backends) waits for ever. So every
// thread of the process is cancelled at its next cancellation point instead:
// the write, read, poll or sleep a reader waits in, where nothing is held.
// Exported from the program (see CMakeLists.txt) so that the backends SANE
// loads find it before the C library's.
extern "C" __attribute__((visibility("default"))) int pthread_setcanceltype(int type, int* oldtype)
{
    using Fn = int (*)(int, int*);
    // RTLD_NEXT finds the definition that follows this one in the search order; calling the
    // function by its plain name would come back here without end. The lookup is done once, on the
    // first call.
    static const Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (!next) return ENOSYS;
    // Other types pass through unchanged. After a request for asynchronous cancellation the thread
    // is deferred, and a later call reports that in oldtype.
    return next(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldtype);
}

namespace kalvor::sys {

int ScanCodeOfStatus(int saneStatus)
{
    switch (saneStatus) {
    case SANE_STATUS_GOOD:
    // The end of data is how reading a frame finishes, so it counts as success.
    case SANE_STATUS_EOF: return scanOk;
    case SANE_STATUS_NO_DOCS: return scanNoPaper;
    case SANE_STATUS_JAMMED: return scanJammed;
    case SANE_STATUS_CANCELLED: return scanCancelled;
    case SANE_STATUS_NO_MEM: return scanNoMemory;
    case SANE_STATUS_INVAL: return scanBadValue;
    case SANE_STATUS_UNSUPPORTED: return scanUnsupported;
    case SANE_STATUS_DEVICE_BUSY: return scanDeviceBusy;
    case SANE_STATUS_IO_ERROR:
    case SANE_STATUS_COVER_OPEN: return scanCheckDevice;
    case SANE_STATUS_ACCESS_DENIED: return scanAccessDenied;
    default: return scanUnspecified;
    }
}

// ---------------------------------------------------------------------------
// Frames into a picture

namespace {

// Larger pages than this are taken for garbage (A3 at 1200 dpi is ~280 Mpx
// in RGB; no document scan comes near).
constexpr qint64 kMaxPixels = 120'000'000;
// Bounds a side and with it the product of the two: 65535 x 65535 is about 4.29 billion, which
// fits qint64 but not int.
constexpr int kMaxSide = 65'535;

// A null frame marks a colour that has not arrived. The pointer leads into the list given to
// AssembleFrames, so a Plane must not outlive that call.
struct Plane {
    const ScanFrame* frame = nullptr;
    int samples = 1; // samples per pixel in this frame
};

// Brings a sample to the range 0 to 255. The index counts samples, not bytes, and the caller must
// keep it inside the line, since nothing is checked here.
int SampleAt(const uchar* line, qint64 index, int depth)
{
    switch (depth) {
    // The leftmost sample sits in the highest bit: index 10 is in byte 1, shifted right by 7 - 2 =
    // 5.
    case 1: return (line[index >> 3] >> (7 - (index & 7))) & 1 ? 255 : 0;
    case 16: {
        // Copied out because a line may start at an odd address. The high byte is kept, so 0x12FF
        // gives 0x12.
        quint16 v;
        std::memcpy(&v, line + index * 2, 2); // host order, as SANE sends it
        return v >> 8;
    }
    default: return line[index];
    }
}

} // namespace

QImage AssembleFrames(const QList<ScanFrame>& frames)
{
    // The page's frames: one gray or RGB, or one for each of red, green, blue.
    Plane planes[3];
    bool single = false, gray = false;
    int seen = 0;
    for (const ScanFrame& f : frames) {
        if (f.depth != 1 && f.depth != 8 && f.depth != 16) return {};
        if (f.format == SANE_FRAME_GRAY || f.format == SANE_FRAME_RGB) {
            // A gray or RGB frame is a whole page and may not follow another frame; the branch
            // below likewise refuses a single colour after one.
            if (seen) return {};
            single = true;
            gray = f.format == SANE_FRAME_GRAY;
            planes[0] = {&f, gray ? 1 : 3};
        } else if (f.format >= SANE_FRAME_RED && f.format <= SANE_FRAME_BLUE) {
            if (single) return {};
            // SANE numbers red, green and blue one after another, so the difference is the plane's
            // index, 0 to 2. The colours may come in any order, and a repeated one replaces the
            // earlier.
            planes[f.format - SANE_FRAME_RED] = {&f, 1};
        } else {
            return {};
        }
        ++seen;
        if (f.lastFrame) break;
    }
    if (!seen) return {};
    if (!single)
        for (const Plane& p : planes)
            if (!p.frame) return {};

    // The common size, cut to what every frame's data holds.
    qint64 width = kMaxSide, height = kMaxSide;
    for (const Plane& p : planes) {
        if (!p.frame) continue;
        const ScanFrame& f = *p.frame;
        if (f.bytesPerLine <= 0 || f.pixelsPerLine <= 0) return {};
        // Whole pixels that the bytes of a line can hold: 100 bytes of 8-bit RGB give 800 / 24 =
        // 33. This limit and the line count below keep SampleAt inside the data.
        const qint64 fits = qint64(f.bytesPerLine) * 8 / (qint64(p.samples) * f.depth);
        width = std::min({width, qint64(f.pixelsPerLine), fits});
        // The division drops an unfinished last line. A negative f.lines means the height is
        // unknown, and the data alone decides.
        qint64 lines = f.data.size() / f.bytesPerLine;
        if (f.lines >= 0) lines = std::min<qint64>(lines, f.lines);
        height = std::min(height, lines);
    }
    if (width <= 0 || height <= 0 || width * height > kMaxPixels) return {};

    QImage image(int(width), int(height), gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < image.height(); ++y) {
        uchar* out = image.scanLine(y);
        if (gray) {
            const ScanFrame& f = *planes[0].frame;
            const auto* in = reinterpret_cast<const uchar*>(f.data.constData()) + qint64(y) * f.bytesPerLine;
            for (int x = 0; x < image.width(); ++x) {
                const int v = SampleAt(in, x, f.depth);
                // A set bit of a line-art page is black.
                out[x] = uchar(f.depth == 1 ? 255 - v : v);
            }
            continue;
        }
        auto* px = reinterpret_cast<QRgb*>(out);
        const uchar* in[3];
        for (int c = 0; c < 3; ++c) {
            const ScanFrame& f = *(single ? planes[0] : planes[c]).frame;
            in[c] = reinterpret_cast<const uchar*>(f.data.constData()) + qint64(y) * f.bytesPerLine;
        }
        for (int x = 0; x < image.width(); ++x) {
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                const ScanFrame& f = *(single ? planes[0] : planes[c]).frame;
                // A single RGB frame interleaves its samples, so pixel 5 takes 15, 16 and 17 of
                // the line. Separate planes are read at the same x, each in its own line.
                rgb[c] = SampleAt(single ? in[0] : in[c], single ? qint64(x) * 3 + c : x, f.depth);
            }
            px[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    return image;
}

// ---------------------------------------------------------------------------
// SANE

namespace {

// SANE is one library state for the process: one caller at a time.
QMutex& SaneLock()
{
    static QMutex lock;
    return lock;
}

bool Usable(const SANE_Option_Descriptor* d)
{
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

// The entry of a string list that contains one of the words, case aside.
QByteArray ListEntry(const SANE_Option_Descriptor* d, std::initializer_list<const char*> words)
{
    // The order of the words counts before the order of the list: with "Flatbed" and "Automatic
    // Document Feeder", "adf" finds nothing and "feeder" then matches. The entry comes back in the
    // device's own spelling, as it has to be set. The words must be in lower case.
    if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return {};
    for (const char* word : words)
        for (const SANE_String_Const* e = d->constraint.string_list; e && *e; ++e)
            if (QByteArray(*e).toLower().contains(word)) return QByteArray(*e);
    return {};
}

// The public methods take SaneLock and the private ones expect it held. The mutex is not
// recursive, so code that holds it must not call a public method. The handle stays open from
// Configure to Acquire, which is how the settings reach the scan.
class SaneScanner final : public ScannerDevice {
public:
    // After an End by the caller this one finds no handle and m_inited false, and closes nothing
    // twice.
    ~SaneScanner() override { End(); }

    int Open() override
    {
        QMutexLocker lock(&SaneLock());
        // A repeated Open must not initialise again, as End calls sane_exit once.
        if (m_inited) return scanOk;
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return scanNotOpened;
        m_inited = true;
        return scanOk;
    }

    int Sources(QString& names) override
    {
        QMutexLocker lock(&SaneLock());
        names.clear();
        if (!m_inited) return scanNotOpened;
        const SANE_Device** list = nullptr;
        // SANE_FALSE asks for network devices too. The list belongs to SANE: the names are copied
        // and nothing is freed.
        const SANE_Status st = sane_get_devices(&list, SANE_FALSE);
        if (st != SANE_STATUS_GOOD) return ScanCodeOfStatus(st);
        for (const SANE_Device** d = list; d && *d; ++d)
            names += QString::fromUtf8((*d)->name) + u',';
        return scanOk;
    }

    int Select(const QString& name) override
    {
        QMutexLocker lock(&SaneLock());
        // The earlier device is closed first, or openDevice would go on using its handle. The new
        // name is not tried here, so a wrong one comes to light in Acquire.
        closeDevice();
        m_name = name;
        m_selected = true;
        return m_inited ? scanOk : scanNotOpened;
    }

    void Configure(const ScanSettings& s) override
    {
        QMutexLocker lock(&SaneLock());
        // There is no result to give here; Acquire tries the opening again and reports the error.
        if (!openDevice()) return;
        m_feeder = s.source == PaperSource::Feeder;
        // The source and the mode first: they may change the ranges of the rest.
        if (const SANE_Option_Descriptor* d = option(SANE_NAME_SCAN_SOURCE)) {
            const QByteArray value = m_feeder ? ListEntry(d, {"adf", "feeder"}) : ListEntry(d, {"flatbed", "platen"});
            if (!value.isEmpty()) setText(d, value);
        }
        if (const SANE_Option_Descriptor* d = option(SANE_NAME_SCAN_MODE)) {
            const QByteArray value = s.colour ? ListEntry(d, {"color", "colour"}) : ListEntry(d, {"gray", "grey"});
            if (!value.isEmpty()) setText(d, value);
        }
        // A number is skipped by itself when the device lacks the option or measures it in another
        // unit.
        setNumber(SANE_NAME_SCAN_RESOLUTION, s.dpi, SANE_UNIT_DPI);
        setNumber(SANE_NAME_SCAN_TL_X, s.left, SANE_UNIT_MM);
        setNumber(SANE_NAME_SCAN_TL_Y, s.top, SANE_UNIT_MM);
        setNumber(SANE_NAME_SCAN_BR_X, s.right, SANE_UNIT_MM);
        setNumber(SANE_NAME_SCAN_BR_Y, s.bottom, SANE_UNIT_MM);
    }

    int Acquire(const PageHandler& handler) override
    {
        QMutexLocker lock(&SaneLock());
        if (!openDevice()) return m_openError;
        // Asked of the device and not taken from the settings, since it may have refused or
        // rounded the value.
        const double dpi = number(SANE_NAME_SCAN_RESOLUTION);
        int pages = 0;
        std::vector<SANE_Byte> buffer(256 * 1024);
        for (;;) {
            QList<ScanFrame> frames;
            for (;;) {
                // Started once for each frame: a device that sends red, green and blue separately
                // is started three times for a page. A feeder goes on to its next sheet without a
                // cancel in between.
                SANE_Status st = sane_start(m_handle);
                if (st != SANE_STATUS_GOOD) {
                    sane_cancel(m_handle);
                    // The feeder's end after a page is how a feeder scan ends.
                    if (st == SANE_STATUS_NO_DOCS && m_feeder && pages > 0 && frames.isEmpty()) return scanOk;
                    return ScanCodeOfStatus(st);
                }
                SANE_Parameters p{};
                // Asked after sane_start, when the values are exact; before it SANE may give
                // estimates.
                st = sane_get_parameters(m_handle, &p);
                if (st != SANE_STATUS_GOOD) {
                    sane_cancel(m_handle);
                    return ScanCodeOfStatus(st);
                }
                ScanFrame frame{p.format, p.last_frame != SANE_FALSE, p.bytes_per_line, p.pixels_per_line,
                                p.lines, p.depth, {}};
                // A device that does not know the height reports -1 lines. Nothing is reserved
                // then, and the check in the read loop limits the size.
                if (p.lines > 0 && p.bytes_per_line > 0) {
                    const qint64 expected = qint64(p.lines) * p.bytes_per_line;
                    // Three 16-bit samples take six bytes a pixel, so a frame may have up to
                    // 720,000,000 bytes.
                    if (expected > kMaxPixels * 6) {
                        sane_cancel(m_handle);
                        return scanNoMemory;
                    }
                    frame.data.reserve(expected);
                }
                for (;;) {
                    SANE_Int length = 0;
                    // A good read may bring fewer bytes than asked for; the frame ends with
                    // SANE_STATUS_EOF, not with a short read.
                    st = sane_read(m_handle, buffer.data(), SANE_Int(buffer.size()), &length);
                    if (st == SANE_STATUS_EOF) break;
                    if (st != SANE_STATUS_GOOD) {
                        sane_cancel(m_handle);
                        return ScanCodeOfStatus(st);
                    }
                    if (frame.data.size() + length > kMaxPixels * 6) {
                        sane_cancel(m_handle);
                        return scanNoMemory;
                    }
                    frame.data.append(reinterpret_cast<const char*>(buffer.data()), length);
                }
                frames << frame;
                // Three frames make any page; more is a device that never says it ended.
                if (frame.lastFrame || frames.size() >= 3) break;
            }
            QImage page = AssembleFrames(frames);
            if (page.isNull()) {
                sane_cancel(m_handle);
                return 7; // the picture is wrong or corrupt
            }
            if (dpi > 0) {
                // QImage counts dots per metre: 300 dpi / 0.0254 = 11811.02, stored as 11811.
                page.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
                page.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
            }
            ++pages;
            // Released so that the handler may call the scanner, End included, without a deadlock.
            // The handle can therefore be gone after relocking, which the two tests of m_handle
            // below allow for.
            lock.unlock();
            if (handler) handler(page, pages);
            lock.relock();
            if (!m_feeder || !m_handle) break;
        }
        // SANE wants the scan ended by a cancel even when its last frame was read in full.
        if (m_handle) sane_cancel(m_handle);
        return scanOk;
    }

    void End() override
    {
        QMutexLocker lock(&SaneLock());
        // The handle must go before sane_exit, which ends the validity of open handles. The name
        // stays in m_name, but with m_selected false it is not used until the next Select.
        closeDevice();
        if (m_inited) sane_exit();
        m_inited = false;
        m_selected = false;
    }

private:
    bool openDevice()
    {
        // An open handle is reused, so what Configure set still holds in Acquire.
        if (m_handle) return true;
        if (!m_inited) {
            m_openError = scanNotOpened;
            return false;
        }
        if (!m_selected) {
            m_openError = 103; // no source
            return false;
        }
        const SANE_Status st = sane_open(m_name.toUtf8().constData(), &m_handle);
        if (st != SANE_STATUS_GOOD) {
            // Reset whatever sane_open left there, because the other methods take a non-null
            // handle for an open device.
            m_handle = nullptr;
            m_openError = ScanCodeOfStatus(st);
            return false;
        }
        return true;
    }

    void closeDevice()
    {
        if (!m_handle) return;
        sane_close(m_handle);
        m_handle = nullptr;
    }

    // The settable option of that name and its number.
    const SANE_Option_Descriptor* option(const char* name, SANE_Int* index = nullptr) const
    {
        SANE_Int count = 0;
        // Option 0 holds the number of options, itself included, so the others run from 1 to count
        // - 1.
        if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return nullptr;
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_handle, i);
            if (d && d->name && std::strcmp(d->name, name) == 0) {
                if (index) *index = i;
                // The search ends at the first option of that name, even one that cannot be set
                // now. The index is filled in that case too, so callers must go by the returned
                // pointer.
                return Usable(d) ? d : nullptr;
            }
        }
        return nullptr;
    }

    // A refused value is skipped: the scan goes on with the device's own.
    void setText(const SANE_Option_Descriptor* d, const QByteArray& value)
    {
        SANE_Int index = 0;
        // Looked up again because the descriptor does not carry its index, which SANE needs for
        // setting.
        if (!option(d->name, &index) || d->type != SANE_TYPE_STRING || d->size <= 0) return;
        // The option's size counts the closing zero. At most size - 1 characters are copied into
        // the zeroed buffer, so the text stays terminated: size 8 just holds "Flatbed".
        std::vector<char> text(size_t(d->size), '\0');
        std::memcpy(text.data(), value.constData(), std::min<size_t>(size_t(value.size()), text.size() - 1));
        sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, text.data(), nullptr);
    }

    void setNumber(const char* name, double value, SANE_Unit unit)
    {
        SANE_Int index = 0;
        const SANE_Option_Descriptor* d = option(name, &index);
        // The option must be exactly one word, as SANE would read past the variable for an array.
        // The unit test keeps millimetres from being set as pixels.
        if (!d || d->unit != unit || d->size != SANE_Int(sizeof(SANE_Word))) return;
        // Whole-number options get the rounded value. Fixed ones carry 16 fractional bits, so 210
        // mm becomes 210 x 65536 = 13762560.
        SANE_Word word;
        if (d->type == SANE_TYPE_INT)
            word = SANE_Word(std::lround(value));
        else if (d->type == SANE_TYPE_FIXED)
            word = SANE_FIX(value);
        else
            return;
        sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
    }

    double number(const char* name)
    {
        SANE_Int index = 0;
        const SANE_Option_Descriptor* d = option(name, &index);
        if (!d) {
            // Readable though not settable still tells the resolution.
            return 0;
        }
        if (d->size != SANE_Int(sizeof(SANE_Word))) return 0;
        SANE_Word word = 0;
        if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD) return 0;
        // A fixed word of 19660800 is 300.0. Other types give 0, on which Acquire leaves the
        // picture's resolution alone.
        return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : d->type == SANE_TYPE_INT ? double(word) : 0;
    }

    bool m_inited = false;
    // Kept apart from m_name, so that an empty name can be told from no choice.
    bool m_selected = false;
    // Set by the last Configure that had the device open; it makes Acquire go on after the first
    // page.
    bool m_feeder = false;
    QString m_name;
    SANE_Handle m_handle = nullptr;
    // Has a meaning just after openDevice answered false; a success does not reset it.
    int m_openError = scanOk;
};

// Made on first use. No lock guards it, so a replacement must be installed before another thread
// may call NewScanner.
ScannerFactory& Factory()
{
    static ScannerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<ScannerDevice> NewSaneScanner()
{
    return std::make_unique<SaneScanner>();
}

ScannerFactory SetScannerFactory(ScannerFactory factory)
{
    // The previous factory is handed back so that the caller can reinstall it later.
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<ScannerDevice> NewScanner()
{
    // The first pair of brackets fetches the stored function, the second runs it.
    return Factory() ? Factory()() : NewSaneScanner();
}

// ---------------------------------------------------------------------------
// TIFF pages

namespace {

// The handlers are global to libtiff, so its messages go silent for the whole process. The static
// runs the setup once, even when several threads arrive together.
void QuietTiff()
{
    static const bool once = [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
        return true;
    }();
    (void)once;
}

bool WritePage(TIFF* tif, const QImage& page)
{
    // A colour picture whose pixels are all gray is also stored with one sample, a third of the
    // raw size.
    const bool gray = page.format() == QImage::Format_Grayscale8 || page.isGrayscale();
    const QImage img = page.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const int spp = gray ? 1 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(img.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(img.height()));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spp));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    // The predictor tag belongs to the codec, so libtiff accepts it once the compression is set;
    // keep this order.
    TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
    // The strip size is worked out from the width and sample tags, so it must come after them.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (img.dotsPerMeterX() > 0 && img.dotsPerMeterY() > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
        // Back to dots per inch: 11811 x 0.0254 = 299.9994.
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(img.dotsPerMeterX() * 0.0254));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(img.dotsPerMeterY() * 0.0254));
    }
    for (int y = 0; y < img.height(); ++y)
        if (TIFFWriteScanline(tif, const_cast<uchar*>(img.constScanLine(y)), uint32_t(y), 0) < 0) return false;
    return TIFFWriteDirectory(tif) != 0;
}

} // namespace

bool WriteTiffPage(const QString& path, const QImage& page, bool append)
{
    if (page.isNull()) return false;
    QuietTiff();
    const QFileInfo target(path);
    // Placed in the target's own folder, since rename() does not work across file systems.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) return false;
    // What is needed is the reserved name; libtiff opens the file by it.
    temp.close();
    if (append && QFile::exists(path)) {
        // QFile::copy refuses a target that exists, so the reserved file has to make way.
        QFile::remove(temp.fileName());
        if (!QFile::copy(path, temp.fileName())) return false;
        // A file libtiff cannot add to is started afresh.
        if (TiffPageCount(temp.fileName()) == 0) append = false;
    }
    // Appending where no file exists yet becomes a plain write.
    TIFF* tif = TIFFOpen(QFile::encodeName(temp.fileName()).constData(), append && QFile::exists(path) ? "a" : "w");
    if (!tif) return false;
    const bool ok = WritePage(tif, page);
    // Closed before the rename, so that what libtiff still buffers reaches the file, and before
    // the test of ok, so that a failed page does not leave it open.
    TIFFClose(tif);
    if (!ok) return false;
    // rename() puts the new file in place of the old in one step.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    // The temporary name is gone after the rename, which leaves temp nothing to delete. On the
    // earlier returns its destructor removes the unfinished file.
    temp.setAutoRemove(false);
    return true;
}

int TiffPageCount(const QString& path)
{
    QuietTiff();
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif) return 0;
    // Counts the directories of the file; WritePage ends a page with one.
    const int n = TIFFNumberOfDirectories(tif);
    TIFFClose(tif);
    return n;
}

} // namespace kalvor::sys
