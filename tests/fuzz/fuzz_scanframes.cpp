// Fuzz target: the assembly of a scanner's frames into a page. Any frames
// and parameters give a picture or none without reading past their data, and
// a picture never exceeds what the frames state and hold.
//
// Input: up to three frames, each a header of 9 bytes (format, last frame,
// bytes per line and pixels per line as 16-bit little-endian values, lines as
// a signed 16-bit value, depth as 1, 8 or 16 by the byte modulo 3, one spare
// byte) followed by its data in a field ended by a zero byte.
#include "platform/sys/scanner.h"
#include "tests/fuzz/fuzzinput.h"

using kalvor::fuzz::Broken;
using kalvor::sys::ScanFrame;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    kalvor::fuzz::FuzzInput in(data, size);
    QList<ScanFrame> frames;
    while (!in.atEnd() && frames.size() < 3) {
        ScanFrame f;
        f.format = in.byte() % 6;
        f.lastFrame = in.byte() & 1;
        f.bytesPerLine = in.byte() | (in.byte() << 8);
        f.pixelsPerLine = in.byte() | (in.byte() << 8);
        f.lines = std::int16_t(in.byte() | (in.byte() << 8));
        static const int depths[] = {1, 8, 16};
        f.depth = depths[in.byte() % 3];
        in.byte();
        f.data = in.field();
        frames << f;
    }
    const QImage page = kalvor::sys::AssembleFrames(frames);
    if (page.isNull()) return 0;
    for (const ScanFrame& f : frames) {
        if (page.width() > f.pixelsPerLine) Broken("the page is no wider than a frame says", QString::number(page.width()));
        if (qint64(page.height()) * f.bytesPerLine > f.data.size())
            Broken("the page has no more lines than a frame holds", QString::number(page.height()));
        if (f.lastFrame) break;
    }
    return 0;
}
