// The picture box and the thumbnail strip: a multi-page TIFF paged through
// the strip, a folder listed by its picture kinds, zoom and fit, printing,
// and a picture kept in a BLOB column of the database and read back.
#include "viewfixtures.h"

#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/view/picturebox.h"
#include "platform/view/printing.h"
#include "platform/view/thumbnailstrip.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kalvor;
using namespace kalvor::view;
using namespace kalvor::view::test;

namespace {

// A portrait, a landscape and a square page, so a mix-up shows in the size as well as in the
// colour.
const QList<QSize> TiffSizes = {QSize(120, 160), QSize(200, 100), QSize(90, 90)};

// The bytes reach the disk when the file object is destroyed on return, so callers can read the
// file at once. A fatal failure here ends only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(PicturePages, ReadsEveryPageOfATiff)
{
    const PicturePages read = PicturePages::FromBytes(TiffBytes(ColouredPages(TiffSizes)));
    ASSERT_EQ(read.pages.size(), 3) << read.error.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.pages[i].size(), TiffSizes[i]);
        // Tolerance 0, because nothing between the fill and the decoded page may change a colour:
        // the TIFF is uncompressed.
        EXPECT_TRUE(NearColour(CentreColour(read.pages[i]), PageColours[i], 0));
    }
    // a single-page file and a damaged one
    EXPECT_EQ(PicturePages::FromBytes(TiffBytes(ColouredPages({QSize(5, 5)}))).pages.size(), 1);
    // The bytes begin like a little-endian TIFF but hold no page, so the reader has to fail on the
    // content and give a reason.
    const PicturePages bad = PicturePages::FromBytes("II*\0garbage");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error.isEmpty());
}

TEST(ThumbnailStrip, SelectsThePagesOfAMultiPageTiff)
{
    QTemporaryDir dir;
    const QString tif = dir.filePath("scanat.tif");
    writeFile(tif, TiffBytes(ColouredPages(TiffSizes)));

    PictureBox box;
    ThumbnailStrip strip;
    // The strip and the box know nothing of each other; this connection is the only link. Both
    // count pages from 1, so the number passes through unchanged.
    QObject::connect(&strip, &ThumbnailStrip::ThumbnailChosen, &box,
                     [&](const QString&, const QString&, int number) { box.SetCurrentPage(number); });
    ASSERT_TRUE(box.LoadFile(tif));
    EXPECT_EQ(box.PageCount(), 3);
    strip.resize(400, 170);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    // Attached before the pages are loaded, so the count of two at the end also proves that
    // loading by itself chooses nothing.
    QSignalSpy chosen(&strip, &ThumbnailStrip::ThumbnailChosen);
    ASSERT_EQ(strip.LoadPages(PicturePages::FromFile(tif), tif), 3);

    strip.Select(2);
    // Reached through the signal: Select makes the strip emit, and the lambda turns the box's
    // page.
    EXPECT_EQ(box.CurrentPage(), 2);
    EXPECT_EQ(box.Picture().size(), TiffSizes[1]);
    EXPECT_TRUE(NearColour(CentreColour(box.Picture()), PageColours[1], 0));

    // a click on the third thumbnail
    const QRect third = strip.visualItemRect(strip.item(2));
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(box.CurrentPage(), 3);
    // The canvas image is scaled to fit, so this check uses the default tolerance, while the
    // unscaled picture above had to match exactly.
    EXPECT_TRUE(NearColour(CentreColour(box.canvas()->shownImage()), PageColours[2]));

    // Numbers outside 1 to 3 are ignored without a signal, which leaves only the selection and the
    // click in the spy.
    for (int outside : {0, 4}) strip.Select(outside);
    ASSERT_EQ(chosen.size(), 2);
    // The signal carries the folder, the file name without its path, and the number counted from
    // 1.
    EXPECT_EQ(chosen[0].at(0).toString(), dir.path());
    EXPECT_EQ(chosen[0].at(1).toString(), "scanat.tif");
    EXPECT_EQ(chosen[0].at(2).toInt(), 2);
    EXPECT_EQ(chosen[1].at(2).toInt(), 3);
}

