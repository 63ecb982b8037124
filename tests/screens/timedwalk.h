// The walks whose timing is the point: the program started on the demo in a
// real window under Xvfb with openbox, and the user's hand beside it in a
// process of its own (tests/common/hand.h), its input timed from what
// reached the screen. The program's thread runs its own event loop all the
// while; nothing here holds it, and nothing waits for a box on the user's
// behalf once the hand is on.
//
// Setting a window up (opening it, typing a code into it) goes through
// XSession's hand, which reads before it acts as a person does; the timed
// gesture itself goes through Hand.
#pragma once

#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/objectkind.h"
#include "platform/ui/toolbar.h"
#include "tests/common/hand.h"
#include "tests/common/xsession.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"
#include "tests/screens/xwalk.h"

#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>

#include <functional>
#include <memory>

namespace kalvor::test {

inline QWidget* ToolButton(ui::ToolBar* bar, int position)
{
    QAction* action = bar ? bar->Button(position) : nullptr;
    return action ? bar->widgetForAction(action) : nullptr;
}

// A command of the ribbon clicked: its tab, then its button.
inline void ClickRibbon(frmMDI* main, int id)
{
    const RibbonPlace place = FindRibbonPlace(main, id);
    ASSERT_NE(place.button, nullptr) << id;
    XSession::click(main->RibbonBar()->tabBar(), place.tab);
    Settle();
    Click(place.button);
}

// A box emptied and typed into, as a user does.
inline void TypeInto(QWidget* box, const QString& text)
{
    Click(box);
    XSession::key(QStringLiteral("ctrl+a"));
    XSession::key(QStringLiteral("BackSpace"));
    if (!text.isEmpty()) XSession::type(text);
    Settle();
}

inline long Count(const QString& sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    return rs.IsEOF() ? 0 : CLng(rs(0).Value());
}

// A widget by its name and its named parents' ("viewport of GridCH of frmFacturi").
inline QString Describe(const QWidget* w)
{
    QStringList names;
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty()) names << w->objectName();
    return names.join(QStringLiteral(" of "));
}

// The widgets mouse presses reach while it lives, by Describe.
class Presses : public QObject
{
public:
    Presses() { QCoreApplication::instance()->installEventFilter(this); }
    QStringList on;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress) return false;
        if (QWidget* w = ui::AsWidget(o)) on << Describe(w);
        return false;
    }
};

// The presses the window system gave the program's windows while it lives,
// as Qt read them, before the program judged them: whether the hand's input
// reached the program at all (a loaded X server with its window manager may
// lose a click of a quick double click, as it would for any program).
class FromTheWindowSystem : public QObject
{
public:
    FromTheWindowSystem() { QCoreApplication::instance()->installEventFilter(this); }
    int presses = 0;
    int doubleClicks = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && e->spontaneous() && ui::AsWindow(o)) {
            ++presses;
            if (static_cast<QMouseEvent*>(e)->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) ++doubleClicks;
        }
        return false;
    }
};

inline void WaitUntil(const std::function<bool()>& done, int ms = 60000)
{
    const QDeadlineTimer guard(ms);
    while (!done() && !guard.hasExpired()) QTest::qWait(10);
}

// Runs a hand whose script (made by `script`) ends in a double click the
// program must take. Where the window system lost that double click on its
// way (no press reached the program as one), the same hand goes again once
// the double-click time is past: up to three runs. `hand` holds the last run.
inline bool RunToTheDoubleClick(std::unique_ptr<Hand>& hand, const std::function<void(Hand&)>& script)
{
    for (int run = 1;; ++run) {
        const FromTheWindowSystem given;
        hand = std::make_unique<Hand>();
        script(*hand);
        if (!hand->run()) return false;
        // Its two presses read from the display.
        const QDeadlineTimer read(2000);
        while (given.presses < 2 && !read.hasExpired()) QTest::qWait(10);
        if (given.doubleClicks > 0 || run == 3) return true;
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    }
}

// Lets the program's loop run until it has nothing held and no work on.
inline void WaitForQuiet()
{
    WaitUntil([] { return ui::HeldInputCount() == 0 && !ui::IsBusy(); });
    QTest::qWait(100);
    Flush();
}

// Where a widget's point stands on the screen.
inline QPoint Global(const QWidget* w, QPoint local) { return w->mapToGlobal(local); }
inline QPoint Global(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

// The program's message boxes shown as real boxes, each noted as it opens
// and closes (on the hand's clock) with the button that closed it. Nobody
// answers them but the user's hand; one still open when the recorder ends
// is closed with Escape.
class Boxes
{
public:
    struct Shown {
        QString text; // "Title: text", line breaks as spaces
        qint64 opened = 0;
        qint64 closed = -1;
        int answer = 0;
    };

    Boxes()
    {
        m_previous = SetMessageHandler([this](const MessageBoxRequest& r) { return show(r); });
    }
    ~Boxes()
    {
        SetMessageHandler(m_previous);
        if (m_open) m_open->reject();
    }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;

    const QList<Shown>& shown() const { return m_shown; }
    void clear() { m_shown.clear(); }
    QMessageBox* open() const { return m_open; }

private:
    int show(const MessageBoxRequest& r)
    {
        Shown s;
        s.text = r.title + QStringLiteral(": ") + QString(r.text).replace(u'\r', u' ').replace(u'\n', u' ');
        s.opened = Hand::Now();
        m_shown.append(s);
        const qsizetype mine = m_shown.size() - 1;
        // The box the message service shows, found as it opens.
        QTimer::singleShot(0, [this] { m_open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
        const int result = ui::ExecMessageBox(r, nullptr);
        m_open = nullptr;
        m_shown[mine].closed = Hand::Now();
        m_shown[mine].answer = result;
        return result;
    }

    MessageHandler m_previous;
    QList<Shown> m_shown;
    QPointer<QMessageBox> m_open;
};

// The program started on the demo as admin, its window filling the display,
// its boxes shown for the hand to answer.
class TimedWalk : public DemoEnvironment
{
protected:
    void SetUp() override
    {
        KALVOR_NEED_X_SESSION();
        main = StartAndLogIn("admin", "kalvor");
        ASSERT_NE(main, nullptr);
        main->showMaximized();
        Settle();
        boxes = std::make_unique<Boxes>();
    }
    void TearDown() override
    {
        boxes.reset();
        if (!main) return;
        main->mdiArea()->closeAllSubWindows();
        Settle();
        LeaveByIesire(main);
        ui::SetErrorReporter({});
    }

    template <class F> F* OpenFromRibbon(int id)
    {
        ClickRibbon(main, id);
        return Visible<F>();
    }

    // The demo's last day: the windows' periods start from the program's
    // today, and the demo's data end there.
    FixedClock clock{QDate(2026, 11, 20)};
    frmMDI* main = nullptr;
    std::unique_ptr<Boxes> boxes;
};

} // namespace kalvor::test
