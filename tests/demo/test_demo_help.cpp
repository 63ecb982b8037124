// The demo's help file: its container read by libchm directly, and F1 on the
// demo environment's main window opening it in the viewer.
#include "tests/demo/demofixture.h"

#include "app/HTMLHelp.h"
#include "app/frmMDI.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/ribbon.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <chm_lib.h>

namespace kalvor::test {

namespace {

// Callback for chm_enumerate; `context` must point to the QMap the caller passed in. Each object's
// path is stored with its length, a repeated path would replace the earlier entry, and the return
// value keeps the enumeration going to the end.
int Collect(chmFile*, chmUnitInfo* ui, void* context)
{
    static_cast<QMap<QString, qulonglong>*>(context)->insert(QString::fromUtf8(ui->path), ui->length);
    return CHM_ENUMERATOR_CONTINUE;
}

// Gives the object's bytes by first resolving the path to a unit record, then reading from offset
// 0 for the recorded length. An unknown path gives an empty array, so the callers' content checks
// fail instead of reading an unset record.
QByteArray ReadObject(chmFile* h, const char* path)
{
    chmUnitInfo ui;
    if (chm_resolve_object(h, path, &ui) != CHM_RESOLVE_SUCCESS) return {};
    // The array must have its full size before the read, because libchm writes straight into its
    // storage.
    QByteArray bytes(qsizetype(ui.length), '\0');
    chm_retrieve_object(h, &ui, reinterpret_cast<unsigned char*>(bytes.data()), 0, LONGINT64(ui.length));
    return bytes;
}

void Flush()
{
    // Several rounds, because handling one event can post others that a single round may leave
    // waiting.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The main window on the demo's program folder, its database open.
struct DemoMain {
    // The options path and the local database are globals, set before the window is built so that
    // its constructor and show() already find them in place.
    DemoMain()
    {
        OptionsFilePath = DemoEnvironmentFolder() + QStringLiteral("\\Optiuni.ini");
        LocalDb = db::DBEngine::OpenDatabase(DemoEnvironmentFolder() + QStringLiteral("\\BazeDate\\DB.mdb"), false,
                                             false, QStringLiteral(";PWD=") + kDemoPassword);
        main = std::make_unique<frmMDI>();
        main->show();
        QApplication::setActiveWindow(main.get());
    }
    // Viewers have no parent widget, so destroying the main window does not take them along; they
    // are closed here so that the next test counts from zero. `main` may already be null, as
    // F1OpensTheContents resets it itself.
    ~DemoMain()
    {
        ui::HelpViewer::CloseAll();
        if (main) main->close();
        main.reset();
        Flush();
    }
    static QString DemoEnvironmentFolder() { return qEnvironmentVariable("KALVOR_HOME"); }
    std::unique_ptr<frmMDI> main;
};

} // namespace

class DemoHelp : public DemoEnvironment {};

TEST_F(DemoHelp, ContainerReadByLibchm)
{
    // Kept in a named variable, so the pointer handed to chm_open stays valid during the call.
    const QByteArray path = QFile::encodeName(folder().file(QStringLiteral("Ajutor.chm")));
    chmFile* h = chm_open(path.constData());
    ASSERT_NE(h, nullptr);
    QMap<QString, qulonglong> objects;
    chm_enumerate(h, CHM_ENUMERATE_ALL, Collect, &objects);
    // One topic per ribbon tab and per main window, the pictures, the
    // contents, the index, the context-number map and the search index.
    for (const char* name : {"/bun_venit.htm", "/fereastra_principala.htm", "/autentificare.htm",
                             "/panou_informatii.htm", "/facturare.htm", "/ziv.htm", "/tehnic.htm", "/personal.htm",
                             "/secretariat.htm", "/management.htm", "/platforma.htm", "/administrare.htm",
                             "/imagini/kalvor.png", "/imagini/panglica.png", "/Cuprins.hhc", "/Index.hhk", "/#IVB",
                             "/#SYSTEM", "/$FIftiMain"}) {
        // Tells a missing object from an empty one: value() gives 0 for an absent key too, so the
        // length check alone could not separate them.
        ASSERT_TRUE(objects.contains(QString::fromLatin1(name))) << name;
        EXPECT_GT(objects.value(QString::fromLatin1(name)), 0u) << name;
    }
    const QByteArray topic = ReadObject(h, "/facturare.htm");
    EXPECT_TRUE(topic.contains("<h1>Facturare</h1>"));
    const QByteArray picture = ReadObject(h, "/imagini/kalvor.png");
    // The hex escape ends at the P, which is no hex digit, so this compares four bytes: 0x89 and
    // the letters PNG.
    EXPECT_TRUE(picture.startsWith("\x89PNG"));
    // Twelve context numbers, eight bytes each after the length.
    const QByteArray ivb = ReadObject(h, "/#IVB");
    // 4 + 12 * 8 = 100 bytes; adding a context number to the help file moves this by eight.
    EXPECT_EQ(ivb.size(), 4 + 12 * 8);
    chm_close(h);
}

TEST_F(DemoHelp, F1OpensTheContents)
{
    DemoMain w;
    MessageRecorder boxes;
    // Qt only fires shortcuts in the active window, so F1 sent any earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.main.get()));
    QTest::keyClick(w.main.get(), Qt::Key_F1);
    Flush();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Must stop the test on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(ui::HelpViewer::OpenViewers().size(), 1);
    ui::HelpViewer* viewer = ui::HelpViewer::OpenViewers().first();
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_EQ(viewer->parentWidget(), nullptr); // no owner window
    EXPECT_EQ(viewer->windowTitle(), "Kalvor - Ajutor");
    EXPECT_EQ(viewer->tabs()->currentIndex(), 0);
    EXPECT_EQ(viewer->currentTopic(), "/bun_venit.htm");
    auto* tree = viewer->findChild<QTreeWidget*>("trvCuprins");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Paginile panglicii");
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 8);
    EXPECT_TRUE(viewer->topicPane()->toPlainText().contains("programul de gestiune"));

