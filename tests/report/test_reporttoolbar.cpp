// The preview window with the program's report toolbar, and the report export
// that the reports' toolbar handlers call.
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modReport.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/ui/kalvorform.h"
#include "tests/common/testutil.h"
#include "tests/common/userinput.h"
#include "tests/report/reporttestutil.h"
#include "tests/report/samplereport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace kalvor;
using namespace kalvor::report;

namespace {

// A program folder with an options file whose export folder is given.
struct ExportFixture : test::ProgramFolderFixture {
    // OptionsFilePath is set before the write because WriteIniValue is given a section, a key and
    // a value but no file. The export folder is stored as passed, spaces or an empty text
    // included, so a test can hand the export an odd setting.
    explicit ExportFixture(const QString& exportFolder)
    {
        OptionsFilePath = path() + QStringLiteral("\\Optiuni.ini");
        WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), exportFolder);
    }
};

// With 0 associations the report has no rows and ends up without pages, which is what the tests of
// refused exports rely on.
std::unique_ptr<test::SampleReport> smallReport(int associations = 2)
{
    auto r = std::make_unique<test::SampleReport>(QString());
    r->setRowSource(test::SampleSource(test::SampleRows(associations, 3)));
    return r;
}

// What a report's toolbar handler does with the three added tools.
void answerTools(Report& r, const QString& exportName = {})
{
    // The handler holds the report by reference, which holds good because the connection ends with
    // the report that sends the signal. The export name is copied, since the caller's string may
    // be gone by the time a tool is clicked.
    QObject::connect(&r, &Report::toolbarClick, [&r, exportName](int id) {
        if (id == ToolPDF) {
            const QString pdf = QStringLiteral("PDF");
            // Without a name, ExportReport chooses the file itself (Raport.pdf in these tests);
            // with one, ExportReportAs writes name.pdf into the export folder. Both return false
            // after a failure they have already told, so the confirmation hangs on the result and
            // a failed export shows one box, not two.
            const bool ok = exportName.isEmpty() ? ExportReport(r, pdf)
                                                 : ExportReportAs(r, pdf, exportName, {});
            if (ok) ConfirmReportExport(exportName);
        } else if (id == ToolXLS && ExportReportAs(r, QStringLiteral("XLS"), exportName, {})) {
            ConfirmReportExport(exportName);
        }
    });
}

// Gives null when no visible tool carries the id. Callers trigger the result at once, so ask for
// tools that the prepared toolbar shows.
QAction* toolAction(QToolBar* bar, int id)
{
    for (QAction* a : bar->actions()) {
        if (a->isVisible() && !a->isSeparator() && a->data().toInt() == id) return a;
    }
    return nullptr;
}

// Reads just the five-byte signature, so a missing file, a folder of that name or a shorter file
// all count as no PDF.
bool isPdf(const QString& hostPath)
{
    QFile f(hostPath);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

} // namespace

