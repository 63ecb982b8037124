// A long working day, then "Iesire", as each of the demo's accounts: the
// program started on the demo as it starts itself, the login typed, every
// window of the ribbon the account may open opened and closed, and the
// program's own way out. Nothing is left beside the databases: neither a lock
// file nor a log of any file a window opened; and no box of the walk speaks
// the run-time's English. Then the program left with its windows still open,
// by "Iesire" and by the window's close button.
#include "app/CJetLinkedTables.h"
#include "app/ribbonCommands.h"
#include "disconnections/frmDebransari.h"
#include "disconnections/frmSelectDebransari.h"
#include "invoicing/frmRegularizariFacturare.h"
#include "platform/db/engine.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listbar.h"
#include "platform/ui/ribboncontrol.h"
#include "technical/frmPing.h"
#include "tests/common/fakeecho.h"
#include "tests/common/userinput.h"
#include "tests/common/xsession.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

namespace kalvor::test {
namespace {

QStringList LockAndLogFiles(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.endsWith(QStringLiteral(".ldb")) || p.endsWith(QStringLiteral("-wal")) ||
            p.endsWith(QStringLiteral("-shm")) || p.endsWith(QStringLiteral("-journal")))
            out << QDir(folder).relativeFilePath(p);
    }
    out.sort();
    return out;
}

// The warnings Qt prints while a model tells its views of a change it made
// wrongly (rows removed outside its rows, a count changed before the change
// began), recorded while the object lives; other messages pass on.
class ModelWarnings
{
public:
    ModelWarnings()
    {
        s_texts.clear();
        s_previous = qInstallMessageHandler(&record);
    }
    ~ModelWarnings() { qInstallMessageHandler(s_previous); }
    ModelWarnings(const ModelWarnings&) = delete;
    ModelWarnings& operator=(const ModelWarnings&) = delete;
    QStringList texts() const { return s_texts; }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        for (const char* from : {"QAbstractItemModel::", "QSortFilterProxyModel", "QAbstractItemView::",
                                 "QPersistentModelIndex", "QHeaderView::"})
            if (type == QtWarningMsg && text.startsWith(QLatin1String(from))) s_texts << text;
        if (s_previous) s_previous(type, context, text);
    }
    static inline QStringList s_texts;
    static inline QtMessageHandler s_previous = nullptr;
};

struct Account {
    const char* user;
    const char* password;
    bool printsRequests; // holds the request register (M24), whose list it prints
};

void PrintTo(const Account& a, std::ostream* os)
{
    *os << a.user;
}

class ProgramExit : public DemoEnvironment, public ::testing::WithParamInterface<Account> {};

TEST_P(ProgramExit, IesireAfterEveryRibbonWindowLeavesNoLockOrLogFileAndNoEnglishBox)
{
    MessageRecorder boxes; // every box answered with its default button
    ui::TaskDialogRecorder dialogs;
    ModelWarnings warnings;
    frmMDI* main = StartAndLogIn(GetParam().user, GetParam().password);
    ASSERT_NE(main, nullptr);

    // Every window twice, each closed again before the next.
    int opened = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const CommandEntry& c : CommandTable()) {
            if (c.action != CommandAction::OpenForm || !c.form) continue;
            ui::RibbonControl* control = main->RibbonBar()->findControl(c.id);
            if (!control || !control->isEnabled()) continue;
            SCOPED_TRACE(c.formName);
            control->trigger();
            Flush();
            ++opened;
            main->mdiArea()->closeAllSubWindows();
            Flush();
        }
    }
    if (QByteArray(GetParam().user) == "admin") {
        EXPECT_GE(opened, 80);
    }

    // The request register's yearly list, printed from its selection: the
    // shared report keeps its rows after the register closed.
    ASSERT_EQ(main->RibbonBar()->findControl(30042)->isEnabled(), GetParam().printsRequests);
    if (GetParam().printsRequests) {
        main->RibbonBar()->findControl(30042)->trigger();
        Flush();
        auto* requests = ui::ExistingForm<disconnections::frmDebransari>();
        ASSERT_NE(requests, nullptr);
        ASSERT_TRUE(ClickToolButton(requests->ctToolBar2, 1));
        Flush();
        auto* year = ui::ExistingForm<disconnections::frmSelectDebransari>();
        ASSERT_NE(year, nullptr);
        QTest::mouseClick(year->cmdOK, Qt::LeftButton);
        Flush();
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }

    EXPECT_FALSE(LockAndLogFiles(folder().path()).isEmpty()); // the start-up's own, while running

    // "Iesire" ends the program's event loop; the program then returns from main.
    LeaveByIesire(main);
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_EQ(LockAndLogFiles(folder().path()), QStringList());
    EXPECT_TRUE(db::DBEngine::Databases().isEmpty());
    EXPECT_EQ(EnglishBoxes(BoxesShown(boxes, dialogs)), QStringList());
    EXPECT_EQ(warnings.texts(), QStringList());
    ui::SetErrorReporter({});
}

