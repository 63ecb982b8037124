// Scanning through SANE: the scanners present, the one chosen, the few
// settings a document scan needs, and the pages it acquires; the frames SANE
// hands over assembled into pictures; pages written to a TIFF file.
//
// A scan runs on whatever thread calls Acquire (the windows use a worker);
// the caller passes each page on to its own thread. Tests replace the device
// through SetScannerFactory.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kalvor::sys {

// The scanning errors in the codes the windows explain (0: none).
enum ScanCode : int {
    scanOk = 0,
    scanCancelled = 1,
    scanUnspecified = 2,
    scanNoMemory = 3,
    scanUnsupported = 4,
    scanBadValue = 5,
    scanNoPaper = 12,
    scanAccessDenied = 19,
    scanNotOpened = 102,
    scanDeviceBusy = 104,
    scanCheckDevice = 107,
    scanJammed = 108,
};

// The code of a SANE status (SANE_Status as an int).
int ScanCodeOfStatus(int saneStatus);

enum class PaperSource { Flatbed, Feeder };

struct ScanSettings {
    PaperSource source = PaperSource::Flatbed;
    bool colour = true;
    int dpi = 300;
    // The area in millimetres from the top-left corner of the glass.
    double left = 0, top = 0, right = 210, bottom = 297;
};

// One frame as SANE describes and delivers it.
struct ScanFrame {
    int format = 0;        // SANE_Frame: gray, RGB, red, green, blue
    bool lastFrame = true; // the page's last frame
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1;        // -1: as many as the data holds
    int depth = 8;         // bits per sample: 1, 8 or 16
    QByteArray data;
};

// The page the frames make (one gray or RGB frame, or a red, a green and a
// blue one); a null picture when they describe none. Parameters the data
// does not bear out are cut to what it holds, never read past.
QImage AssembleFrames(const QList<ScanFrame>& frames);

// A page acquired, with the count of pages of this scan so far.
using PageHandler = std::function<void(const QImage& page, int number)>;

class ScannerDevice {
public:
    virtual ~ScannerDevice() = default;
    // Each answers a ScanCode.
    virtual int Open() = 0;
    // The scanners' names, each followed by a comma.
    virtual int Sources(QString& names) = 0;
    virtual int Select(const QString& name) = 0;
    // A setting the device refuses is skipped.
    virtual void Configure(const ScanSettings& settings) = 0;
    // One page from the flatbed; from the feeder, pages until it is empty
    // (its end after at least one page is no error).
    virtual int Acquire(const PageHandler& page) = 0;
    virtual void End() = 0;
};

// The scanners of this machine through SANE.
std::unique_ptr<ScannerDevice> NewSaneScanner();

using ScannerFactory = std::function<std::unique_ptr<ScannerDevice>()>;
// Installs a replacement (an empty function restores SANE) and answers the
// previous one.
ScannerFactory SetScannerFactory(ScannerFactory factory);
std::unique_ptr<ScannerDevice> NewScanner();

// Writes the picture as a TIFF page: a new file holding it, or added after
// the file's pages. The file is rewritten whole under a temporary name and
// renamed, so a failure leaves it as it was. Answers success.
bool WriteTiffPage(const QString& path, const QImage& page, bool append);
// The number of pages of a TIFF file, 0 when it cannot be read.
int TiffPageCount(const QString& path);

} // namespace kalvor::sys
