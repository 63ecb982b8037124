// The scanning window and its SANE layer on SANE's "test" backend (no
// hardware): the sources, flatbed and feeder scans with the page file read
// back by libtiff, the device's failures as boxes, saving, and the contract
// register opening the window, from its strip or beside "Scanate", for the
// customer's archive folder.
#include "documents/archive.h"
#include "documents/customerchoice.h"
#include "documents/formparts.h"
#include "documents/frmContracte.h"
#include "documents/frmDateContracte.h"
#include "documents/frmScanare.h"
#include "platform/report/report.h"
#include "platform/sys/beep.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/scanner.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/toolbar.h"
#include "platform/view/picturebox.h"
#include "platform/view/printing.h"
#include "platform/view/thumbnailstrip.h"
#include "tests/common/userinput.h"
#include "tests/documents/documentsfixture.h"

#include <sane/sane.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace kalvor::test
{
namespace
{

using documents::frmScanare;

// SANE reads its configuration from this folder: "dll.conf" names only the
// test backend, "test.conf" sets how its two devices behave. SANE keeps the
// folder it first found for the rest of the process, so there is one folder
// a process, its "test.conf" rewritten by each test (and read again at each
// scan, since each scan starts SANE afresh).
class SaneTestBackend
{
public:
    SaneTestBackend()
    {
        QFile dll(dir().filePath(QStringLiteral("dll.conf")));
        if (dll.open(QIODevice::WriteOnly)) dll.write("test\n");
        configure({});
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir().path()));
        // The backend keeps a buffer past sane_exit and is then unloaded; kept
        // loaded, the leak checker can name it (and the run suppresses it).
        for (const char* lib : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", "/usr/lib/sane/libsane-test.so.1"})
            if (dlopen(lib, RTLD_NOW | RTLD_NODELETE)) break;
    }

    static bool present()
    {
        return QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1")) ||
               QFile::exists(QStringLiteral("/usr/lib/sane/libsane-test.so.1"));
    }
    // Lines after the defaults: a colour test pattern from two devices.
    void configure(const QStringList& lines)
    {
        QFile conf(dir().filePath(QStringLiteral("test.conf")));
        if (!conf.open(QIODevice::WriteOnly)) return;
        conf.write("number_of_devices 2\ntest-picture \"Color pattern\"\n");
        for (const QString& line : lines)
            conf.write(line.toUtf8() + '\n');
    }
    // Small pages for the scans that only count them.
    void smallPages(const QStringList& more = {}) { configure(QStringList{QStringLiteral("resolution_max 30.0")} + more); }

private:
    static QTemporaryDir& dir()
    {
        static QTemporaryDir folder;
        return folder;
    }
};

#define REQUIRE_SANE_TEST_BACKEND()                                                                                    \
    if (!SaneTestBackend::present()) GTEST_SKIP() << "SANE's test backend is not installed"

struct Scan {
    int code = -1;
    QList<QImage> pages;
};

Scan ScanWith(sys::ScannerDevice& device, const QString& name, sys::PaperSource source)
{
    Scan out;
    EXPECT_EQ(device.Open(), 0);
    device.Select(name);
    sys::ScanSettings settings;
    settings.source = source;
    device.Configure(settings);
    out.code = device.Acquire([&](const QImage& page, int number) {
        EXPECT_EQ(number, out.pages.size() + 1);
        out.pages << page;
    });
    device.End();
    return out;
}

TEST(SaneScanner, ListsTheTestDevicesAndScansAColourPageOfTheRoundedArea)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    auto device = sys::NewSaneScanner();
    ASSERT_EQ(device->Open(), 0);
    QString names;
    EXPECT_EQ(device->Sources(names), 0);
    EXPECT_EQ(names, QStringLiteral("test:0,test:1,"));
    device->End();

    const Scan scan = ScanWith(*device, QStringLiteral("test:0"), sys::PaperSource::Flatbed);
    EXPECT_EQ(scan.code, 0);
    ASSERT_EQ(scan.pages.size(), 1);
    const QImage& page = scan.pages.first();
    // 300 dpi over the 200 mm the device allows of the A4 page asked for.
    EXPECT_NEAR(page.width(), 2362, 2);
    EXPECT_NEAR(page.height(), 2362, 2);
    EXPECT_NEAR(page.dotsPerMeterX() * 0.0254, 300, 1);
    EXPECT_FALSE(page.isGrayscale());
}