// The program left as a user leaves it: with windows still open. Each way out
// ends the event loop with no box at all (neither the error report's nor the
// link manager's), no window left, no database open and no lock file.
class ExitWithWindowsOpen : public DemoEnvironment {
protected:
    // The form commands the logged-in user may run, in the ribbon's order.
    static QList<const CommandEntry*> FormCommands(frmMDI* main)
    {
        QList<const CommandEntry*> out;
        for (const CommandEntry& c : CommandTable()) {
            if (c.action != CommandAction::OpenForm || !c.form) continue;
            ui::RibbonControl* control = main->RibbonBar()->findControl(c.id);
            if (control && control->isEnabled()) out << &c;
        }
        return out;
    }

    static void Open(frmMDI* main, const CommandEntry& c)
    {
        main->RibbonBar()->findControl(c.id)->trigger();
        Flush();
    }

    // Runs the program's event loop, leaves it the user's way once it runs,
    // and answers the boxes met on the way out; the loop must end by itself.
    static QStringList Leave(frmMDI* main, const std::function<void()>& leave)
    {
        MessageRecorder boxes;
        ui::TaskDialogRecorder dialogs;
        ModelWarnings warnings;
        QPointer<frmMDI> window(main);
        bool hung = false;
        QTimer::singleShot(0, main, leave);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&hung] {
            hung = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(120000);
        const int code = RunProgramLoop();
        watchdog.stop();
        EXPECT_FALSE(hung) << "the program did not end";
        EXPECT_EQ(code, 0);
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(MainWindow(), nullptr);
        QStringList open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) open << w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className());
        EXPECT_EQ(open, QStringList()) << "windows left open";
        EXPECT_EQ(LockAndLogFiles(folder().path()), QStringList());
        EXPECT_TRUE(db::DBEngine::Databases().isEmpty());
        EXPECT_EQ(warnings.texts(), QStringList()) << "a model told its views of a change wrongly";
        QStringList shown;
        for (const MessageBoxRequest& b : BoxesShown(boxes, dialogs)) shown << b.title + QStringLiteral(": ") + b.text;
        return shown;
    }

    static void Iesire(frmMDI* main) { main->RibbonBar()->findControl(4001)->trigger(); }
    // The quick-access bar's "Iesire", clicked.
    static void QuickIesire(frmMDI* main)
    {
        QWidget* button = main->RibbonBar()->buttonOf(main->RibbonBar()->findControl(400111));
        if (XSession::current())
            XSession::click(button);
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }
    // The close button of the window manager's frame, clicked.
    static void CloseButton(frmMDI* main)
    {
        main->activateWindow();
        XSession::settle();
        const QRect frame = main->frameGeometry();
        const int titleBar = main->geometry().top() - frame.top();
        const QPoint at = main->mapFromGlobal(QPoint(frame.right() - titleBar / 2, frame.top() + titleBar / 2));
        XSession::click(main, at);
    }
};

TEST_F(ExitWithWindowsOpen, IesireWithEveryRibbonWindowOpenEndsQuietly)
{
    MessageRecorder opening;
    ui::TaskDialogRecorder openingDialogs;
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);
    const QList<const CommandEntry*> commands = FormCommands(main);
    EXPECT_GE(commands.size(), 40);
    // One after the other, none closed.
    QStringList missing;
    for (const CommandEntry* c : commands) {
        Open(main, *c);
        bool found = false;
        for (QWidget* w : main->childForms()) found |= w->objectName() == QLatin1String(c->formName);
        if (!found) missing << QString::fromLatin1(c->formName);
    }
    EXPECT_EQ(missing, QStringList());
    EXPECT_EQ(EnglishBoxes(BoxesShown(opening, openingDialogs)), QStringList());
    EXPECT_EQ(Leave(main, [main] { Iesire(main); }), QStringList());
    ui::SetErrorReporter({});
}

