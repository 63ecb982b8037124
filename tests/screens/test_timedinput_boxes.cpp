// Boxes and dialogs against the user's typing, in the program's own windows
// on the demo, the user's hand beside it: a box that asks is answered only by
// a key made once it could be read, never by typing that went on across its
// coming, and a dialog the user opened takes every key typed at it as it came
// up, so that a name typed into it arrives whole.
#include "disconnections/frmDateDebransari.h"
#include "disconnections/frmDebransari.h"
#include "documents/archive.h"
#include "documents/customerchoice.h"
#include "documents/frmContracte.h"
#include "documents/frmDateRegistratura.h"
#include "documents/frmRegistratura.h"
#include "documents/frmScanare.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"
#include "platform/ui/dateedit.h"
#include "platform/view/picturebox.h"
#include "platform/view/thumbnailstrip.h"
#include "tests/screens/timedwalk.h"

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <xcb/xcb.h>

namespace kalvor::test {
namespace {

using TimedBoxes = TimedWalk;

QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); }

// A hand's first key comes a moment after its click, as a person's does.
constexpr int kFirstKeyMs = 5;

// A walk whose hand left a box or dialog open would wait on it for ever: once
// the walk is long over, whatever modal window stands is closed and named.
class Backstop
{
public:
    explicit Backstop(int ms)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_timer.setInterval(500);
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                left << d->windowTitle();
                d->reject();
            }
        });
        m_timer.start(ms);
    }
    QStringList left;

private:
    QTimer m_timer;
};

// The hand's click on a button, let go once the program shows it pressed.
// The window manager holds a press until it has looked at it (a click
// raises the window it falls on): keys sent right behind a press not yet
// shown reach the program before it.
void ClickShown(Hand& hand, QWidget* button)
{
    const QPoint rim = button->mapToGlobal(QPoint(3, button->height() / 2));
    hand.moveTo(button, button->rect().center())
        .still(OnScreen(button).adjusted(-20, -10, 20, 10), ui::kReadingMs + 50)
        .sample(rim)
        .down()
        .changed(rim)
        .up();
}

// When each key the program got was pressed, on the window system's clock.
class KeyStamps : public QAbstractNativeEventFilter
{
public:
    KeyStamps() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~KeyStamps() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    KeyStamps(const KeyStamps&) = delete;
    KeyStamps& operator=(const KeyStamps&) = delete;

    // The keys up to the last came less than a reading time apart, one run
    // of typing as the hand meant it. A hand that fell behind on a loaded
    // machine made a pause in it, and a key after such a pause may answer a
    // box as the user's own would.
    bool OneRunThenTheLast() const
    {
        for (qsizetype i = 1; i + 1 < m_pressed.size(); ++i)
            if (m_pressed[i] - m_pressed[i - 1] >= quint32(ui::kReadingMs)) return false;
        return m_pressed.size() > 2;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) == XCB_KEY_PRESS)
            m_pressed << static_cast<const xcb_key_press_event_t*>(message)->time;
        return false;
    }

private:
    QList<quint32> m_pressed;
};

// A case walked again when the hand's typing was not what it meant.
constexpr int kTries = 3;

// ---- A box and the typing that went on ----