TEST(SaneScanner, TheFeederGivesItsTenPagesAndItsEndIsNoError)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    sane.smallPages();
    auto device = sys::NewSaneScanner();
    const Scan scan = ScanWith(*device, QStringLiteral("test:1"), sys::PaperSource::Feeder);
    EXPECT_EQ(scan.code, 0);
    EXPECT_EQ(scan.pages.size(), 10);
}

TEST(SaneScanner, DeviceStatusesGiveTheirCodes)
{
    const std::pair<int, int> codes[] = {
        {SANE_STATUS_GOOD, 0},         {SANE_STATUS_EOF, 0},          {SANE_STATUS_NO_DOCS, 12},
        {SANE_STATUS_JAMMED, 108},     {SANE_STATUS_CANCELLED, 1},    {SANE_STATUS_NO_MEM, 3},
        {SANE_STATUS_INVAL, 5},        {SANE_STATUS_UNSUPPORTED, 4},  {SANE_STATUS_DEVICE_BUSY, 104},
        {SANE_STATUS_IO_ERROR, 107},   {SANE_STATUS_COVER_OPEN, 107}, {SANE_STATUS_ACCESS_DENIED, 19},
        {99, 2},
    };
    for (const auto& [status, code] : codes)
        EXPECT_EQ(sys::ScanCodeOfStatus(status), code) << status;
}

TEST(SaneScanner, AJammedReadOrAnUnknownDeviceEndsTheScanWithoutAPage)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    sane.smallPages({QStringLiteral("read-status-code \"SANE_STATUS_JAMMED\"")});
    auto device = sys::NewSaneScanner();
    Scan scan = ScanWith(*device, QStringLiteral("test:0"), sys::PaperSource::Flatbed);
    EXPECT_EQ(scan.code, 108);
    EXPECT_TRUE(scan.pages.isEmpty());
    sane.smallPages();
    scan = ScanWith(*device, QStringLiteral("nosuch:7"), sys::PaperSource::Flatbed);
    EXPECT_NE(scan.code, 0);
    EXPECT_TRUE(scan.pages.isEmpty());
}

// The backends' reader threads ask for asynchronous cancellation and are
// cancelled at the end of every pass; one cancelled inside malloc or the
// loader left its lock held and the next sane_exit hung. A thread asking for
// it, found as a loaded backend finds it, now stops only at a cancellation
// point.
TEST(SaneScanner, AReaderThreadIsCancelledOnlyWhereItWaits)
{
    auto device = sys::NewSaneScanner(); // the program as it scans
    using SetCancelType = int (*)(int, int*);
    const auto setCancelType = reinterpret_cast<SetCancelType>(dlsym(RTLD_DEFAULT, "pthread_setcanceltype"));
    ASSERT_NE(setCancelType, nullptr);

    struct Reader {
        SetCancelType setCancelType;
        std::atomic<long> turns{0};
        std::atomic<bool> release{false};
    } reader{setCancelType};
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, nullptr,
                  [](void* arg) -> void* {
                      auto* r = static_cast<Reader*>(arg);
                      int old = 0;
                      r->setCancelType(PTHREAD_CANCEL_ASYNCHRONOUS, &old);
                      while (!r->release) // no cancellation point in here
                          ++r->turns;
                      pthread_testcancel();
                      return nullptr;
                  },
                  &reader),
              0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.turns > 0; }, 10000));
    pthread_cancel(thread);
    QThread::msleep(100);
    const long before = reader.turns;
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.turns > before; }, 5000)) << "cancelled while it ran";
    reader.release = true;
    void* result = nullptr;
    pthread_join(thread, &result);
    EXPECT_EQ(result, PTHREAD_CANCELED);
}