TEST(ReportToolbar, VisibleToolsInOrderWithRomanianTexts)
{
    auto r = smallReport();
    SetupReportToolbar(*r, ZoomWholePage);
    EXPECT_EQ(r->zoom(), ZoomWholePage);
    ReportPreview preview(*r);
    QStringList seen;
    for (QAction* a : preview.toolBar()->actions()) {
        if (!a->isVisible()) continue;
        // Each tool becomes "text/tooltip" and a separator becomes "|", so one list comparison
        // checks texts, order and grouping together. A tool without a text starts with the slash,
        // as "/Panoramare" does.
        seen << (a->isSeparator() ? QStringLiteral("|") : a->text() + u'/' + a->toolTip());
    }
    const QStringList expected = {
        "Imprimare/Imprima raportul",
        "|",
        "Zoom Out/Micsorare",
        "Zoom In/Marire",
        "/Panoramare",
        "|",
        "Previous Page/Pagina anterioara",
        "Next Page/Pagina urmatoare",
        "/Pagina curenta",
        "|",
        "PDF/Apasa aici pentru a genera un fisier PDF.",
        "XLS/Apasa aici pentru a genera un fisier XLS.",
        "Export/Apasa aici pentru a exporta datele afisate.",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(preview.zoom(), ZoomWholePage);
    // The report's own toolbar counts its hidden entries too: 24 there against the 13 entries,
    // separators included, that the preview shows above.
    EXPECT_EQ(r->toolbar().count(), 24);
}

TEST(ReportToolbar, AReportPreparedAgainKeepsEachAddedToolOnce)
{
    auto r = smallReport();
    SetupReportToolbar(*r, 100);
    const int count = r->toolbar().count();
    // Preparing twice must find the added tools already there. The count guards the report's own
    // list, and the sum below guards what a preview builds from it.
    SetupReportToolbar(*r, 100);
    EXPECT_EQ(r->toolbar().count(), count);
    ReportPreview preview(*r);
    int pdf = 0;
    for (QAction* a : preview.toolBar()->actions())
        pdf += a->data().toInt() == ToolPDF;
    EXPECT_EQ(pdf, 1);
}

TEST(ReportToolbar, ShowingAReportHandsItsPreviewToTheHost)
{
    auto r = smallReport();
    QList<ReportPreview*> shown;
    // SetPreviewHost returns the host it replaces, which is kept to be put back afterwards.
    const PreviewHost previous = SetPreviewHost([&](ReportPreview* p) { shown << p; });
    r->show();
    // Put back before the first ASSERT, which would leave the test at once and let a host that
    // refers to the local list outlive it.
    SetPreviewHost(previous);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->report(), r.get());
    EXPECT_EQ(shown[0]->windowTitle(), "Situatia incasarilor");
    // The host got the preview as a bare pointer and has to delete it; this happens while the
    // report it shows still exists.
    delete shown[0];
}

TEST(ReportToolbar, AddedToolsReachTheReportWithTheirIds)
{
    auto r = smallReport();
    SetupReportToolbar(*r, 100);
    ReportPreview preview(*r);
    QList<int> ids;
    QObject::connect(r.get(), &Report::toolbarClick, [&](int id) { ids << id; });
    for (const char* caption : {"PDF", "XLS", "Export"}) {
        for (QAction* a : preview.toolBar()->actions()) {
            // The tools are found by caption and not by id, so that the ids received are checked
            // against something independent of them.
            if (a->text() == QLatin1String(caption)) a->trigger();
        }
    }
    // The ids do not follow the order on the toolbar: XLS is 5003 and Export, which stands after
    // it, is 5002.
    EXPECT_EQ(ids, (QList<int>{5001, 5003, 5002}));
}