// "Adauga" in the disconnection register: a request with its day but no
// registration number; answers its editor and the editor's "Salvare".
void NewRequestWithoutNumber(disconnections::frmDebransari* requests, disconnections::frmDateDebransari** editor,
                             QWidget** save)
{
    Click(ToolButton(requests->ctToolBar1, 1));
    auto* add = Visible<disconnections::frmDateDebransari>();
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(add->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    ASSERT_TRUE(add->txtDate[0]->text().isEmpty());
    Click(add->txtData[0]);
    XSession::key(QStringLiteral("Home"));
    XSession::type(QStringLiteral("10112026"));
    Settle();
    *editor = add;
    *save = ToolButton(add->ctToolBar1, 1);
    ASSERT_NE(*save, nullptr);
}

// "Salvare" clicked on a request without its registration number, and the
// user types on without looking, a key every 40, 60 or 100 ms, long past the
// moment the box "Eroare" could be read. None of those keys answers the box,
// nor lands in the editor: it stands after the last of them, and the Enter
// the user presses after a pause closes it. Nothing is saved.
TEST_F(TimedBoxes, TypingThatWentOnDoesNotAnswerTheBoxTheSaveOpens)
{
    auto* requests = OpenFromRibbon<disconnections::frmDebransari>(30042);
    ASSERT_NE(requests, nullptr);
    disconnections::frmDateDebransari* editor = nullptr;
    QWidget* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewRequestWithoutNumber(requests, &editor, &save));
    const QString day = editor->txtData[0]->text();
    const QString countSql = QStringLiteral("SELECT Count(*) FROM CereriDebransare");
    const long before = Count(countSql);

    static constexpr char kTypedOn[] = "Ion Pop str Unirii 12";
    for (const int delayMs : {40, 60, 100}) {
        SCOPED_TRACE("keys " + std::to_string(delayMs) + " ms apart");
        ASSERT_GT((sizeof(kTypedOn) - 2) * delayMs, 3 * ui::kReadingMs) << "the typing outlasts the reading time";
        for (int attempt = 1;; ++attempt) {
            // Each time from the day's box, as first.
            for (QLineEdit* field : editor->txtDate)
                if (!field->text().isEmpty()) TypeInto(field, QString());
            Click(editor->txtData[0]);
            boxes->clear();
            const int dropsBefore = test::XSession::bells();

            Hand hand;
            ClickShown(hand, save);
            hand.sleep(kFirstKeyMs)
                .type(QString::fromLatin1(kTypedOn), delayMs)
                .sleep(2 * ui::kReadingMs)
                .key(QStringLiteral("Return"));
            KeyStamps keys;
            Backstop backstop(30000);
            ASSERT_TRUE(hand.run());
            WaitForQuiet();
            if (!keys.OneRunThenTheLast() && attempt < kTries) continue;
            EXPECT_TRUE(keys.OneRunThenTheLast()) << "the hand's typing paused " << kTries << " times";
            EXPECT_EQ(backstop.left, QStringList()) << "the hand's Enter did not answer the box";

            ASSERT_EQ(boxes->shown().size(), 1);
            const Boxes::Shown& box = boxes->shown()[0];
            EXPECT_TRUE(box.text.startsWith(QStringLiteral("Eroare: ")) && box.text.contains(QStringLiteral("Nr.inreg")))
                << box.text.toStdString();
            // Still open when the pause after the last typed key ended.
            EXPECT_GT(double(box.closed), hand.step(QStringLiteral("sleep"), 1).at) << "answered by a key typed on";
            EXPECT_EQ(box.answer, int(vbOK));
            EXPECT_GT(test::XSession::bells(), dropsBefore) << "the keys dropped were not told";

            EXPECT_EQ(Count(countSql), before);
            EXPECT_EQ(Visible<disconnections::frmDateDebransari>(), editor);
            for (QLineEdit* field : editor->txtDate)
                EXPECT_EQ(field->text(), QString()) << Describe(field).toStdString();
            EXPECT_EQ(editor->txtData[0]->text(), day);
            break;
        }
    }
}

// "Sterge" clicked on a document of the register and the user types on,
// spaces among the letters, a key every 60 ms across the coming of the
// question "Sigur vrei sa stergi". None of those spaces presses its "Nu",
// nor does a letter reach the find box: the question stands after the last
// key, and the Space the user presses after a pause answers it. Nothing is
// deleted.
TEST_F(TimedBoxes, TypingWithSpacesAcrossAQuestionDoesNotAnswerIt)
{
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    WaitForQuiet();
    QWidget* remove = ToolButton(registry->ctToolBar1, documents::frmRegistratura::btnSterge);
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    const QString countSql = QStringLiteral("SELECT Count(*) FROM Documente");
    const long before = Count(countSql);

    for (int attempt = 1;; ++attempt) {
        if (!registry->txtFind->text().isEmpty()) TypeInto(registry->txtFind, QString());
        boxes->clear();
        const int dropsBefore = test::XSession::bells();
        Hand hand;
        ClickShown(hand, remove);
        hand.sleep(kFirstKeyMs)
            .type(QStringLiteral("nu sterg  nimic  azi"), 60)
            .sleep(2 * ui::kReadingMs)
            .key(QStringLiteral("space"));
        KeyStamps keys;
        Backstop backstop(30000);
        ASSERT_TRUE(hand.run());
        WaitForQuiet();
        if (!keys.OneRunThenTheLast() && attempt < kTries) continue;
        EXPECT_TRUE(keys.OneRunThenTheLast()) << "the hand's typing paused " << kTries << " times";
        EXPECT_EQ(backstop.left, QStringList()) << "the hand's Space did not answer the question";

        ASSERT_EQ(boxes->shown().size(), 1);
        const Boxes::Shown& box = boxes->shown()[0];
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Stergere Inregistare: Sigur vrei sa stergi")))
            << box.text.toStdString();
        EXPECT_GT(double(box.closed), hand.step(QStringLiteral("sleep"), 1).at) << "answered by a key typed on";
        EXPECT_EQ(box.answer, int(vbNo));
        EXPECT_GT(test::XSession::bells(), dropsBefore) << "the keys dropped were not told";
        EXPECT_EQ(Count(countSql), before);
        EXPECT_EQ(registry->txtFind->text(), QString());
        break;
    }
}