TEST(ScanFrames, FramesOfEachKindMakeThePageTheyDescribe)
{
    using sys::ScanFrame;
    const auto bytes = [](std::initializer_list<int> v) {
        QByteArray out;
        for (int b : v)
            out += char(b);
        return out;
    };
    // Gray 8 bits, two pixels a line and a padding byte, lines unknown.
    QImage gray = sys::AssembleFrames({ScanFrame{0, true, 3, 2, -1, 8, bytes({10, 20, 0, 30, 40, 0})}});
    ASSERT_EQ(gray.size(), QSize(2, 2));
    EXPECT_EQ(qGray(gray.pixel(1, 1)), 40);
    // Line art: a set bit is black.
    QImage art = sys::AssembleFrames({ScanFrame{0, true, 1, 8, 1, 1, bytes({0x80})}});
    ASSERT_EQ(art.width(), 8);
    EXPECT_EQ(qGray(art.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(art.pixel(1, 0)), 255);
    // Three passes of 16 bits take the high byte of each sample.
    const auto sample16 = [](int v) {
        const quint16 s = quint16(v);
        return QByteArray(reinterpret_cast<const char*>(&s), 2);
    };
    QImage rgb = sys::AssembleFrames({ScanFrame{2, false, 2, 1, 1, 16, sample16(0xFF00)},
                                      ScanFrame{3, false, 2, 1, 1, 16, sample16(0x8000)},
                                      ScanFrame{4, true, 2, 1, 1, 16, sample16(0x0100)}});
    ASSERT_FALSE(rgb.isNull());
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(255, 128, 1));
    // Lines stated beyond the data are cut to it; a missing pass is no page.
    QImage cut = sys::AssembleFrames({ScanFrame{1, true, 6, 2, 9, 8, bytes({1, 2, 3, 4, 5, 6})}});
    EXPECT_EQ(cut.size(), QSize(2, 1));
    EXPECT_TRUE(sys::AssembleFrames({ScanFrame{2, true, 1, 1, 1, 8, bytes({1})}}).isNull());
    EXPECT_TRUE(sys::AssembleFrames({ScanFrame{0, true, 0, 1, 1, 8, bytes({1})}}).isNull());
}

// A scanner whose source text the test gives, remembering what was selected.
class ListedScanner : public sys::ScannerDevice
{
public:
    explicit ListedScanner(QString names, int openCode = 0) : m_names(std::move(names)), m_openCode(openCode) {}
    int Open() override { return m_openCode; }
    int Sources(QString& names) override
    {
        // A slow probe, held until the test lets it answer.
        while (Held)
            QThread::msleep(5);
        names = m_names;
        return 0;
    }
    int Select(const QString& name) override
    {
        Selected << name;
        return 0;
    }
    void Configure(const sys::ScanSettings&) override {}
    int Acquire(const sys::PageHandler&) override { return 0; }
    void End() override {}
    static inline QStringList Selected;
    static inline std::atomic<bool> Held{false};

private:
    QString m_names;
    int m_openCode;
};

// Chooses the one entry of the menu about to pop up, with the keys, when it
// is the entry named and enabled; otherwise closes the menu.
void ChooseInNextMenu(const QString& entry)
{
    QTimer::singleShot(0, [entry] {
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 30000))
            return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QList<QAction*> actions = menu->actions();
        if (actions.size() == 1 && actions[0]->text() == entry && actions[0]->isEnabled()) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
}

class ScanningWindow : public DocumentsEnvironment
{
protected:
    void SetUp() override
    {
        login("admin", "kalvor");
        QFile::remove(pageFile());
    }
    void TearDown() override
    {
        if (frmScanare* s = ui::ExistingForm<frmScanare>()) {
            EXPECT_TRUE(QTest::qWaitFor([s] { return !s->Scanning(); }, 30000));
            s->close();
        }
        if (documents::frmContracte* c = ui::ExistingForm<documents::frmContracte>()) c->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        sys::SetScannerFactory({});
        ui::SetFilePicker({});
    }
    static QString pageFile() { return QDir(sys::ProgramFolder()).filePath(QStringLiteral("scanat2.tif")); }

    // The window shown and, unless asked not to wait, its scanners listed.
    frmScanare* open(bool waitForList = true)
    {
        frmScanare* s = ui::SharedForm<frmScanare>();
        s->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(s));
        if (waitForList) {
            EXPECT_TRUE(QTest::qWaitFor([s] { return !s->Listing(); }, 30000));
        }
        return s;
    }
    static QStringList listed(frmScanare* s)
    {
        QStringList out;
        for (int i = 0; i < s->cmbScaner->count(); ++i)
            out << s->cmbScaner->List(i);
        return out;
    }
    // Picks the paper source and presses "Scaneaza", then waits for the scan's end.
    static void scan(frmScanare* s, int source)
    {
        QListWidget* list = s->Feeder_List;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(source)).center());
        ASSERT_TRUE(QTest::qWaitFor([s] { return s->cmdScan->isEnabled(); }, 30000)); // the scanners listed
        QTest::mouseClick(s->cmdScan, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([s] { return !s->Scanning(); }, 60000));
    }
    // The save dialog answering with this path, counting its openings.
    void answerSave(const QString& path)
    {
        ui::SetFilePicker([this, path](const ui::FileDialogRequest& r) {
            ++dialogs;
            startedIn = ui::StartFolder(r);
            return path;
        });
    }
    int dialogs = 0;
    QString startedIn;
};