    HTMLHelp* help = w.main->helpObject();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->CHMFile(), DemoMain::DemoEnvironmentFolder() + "\\Ajutor.chm");
    EXPECT_EQ(help->HHWndHandle(), ui::HandleOf(viewer));
    // The viewer's own menu loses its jump-to-address item.
    auto* menu = viewer->findChild<QMenu*>("systemMenu");
    ASSERT_NE(menu, nullptr);
    // Counted before the call, so the check below proves that exactly one item went; the loop
    // after it proves that it was the one carrying 0xEFFF. Actions without data convert to 0 and
    // pass.
    const qsizetype items = menu->actions().size();
    help->HHDeleteJumpURLSysMenu(help->HHWndHandle());
    EXPECT_EQ(menu->actions().size(), items - 1);
    for (QAction* a : menu->actions()) EXPECT_NE(a->data().toInt(), 0xEFFF);

    // "Ajutor" on the tab row: a new object, the same viewer brought forward.
    w.main->RibbonBar()->executeCommand(40001);
    Flush();
    // Asked for again instead of using `help`, which pointed to the object from before the
    // command.
    EXPECT_NE(w.main->helpObject(), nullptr);
    EXPECT_EQ(ui::HelpViewer::OpenViewers().size(), 1);

    // The viewer outlives the main window that opened it.
    w.main->close();
    // `viewer` stays usable after this because the main window is not its parent; the rest of the
    // test relies on that.
    w.main.reset();
    Flush();
    EXPECT_EQ(ui::HelpViewer::OpenViewers().size(), 1);

    // What the user sees, with a topic with a picture open.
    viewer->showTopic("fereastra_principala.htm");
    viewer->resize(900, 600);
    Flush();
    // Saving a pixmap does not create missing folders, so the gallery folder has to exist first.
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    viewer->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/help.png"));
    viewer->showTopic("bun_venit.htm");
    viewer->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/help_start.png"));
}

// The help puts the information pane where the main window shows it.
TEST_F(DemoHelp, TheInformationPaneIsWhereTheHelpSays)
{
    DemoMain w;
    MessageRecorder boxes;
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.main.get()));
    auto* pane = w.main->findChild<QDockWidget*>("Info");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(w.main->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
    // The dock area is only the assigned side; this compares the laid-out positions. Both
    // rectangles are in the main window's coordinates, so their centres can be compared directly.
    EXPECT_LT(pane->geometry().center().x(), w.main->centralWidget()->geometry().center().x());

    QTest::keyClick(w.main.get(), Qt::Key_F1);
    Flush();
    ASSERT_EQ(ui::HelpViewer::OpenViewers().size(), 1);
    ui::HelpViewer* viewer = ui::HelpViewer::OpenViewers().first();
    // Taken as a copy before showTopic replaces the pane's text.
    const QString start = viewer->topicPane()->toPlainText();
    EXPECT_TRUE(start.contains("Panoul de informatii din stanga ferestrei")) << start.toStdString();
    viewer->showTopic("panou_informatii.htm");
    Flush();
    const QString topic = viewer->topicPane()->toPlainText();
    EXPECT_TRUE(topic.contains("din stanga ferestrei")) << topic.toStdString();
    // The topic must say left ("stanga") and nowhere right ("dreapta"), in agreement with the dock
    // area checked above.
    EXPECT_FALSE(topic.contains("dreapta")) << topic.toStdString();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(DemoHelp, MissingFileGivesTheWarningAndNoViewer)
{
    const QString file = folder().file(QStringLiteral("Ajutor.chm"));
    // Read before the removal, so the last line of the test can put the same file back for
    // whatever uses the folder next.
    const QByteArray bytes = folder().read(QStringLiteral("Ajutor.chm"));
    ASSERT_TRUE(QFile::remove(file));
    {
        // Lives in an inner block, so the main window is closed and destroyed before the help file
        // returns.
        DemoMain w;
        MessageRecorder boxes;
        w.main->RibbonBar()->executeCommand(4000);
        Flush();
        ASSERT_EQ(boxes.boxes().size(), 1);
        const MessageBoxRequest& box = boxes.boxes()[0];
        EXPECT_EQ(box.title, "HTML Help Class");
        EXPECT_EQ(box.text, "The file " + DemoMain::DemoEnvironmentFolder() +
                                "\\Ajutor.chm does not exist.\nPlease make sure the correct path and file name have "
                                "been specified.");
        EXPECT_EQ(box.style, vbOKOnly | vbExclamation);
        EXPECT_TRUE(box.noOwner);
        EXPECT_TRUE(ui::HelpViewer::OpenViewers().isEmpty());
        // Emptied so that the count of 1 below covers only the box raised by asking for the
        // handle.
        boxes.clear();
        // With no viewer open, asking for the handle gives 0 and also shows a message of its own.
        EXPECT_EQ(w.main->helpObject()->HHWndHandle(), 0u);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, "No HTML Help window handle to retrieve.");
    }
    folder().write(QStringLiteral("Ajutor.chm"), bytes);
}

} // namespace kalvor::test
