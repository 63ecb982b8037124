// The archive's thumbnail strip on a folder holding one file of each kind it
// reads, written here byte by byte or through the kinds' own libraries, with
// a PDF and a note beside them that it does not list.
#include "documents/archive.h"
#include "platform/view/picturepages.h"
#include "platform/view/thumbnailstrip.h"
#include "tests/view/viewfixtures.h"


#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kalvor::test
{
namespace
{

QImage Sample(QColor colour)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

QByteArray Encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    EXPECT_TRUE(view::EncodePicture(img, bytes, format)) << format;
    return bytes;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A placeable Windows metafile of one rectangle filled with the colour,
// with no outline: the records a scanner's software writes at the least.
QByteArray WmfBytes(int width, int height, QColor colour)
{
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 rgb = quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
    const quint16 placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, quint16(width), quint16(height), 96, 0, 0};
    quint16 sum = 0;
    for (quint16 w : placeable)
        out << w, sum ^= w;
    out << sum;
    const QList<QList<quint16>> records = {
        {0x020B, 0, 0},                                             // window origin
        {0x020C, quint16(height), quint16(width)},                  // window extent
        {0x02FC, 0, quint16(rgb), quint16(rgb >> 16), 0},           // solid brush
        {0x012D, 0},                                                // select it
        {0x02FA, 5, 0, 0, 0, 0},                                    // null pen
        {0x012D, 1},                                                // select it
        {0x041B, quint16(height), quint16(width), 0, 0},            // rectangle
        {0x0000},                                                   // end
    };
    quint32 words = 9, longest = 0;
    for (const auto& r : records) {
        words += 2 + quint32(r.size());
        longest = std::max(longest, 2 + quint32(r.size()));
    }
    out << quint16(1) << quint16(9) << quint16(0x0300) << words << quint16(2) << longest << quint16(0);
    for (const auto& r : records) {
        out << quint32(2 + r.size());
        for (quint16 w : r)
            out << w;
    }
    return b;
}

TEST(ArchiveStrip, ListsEachKindByNameAndNumbersThemFromOne)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    Write(d + "a.bmp", Encoded(Sample(Qt::red), "BMP"));
    Write(d + "b.JPG", Encoded(Sample(Qt::green), "JPG"));
    Write(d + "c.png", Encoded(Sample(Qt::blue), "PNG"));
    // Qt writes no GIF: one yellow pixel, by hand.
    Write(d + "d.gif", QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\x00\x00\x00\x00"
                                  ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                  35));
    Write(d + "e.tif", view::EncodeTiffPages({Sample(Qt::cyan), Sample(Qt::magenta)}));
    Write(d + "f.pcx", view::test::PcxBytes(Sample(QColor(200, 100, 50))));
    const QByteArray j2k = view::test::J2kBytes(Sample(QColor(50, 100, 200)));
    ASSERT_FALSE(j2k.isEmpty());
    Write(d + "g.J2K", j2k);
    Write(d + "h.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                       "<rect width='40' height='30' fill='#808000'/></svg>");
    Write(d + "i.fpx", QByteArray(64, 'x')); // a kind nothing here reads
    Write(d + "j.pdf", "%PDF-1.4\n%%EOF\n");
    Write(d + "k.txt", "nota");

    view::ThumbnailStrip strip;
    strip.SetFilter(documents::kArchiveExtensions);
    strip.SetFolder(dir.path());
    ASSERT_EQ(strip.Load(), 9);
    EXPECT_TRUE(strip.ThumbnailsPending()); // listed at once, the pictures follow
    strip.FinishThumbnails();
    EXPECT_FALSE(strip.ThumbnailsPending());
    const QStringList names = {"a.bmp", "b.JPG", "c.png", "d.gif", "e.tif", "f.pcx", "g.J2K", "h.svg", "i.fpx"};
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(strip.FileName(n), names[n - 1]) << n;
    EXPECT_TRUE(strip.FileName(10).isEmpty());

    // The kinds beyond Qt's readers are decoded, each to its own colour.
    struct Decoded {
        const char* name;
        QColor colour;
    };
    for (const Decoded& k : {Decoded{"f.pcx", QColor(200, 100, 50)}, Decoded{"g.J2K", QColor(50, 100, 200)}}) {
        const view::PicturePages read = view::PicturePages::FromFile(d + QString::fromLatin1(k.name));
        ASSERT_TRUE(read.ok()) << k.name;
        const QColor c = read.pages.front().pixelColor(20, 15);
        EXPECT_NEAR(c.red(), k.colour.red(), 3) << k.name;
        EXPECT_NEAR(c.green(), k.colour.green(), 3) << k.name;
        EXPECT_NEAR(c.blue(), k.colour.blue(), 3) << k.name;
    }

    // The unread kind's tile names it; a damaged file of a read kind shows "?".
    const QImage fpx = strip.item(8)->icon().pixmap(strip.iconSize()).toImage();
    Write(d + "i.fpx", Encoded(Sample(Qt::white), "PNG"));
    Write(d + "a.bmp", QByteArray(64, 'x'));
    strip.Load();
    strip.FinishThumbnails();
    const QImage unreadable = strip.item(0)->icon().pixmap(strip.iconSize()).toImage();
    EXPECT_NE(fpx, unreadable);

    // A click reports the folder, the name and the number; a double-click too.
    strip.resize(1200, 200);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    QSignalSpy chosen(&strip, &view::ThumbnailStrip::ThumbnailChosen);
    QSignalSpy opened(&strip, &view::ThumbnailStrip::ThumbnailDoubleClicked);
    const QPoint third = strip.visualItemRect(strip.item(2)).center();
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, third);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString() + u'/' + chosen[0][1].toString(), dir.path() + QStringLiteral("/c.png"));
    EXPECT_EQ(chosen[0][2].toInt(), 3);
    QTest::mouseDClick(strip.viewport(), Qt::LeftButton, {}, third);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][2].toInt(), 3);
    strip.Select(5);
    EXPECT_EQ(strip.SelectedNumber(), 5);
    EXPECT_EQ(chosen.last()[1].toString(), QStringLiteral("e.tif"));
}

TEST(ArchiveStrip, ShowsAWindowsMetafileDrawn)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    const QColor green(40, 160, 90);
    Write(d + "plan.WMF", WmfBytes(120, 90, green));
    const view::PicturePages read = view::PicturePages::FromFile(d + "plan.WMF");
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(view::test::NearColour(view::test::CentreColour(read.pages.front()), green));

    // Its tile is the drawing, not the tile of a file that does not read.
    view::ThumbnailStrip strip;
    strip.SetFilter(documents::kArchiveExtensions);
    strip.SetFolder(dir.path());
    ASSERT_EQ(strip.Load(), 1);
    strip.FinishThumbnails();
    const QImage tile = strip.item(0)->icon().pixmap(strip.iconSize()).toImage();
    EXPECT_TRUE(view::test::NearColour(view::test::CentreColour(tile), green));
}

} // namespace
} // namespace kalvor::test