TEST_F(ScanningWindow, TheSourceTextListsTheNamesFollowedByACommaAfterTheDefault)
{
    struct Case {
        const char* names;
        const char* shown;
        QStringList listed;
    };
    const Case cases[] = {
        {"alfa,beta,gama,", "alfa", {"beta", "gama"}},
        {"alfa,beta,gama", "alfa", {"beta"}},
        {"alfa beta", "", {}},
        {",beta,", "", {}}, // a leading comma: no default, and the rest starts with a comma
    };
    for (const Case& c : cases) {
        const QString names = QString::fromLatin1(c.names);
        sys::SetScannerFactory([names] { return std::make_unique<ListedScanner>(names); });
        ListedScanner::Selected.clear();
        frmScanare* s = open();
        EXPECT_EQ(s->cmbScaner->Text(), QString::fromLatin1(c.shown)) << c.names;
        EXPECT_EQ(listed(s), c.listed) << c.names;
        EXPECT_EQ(ListedScanner::Selected, QStringList{QString::fromLatin1(c.shown)}) << c.names;
        // Both paper sources, the flatbed chosen.
        ASSERT_EQ(s->Feeder_List->count(), 2);
        EXPECT_EQ(s->Feeder_List->currentItem()->text(), QStringLiteral("Platan"));
        // Escape closes the window.
        QTest::keyClick(s, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([] { return ui::ExistingForm<frmScanare>() == nullptr; }, 30000)) << c.names;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ScanningWindow, TheWindowOpensWhileTheScannersAreStillBeingListed)
{
    sys::SetScannerFactory([] { return std::make_unique<ListedScanner>(QStringLiteral("alfa,beta,")); });
    ListedScanner::Held = true;
    frmScanare* s = open(false);
    EXPECT_TRUE(s->Listing());
    EXPECT_TRUE(listed(s).isEmpty());
    EXPECT_FALSE(s->cmdScan->isEnabled()); // Scan waits for the list
    ListedScanner::Held = false;
    ASSERT_TRUE(QTest::qWaitFor([s] { return !s->Listing(); }, 30000));
    EXPECT_EQ(s->cmbScaner->Text(), QStringLiteral("alfa"));
    EXPECT_EQ(listed(s), QStringList{QStringLiteral("beta")});
    EXPECT_TRUE(s->cmdScan->isEnabled());

    // Closed before the list comes: the window goes without waiting on a box.
    ListedScanner::Held = true;
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s = open(false);
    ASSERT_TRUE(s->Listing());
    // The probe answers while the window is being taken down.
    std::unique_ptr<QThread> release(QThread::create([] {
        QThread::msleep(50);
        ListedScanner::Held = false;
    }));
    release->start();
    s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QTest::qWaitFor([] { return ui::ExistingForm<frmScanare>() == nullptr; }, 30000));
    release->wait();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ScanningWindow, AScannerThatCannotBeReachedGivesTheInitialisationBox)
{
    sys::SetScannerFactory([] { return std::make_unique<ListedScanner>(QStringLiteral("a,b,"), 102); });
    BeepCounter beeps;
    frmScanare* s = open();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("Eroare INITIALIZARE (102)\r\nManagerul sursei de date si sursa de date nu au fost deschise "
                             "sau nu pot fi deschise."));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    EXPECT_EQ(boxes.boxes()[0].icon(), int(vbCritical));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(listed(s).isEmpty());
    EXPECT_EQ(s->Feeder_List->count(), 2);
}

