// The PDF view: a three-page document paged and zoomed, printed, and the
// files it cannot read shown as a message in the view.
#include "viewfixtures.h"

#include "platform/sys/msgbox.h"
#include "platform/view/pdfview.h"
#include "platform/view/printing.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kalvor::view;
using namespace kalvor::view::test;

namespace {

// Each test gets its own temporary folder with a fresh three-page trei.pdf and a view that is
// already on screen. A fatal failure in SetUp keeps the test body from running, so the tests can
// rely on an exposed window.
class PdfViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdf = dir.filePath("trei.pdf");
        WritePdf(pdf);
        // The window is narrow enough that an A4 page at 100 % does not fit, which gives the
        // fitted zooms something to do.
        view.resize(420, 520);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Reads the image the canvas holds, after rendering and scaling, so a comparison with
    // PageColours tells which page is on show.
    QColor shownColour() const { return CentreColour(view.canvas()->shownImage()); }

    // Declared before the view, so it is destroyed after it: the folder goes away only once the
    // view has let go of its document.
    QTemporaryDir dir;
    QString pdf;
    PdfView view;
};

TEST_F(PdfViewTest, PagesThroughTheDocument)
{
    // Attached before the load, because opening a document also counts as a change to page 1.
    QSignalSpy changed(&view, &PdfView::CurrentPageChanged);
    ASSERT_TRUE(view.LoadFile(pdf));
    EXPECT_EQ(view.PageCount(), 3);
    EXPECT_EQ(view.CurrentPage(), 1);
    EXPECT_TRUE(NearColour(shownColour(), PageColours[0]));

    view.NextPage();
    view.NextPage();
    EXPECT_EQ(view.CurrentPage(), 3);
    EXPECT_TRUE(NearColour(shownColour(), PageColours[2]));
    view.NextPage(); // past the end: stays
    // Numbers out of range are ignored, not clamped: clamping 0 or -1 would have moved the view to
    // page 1.
    for (int outside : {0, 4, -1}) view.SetCurrentPage(outside);
    EXPECT_EQ(view.CurrentPage(), 3);

    // Page Up in the view goes back a page instead of scrolling
    QTest::keyClick(view.canvas(), Qt::Key_PageUp);
    EXPECT_EQ(view.CurrentPage(), 2);
    EXPECT_TRUE(NearColour(shownColour(), PageColours[1]));
    QTest::keyClick(view.canvas(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.CurrentPage(), 1);

    QList<int> pages;
    for (const QList<QVariant>& call : changed) pages << call.at(0).toInt();
    // One entry for the load, two for NextPage, one for Page Up and one for Ctrl+Home. The four
    // refused moves must not add a signal.
    EXPECT_EQ(pages, (QList<int>{1, 2, 3, 2, 1}));
}

TEST_F(PdfViewTest, ZoomsByPercentPageWidthAndWholePage)
{
    ASSERT_TRUE(view.LoadFile(pdf));
    const double dpi = view.logicalDpiX();
    // PDF sizes are in points of 1/72 inch. At 96 dpi the page becomes 595 * 96 / 72 = 793 by 842
    // * 96 / 72 = 1123 pixels.
    const QSize a4(qRound(595 * dpi / 72), qRound(842 * dpi / 72)); // A4 at 100 %
    // The room without any scroll bar, so the value stays a fair limit whether or not a bar is
    // showing later.
    const QSize room = view.canvas()->maximumViewportSize();

    view.SetZoom(100);
    EXPECT_EQ(view.canvas()->shownImage().size(), a4);
    view.SetZoom(50);
    EXPECT_DOUBLE_EQ(view.Zoom(), 50);
    EXPECT_NEAR(view.canvas()->shownImage().width(), a4.width() / 2, 1);

    view.SetZoom(ZoomWholePage);
    QSize shown = view.canvas()->shownImage().size();
    EXPECT_LE(shown.height(), room.height());
    EXPECT_LE(shown.width(), room.width());
    EXPECT_GE(shown.height(), room.height() - 20); // a portrait page fills the height
    // With a fitted mode set, Zoom() reports the percentage that results, not the mode: 353 pixels
    // shown of 793 would read as about 44.5.
    EXPECT_NEAR(view.Zoom(), 100.0 * shown.width() / a4.width(), 1);

    view.SetZoom(ZoomPageWidth);
    shown = view.canvas()->shownImage().size();
    EXPECT_GT(shown.height(), room.height()); // runs below: scrolls
    // Lets pending layout events run before the scroll ranges are read.
    QTest::qWait(10);
    EXPECT_GT(view.canvas()->verticalScrollBar()->maximum(), shown.height() - room.height() - 30);
    EXPECT_EQ(view.canvas()->horizontalScrollBar()->maximum(), 0);
    // The vertical scroll bar takes its width from the page, so the lower limit allows for the bar
    // and 20 pixels of margin.
    EXPECT_GE(shown.width(), room.width() - 20 - view.canvas()->verticalScrollBar()->sizeHint().width());
    EXPECT_LE(shown.width(), room.width());
    EXPECT_GT(view.Zoom(), 20);

    // a fitted zoom follows the window's size; paging keeps the zoom
    const double before = view.Zoom();
    view.resize(620, 520);
    QTest::qWait(10);
    EXPECT_GT(view.Zoom(), before);
    view.NextPage();
    // The canvas keeps the mode while the view's Zoom() gives a percentage. Comparing the mode
    // shows that paging did not freeze the fit into a fixed number.
    EXPECT_EQ(view.canvas()->zoom(), ZoomPageWidth);
}

TEST_F(PdfViewTest, UnreadableFilesLeaveAMessageNotACrash)
{
    QFile half(dir.filePath("jumatate.pdf"));
    QFile whole(pdf);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    // The content decides how each file fails: null bytes mean that no file is written, an empty
    // string makes a file of no length, and a third of a real PDF keeps the header but loses the
    // cross-reference table at its end.
    const Case cases[] = {
        {"lipsa.pdf", {}, "Fisierul nu exista:"},
        {"gol.pdf", "", "deteriorat"},
        {"text.pdf", "acesta nu este un document", "deteriorat"},
        {"jumatate.pdf", bytes.left(bytes.size() / 3), "deteriorat"},
        {"antet.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj <<", "deteriorat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // The file object lives only in this block, so its bytes are flushed and the file closed
        // before the view opens it.
        if (!c.content.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        ASSERT_TRUE(view.LoadFile(pdf)); // a good document before each
        EXPECT_FALSE(view.LoadFile(path));
        EXPECT_FALSE(view.HasDocument());
        EXPECT_EQ(view.PageCount(), 0);
        EXPECT_EQ(view.CurrentPage(), 0);
        EXPECT_TRUE(view.messageLabel()->isVisible());
        EXPECT_TRUE(view.messageLabel()->text().contains(c.reason)) << view.messageLabel()->text().toStdString();
        EXPECT_TRUE(view.messageLabel()->text().contains(c.name));
        view.NextPage();
        view.SetZoom(ZoomPageWidth);
        view.Print(); // nothing to print: no dialog, no box
    }
    // A good document after the failures must clear both the message and the stored error.
    ASSERT_TRUE(view.LoadFile(pdf));
    EXPECT_FALSE(view.messageLabel()->isVisible());
    EXPECT_TRUE(view.ErrorText().isEmpty());
}

TEST_F(PdfViewTest, PrintsTheChosenPages)
{
    ASSERT_TRUE(view.LoadFile(pdf));
    const QString out = dir.filePath("tiparit.pdf");
    int offered = 0;
    // Takes the place of the print dialog: it sets the printer as a user would, and true means go
    // ahead. The lambda refers to locals of this test, so the former chooser has to be put back
    // before they go out of scope.
    PrinterChooser old = SetPrinterChooser([&](QPrinter& printer, int pages, QWidget*) {
        offered = pages;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPrintRange(QPrinter::PageRange);
        // Printer pages count from 1, so this picks the second and third pages and the output has
        // two.
        printer.setFromTo(2, 3);
        return true;
    });
    view.Print();
    SetPrinterChooser(old);
    EXPECT_EQ(offered, 3);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(out), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), 2);
    // Here pages count from 0: the first printed page must carry the second colour. The size keeps
    // A4's proportions, so the sampled point stays clear of the number.
    const QImage first = printed.render(0, QSize(210, 297));
    EXPECT_TRUE(NearColour(CentreColour(first), PageColours[1]));
}

TEST_F(PdfViewTest, APrinterThatFailsIsToldAndTheViewGoesOn)
{
    ASSERT_TRUE(view.LoadFile(pdf));
    kalvor::MessageRecorder boxes;
    bool asked = false;
    PrinterChooser old = SetPrinterChooser([&](QPrinter& printer, int, QWidget*) {
        asked = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folders in this path do not exist, so the printer cannot create its output file.
        printer.setOutputFileName(dir.filePath("lipsa/nu/tiparit.pdf"));
        return true;
    });
    view.Print();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Documentul nu a putut fi tiparit.");
    EXPECT_EQ(boxes.boxes()[0].title, "Imprimare");

    // a cancelled dialog prints nothing and says nothing
    boxes.clear();
    // The returned chooser is not kept: old still holds the one from before the test, which is the
    // one to restore.
    SetPrinterChooser([](QPrinter&, int, QWidget*) { return false; });
    view.Print();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    SetPrinterChooser(old);
    EXPECT_TRUE(asked);
    EXPECT_EQ(view.CurrentPage(), 1);
}

} // namespace