// One process starts the program again after each exit.
TEST_F(ExitWithWindowsOpen, IesireWithEachRibbonWindowAloneEndsQuietly)
{
    QList<const CommandEntry*> commands;
    {
        frmMDI* main = StartAndLogIn("admin", "kalvor");
        ASSERT_NE(main, nullptr);
        commands = FormCommands(main);
        EXPECT_EQ(Leave(main, [main] { Iesire(main); }), QStringList());
    }
    ASSERT_GE(commands.size(), 40);
    for (int i = 0; i < commands.size(); ++i) {
        const CommandEntry* c = commands[i];
        SCOPED_TRACE(c->formName);
        frmMDI* main = StartAndLogIn("admin", "kalvor");
        ASSERT_NE(main, nullptr);
        Open(main, *c);
        ASSERT_EQ(main->childForms().size(), 1);
        // Every other one by the quick-access bar's "Iesire".
        if (i % 2)
            EXPECT_EQ(Leave(main, [main] { QuickIesire(main); }), QStringList());
        else
            EXPECT_EQ(Leave(main, [main] { Iesire(main); }), QStringList());
    }

    // "Iesire" while the Ping window checks its list: the check stops, the
    // window goes once the check has returned, and the program ends after it.
    SCOPED_TRACE("frmPing checking");
    FakeNetwork net; // nothing answers: the check would run its whole time
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);
    Open(main, *FindCommand(30034));
    auto* ping = ui::ExistingForm<technical::frmPing>();
    ASSERT_NE(ping, nullptr);
    ASSERT_GT(ping->msDataGrid->Rows(), 1);
    bool checking = false;
    EXPECT_EQ(Leave(main,
                    [main, ping, &checking] {
                        // "Iesire" as soon as the check lets events run.
                        QTimer::singleShot(0, main, [main, ping, &checking] {
                            checking = ping->Checking();
                            Iesire(main);
                        });
                        QTest::mouseClick(ping->btnPingAsync, Qt::LeftButton);
                    }),
              QStringList());
    EXPECT_TRUE(checking);
    ASSERT_FALSE(net.log.empty());
    EXPECT_EQ(net.log.back(), "close");
    ui::SetErrorReporter({});
}

// The close button leaves as "Iesire" does, and what a window does as it
// unloads is done: the allocators' register removes the month links it made.
TEST_F(ExitWithWindowsOpen, TheCloseButtonWithWindowsOpenEndsQuietly)
{
    KALVOR_NEED_X_SESSION();
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);
    // "Consum locatari", "Debransari blocuri", "Repartitoare Regularizari".
    for (int id : {10034, 30013, 10032}) Open(main, *FindCommand(id));
    ASSERT_EQ(main->childForms().size(), 3);
    auto* allocators = ui::ExistingForm<invoicing::frmRegularizariFacturare>();
    ASSERT_NE(allocators, nullptr);
    // October 2026 of the demo, both kinds of allocators.
    ChooseItem(allocators->cmbAnul, 2026 - 2007);
    ChooseItem(allocators->cmbLuna, 9);
    for (QAbstractButton* heading : allocators->lstMeniu->findChildren<QAbstractButton*>())
        if (heading->text() == allocators->lstMeniu->GroupCaption(2)) QTest::mouseClick(heading, Qt::LeftButton);
    QListWidget* kinds = allocators->lstMeniu->groupList(2);
    for (int row : {0, 1}) {
        QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(row)).center());
        Flush();
    }
    const QString month = allocators->MonthFolder();
    auto linked = [](const db::Database& local) {
        CJetLinkedTables lt;
        lt.SetDatabase(local);
        QStringList out;
        for (const char* name : {"Asoc", "Privat"})
            if (lt.TableExist(QString::fromLatin1(name))) out << lt.GetLinkedPath(QString::fromLatin1(name));
        return out;
    };
    ASSERT_EQ(linked(LocalDb), QStringList({month, month}));

    EXPECT_EQ(Leave(main, [main] { CloseButton(main); }), QStringList());
    db::Database local = openLocal();
    EXPECT_EQ(linked(local), QStringList());
    local.Close();
    ui::SetErrorReporter({});
}

// The demo's seven accounts (demo/users.cpp), each with the rights of its office.
INSTANTIATE_TEST_SUITE_P(EveryAccount, ProgramExit,
                         ::testing::Values(Account{"admin", "kalvor", true}, Account{"facturare", "factura", false},
                                           Account{"incasari", "chitanta", false}, Account{"dispecer", "avarii", true},
                                           Account{"secretariat", "registru", false},
                                           Account{"personal", "angajat", false},
                                           Account{"vizitator", "vizitator", false}),
                         [](const ::testing::TestParamInfo<Account>& info) { return std::string(info.param.user); });

} // namespace
} // namespace kalvor::test