TEST_F(ScanningWindow, ScanningWithoutAScannerSaysSo)
{
    // Listed at load, then unplugged: the scan cannot open it.
    class Unplugged : public ListedScanner
    {
    public:
        Unplugged() : ListedScanner(QStringLiteral("a,b,")) {}
        int Open() override { return ++m_opens > 1 ? 102 : 0; }

    private:
        int m_opens = 0;
    };
    // None listed, and one that cannot be reached when the scan opens it.
    struct Case {
        bool listed;
        const char* text;
    };
    const Case cases[] = {
        {false, "Nu a fost gasit niciun scaner."},
        {true, "Nu a fost gasit niciun scaner.\r\n(102) Managerul sursei de date si sursa de date nu au fost deschise "
               "sau nu pot fi deschise."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        if (c.listed)
            sys::SetScannerFactory([] { return std::make_unique<Unplugged>(); });
        else
            sys::SetScannerFactory([] { return std::make_unique<ListedScanner>(QString()); });
        frmScanare* s = open();
        boxes.clear();
        scan(s, 0);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Scanare documente"));
        EXPECT_FALSE(s->ImageKit1->HasPicture());
        // The next press says it again; the window goes on.
        boxes.clear();
        scan(s, 0);
        EXPECT_EQ(boxes.boxes().size(), 1);
        boxes.clear();
        s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

TEST_F(ScanningWindow, ErrorTextsCoverTheComponentsCodesOnly)
{
    for (int code = -1; code <= 112; ++code) {
        const bool known = (code >= 0 && code <= 24) || (code >= 101 && code <= 110);
        EXPECT_EQ(frmScanare::codEroare(code).isEmpty(), !known) << code;
    }
    EXPECT_EQ(frmScanare::codEroare(12), QStringLiteral("Nu exista hartie in ADF (numai cu User Interface suprimata)"));
    EXPECT_EQ(frmScanare::codEroare(108), QStringLiteral("Hartia este blocata in alimentator"));
    EXPECT_EQ(frmScanare::codEroare(107),
              QStringLiteral("Verificati conectarea sau sursa de alimentare a dispozitivului de scanare"));
    EXPECT_EQ(frmScanare::codEroare(19), QStringLiteral("Numele de utilizator si/sau parola sunt incorecte. Acces interzis."));
}

TEST_F(ScanningWindow, FlatbedReplacesThePageFileAndTheFeederFillsItWithItsPages)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    sane.smallPages();
    frmScanare* s = open();
    EXPECT_EQ(s->cmbScaner->Text(), QStringLiteral("test:0"));
    EXPECT_EQ(listed(s), QStringList{QStringLiteral("test:1")});
    EXPECT_FALSE(s->ImageKit1->isVisible());

    scan(s, 0);
    EXPECT_EQ(s->Text_Cnt->text(), QStringLiteral("1"));
    EXPECT_EQ(sys::TiffPageCount(pageFile()), 1);
    EXPECT_TRUE(s->ImageKit1->isVisible());
    EXPECT_TRUE(s->shpShadow->isVisible());
    EXPECT_TRUE(s->ImageKit1->HasPicture());
    scan(s, 0);
    EXPECT_EQ(sys::TiffPageCount(pageFile()), 1);

    // A feeder scan starts the file afresh and holds all its pages.
    scan(s, 1);
    EXPECT_EQ(s->Text_Cnt->text(), QStringLiteral("10"));
    EXPECT_EQ(sys::TiffPageCount(pageFile()), 10);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    scan(s, 1);
    EXPECT_EQ(sys::TiffPageCount(pageFile()), 10);
    QImageReader back(pageFile());
    EXPECT_EQ(back.imageCount(), 10);
    EXPECT_FALSE(back.read().isNull());
}

TEST_F(ScanningWindow, AFailingScanGivesItsBoxAndTheLastPageStaysShown)
{
    // A page, then failures: the device answers the code the test gives.
    static int failure = 0;
    class FailingScanner : public ListedScanner
    {
    public:
        FailingScanner() : ListedScanner(QStringLiteral("fals,")) {}
        int Acquire(const sys::PageHandler& page) override
        {
            if (failure) return failure;
            QImage shown(40, 60, QImage::Format_RGB32);
            shown.fill(Qt::darkCyan);
            page(shown, 1);
            return 0;
        }
    };
    sys::SetScannerFactory([] { return std::make_unique<FailingScanner>(); });
    failure = 0;
    frmScanare* s = open();
    scan(s, 0);
    const QImage shown = s->ImageKit1->Picture();
    ASSERT_FALSE(shown.isNull());
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {108, "Eroare scanare (108)\r\nHartia este blocata in alimentator"},
        {12, "Eroare scanare (12)\r\nNu exista hartie in ADF (numai cu User Interface suprimata)"},
        {104, "Eroare scanare (104)\r\nSursa de date este deja conectata la numarul maxim de aplicatii"},
        {107, "Eroare scanare (107)\r\nVerificati conectarea sau sursa de alimentare a dispozitivului de scanare"},
        {3, "Eroare scanare (3)\r\nA aparut o eroare de memorie"},
        {1, "Eroare scanare (1)\r\nProcesul a fost anulat"},
        {25, "Eroare scanare (25)\r\n"},
    };
    BeepCounter beeps;
    for (const Case& c : cases) {
        boxes.clear();
        failure = c.code;
        scan(s, 0);
        ASSERT_EQ(boxes.boxes().size(), 1) << c.code;
        EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
        EXPECT_EQ(s->ImageKit1->Picture(), shown) << c.code;
        EXPECT_TRUE(s->ImageKit1->isVisible());
    }
    EXPECT_EQ(beeps.count(), int(std::size(cases)));
}

TEST_F(ScanningWindow, SavingWritesTheShownPageAsJpegOrTheFeedersPagesAsOneTiff)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    sane.smallPages();
    QTemporaryDir out;
    frmScanare* s = open();
    // Nothing shown yet: no dialog, no box.
    answerSave(out.filePath(QStringLiteral("none.jpg")));
    QTest::mouseClick(s->cmdSalveaza, Qt::LeftButton);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    scan(s, 0);
    const QString jpeg = out.filePath(QStringLiteral("pagina.jpg"));
    answerSave(jpeg);
    QTest::mouseClick(s->cmdSalveaza, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    QImageReader page(jpeg);
    EXPECT_EQ(page.format(), QByteArray("jpeg"));
    EXPECT_EQ(page.size(), s->ImageKit1->Picture().size());

    scan(s, 1);
    const QString tiff = out.filePath(QStringLiteral("pagini.tif"));
    answerSave(tiff);
    QTest::mouseClick(s->cmdSalveaza, Qt::LeftButton);
    EXPECT_EQ(sys::TiffPageCount(tiff), 10);

    // A cancelled dialog writes nothing.
    answerSave(QString());
    QTest::mouseClick(s->cmdSalveaza, Qt::LeftButton);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ScanningWindow, PrintsTheShownPageAndNothingWithoutOne)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    sane.smallPages();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("pagina.pdf"));
    int dialogs = 0;
    const view::PrinterChooser before = view::SetPrinterChooser([&](QPrinter& printer, int pages, QWidget*) {
        ++dialogs;
        EXPECT_EQ(pages, 1);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    frmScanare* s = open();
    QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs, 0);
    scan(s, 0);
    QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(dialogs, 1);
    view::SetPrinterChooser(before);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ScanningWindow, ShowsAScannedTestPattern)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    sane.configure({QStringLiteral("resolution_max 60.0")});
    frmScanare* s = open();
    scan(s, 0);
    ASSERT_TRUE(s->ImageKit1->HasPicture());
    s->ImageKit1->FitWholePage();
    s->grab().save(galleryPath("frmScanare.png"));
}