TEST(ThumbnailStrip, ListsAFolderByItsPictureKinds)
{
    QTemporaryDir dir;
    const QImage small = ColouredPages({QSize(30, 40)}).first();
    // The files are created out of name order and with endings in mixed case, so the listing has
    // to sort them and match the filter without regard to case.
    small.save(dir.filePath("c.png"));
    small.save(dir.filePath("A.JPG"), "JPG");
    writeFile(dir.filePath("b.Tif"), TiffBytes({small}));
    writeFile(dir.filePath("d.pdf"), "%PDF-1.4");
    writeFile(dir.filePath("e.txt"), "text");
    writeFile(dir.filePath("f.bmp"), "not a picture");

    ThumbnailStrip strip;
    strip.SetFilter("BMP;JPG;TIF;PNG");
    strip.SetFolder(dir.path());
    // Four of six: the PDF and the text file are not in the filter, while f.bmp counts by its
    // ending although its content is no picture.
    ASSERT_EQ(strip.Load(), 4);
    const QStringList names = {strip.FileName(1), strip.FileName(2), strip.FileName(3), strip.FileName(4)};
    EXPECT_EQ(names, (QStringList{"A.JPG", "b.Tif", "c.png", "f.bmp"})); // an unreadable one keeps its place
    EXPECT_TRUE(strip.FileName(5).isEmpty());

    QSignalSpy chosen(&strip, &ThumbnailStrip::ThumbnailChosen);
    strip.Select(3);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].at(1).toString(), "c.png");
    EXPECT_EQ(strip.SelectedNumber(), 3);

    // A folder that does not exist lists as empty instead of keeping the four earlier entries.
    strip.SetFolder(dir.filePath("lipsa"));
    EXPECT_EQ(strip.Load(), 0);
}

TEST(PictureBox, ZoomsFitsAndPrints)
{
    QTemporaryDir dir;
    const QString tif = dir.filePath("pagini.tif");
    writeFile(tif, TiffBytes(ColouredPages({QSize(800, 1000), QSize(1000, 800)})));
    PictureBox box;
    box.resize(400, 300);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_TRUE(box.LoadFile(tif));
    const QSize room = box.canvas()->maximumViewportSize();

    EXPECT_LE(box.canvas()->shownImage().height(), room.height()); // opens on the whole page
    // The first page is 1000 pixels high and the box only 300, so the fit cannot reach 300 / 1000
    // = 0.3.
    EXPECT_LT(box.ZoomFactor(), 0.3);

    box.SetZoomFactor(0.57);
    EXPECT_DOUBLE_EQ(box.ZoomFactor(), 0.57);
    // 800 * 0.57 = 456 and 1000 * 0.57 = 570.
    EXPECT_EQ(box.canvas()->shownImage().size(), QSize(456, 570));

    box.FitPageWidth();
    EXPECT_LE(box.canvas()->shownImage().width(), room.width());
    // A loose lower limit that leaves space for margins and a scroll bar; it only rules out that
    // the page stayed at a small size.
    EXPECT_GT(box.canvas()->shownImage().width(), room.width() / 2);

    QSignalSpy steps(&box, &PictureBox::ZoomStepRequested);
    // A delta of -120 is one notch of the wheel towards the user. With Ctrl held, the box reports
    // it as a request for one step down.
    QWheelEvent wheel(QPointF(50, 50), box.canvas()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, where a scroll area receives its wheel events, and handled before the
    // call returns, so the spy can be read straight away.
    QCoreApplication::sendEvent(box.canvas()->viewport(), &wheel);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].at(0).toInt(), -1);

    const QString out = dir.filePath("tiparit.pdf");
    // No page range is set, so both pages must come out.
    PrinterChooser old = SetPrinterChooser([&](QPrinter& printer, int, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    box.Print();
    SetPrinterChooser(old);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(out), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 2);
}

