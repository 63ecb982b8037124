// Fuzz target for the viewers' readers: the first byte chooses a picture
// (read from bytes, every page, as a BLOB column hands it over) or a PDF file
// (shown in the PDF view), the rest is the content. The libFuzzer program is
// tests/fuzz/fuzz_view_open.cpp; in the normal tests the same body runs over
// the seeds and their mutations, and every damaged input must end as a
// message, never a crash.
#include "viewfixtures.h"

#include "platform/view/pdfview.h"
#include "platform/view/picturepages.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace kalvor::view::test {

// 0: nothing read, 1: read; the view's state must agree with the answer.
int ViewFuzzOne(const std::uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const QByteArray content(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        const PicturePages read = PicturePages::FromBytes(content);
        if (read.ok() != read.error.isEmpty()) return -1;
        QByteArray again;
        if (read.ok() && read.pages.first().width() * qint64(read.pages.first().height()) < 4'000'000)
            EncodePicture(read.pages.first(), again, "PNG");
        return read.ok() ? 1 : 0;
    }
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(content);
    file.close();
    static PdfView* view = new PdfView;
    const bool ok = view->LoadFile(path);
    if (ok != (view->PageCount() > 0) || ok == !view->ErrorText().isEmpty()) return -1;
    if (ok) {
        view->SetZoom(25);
        view->SetCurrentPage(view->PageCount());
    }
    return ok ? 1 : 0;
}

std::vector<QByteArray> ViewFuzzSeeds()
{
    std::vector<QByteArray> seeds;
    seeds.push_back('\0' + TiffBytes(ColouredPages({QSize(12, 8), QSize(5, 9), QSize(3, 3)})));
    // The kinds read beside Qt's readers.
    seeds.push_back('\0' + PcxBytes(ColouredPages({QSize(9, 7)}).first()));
    seeds.push_back('\0' + J2kBytes(ColouredPages({QSize(9, 7)}).first()));
    for (const char* format : {"PNG", "JPG", "BMP", "GIF"}) {
        QByteArray bytes;
        if (EncodePicture(ColouredPages({QSize(16, 10)}).first(), bytes, format)) seeds.push_back('\0' + bytes);
    }
    QTemporaryDir dir;
    WritePdf(dir.filePath("s.pdf"), {Qt::white, Qt::gray});
    QFile pdf(dir.filePath("s.pdf"));
    if (pdf.open(QIODevice::ReadOnly)) seeds.push_back('\1' + pdf.readAll());
    return seeds;
}

} // namespace kalvor::view::test