TEST_F(ScanningWindow, TheContractStripOpensTheWindowAndShowsAPageSavedIntoTheArchive)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    sane.smallPages();
    auto* c = ui::SharedForm<documents::frmContracte>();
    c->Run();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    // The first association of the demo has its archive folder with three pictures.
    const int code = town().associations[0].cod;
    const QString name = Text(Local(QStringLiteral("SELECT denumire FROM %1 WHERE cod=%2")
                                        .arg(documents::CustomerTable(SelectedType))
                                        .arg(code)));
    QLineEdit* find = c->Abonati->txtFind;
    find->setFocus();
    find->selectAll();
    QTest::keyClick(find, Qt::Key_Delete);
    QTest::keyClicks(find, name);
    QApplication::processEvents();
    ASSERT_EQ(qint64(CurrentCode), code);
    view::ThumbnailStrip* strip = c->ImageKitThumb1;
    ASSERT_TRUE(strip->isVisible());
    const int before = strip->Count();

    // The strip's context menu, its one entry chosen with the keys.
    ChooseInNextMenu(QStringLiteral("Scanare documente"));
    const QPoint at = strip->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, strip->viewport()->mapToGlobal(at));
    QApplication::sendEvent(strip->viewport(), &event);
    frmScanare* s = ui::ExistingForm<frmScanare>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s));

    scan(s, 0);
    answerSave(QString()); // learns the start folder
    QTest::mouseClick(s->cmdSalveaza, Qt::LeftButton);
    ASSERT_FALSE(startedIn.isEmpty());
    const QString saved = QDir(startedIn).filePath(QStringLiteral("scanat.jpg"));
    answerSave(saved);
    QTest::mouseClick(s->cmdSalveaza, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(strip->Count(), before + 1);
    QFile::remove(saved);
}