TEST(PictureBox, EmptyOrDamagedBytes)
{
    PictureBox box;
    box.show();
    // A good picture first, so the checks below prove that a failed load drops it.
    ASSERT_TRUE(box.LoadBytes(TiffBytes(ColouredPages({QSize(10, 10)}))));
    // The PNG signature is intact and only what follows is broken, so the failure comes from
    // decoding.
    EXPECT_FALSE(box.LoadBytes("\x89PNG\r\n\x1a\n broken"));
    EXPECT_FALSE(box.HasPicture());
    EXPECT_TRUE(box.messageLabel()->isVisible());
    EXPECT_EQ(box.messageLabel()->text(), "Imaginea nu poate fi citita.");

    // no bytes: no picture, and saving one gives nothing
    ASSERT_TRUE(box.LoadBytes({}));
    EXPECT_FALSE(box.HasPicture());
    EXPECT_FALSE(box.messageLabel()->isVisible());
    // Filled beforehand to show that a failed save empties the output instead of leaving old bytes
    // in it.
    QByteArray out = "old";
    EXPECT_FALSE(box.SaveBytes(out));
    EXPECT_TRUE(out.isEmpty());

    EXPECT_FALSE(box.LoadFile("/nu/exista.jpg"));
    EXPECT_TRUE(box.ErrorText().contains("nu exista"));
}

// A staff photograph: loaded from a file, saved to bytes into a long binary
// field, read back from the table into another box.
TEST(PictureBox, RoundTripsThroughABlobColumn)
{
    QTemporaryDir dir;
    QImage photo(64, 48, QImage::Format_RGB32);
    // The colour depends on both x and y, up to 63 * 4 = 252 and 47 * 5 = 235, so a shifted,
    // flipped or cropped picture fails at the sampled points.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixelColor(x, y, QColor(x * 4, y * 5, 128));
    ASSERT_TRUE(photo.save(dir.filePath("poza.png")));

    db::Database data = db::DBEngine::CreateDatabase(dir.filePath("DB.mdb"), QString::fromLatin1(db::dbLangGeneral));
    db::TableDef td = data.CreateTableDef("Personal");
    td.Fields().Append(td.CreateField("Marca", db::dbLong));
    td.Fields().Append(td.CreateField("Poza", db::dbLongBinary));
    data.TableDefs().Append(td);

    PictureBox box;
    ASSERT_TRUE(box.LoadFile(dir.filePath("poza.png")));
    struct Case {
        int marca;
        const char* format;
        int tolerance;
    };
    // PNG and BMP lose nothing and must match exactly; JPEG is lossy and may differ by up to 16 in
    // each channel.
    const Case cases[] = {{1, "PNG", 0}, {2, "JPG", 16}, {3, "BMP", 0}};
    for (const Case& c : cases) {
        QByteArray bytes;
        ASSERT_TRUE(box.SaveBytes(bytes, c.format)) << c.format;
        db::Recordset rs = data.OpenRecordset("Personal", db::dbOpenDynaset);
        rs.AddNew();
        rs("Marca").SetValue(c.marca);
        rs("Poza").SetValue(Variant(bytes));
        rs.Update();
        rs.Close();
    }
    // Closed and opened again, so the bytes compared below come from the database file.
    data.Close();

    db::Database again = db::DBEngine::OpenDatabase(dir.filePath("DB.mdb"));
    // Sorted by Marca, so the rows come in the order of the cases and one loop can walk both.
    db::Recordset rs = again.OpenRecordset("SELECT Marca, Poza FROM Personal ORDER BY Marca", db::dbOpenSnapshot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_FALSE(rs.IsEOF());
        const Variant value = rs("Poza").Value();
        ASSERT_EQ(value.type(), VarType::Binary);
        PictureBox shown;
        ASSERT_TRUE(shown.LoadBytes(value.binaryValue()));
        const QImage back = shown.Picture();
        ASSERT_EQ(back.size(), photo.size());
        // Three corners and a point near the middle; (63, 47) is the last pixel of the picture.
        for (QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(31, 24), QPoint(63, 47)})
            EXPECT_TRUE(NearColour(back.pixelColor(p), photo.pixelColor(p), c.tolerance)) << p.x() << "," << p.y();
        rs.MoveNext();
    }
}

} // namespace
