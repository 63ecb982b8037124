// What the walks through the whole program share: the program started on the
// demo as its main starts it, the login typed, and the check that no box the
// walk met speaks the run-time's or the engine's English.
#pragma once

#include "app/frmLogin.h"
#include "app/frmMDI.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modules.h"
#include "platform/report/format.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbongroup.h"
#include "platform/ui/taskdialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kalvor::test {

inline void Flush()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs the program's event loop, as its main does, until the program ends it;
// answers the loop's code. Nothing of the program's end reaches what the
// process runs next: the loop ends before the Quit that the last window's
// close posted is delivered, and that Quit, delivered later, would leave the
// application quitting, so that every loop started after it (a box's) ends at
// once, unanswered. It is dropped, the closed windows are deleted, and an
// application loop of its own ends whatever else was left quitting.
inline int RunProgramLoop()
{
    const int code = QApplication::exec();
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    Flush();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    return code;
}

// Leaves the program by "Iesire" from its own event loop, as a user does
// after a day's work; returns once the loop ended.
inline void LeaveByIesire(frmMDI* main)
{
    QTimer::singleShot(0, main, [main] { main->RibbonBar()->findControl(4001)->trigger(); });
    RunProgramLoop();
}

// The form of that class the user sees (a shared one, or one made for each
// opening), or none.
template <class F> F* Visible()
{
    F* f = ui::ExistingForm<F>();
    if ((!f || !f->isVisible()) && MainWindow())
        for (QWidget* w : MainWindow()->childForms())
            if (auto* c = qobject_cast<F*>(w); c && c->isVisible()) f = c;
    return f && f->isVisible() ? f : nullptr;
}

// What a box must not show: the error report's box (a trapped error) or the
// shapes of the database engine's and the run-time's own English messages
// ("Invalid procedure call or argument", "Type mismatch", "The field is too
// small to accept...", "No current record.", "Object variable or With block
// variable not set", "Overflow", "Subscript out of range"...). The program
// speaks Romanian; one of these words in a box is an error that got through.
inline bool IsEnglishBox(const MessageBoxRequest& b)
{
    static const QRegularExpression english(QStringLiteral(
        "\\b(Invalid|Type mismatch|too small|No current record|Object|Error|Overflow|out of range|"
        "not found|cannot|Could not|Division by zero|[Ss]yntax|missing operator|Incorrect|Conversion failed|"
        "Must declare|Violation|expects parameter|unrecognized token)\\b"));
    return b.title == ErrorBoxTitle() || english.match(b.title).hasMatch() || english.match(b.text).hasMatch();
}

inline QStringList EnglishBoxes(const QList<MessageBoxRequest>& boxes)
{
    QStringList out;
    for (const MessageBoxRequest& b : boxes)
        if (IsEnglishBox(b)) out << b.title + QStringLiteral(": ") + b.text;
    return out;
}

// The message boxes and the task dialogs, both as boxes.
inline QList<MessageBoxRequest> BoxesShown(const MessageRecorder& boxes, const ui::TaskDialogRecorder& dialogs)
{
    QList<MessageBoxRequest> shown = boxes.boxes();
    for (const ui::TaskDialogRequest& d : dialogs.dialogs()) {
        MessageBoxRequest b;
        b.title = d.title;
        b.text = d.mainInstruction + u'\n' + d.content + u'\n' + d.footer;
        shown.append(b);
    }
    return shown;
}

// Where a user clicks for a command of the ribbon: its tab on the tab bar,
// then its button; no button for a command the ribbon shows none for.
struct RibbonPlace {
    QPoint tab;
    QToolButton* button = nullptr;
};

inline RibbonPlace FindRibbonPlace(frmMDI* main, int id)
{
    ui::Ribbon* ribbon = main->RibbonBar();
    for (ui::RibbonTab* tab : ribbon->tabs())
        for (ui::RibbonGroup* group : tab->groups())
            for (ui::RibbonControl* control : group->controls()) {
                if (control->id() != id) continue;
                RibbonPlace place;
                QTabBar* bar = ribbon->tabBar();
                for (int i = 0; i < bar->count(); ++i)
                    if (bar->tabText(i) == tab->caption()) place.tab = bar->tabRect(i).center();
                place.button = ribbon->buttonOf(control);
                return place;
            }
    return {};
}

// A command of the ribbon clicked as a user does: its tab, then its button.
inline void ClickRibbonButton(frmMDI* main, int id)
{
    const RibbonPlace place = FindRibbonPlace(main, id);
    ASSERT_NE(place.button, nullptr) << "no ribbon command " << id;
    QTest::mouseClick(main->RibbonBar()->tabBar(), Qt::LeftButton, {}, place.tab);
    Flush();
    ASSERT_TRUE(place.button->isVisible() && place.button->isEnabled()) << id;
    QTest::mouseClick(place.button, Qt::LeftButton);
    Flush();
}

// The login answered as a user does: the name and the password typed, then
// "OK"; the ribbon shown with the rights of the user.
inline void LogInByTyping(frmMDI* main, frmLogin* login, const QString& user, const QString& password)
{
    login->txtUserName->setFocus();
    QTest::keyClicks(login->txtUserName, user);
    login->txtPassword->setFocus();
    QTest::keyClicks(login->txtPassword, password);
    QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    Flush();
    if (CurrentUserName != user) return;
    main->RibbonBar()->refresh();
    Flush();
}

// Sets the program up as its main does (a trapped error is the error report's
// box, reports format and show as in the program) and starts it on the demo:
// answers the main window, shown, with the login in it, or null with the test
// failed.
inline frmMDI* StartToTheLogin()
{
    ui::SetErrorReporter(&ShowErrorReport);
    report::SetFormatFunction([](const Variant& v, const QString& f) { return FormatText(v, f); });
    report::SetPreviewHost(&report::ShowInMainWindow);
    RegisterModules();
    if (!RunStartup()) {
        ADD_FAILURE() << "the program did not start";
        return nullptr;
    }
    frmMDI* main = MainWindow();
    if (!main || !ui::ExistingForm<frmLogin>()) {
        ADD_FAILURE() << "no main window or no login";
        return nullptr;
    }
    if (!QTest::qWaitForWindowExposed(main)) {
        ADD_FAILURE() << "the main window is not shown";
        return nullptr;
    }
    Flush();
    return main;
}

// The program started on the demo and logged in by typing; answers the main
// window, or null with the test failed.
inline frmMDI* StartAndLogIn(const char* user, const char* password)
{
    frmMDI* main = StartToTheLogin();
    if (!main) return nullptr;
    LogInByTyping(main, ui::ExistingForm<frmLogin>(), QString::fromLatin1(user), QString::fromLatin1(password));
    if (CurrentUserName != QString::fromLatin1(user)) {
        ADD_FAILURE() << "the login as " << user << " did not open the main window";
        return nullptr;
    }
    return main;
}

} // namespace kalvor::test