TEST(ReportToolbar, PreviewShowsTheFirstPageWhileTheRestIsLaidOut)
{
    auto r = std::make_unique<test::SampleReport>(QString());
    // Far more rows than smallReport makes, so that the layout is still running when its first
    // page is finished; with a short report the isRunning check below could fail.
    r->setRowSource(test::SampleSource(test::SampleRows(60, 40)));
    SetupReportToolbar(*r, 100);
    ReportPreview preview(*r);
    auto* pageBox = preview.toolBar()->findChild<QLineEdit*>(QStringLiteral("pageBox"));
    ASSERT_NE(pageBox, nullptr);
    // One clock serves both waits: the first gives up 10 seconds after the start, the second 60
    // seconds after that same start. The layout advances while events are processed, so the loops
    // must keep pumping them.
    QElapsedTimer t;
    t.start();
    while (r->document().finishedPages() == 0 && t.elapsed() < 10000) QApplication::processEvents();
    EXPECT_TRUE(r->isRunning()) << "the first page shows before the report is complete";
    EXPECT_EQ(pageBox->text(), "1");

    while (r->isRunning() && t.elapsed() < 60000) QApplication::processEvents();
    // The page count must be final before the last page is asked for, so the test stops here if
    // the layout did not end in time.
    ASSERT_FALSE(r->isRunning());
    toolAction(preview.toolBar(), ToolNextPage)->trigger();
    EXPECT_EQ(preview.currentPage(), 2);
    pageBox->setText(QString::number(r->document().pageCount()));
    // Setting a line edit's text does not send returnPressed, so the test sends it to stand for
    // Enter.
    Q_EMIT pageBox->returnPressed();
    EXPECT_EQ(preview.currentPage(), r->document().pageCount());
    pageBox->setText(QStringLiteral("99999"));
    Q_EMIT pageBox->returnPressed();
    EXPECT_EQ(preview.currentPage(), r->document().pageCount()) << "a page past the end is refused";
    toolAction(preview.toolBar(), ToolZoomIn)->trigger();
    EXPECT_EQ(preview.zoom(), 125);

    // The window as the user sees it, for the gallery.
    preview.resize(1000, 760);
    preview.setZoom(ZoomPageWidth);
    preview.setCurrentPage(1);
    // Saving an image does not create folders, so the gallery folder is made first.
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(preview.grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/report_preview.png")));
}

// Typed into the zoom box and Enter: a percentage the preview can show zooms
// to it, anything else leaves the zoom and the box's list as they were; the
// box then shows the zoom in effect, and the next tool steps from it.
TEST(ReportToolbar, TypedZoomTakesAPercentageAndLeavesTheListAlone)
{
    auto r = smallReport();
    SetupReportToolbar(*r, 100);
    ReportPreview preview(*r);
    preview.resize(900, 600);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto* box = preview.toolBar()->findChild<QComboBox*>(QStringLiteral("zoomBox"));
    ASSERT_NE(box, nullptr);
    // The list is copied before anything is typed. An editable combo box in Qt by default inserts
    // the text entered with Enter as a new item, and the comparison in the loop would catch that.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);

    // Nine characters at a time give 306 after 34 rounds, cut to 300 for the case. The text
    // contains "150%" many times while the zoom is 300, so picking a number out of the middle
    // would show as a wrong zoom.
    QString longText;
    while (longText.size() < 300) longText += QStringLiteral("abc 150% ");
    // The rows run in order on one preview, so a refused entry expects the zoom of the last
    // accepted one: "75%" sets 75, and "0", "-50", "1000", "12.5" and "99999999999" after it all
    // still expect 75. Moving a row changes what its neighbours must expect.
    const struct {
        QString typed;
        int zoom; // the zoom after Enter
        QString shown;
    } cases[] = {
        {QStringLiteral("150"), 150, QStringLiteral("150%")},
        {QStringLiteral("abc"), 150, QStringLiteral("150%")},
        {QStringLiteral("300 %"), 300, QStringLiteral("300%")},
        {longText.left(300), 300, QStringLiteral("300%")},
        {QStringLiteral("75%"), 75, QStringLiteral("75%")},
        {QStringLiteral("0"), 75, QStringLiteral("75%")},
        {QStringLiteral("-50"), 75, QStringLiteral("75%")},
        {QStringLiteral("1000"), 75, QStringLiteral("75%")},
        {QStringLiteral("12.5"), 75, QStringLiteral("75%")},
        {QStringLiteral("99999999999"), 75, QStringLiteral("75%")},
        {QStringLiteral(" 40 "), 40, QStringLiteral("40%")},
        {QStringLiteral("Latimea paginii"), ZoomPageWidth, QStringLiteral("Latimea paginii")},
        {QStringLiteral("%"), ZoomPageWidth, QStringLiteral("Latimea paginii")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString());
        test::TypeIntoBox(box, c.typed);
        EXPECT_EQ(preview.zoom(), c.zoom);
        EXPECT_EQ(box->currentText(), c.shown);
        QStringList now;
        for (int i = 0; i < box->count(); ++i)
            now << box->itemText(i);
        EXPECT_EQ(now, items) << "typed text never becomes an item of the list";
    }

    // After a refusal the zoom-in tool steps from the zoom the box shows.
    test::TypeIntoBox(box, QStringLiteral("200"));
    test::TypeIntoBox(box, QStringLiteral("abc"));
    // A real click on the tool's button, not a trigger, so that the focus and mouse handling
    // around the zoom box take part. From 200 the next step is 300.
    QTest::mouseClick(preview.toolBar()->widgetForAction(toolAction(preview.toolBar(), ToolZoomIn)),
                      Qt::LeftButton);
    EXPECT_EQ(preview.zoom(), 300);
    EXPECT_EQ(box->currentText(), QStringLiteral("300%"));
}

TEST(ReportExport, PdfToolWritesRaportPdfAndConfirms)
{
    // The spaces around the folder are deliberate: the file must still land in the folder, and the
    // confirmation shows the path without them.
    ExportFixture pf(QStringLiteral("  C:\\Export\\  "));
    // Drive C: of the program stands for unitati/C in the fixture's folder. The older content does
    // not start with the PDF signature, so isPdf passes later only if the export replaced the
    // file.
    pf.write(QStringLiteral("unitati/C/Export/Raport.pdf"), "an older export");
    auto r = smallReport();
    SetupReportToolbar(*r, 100);
    answerTools(*r);
    ReportPreview preview(*r);
    MessageRecorder boxes;
    toolAction(preview.toolBar(), ToolPDF)->trigger();

    EXPECT_TRUE(isPdf(pf.file(QStringLiteral("unitati/C/Export/Raport.pdf"))));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
    EXPECT_EQ(boxes.boxes()[0].text, "Raportul a fost exportat in:\nC:\\Export\\");
    EXPECT_EQ(boxes.boxes()[0].icon(), vbInformation);
    const QStringList pages =
        test::PdfPages(pf.file(QStringLiteral("unitati/C/Export/Raport.pdf")));
    // The checks above need no outside tool and have run by now; just the reading of the page text
    // depends on pdftotext.
    KALVOR_SKIP_WITHOUT_TOOL("pdftotext");
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains("SITUATIA INCASARILOR PE ASOCIATII"));
}

