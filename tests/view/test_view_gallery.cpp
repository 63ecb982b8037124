// Pictures of the viewers for a reviewer: a PDF page beside a damaged file's
// message, and a scanned multi-page TIFF with its thumbnail strip.
#include "viewfixtures.h"

#include "platform/view/pdfview.h"
#include "platform/view/picturebox.h"
#include "platform/view/thumbnailstrip.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kalvor::view;
using namespace kalvor::view::test;

namespace {

// Creates the gallery folder if needed and writes what the window currently draws, so the caller
// must have the window shown and its content loaded. A picture that cannot be saved fails the test
// with its path.
void save(QWidget& window, const QString& name)
{
    QDir().mkpath(KALVOR_GALLERY_DIR);
    const QString file = QDir(KALVOR_GALLERY_DIR).filePath(name);
    ASSERT_TRUE(window.grab().save(file)) << file.toStdString();
}

// A scanned form: a heading, ruled lines and a stamp.
QImage scannedPage(int number)
{
    // 877 / 620 is about 1.414, the proportions of an A4 sheet.
    QImage page(620, 877, QImage::Format_RGB32);
    page.fill(QColor(250, 249, 244));
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("Liberation Sans");
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 50, 620, 40), Qt::AlignCenter, QStringLiteral("CONTRACT DE FURNIZARE"));
    font.setPixelSize(16);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(0, 95, 620, 30), Qt::AlignCenter, QStringLiteral("pagina %1 din 3").arg(number));
    p.setPen(QColor(120, 120, 120));
    // Rules run every 28 pixels from y = 160 to 748. On page 3, those from y = 412 down stop at x
    // = 300, which leaves the right side free for the stamp.
    for (int y = 160; y < 760; y += 28) p.drawLine(60, y, number == 3 && y > 400 ? 300 : 560, y);
    if (number == 3) {
        p.setPen(QPen(QColor(40, 70, 170), 4));
        // Radius 80 around (440, 650) covers x from 360 to 520; the text rectangle below has the
        // same width and the same centre.
        p.drawEllipse(QPoint(440, 650), 80, 80);
        p.drawText(QRect(360, 630, 160, 40), Qt::AlignCenter, QStringLiteral("KALVOR"));
    }
    return page;
}

TEST(ViewGallery, PdfPageAndDamagedFile)
{
    QTemporaryDir dir;
    WritePdf(dir.filePath("factura.pdf"), {QColor(245, 245, 240), QColor(230, 240, 250), QColor(250, 235, 230)});
    QFile bad(dir.filePath("factura_032024_5000001.pdf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A PDF header with nothing behind it, enough to look like a document by its start but not to
    // load.
    bad.write("%PDF-1.4 trunchiat");
    // Closing flushes the bytes; the view reads the file by name later on.
    bad.close();

    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // Created without an owner: adding them to the window's layout makes them its children, so
    // they are destroyed with it.
    auto* good = new PdfView;
    auto* broken = new PdfView;
    row->addWidget(good);
    row->addWidget(broken);
    window.resize(900, 560);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(good->LoadFile(dir.filePath("factura.pdf")));
    good->SetCurrentPage(2);
    EXPECT_FALSE(broken->LoadFile(bad.fileName()));
    save(window, "pdfview.png");
}

TEST(ViewGallery, ScannedTiffWithThumbnails)
{
    QTemporaryDir dir;
    const QString tif = dir.filePath("scanat2.tif");
    QFile file(tif);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TiffBytes({scannedPage(1), scannedPage(2), scannedPage(3)}));
    file.close();

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* box = new PictureBox;
    auto* strip = new ThumbnailStrip;
    strip->SetThumbnailSize(QSize(72, 100));
    strip->setFixedHeight(140);
    column->addWidget(box);
    column->addWidget(strip);
    // Connected before the selection below, since the box turns its page only through this signal.
    QObject::connect(strip, &ThumbnailStrip::ThumbnailChosen, box,
                     [box](const QString&, const QString&, int n) { box->SetCurrentPage(n); });
    window.resize(600, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Decoded once and handed to both widgets, so the strip and the box show the same pages under
    // the same numbers.
    const PicturePages pages = PicturePages::FromFile(tif);
    box->SetPages(pages, tif);
    strip->LoadPages(pages, tif);
    strip->Select(3);
    EXPECT_EQ(box->CurrentPage(), 3);
    save(window, "picturebox.png");
}

} // namespace