// A customer whose first contract is not marked scanned shows no strip, yet
// each of its contracts is scanned from "Scanate"'s arrow into the customer's own
// archive folder, made for its first documents; the register then stands on
// the contract chosen, and the next command acts on it.
TEST_F(ScanningWindow, AContractNotScannedIsScannedFromTheScanateArrowIntoItsCustomersFolder)
{
    REQUIRE_SANE_TEST_BACKEND();
    SaneTestBackend sane;
    sane.smallPages();
    // An association with two contracts or more, the first not scanned, and no archive folder yet.
    int code = 0;
    QString folder;
    for (const demo::Association& a : town().associations) {
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT ActeScanate FROM Contracte WHERE cod=%1 ORDER BY DataContract").arg(a.cod),
            db::dbOpenSnapshot);
        QList<Variant> scanned;
        for (; !rs.IsEOF(); rs.MoveNext())
            scanned << rs.Fields().Item(0).Value();
        rs.Close();
        const QString f = sys::MapPath(documents::ArchiveFolderOf(QString::number(a.cod)));
        if (scanned.size() >= 2 && !scanned[0].isNull() && !CBool(scanned[0]) && !QFileInfo::exists(f)) {
            code = a.cod;
            folder = f;
            break;
        }
    }
    ASSERT_NE(code, 0) << "the demo has such a customer";
    struct Cleanup {
        QString folder;
        ~Cleanup() { QDir(folder).removeRecursively(); }
    } cleanup{folder};

    auto* c = ui::SharedForm<documents::frmContracte>();
    c->Run();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    const auto pick = [&](int cod) {
        const QString name = Text(Local(QStringLiteral("SELECT denumire FROM nomasoc WHERE cod=%1").arg(cod)));
        QLineEdit* find = c->Abonati->txtFind;
        find->setFocus();
        find->selectAll();
        QTest::keyClick(find, Qt::Key_Delete);
        QTest::keyClicks(find, name);
        QApplication::processEvents();
        return qint64(CurrentCode) == cod;
    };
    // A customer with its strip shown first, then the one without.
    ASSERT_TRUE(pick(town().associations[0].cod));
    ASSERT_TRUE(c->ImageKitThumb1->isVisible());
    ASSERT_TRUE(pick(code));
    EXPECT_FALSE(c->ImageKitThumb1->isVisible());
    // The second contract chosen in the grid.
    ui::DataGrid* g = c->msDataGrid;
    ASSERT_GE(g->Rows(), 3);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 4)).center());
    ASSERT_EQ(g->Row(), 2);
    const QString chosen = g->TextMatrix(2, 4);

    // The arrow beside "Scanate", its entry chosen with the keys.
    auto* scanate = qobject_cast<QToolButton*>(
        c->ctToolBar2->widgetForAction(c->ctToolBar2->Button(documents::frmContracte::btnScanate)));
    ASSERT_NE(scanate, nullptr);
    ASSERT_TRUE(scanate->isVisible() && scanate->isEnabled());
    ChooseInNextMenu(QStringLiteral("Scanare documente"));
    QTest::mouseClick(scanate, Qt::LeftButton, {}, QPoint(scanate->width() - 4, scanate->height() / 2));
    frmScanare* s = ui::ExistingForm<frmScanare>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
    scan(s, 0);
    answerSave(QString()); // learns the start folder
    QTest::mouseClick(s->cmdSalveaza, Qt::LeftButton);
    EXPECT_EQ(QFileInfo(startedIn).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    const QString saved = QDir(folder).filePath(QStringLiteral("contract.jpg"));
    answerSave(saved);
    QTest::mouseClick(s->cmdSalveaza, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    QTest::keyClick(s, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return ui::ExistingForm<frmScanare>() == nullptr; }, 5000));

    // Back on the same contract: Modifica opens it.
    EXPECT_EQ(qint64(CurrentCode), code);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(documents::TextOf(c->DataContracte->Recordset()(QStringLiteral("NrContract")).Value()), chosen);
    ASSERT_TRUE(ClickToolButton(c->ctToolBar2, documents::frmContracte::btnModifica));
    auto* d = ui::ExistingForm<documents::frmDateContracte>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->txtDate[2]->text(), chosen);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

} // namespace
} // namespace kalvor::test