TEST(ReportExport, NamedExportsMakeTheMissingFolders)
{
    ExportFixture pf(QStringLiteral("C:\\Temp\\"));
    // Just the export folder itself exists; the three levels below it are left for the export to
    // make.
    QDir().mkpath(pf.file(QStringLiteral("unitati/C/Temp")));
    auto r = smallReport();
    MessageRecorder boxes;
    // No preview or finish came before, so the export has to lay out the report itself.
    ASSERT_TRUE(ExportReportAs(*r, QStringLiteral("XLS"), QStringLiteral("FisaAnalitica"),
                               QStringLiteral("\\Rapoarte\\2024\\Ian")));
    const QString xlsx =
        pf.file(QStringLiteral("unitati/C/Temp/Rapoarte/2024/Ian/FisaAnalitica.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(xlsx));
    const test::Sheet sheet = test::ReadSheet(xlsx);
    // Without a zip reader the content cannot be read, but the file's existence has already been
    // checked.
    if (test::HaveZipReader()) EXPECT_TRUE(sheet.find(QStringLiteral("TOTAL GENERAL")).has_value());

    // An empty subfolder puts the file straight into the export folder.
    ASSERT_TRUE(ExportReportAs(*r, QStringLiteral("PDF"), QStringLiteral("FisaAnalitica"), {}));
    EXPECT_TRUE(isPdf(pf.file(QStringLiteral("unitati/C/Temp/FisaAnalitica.pdf"))));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << "the handler confirms, not the export";
    ConfirmReportExport(QStringLiteral("FisaAnalitica"));
    EXPECT_EQ(boxes.boxes().last().text, "Raportul a fost exportat in:\nC:\\Temp\\\nFisaAnalitica");
}

TEST(ReportExport, FailuresAreToldAndNotConfirmed)
{
    struct Case {
        const char* name;
        const char* folder;   // CaleExport
        const char* blocker;  // a folder made where the file should go
        bool noRows;
        // Chooses the path through answerTools: false goes to ExportReport, true to ExportReportAs
        // with the name "Fisa". They differ on a missing folder: the unnamed export reports that
        // it does not exist, while the named one tries to make it and reports when that fails,
        // except that an empty setting counts as not existing.
        bool named;
        const char* text;
        int icon;
    } cases[] = {
        {"missing folder", "C:\\Lipsa\\", nullptr, false, false,
         "Raportul nu a putut fi exportat.\nDosarul de export nu exista:\nC:\\Lipsa\\", vbCritical},
        {"no folder set", "", nullptr, false, true,
         "Raportul nu a putut fi exportat.\nDosarul de export nu exista:\n", vbCritical},
        {"folder cannot be made", "\\\\server\\lipsa", nullptr, false, true,
         "Raportul nu a putut fi exportat.\nDosarul de export nu poate fi creat:\n"
         "\\\\server\\lipsa",
         vbCritical},
        {"file cannot be written", "C:\\Export", "unitati/C/Export/Raport.pdf", false, false,
         "Raportul nu a putut fi exportat.\n"
         "Fisierul nu poate fi scris (poate este deschis in alt program):\n"
         "C:\\Export\\Raport.pdf",
         vbCritical},
        {"named file cannot be written", "C:\\Export", "unitati/C/Export/Fisa.pdf", false, true,
         "Raportul nu a putut fi exportat.\n"
         "Fisierul nu poate fi scris (poate este deschis in alt program):\n"
         "C:\\Export\\Fisa.pdf",
         vbCritical},
        {"no pages", "C:\\Export", nullptr, true, false,
         "Raportul nu contine nicio pagina; nu a fost exportat.", vbExclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program folder for each case keeps one case's blocker from spoiling the next.
        ExportFixture pf(QString::fromUtf8(c.folder));
        QDir().mkpath(pf.file(QStringLiteral("unitati/C/Export")));
        // A folder that bears the file's name makes opening it for writing fail whatever rights
        // the user running the tests has.
        if (c.blocker) QDir().mkpath(pf.file(QString::fromUtf8(c.blocker)));
        auto r = smallReport(c.noRows ? 0 : 2);
        answerTools(*r, c.named ? QStringLiteral("Fisa") : QString());
        SetupReportToolbar(*r, 100);
        ReportPreview preview(*r);
        MessageRecorder boxes;
        toolAction(preview.toolBar(), ToolPDF)->trigger();
        ASSERT_EQ(boxes.boxes().size(), 1) << "no confirmation after the failure";
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.boxes()[0].title, "Export raport");
        EXPECT_EQ(boxes.boxes()[0].icon(), c.icon);
    }
}

TEST(ReportExport, AnXlsExportWithoutPagesWritesNothing)
{
    ExportFixture pf(QStringLiteral("C:\\Export"));
    auto r = smallReport(0);
    MessageRecorder boxes;
    EXPECT_FALSE(ExportReportAs(*r, QStringLiteral("XLS"), QStringLiteral("Gol"), {}));
    EXPECT_FALSE(QFileInfo::exists(pf.file(QStringLiteral("unitati/C/Export/Gol.xlsx"))));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Raportul nu contine nicio pagina; nu a fost exportat.");
    // An unknown kind is refused without a box, so the count below stays at the one box from the
    // export before it.
    EXPECT_FALSE(ExportReport(*r, QStringLiteral("XLS"))) << "a kind ExportReport does not write";
    EXPECT_EQ(boxes.boxes().size(), 1);
}

// An error of the report's code, in the preview's layout, its printing or an
// export, goes to the error report under the report's title; no box of its own.
TEST(ReportExport, AnErrorInTheReportsCodeGoesToTheErrorReport)
{
    ExportFixture pf(QStringLiteral("C:\\Export"));
    QDir().mkpath(pf.file(QStringLiteral("unitati/C/Export")));
    auto r = smallReport();
    r->setCaption(QStringLiteral("Lista asociatii"));
    int rows = 0;
    r->detail().onBeforePrint = [&](Section&) {
        // Throws once, at the third detail row, and then lets later rows pass because the counter
        // has moved on. That is why rows goes back to 0 before each new layout.
        if (++rows == 3) throw VbError(11, QStringLiteral("Division by zero"), QStringLiteral("Detail"));
    };
    QStringList reports;
    ui::SetErrorReporter([&](const QString& module, const QString& procedure, int number,
                             const QString& description) {
        reports << module + u'|' + procedure + u'|' + QString::number(number) + u'|' + description;
    });
    // The error reporter refers to the local list of reports. This guard is declared after that
    // list and so is destroyed before it, taking the reporter away while the list still exists,
    // even if the test is left early.
    struct Reset {
        ~Reset() { ui::SetErrorReporter({}); }
    } reset;
    MessageRecorder boxes;
    ReportPreview preview(*r);
    QElapsedTimer t;
    t.start();
    while (r->isRunning() && t.elapsed() < 10000) QApplication::processEvents();
    EXPECT_EQ(reports, QStringList{"Lista asociatii|Layout|11|Division by zero"});

    rows = 0;
    r->start(); // not caught here: the caller gets the error
    // Outside a preview or an export nobody turns the error into a report, so finish throws it on;
    // the run must still be marked as ended.
    EXPECT_THROW(r->finish(), VbError);
    EXPECT_FALSE(r->isRunning());

    rows = 0;
    // The export meets a layout already started, and the error that comes up while it completes is
    // reported under ExportReport instead of Layout.
    r->start();
    EXPECT_FALSE(ExportReport(*r, QStringLiteral("PDF")));
    EXPECT_EQ(reports.value(1), "Lista asociatii|ExportReport|11|Division by zero");
    // The text after << is evaluated only when the check fails, that is, when there is a first box
    // to read.
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes()[0].text.toStdString();
}

// The report hears the keys pressed in its preview first: Esc closes the
// preview (its frame in the main window included) when the report says so;
// a key the report takes does not move the pages; the report stays.
TEST(ReportPreviewKeys, TheReportHearsKeysAndEscClosesItsPreview)
{
    auto r = smallReport(8);
    QList<int> keys;
    // The key comes by reference: setting it to 0, as for F5, marks it as taken, and leaving it
    // alone lets the preview act on it, as PageDown does.
    r->onKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        keys << key;
        if (key == Qt::Key_Escape) r->closePreview();
        if (key == Qt::Key_F5) key = 0;
    };
    r->finish();
    ASSERT_GT(r->document().pageCount(), 1);

    QMdiArea area;
    auto* preview = new ReportPreview(*r);
    QMdiSubWindow* frame = area.addSubWindow(preview);
    // Closing must delete the frame and not just hide it, because the wait after Esc looks for the
    // watch pointer to become null.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> watch(frame);
    area.resize(700, 500);
    area.show();
    // Generous waits: a loaded sanitizer run is slow to show and close.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area, 30000));
    // Shown again, the report is laid out afresh; page 2 must exist first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r->isRunning(); }, 30000));

    QTest::keyClick(preview, Qt::Key_F5, Qt::NoModifier);
    QTest::keyClick(preview, Qt::Key_PageDown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->currentPage() == 2; }, 30000)) << preview->currentPage();
    // Keys reach the report also while the pages have the focus, once each.
    QScrollArea* pages = preview->findChild<QScrollArea*>();
    ASSERT_NE(pages, nullptr);
    // An unhandled key travels from a child widget up to its parent in Qt, so a key could be heard
    // twice, or not at all if the scroll area kept it. The list compared below catches both.
    QTest::keyClick(pages, Qt::Key_A);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_F5, Qt::Key_PageDown, Qt::Key_A}));

    QTest::keyClick(pages, Qt::Key_Escape);
    // From here on the preview is gone with its frame, so its pointer and that of the pages must
    // not be used again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 30000));
    EXPECT_EQ(keys.last(), int(Qt::Key_Escape));
    EXPECT_EQ(r->document().pageCount() > 1, true) << "the report stays for the next preview";

    // Outside the main window the preview closes itself.
    ReportPreview alone(*r);
    // This preview lives on the stack without a frame, so closing it may hide it but must not
    // delete it.
    alone.show();
    QTest::keyClick(&alone, Qt::Key_Escape);
    EXPECT_FALSE(alone.isVisible());
}