// ---- Names typed into a dialog as it comes ----

// SANE's test backend as the office's scanner: "dll.conf" names only it,
// "test.conf" gives small colour pages. SANE keeps the first folder it finds
// for the process, so it is set once, before any scanning window opens.
bool UseSaneTestBackend()
{
    static QTemporaryDir folder;
    static const bool present = [] {
        for (const char* lib : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", "/usr/lib/sane/libsane-test.so.1"})
            if (QFile::exists(QString::fromLatin1(lib))) return true;
        return false;
    }();
    if (!present || !folder.isValid()) return false;
    QFile dll(folder.filePath(QStringLiteral("dll.conf")));
    QFile conf(folder.filePath(QStringLiteral("test.conf")));
    if (!dll.open(QIODevice::WriteOnly) || !conf.open(QIODevice::WriteOnly)) return false;
    dll.write("test\n");
    conf.write("number_of_devices 2\ntest-picture \"Color pattern\"\nresolution_max 30.0\n");
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder.path()));
    return true;
}

// The files of a folder, by name.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// A page scanned for the first association of the contract register and
// saved through the save dialog: the user clicks "Salveaza", waits for the
// dialog and types the file's name 0, 100 or 200 ms after it came on screen,
// then Enter. The page is in the customer's archive folder under the whole
// name typed, and no file under a cut name is.
TEST_F(TimedBoxes, ANameTypedAsTheSaveDialogComesIsSavedWhole)
{
    if (!UseSaneTestBackend()) GTEST_SKIP() << "SANE's test backend is not installed";
    auto* contracts = OpenFromRibbon<documents::frmContracte>(10041);
    ASSERT_NE(contracts, nullptr);
    WaitForQuiet();

    // The first association, the one with an archive, chosen by its name.
    db::Recordset first = LocalDb.OpenRecordset(
        QStringLiteral("SELECT TOP 1 cod, denumire FROM nomasoc ORDER BY cod"), db::dbOpenSnapshot);
    ASSERT_FALSE(first.IsEOF());
    const long code = CLng(first(0).Value());
    TypeInto(contracts->Abonati->txtFind, CStr(first(1).Value()));
    first.Close();
    WaitForQuiet();
    double current = 0;
    ASSERT_TRUE(contracts->Abonati->Current(&current, nullptr));
    ASSERT_EQ(long(current), code) << "found for " << contracts->Abonati->txtFind->text().toStdString();
    const QString folder = sys::MapPath(documents::ArchiveFolderOf(QString::number(code)));

    // "Scanare documente" from the strip's menu: right-clicked, the menu
    // opens at the pointer, its one entry where this menu of the same entry
    // shows it.
    view::ThumbnailStrip* strip = contracts->ImageKitThumb1;
    ASSERT_TRUE(strip->isVisible()) << "the association's archive is not shown";
    QWidget* pane = strip->viewport();
    const QPoint at = pane->rect().center();
    QRect entry;
    {
        QMenu shape;
        shape.addAction(contracts->actScanare);
        entry = shape.actionGeometry(contracts->actScanare).translated(pane->mapToGlobal(at));
    }
    ASSERT_TRUE(entry.isValid());
    Hand menuHand;
    menuHand.moveTo(pane, at)
        .still(OnScreen(pane), ui::kReadingMs + 50)
        .sample(entry.center())
        .click(3)
        .changed(entry.center())
        .at(ui::kReadingMs + 50)
        .move(entry.center())
        .sleep(50)
        .click();
    ASSERT_TRUE(menuHand.run());
    WaitUntil([] { return Visible<documents::frmScanare>() != nullptr; }, 10000);
    auto* scanning = Visible<documents::frmScanare>();
    ASSERT_NE(scanning, nullptr);

    // One page from the flatbed, once the scanners are listed.
    WaitUntil([&] { return scanning->cmdScan->isEnabled(); }, 30000);
    bool scanned = false;
    QObject::connect(scanning, &documents::frmScanare::ScanFinished, scanning, [&] { scanned = true; });
    Click(scanning->cmdScan);
    WaitUntil([&] { return scanned; }, 30000);
    WaitForQuiet();
    ASSERT_TRUE(scanning->ImageKit1->HasPicture());
    ASSERT_EQ(boxes->shown().size(), 0);
    const QSize page = scanning->ImageKit1->Picture().size();

    const struct {
        int afterMs;
        const char* name;
    } cases[] = {{0, "contract77a.jpg"}, {100, "contract77b.jpg"}, {200, "contract77c.jpg"}};
    QStringList made;
    struct Cleanup {
        QString folder;
        QStringList* made;
        ~Cleanup()
        {
            for (const QString& f : *made) QFile::remove(QDir(folder).filePath(f));
        }
    } cleanup{folder, &made};
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(name.toStdString() + " typed " + std::to_string(c.afterMs) + " ms after the dialog came");
        QFile::remove(QDir(folder).filePath(name));
        const QStringList before = FilesIn(folder);

        Hand hand;
        hand.still(OnScreen(scanning->cmdSalveaza).adjusted(-10, -10, 10, 10), ui::kReadingMs + 50)
            .click(scanning->cmdSalveaza)
            .mapped(QStringLiteral("Salveaza"))
            .at(c.afterMs)
            .type(name)
            .key(QStringLiteral("Return"));
        Backstop backstop(30000);
        ASSERT_TRUE(hand.run());
        WaitForQuiet();
        EXPECT_EQ(backstop.left, QStringList()) << "the dialog stayed open";

        QStringList added = FilesIn(folder);
        for (const QString& f : before) added.removeAll(f);
        made << added;
        EXPECT_EQ(added, QStringList{name}) << "saved under another name";
        const QImage saved = QImageReader(QDir(folder).filePath(name)).read();
        EXPECT_EQ(saved.size(), page) << "the page was not saved whole";
        EXPECT_EQ(boxes->shown().size(), 0);
    }
}

