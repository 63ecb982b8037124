// A long working day, then "Iesire", as each of the demo's accounts: the
// program started on the demo as it starts itself, the login typed, every
// window of the ribbon the account may open opened and closed, and the
// program's own way out. Nothing is left beside the databases: neither a lock
// file nor a log of any file a window opened; and no box of the walk speaks
// the run-time's English.
#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modules.h"
#include "app/ribbonCommands.h"
#include "disconnections/frmDebransari.h"
#include "disconnections/frmSelectDebransari.h"
#include "platform/db/engine.h"
#include "platform/report/report.h"
#include "platform/report/format.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/taskdialog.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribboncontrol.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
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

void Flush()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What a box must not show: the error report's box (a trapped error) or the
// shapes of the database engine's and the run-time's own English messages
// ("Invalid procedure call or argument", "Type mismatch", "The field is too
// small to accept...", "No current record.", "Object variable or With block
// variable not set", "Overflow", "Subscript out of range"...). The program
// speaks Romanian; one of these words in a box is an error that got through.
QStringList EnglishBoxes(const QList<MessageBoxRequest>& boxes)
{
    static const QRegularExpression english(QStringLiteral(
        "\\b(Invalid|Type mismatch|too small|No current record|Object|Error|Overflow|out of range|"
        "not found|cannot|Could not|Division by zero)\\b"));
    QStringList out;
    for (const MessageBoxRequest& b : boxes)
        if (b.title == ErrorBoxTitle() || english.match(b.title).hasMatch() || english.match(b.text).hasMatch())
            out << b.title + QStringLiteral(": ") + b.text;
    return out;
}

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
    // Set up as the program's main sets itself up: a trapped error is the
    // error report's box, reports format as the program does.
    ui::SetErrorReporter(&ReportError);
    report::SetFormatFunction([](const Variant& v, const QString& f) { return FormatText(v, f); });
    report::SetPreviewHost(&report::ShowInMainWindow);
    RegisterModules();
    ASSERT_TRUE(RunStartup());
    frmMDI* main = MainWindow();
    ASSERT_NE(main, nullptr);
    frmLogin* login = ui::ExistingForm<frmLogin>();
    ASSERT_NE(login, nullptr);
    login->txtUserName->setFocus();
    QTest::keyClicks(login->txtUserName, QString::fromLatin1(GetParam().user));
    login->txtPassword->setFocus();
    QTest::keyClicks(login->txtPassword, QString::fromLatin1(GetParam().password));
    QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    Flush();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_EQ(CurrentUserName, QString::fromLatin1(GetParam().user));
    main->RibbonBar()->refresh();
    Flush();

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
    if (QByteArray(GetParam().user) == "admin") EXPECT_GE(opened, 80);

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
    QTimer::singleShot(0, main, [main] { main->RibbonBar()->findControl(4001)->trigger(); });
    QApplication::exec();
    Flush();
    EXPECT_EQ(MainWindow(), nullptr);
    EXPECT_EQ(LockAndLogFiles(folder().path()), QStringList());
    EXPECT_TRUE(db::DBEngine::Databases().isEmpty());
    QList<MessageBoxRequest> shown = boxes.boxes();
    for (const ui::TaskDialogRequest& d : dialogs.dialogs())
        shown.append({d.title, d.mainInstruction + u'\n' + d.content + u'\n' + d.footer});
    EXPECT_EQ(EnglishBoxes(shown), QStringList());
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