// The name field of the file dialog open now, read as the dialog closes.
class FileDialogWatch
{
public:
    FileDialogWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || d == m_dialog) return;
            m_dialog = d;
            title = d->windowTitle();
            QObject::connect(d, &QDialog::finished, [this, d] {
                if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) typed = name->text();
            });
        });
        m_poll.start(2);
    }
    QString title;
    QString typed;

private:
    QTimer m_poll;
    QPointer<QFileDialog> m_dialog;
};

// In a new document of the register the user opens Qt's file dialog from
// the scanned document's button, with Tab and Space or with a click, and
// types a number at once, 20 ms a key, without waiting for the dialog: its
// name field holds all ten digits. Escape then closes the dialog, and the
// box that says the choice was cancelled is answered with Enter once it
// could be read. Nothing is written.
TEST_F(TimedBoxes, DigitsTypedAsTheOpenDialogComesReachItsNameField)
{
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    WaitForQuiet();
    Click(ToolButton(registry->ctToolBar1, documents::frmRegistratura::btnAdauga));
    WaitForQuiet();
    auto* editor = Visible<documents::frmDateRegistratura>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    const QString number = editor->txtDate[0]->text();
    const QString countSql = QStringLiteral("SELECT Count(*) FROM Documente");
    const long before = Count(countSql);

    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "opened with Space" : "opened with a click");
        boxes->clear();
        Hand hand;
        if (byKey) {
            for (int i = 0; i < 10 && QApplication::focusWidget() != editor->cmdFile; ++i)
                XSession::key(QStringLiteral("Tab"));
            ASSERT_EQ(QApplication::focusWidget(), editor->cmdFile) << "Tab does not reach the file button";
            hand.key(QStringLiteral("space"));
        } else {
            ClickShown(hand, editor->cmdFile);
        }
        hand.sleep(kFirstKeyMs)
            .type(QStringLiteral("1234567890"), 20)
            .sleep(2 * ui::kReadingMs)
            .key(QStringLiteral("Escape"))
            .mapped(QStringLiteral("Anulare selectie document scanat"))
            .at(ui::kReadingMs + 100)
            .key(QStringLiteral("Return"));
        FileDialogWatch dialog;
        Backstop backstop(30000);
        ASSERT_TRUE(hand.run());
        WaitForQuiet();
        EXPECT_EQ(backstop.left, QStringList());

        EXPECT_EQ(dialog.title, QStringLiteral("Selectati documentul scanat"));
        EXPECT_EQ(dialog.typed, QStringLiteral("1234567890"));
        ASSERT_EQ(boxes->shown().size(), 1);
        const Boxes::Shown& box = boxes->shown()[0];
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Anulare selectie document scanat: "))) << box.text.toStdString();
        EXPECT_GT(double(box.closed), hand.step(QStringLiteral("at")).at) << "closed before the Enter";
        EXPECT_EQ(Visible<documents::frmDateRegistratura>(), editor);
        EXPECT_EQ(editor->txtDate[0]->text(), number);
        EXPECT_EQ(editor->txtDate[3]->text(), QString());
    }
    EXPECT_EQ(Count(countSql), before);
}

} // namespace
} // namespace kalvor::test
