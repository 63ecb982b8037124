// Keys and clicks a user makes while the program works, through the X server
// into the program's own windows on the demo. What was made then acts once
// the work is done, and only on what it was aimed at: a click on a window
// that has closed since does not fall on what lies under the pointer now, a
// key never answers a question that was not on screen when it was typed, and
// keys typed while a window opens all reach the box it gives the focus, in
// order.
//
// The work is the program's own: a search, a load, a save, an export. Where
// it would end before a hand can act inside it, the test lengthens it at a
// point where it lets events run anyway, letting them run until the user's
// input has reached the program, as a slower machine would.
#include "app/frmLoad.h"
#include "collections/customerselection.h"
#include "collections/frmIncasari.h"
#include "collections/frmMajorari.h"
#include "disconnections/frmDateDebransari.h"
#include "disconnections/frmDebransari.h"
#include "documents/customerchoice.h"
#include "documents/formparts.h"
#include "documents/frmDateNotificari.h"
#include "documents/frmNotificari.h"
#include "documents/frmRegistratura.h"
#include "export/frmDatabaseExport.h"
#include "invoicing/frmFacturi.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/objectkind.h"
#include "platform/ui/toolbar.h"
#include "tests/common/xsession.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"
#include "tests/screens/xwalk.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace kalvor::test {
namespace {

QWidget* ToolButton(ui::ToolBar* bar, int position)
{
    QAction* action = bar ? bar->Button(position) : nullptr;
    return action ? bar->widgetForAction(action) : nullptr;
}

// A command of the ribbon clicked: its tab, then its button.
void ClickRibbon(frmMDI* main, int id)
{
    const RibbonPlace place = FindRibbonPlace(main, id);
    ASSERT_NE(place.button, nullptr) << id;
    XSession::click(main->RibbonBar()->tabBar(), place.tab);
    Settle();
    Click(place.button);
}

// A box emptied and typed into, as a user does.
void TypeInto(QWidget* box, const QString& text)
{
    Click(box);
    XSession::key(QStringLiteral("ctrl+a"));
    XSession::key(QStringLiteral("BackSpace"));
    XSession::type(text);
    Settle();
}

// A child window dragged by its title bar so that its top left corner comes
// to `to` in the work area.
void DragFrame(QMdiSubWindow* frame, QPoint to)
{
    ASSERT_NE(frame, nullptr);
    const QPoint grab(frame->width() / 2, std::max(4, frame->widget()->mapTo(frame, QPoint()).y() / 2));
    const QPoint from = frame->mapToGlobal(grab);
    const QPoint target = frame->parentWidget()->mapToGlobal(to + grab);
    QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (target - from) * i / 8;
        args << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
    }
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    XSession::xdotool(args);
    Settle();
    ASSERT_EQ(frame->pos(), to) << "the window was not dragged";
}

long Count(const QString& sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    return rs.IsEOF() ? 0 : CLng(rs(0).Value());
}

// What the user does as one run of xdotool, which keeps its own pace between
// the moves, clicks and keys.
class Gesture {
public:
    Gesture& moveTo(QWidget* w, QPoint at)
    {
        const QPoint g = w->mapToGlobal(at);
        m_args << QStringLiteral("mousemove") << QString::number(g.x()) << QString::number(g.y());
        return *this;
    }
    Gesture& click()
    {
        m_args << QStringLiteral("click") << QStringLiteral("1");
        return *this;
    }
    Gesture& click(QWidget* w, QPoint at) { return moveTo(w, at).click(); }
    Gesture& click(QWidget* w) { return click(w, w->rect().center()); }
    Gesture& pause(int ms)
    {
        m_args << QStringLiteral("sleep") << QString::number(ms / 1000.0, 'f', 3);
        return *this;
    }
    // xdotool reads every word after "key" or "type" as keys or text: either
    // comes last.
    Gesture& key(const QString& keys)
    {
        m_args << QStringLiteral("key") << keys;
        return *this;
    }
    Gesture& type(const QString& text, int delayMs = 30)
    {
        m_args << QStringLiteral("type") << QStringLiteral("--delay") << QString::number(delayMs) << text;
        return *this;
    }
    const QStringList& args() const { return m_args; }

private:
    QStringList m_args;
};

// The input events one click or one key makes: its press and its release.
constexpr int kPressAndRelease = 2;

// Lets events run as the work does (the user's input kept meanwhile) until
// the user's xdotool is done and `held` more input events than `before` are
// kept.
void KeepWorkingUntilKept(QProcess& user, int before, int held)
{
    const ui::Busy work;
    const QDeadlineTimer guard(30000);
    while (!(user.state() == QProcess::NotRunning && ui::HeldInputCount() - before >= held) && !guard.hasExpired()) {
        ui::LetEventsRun();
        QThread::msleep(5);
    }
    // A release right behind the last press is kept with it.
    for (int i = 0; i < 10; ++i) {
        ui::LetEventsRun();
        QThread::msleep(5);
    }
    EXPECT_EQ(user.exitCode(), 0) << user.readAllStandardError().toStdString();
    EXPECT_GE(ui::HeldInputCount() - before, held) << "the input did not reach the program while it worked";
}

// The gesture made while the program works.
void ActMeanwhile(const Gesture& gesture, int held)
{
    const int before = ui::HeldInputCount();
    QProcess user;
    user.start(QStringLiteral("xdotool"), gesture.args());
    ASSERT_TRUE(user.waitForStarted()) << user.errorString().toStdString();
    KeepWorkingUntilKept(user, before, held);
}

// Runs `act` inside the program's next work where `inWork` holds, the first
// time that work lets events run.
class DuringWork {
public:
    DuringWork(std::function<bool()> inWork, std::function<void()> act)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, inWork, act] {
            if (m_done || !ui::IsBusy() || !inWork()) return;
            m_poll.stop();
            act();
            m_done = true;
        });
        m_poll.start(2);
    }
    // The gesture made there.
    DuringWork(std::function<bool()> inWork, const Gesture& gesture, int held)
        : DuringWork(std::move(inWork), [gesture, held] { ActMeanwhile(gesture, held); })
    {
    }
    bool done() const { return m_done; }

private:
    QTimer m_poll;
    bool m_done = false;
};

// Lets the event loop hand on what was kept, boxes it opens answered
// meanwhile (Questions), until nothing is kept and nothing works.
void WaitForHandOn()
{
    const QDeadlineTimer guard(60000);
    do
        QTest::qWait(20);
    while ((ui::HeldInputCount() > 0 || ui::IsBusy()) && !guard.hasExpired());
    Settle();
    EXPECT_EQ(ui::HeldInputCount(), 0);
}

void WaitUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer guard(60000);
    while (!done() && !guard.hasExpired())
        QTest::qWait(20);
}

// The program's questions as real boxes, each answered by the test with a
// click on "Nu" (Escape where it has none) only once everything the user did
// before it has been handed on: a box that closed before was answered by that
// input. The order the buttons stand in, and which is the default, do not
// matter here.
class Questions {
public:
    struct Asked {
        QString text;
        bool answeredByTest = false;
    };

    Questions()
    {
        m_previous = SetMessageHandler([this](const MessageBoxRequest& r) { return ask(r); });
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(50);
    }
    ~Questions() { SetMessageHandler(m_previous); }
    Questions(const Questions&) = delete;
    Questions& operator=(const Questions&) = delete;

    const QList<Asked>& asked() const { return m_asked; }
    void clear() { m_asked.clear(); }

    // The questions something other than the test's answer closed.
    QStringList answeredByKeptInput() const
    {
        QStringList out;
        for (const Asked& a : m_asked)
            if (!a.answeredByTest) out << a.text;
        return out;
    }

private:
    int ask(const MessageBoxRequest& r)
    {
        m_asked.append({r.title + QStringLiteral(": ") + QString(r.text).replace(u'\n', u' ')});
        const qsizetype mine = m_asked.size() - 1;
        m_quiet = m_shown = 0;
        m_answered = false;
        ++m_open;
        const int result = ui::ExecMessageBox(r, nullptr);
        --m_open;
        m_asked[mine].answeredByTest = m_answered;
        m_answered = false;
        return result;
    }

    void poll()
    {
        if (m_open == 0 || m_answering) return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Once no kept input is left to act, or, where it waits behind the
        // box, long after.
        m_quiet = ui::HeldInputCount() == 0 && !ui::IsBusy() ? m_quiet + 1 : 0;
        if (m_quiet < 4 && ++m_shown < 60) return;
        m_answering = true;
        QPushButton* no = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text().remove(u'&') == QLatin1String("Nu")) no = b;
        m_answered = true;
        if (no)
            XSession::click(no);
        else
            XSession::key(QStringLiteral("Escape"));
        // An answer that went (made as other input was dropped) is given
        // again once the box has stood a while, not at once.
        m_quiet = m_shown = 0;
        m_answering = false;
    }

    MessageHandler m_previous;
    QTimer m_poll;
    QList<Asked> m_asked;
    int m_open = 0;
    int m_quiet = 0;
    int m_shown = 0;
    bool m_answered = false;
    bool m_answering = false;
};

// A widget by its name and its named parents' ("viewport of GridCH of frmFacturi").
QString Describe(const QWidget* w)
{
    QStringList names;
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty()) names << w->objectName();
    return names.join(QStringLiteral(" of "));
}

// The widgets mouse presses reach while it lives, by Describe.
class Presses : public QObject {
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

bool WaitWindowShown()
{
    const frmLoad* f = ui::ExistingForm<frmLoad>();
    return f && f->isVisible();
}

// Two child windows made usable side by side, as a user who works in both
// places them: the first at the work area's left, the second at its right.
void SideBySide(frmMDI* main, QWidget* left, QWidget* right)
{
    // A window's load disables the other child windows until some window
    // closes: another opened and left makes both usable.
    ClickRibbon(main, 30014);
    XSession::key(QStringLiteral("Escape"));
    Settle();
    ASSERT_TRUE(left->isEnabled() && right->isEnabled());
    QMdiArea* area = main->mdiArea();
    DragFrame(main->subWindowOf(left), QPoint(0, 0));
    QMdiSubWindow* frame = main->subWindowOf(right);
    DragFrame(frame, QPoint(area->viewport()->width() - frame->width(), 0));
}

// The association with the most notices, chosen in the notices' register by
// its name.
void ChooseMostNotified(documents::frmNotificari* notices, long* customer)
{
    QHash<long, int> perCustomer;
    for (db::Recordset rs = LocalDb.OpenRecordset(
             QStringLiteral("SELECT cod FROM Notificari WHERE cod BETWEEN 5000001 AND 5999999"), db::dbOpenSnapshot);
         !rs.IsEOF(); rs.MoveNext())
        ++perCustomer[CLng(rs(0).Value())];
    *customer = 0;
    for (auto it = perCustomer.cbegin(); it != perCustomer.cend(); ++it)
        if (!*customer || it.value() > perCustomer.value(*customer)) *customer = it.key();
    ASSERT_NE(*customer, 0);
    db::Recordset name = LocalDb.OpenRecordset(
        QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=%1").arg(*customer), db::dbOpenSnapshot);
    ASSERT_FALSE(name.IsEOF());
    TypeInto(notices->Abonati->txtFind, CStr(name(0).Value()));
}

// A new record's editor moved up or down, as a user moves it to see the
// list: under its "Salvare" lies the second row of the register's list.
void PlaceSaveOverSecondRow(frmMDI* main, QWidget* editor, QWidget* save, ui::DataGrid* list)
{
    ASSERT_NE(save, nullptr);
    const QPoint second = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(1, 1)).center());
    QMdiSubWindow* frame = main->subWindowOf(editor);
    ASSERT_NE(frame, nullptr);
    DragFrame(frame, frame->pos() + QPoint(0, second.y() - save->mapToGlobal(save->rect().center()).y()));
    const QPoint at = save->mapToGlobal(save->rect().center());
    ASSERT_TRUE(list->indexAt(list->viewport()->mapFromGlobal(at)).isValid()) << "no row lies under the button";
}

// "Adauga" in the notices' register: a notice of its customer, numbered
// `number`, filled in; answers its "Salvare", over the second notice.
void NewNotice(frmMDI* main, documents::frmNotificari* notices, const QString& number, QWidget** save)
{
    Click(ToolButton(notices->ctToolBar2, documents::frmNotificari::btnAdauga));
    auto* add = Visible<documents::frmDateNotificari>();
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(add->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    TypeInto(add->txtDate[2], number);
    Click(add->txtData);
    XSession::key(QStringLiteral("Home"));
    XSession::type(QStringLiteral("10112026"));
    TypeInto(add->txtDate[3], QStringLiteral("1250"));
    *save = ToolButton(add->ctToolBar1, documents::frmDateNotificari::btnSalvare);
    PlaceSaveOverSecondRow(main, add, *save, notices->msDataGrid);
}

// "Adauga" in the disconnection register: a request registered under
// `number` (none when empty) on a day; answers its "Salvare", over the
// second request.
void NewRequest(frmMDI* main, disconnections::frmDebransari* requests, const QString& number, QWidget** save)
{
    Click(ToolButton(requests->ctToolBar1, 1));
    auto* add = Visible<disconnections::frmDateDebransari>();
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(add->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    if (!number.isEmpty()) TypeInto(add->txtDate[0], number);
    Click(add->txtData[0]);
    XSession::key(QStringLiteral("Home"));
    XSession::type(QStringLiteral("10112026"));
    *save = ToolButton(add->ctToolBar1, 1);
    PlaceSaveOverSecondRow(main, add, *save, requests->msGrid);
}

// The program started on the demo as admin, its window filling the display,
// the questions its windows ask shown as boxes.
class HeldInput : public DemoEnvironment {
protected:
    void SetUp() override
    {
        KALVOR_NEED_X_SESSION();
        main = StartAndLogIn("admin", "kalvor");
        ASSERT_NE(main, nullptr);
        main->showMaximized();
        Settle();
        questions = std::make_unique<Questions>();
    }
    void TearDown() override
    {
        questions.reset();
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
    std::unique_ptr<Questions> questions;
};

// ---- A key typed before a question ----

// The user searches receipts in "Chitante abonati" and, while that works,
// turns to the disconnection register beside it: a request clicked, "Sterge"
// clicked, and Enter or a number typed. The question "Sigur vrei sa
// stergi?" was not on screen when the key was typed: the key does not answer
// it, nothing is deleted, and no digit lands in the receipts' code box, which
// had the focus as the keys were typed. The work is the search itself (its
// wait window up, the register disabled beside it, as a window's load leaves
// the others) or, with both windows usable, a work the test stands in for.
struct KeyCase {
    const char* name;
    bool search; // the receipts' search, else the test's own work
    const char* keys;
};

const KeyCase kKeyCases[] = {
    {"Enter, during the search", true, "Return"},
    {"digits, during the search", true, "12"},
    {"Enter, both windows usable", false, "Return"},
    {"digits, both windows usable", false, "12"},
};

TEST_F(HeldInput, AKeyTypedBeforeAQuestionNeverAnswersIt)
{
    auto* requests = OpenFromRibbon<disconnections::frmDebransari>(30042);
    ASSERT_NE(requests, nullptr);
    auto* receipts = OpenFromRibbon<collections::frmIncasari>(10011);
    ASSERT_NE(receipts, nullptr);
    ASSERT_NO_FATAL_FAILURE(SideBySide(main, requests, receipts));

    ui::DataGrid* list = requests->msGrid;
    ASSERT_GE(list->Rows(), 4);
    const QPoint row = list->visualRect(list->model()->index(2, 2)).center(); // the third request
    QWidget* sterge = ToolButton(requests->ctToolBar1, 3);
    ASSERT_NE(sterge, nullptr);
    for (const auto& [w, at] : {std::pair<QWidget*, QPoint>{list->viewport(), row}, {sterge, sterge->rect().center()}})
        ASSERT_EQ(QApplication::widgetAt(w->mapToGlobal(at)), w) << "the register's row and button are in sight";
    const QString code = QStringLiteral("5000001");
    const QString countSql = QStringLiteral("SELECT Count(*) FROM CereriDebransare");

    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        const QString keys = QString::fromLatin1(c.keys);
        const bool enter = keys == QLatin1String("Return");
        const long before = Count(countSql);
        questions->clear();
        TypeInto(receipts->Selection->txtCod, code);
        ASSERT_EQ(QApplication::focusWidget(), receipts->Selection->txtCod);

        Gesture user;
        user.click(list->viewport(), row).click(sterge);
        if (enter)
            user.key(keys);
        else
            user.type(keys);
        const int held = (2 + (enter ? 1 : int(keys.size()))) * kPressAndRelease;
        if (c.search) {
            const DuringWork during([requests] { return WaitWindowShown() && !requests->isEnabled(); }, user, held);
            XSession::key(QStringLiteral("Return"));
            WaitUntil([&] { return during.done(); });
            ASSERT_TRUE(during.done()) << "the search showed no wait window";
        } else {
            ActMeanwhile(user, held);
        }
        WaitForHandOn();

        EXPECT_EQ(Count(countSql), before) << "a request was deleted";
        EXPECT_EQ(questions->answeredByKeptInput(), QStringList())
            << "answered by a key typed before the question was shown";
        // Clicked where both windows were usable, the request and "Sterge"
        // were the user's: the question is asked, and stands.
        if (!c.search) {
            EXPECT_EQ(questions->asked().size(), 1);
        }
        EXPECT_EQ(receipts->Selection->txtCod->text(), code);
    }
}

// Enter pressed while the register's list is exported: the question "Vrei sa
// deschizi fisierul exportat?" comes after the export, and stands until the
// user answers it.
TEST_F(HeldInput, EnterDuringAnExportDoesNotAnswerTheQuestionAfterIt)
{
    auto* requests = OpenFromRibbon<disconnections::frmDebransari>(30042);
    ASSERT_NE(requests, nullptr);
    Click(ToolButton(requests->ctToolBar2, 2));
    auto* dialog = Visible<frmDatabaseExport>();
    ASSERT_NE(dialog, nullptr);
    Click(dialog->findChild<QRadioButton*>(QStringLiteral("optTipExport_0"))); // CSV
    auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    ASSERT_NE(bar, nullptr);
    // Enter pressed as the bar moves, late in the export: the test lets
    // events run there, as the export itself does every few tens of
    // milliseconds, until the key has come.
    bool pressed = false;
    const QObject scope;
    QObject::connect(bar, &QProgressBar::valueChanged, &scope, [&](int value) {
        if (pressed || value <= 0) return;
        pressed = true;
        ActMeanwhile(Gesture().key(QStringLiteral("Return")), kPressAndRelease);
    });
    Click(dialog->findChild<QPushButton*>(QStringLiteral("cmdExportNow")));
    WaitForHandOn();
    ASSERT_TRUE(pressed) << "the export showed no progress";

    ASSERT_EQ(questions->asked().size(), 1);
    EXPECT_TRUE(questions->asked()[0].text.contains(QStringLiteral("Vrei sa deschizi fisierul exportat?")))
        << questions->asked()[0].text.toStdString();
    EXPECT_EQ(questions->answeredByKeptInput(), QStringList())
        << "answered by Enter pressed before the question was shown";
    EXPECT_EQ(Visible<frmDatabaseExport>(), nullptr);
}

// ---- A click on what has moved or gone ----

// A new notice saved with a double-click on "Salvare": the first click saves
// and closes the window, the second comes while the save works and is aimed
// at a button that is gone. It does not fall on the notice that lies under
// the pointer now (its double-click there would open it to be changed).
TEST_F(HeldInput, ADoubleClickOnSaveSavesOnceAndOpensNothing)
{
    auto* notices = OpenFromRibbon<documents::frmNotificari>(10046);
    ASSERT_NE(notices, nullptr);
    long customer = 0;
    ASSERT_NO_FATAL_FAILURE(ChooseMostNotified(notices, &customer));
    const QString countSql = QStringLiteral("SELECT Count(*) FROM Notificari WHERE cod=%1").arg(customer);
    const long before = Count(countSql);
    ASSERT_GE(notices->msDataGrid->Rows() - 1, before);

    QWidget* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewNotice(main, notices, QStringLiteral("N-X11"), &save));
    auto* add = Visible<documents::frmDateNotificari>();

    {
        const QPointer<QWidget> saving = add;
        const DuringWork during([saving] { return saving && saving->isVisible(); }, Gesture().click(),
                                kPressAndRelease);
        Click(save);
        WaitUntil([&] { return during.done(); });
        ASSERT_TRUE(during.done()) << "the save let no events run";
    }
    WaitForHandOn();

    EXPECT_EQ(Count(countSql), before + 1) << "saved once";
    QStringList open;
    for (QWidget* f : main->childForms())
        if (qobject_cast<documents::frmDateNotificari*>(f)) open << f->windowTitle();
    EXPECT_EQ(open, QStringList()) << "the notice under the pointer was opened";
    EXPECT_EQ(questions->asked().size(), 0);
}

// An invoice double-clicked, and a further one clicked while its receipts
// load: the load shortens the list and shows the receipts where the invoice
// clicked stood. The click was aimed at that invoice, which is no longer
// under the pointer: it acts on nothing, never on the receipts there now.
TEST_F(HeldInput, AClickDuringTheReceiptsLoadActsOnlyOnTheInvoiceItWasAimedAt)
{
    auto* f = OpenFromRibbon<invoicing::frmFacturi>(10023);
    ASSERT_NE(f, nullptr);
    TypeInto(f->txtCod, QStringLiteral("5000001"));
    XSession::key(QStringLiteral("Return"));
    Settle();
    ui::DataGrid* list = f->msGrid;
    const int invoices = list->Rows() - 2; // under the heading, above the total
    ASSERT_GE(invoices, 10);
    const auto place = [list](int row) {
        return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row - 1, 0)).center());
    };
    QList<QPoint> whole; // where each invoice stands in the whole list
    for (int row = 1; row <= invoices; ++row) whole << place(row);
    const auto local = [list](QPoint global) { return list->viewport()->mapFromGlobal(global); };

    // A first look at the third invoice's receipts shows where they come:
    // the click goes to the tenth invoice, or the first after it whose place
    // they take (their heading or rows), well inside them.
    XSession::doubleClick(list->viewport(), local(whole[2]));
    Settle();
    ASSERT_FALSE(f->GridCH->isHidden());
    const QRect receipts = QRect(f->GridCH->mapToGlobal(QPoint()), f->GridCH->size()).adjusted(0, 4, 0, -4);
    int aimed = 10;
    while (aimed <= invoices && !receipts.contains(whole[aimed - 1])) ++aimed;
    ASSERT_LE(aimed, invoices) << "no invoice from the tenth on stands where the receipts come";
    SCOPED_TRACE("the click aimed at invoice " + std::to_string(aimed));
    // Another invoice clicked hides them; the user's next gesture comes
    // after a double-click's time.
    XSession::click(list->viewport(), local(whole[3]));
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    Settle();
    ASSERT_TRUE(f->GridCH->isHidden());
    ASSERT_EQ(place(aimed), whole[aimed - 1]);

    // The receipts' row once loaded (the window's own handler of the
    // double-click has run by then), and the widgets clicked from then on.
    int receiptRow = -1;
    std::unique_ptr<Presses> presses;
    const QObject scope;
    QObject::connect(list, &ui::DataGrid::DblClick, &scope, [&] {
        receiptRow = f->GridCH->Row();
        presses = std::make_unique<Presses>();
    });
    {
        const DuringWork during(&WaitWindowShown, Gesture().click(list->viewport(), local(whole[aimed - 1])),
                                kPressAndRelease);
        XSession::doubleClick(list->viewport(), local(whole[2]));
        WaitUntil([&] { return during.done(); });
        ASSERT_TRUE(during.done()) << "the load showed no wait window";
    }
    WaitForHandOn();
    ASSERT_NE(presses, nullptr) << "the receipts were not loaded";

    EXPECT_EQ(list->Row(), 3);
    EXPECT_FALSE(f->GridCH->isHidden());
    EXPECT_EQ(f->GridCH->Row(), receiptRow);
    EXPECT_FALSE(presses->on.join(u';').contains(QStringLiteral("GridCH")))
        << "the click fell on the receipts: " << presses->on.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(questions->asked().size(), 0);
}

// ---- Keys typed while a window opens ----

// The register's button clicked and a registration number typed right after
// it, as one gesture, while the register loads (the test keeps the load
// going until the keys have come): the find box the register gives the focus
// holds every digit, in order.
TEST_F(HeldInput, KeysTypedWhileAWindowOpensAllReachItsFindBox)
{
    const RibbonPlace place = FindRibbonPlace(main, 30042);
    ASSERT_NE(place.button, nullptr);
    XSession::click(main->RibbonBar()->tabBar(), place.tab);
    Settle();
    XSession::moveTo(place.button, place.button->rect().center());
    Settle();
    const QString number = QStringLiteral("2985");
    QProcess user;
    const DuringWork during([] { return Visible<disconnections::frmDebransari>() != nullptr; },
                            [&] { KeepWorkingUntilKept(user, 0, int(number.size()) * kPressAndRelease); });
    user.start(QStringLiteral("xdotool"), Gesture().click().pause(20).type(number, 20).args());
    ASSERT_TRUE(user.waitForStarted());
    WaitUntil([&] { return during.done(); });
    ASSERT_TRUE(during.done()) << "the register did not open";
    WaitForHandOn();
    auto* requests = Visible<disconnections::frmDebransari>();
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(requests->txtFind->text(), number);
    EXPECT_EQ(QApplication::focusWidget(), requests->txtFind);
}

// ---- The second click of a double-click ----

// The gesture made beside the program, which reads each event as the hand
// makes it; then what was kept is handed on.
void ActBeside(const Gesture& gesture)
{
    QProcess user;
    user.start(QStringLiteral("xdotool"), gesture.args());
    ASSERT_TRUE(user.waitForStarted()) << user.errorString().toStdString();
    WaitUntil([&] { return user.state() == QProcess::NotRunning; });
    EXPECT_EQ(user.exitCode(), 0) << user.readAllStandardError().toStdString();
    WaitForHandOn();
}

// The rows of a table as texts, sorted.
QStringList TableRows(const QString& table)
{
    QStringList rows;
    for (db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM ") + table, db::dbOpenSnapshot);
         !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.Fields().Count(); ++i) cells << documents::TextOf(rs(i).Value());
        rows << cells.join(u'|');
    }
    rows.sort();
    return rows;
}

// What is in `a` and not in `b`, both sorted.
QStringList RowsOnlyIn(const QStringList& a, const QStringList& b)
{
    QStringList out;
    std::set_difference(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(out));
    return out;
}

// A new record saved with a double-click on "Salvare", made as people make
// one: the second click 150 to 350 ms after the first, the save at its own
// pace. The first click saves and closes the editor; the second comes when
// no work runs any more, aimed at a button that is gone. It acts on nothing:
// not on the row of the register that lies under the pointer now, which its
// double-click would open to be changed. A double-click made on a row opens
// it.
struct SecondClickCase {
    const char* name;
    bool request; // a disconnection request, else a notice
    int afterMs;
};

const SecondClickCase kSecondClickCases[] = {
    {"a notice, 150 ms", false, 150},
    {"a notice, 250 ms", false, 250},
    {"a notice, 350 ms", false, 350},
    {"a request, 250 ms", true, 250},
};

TEST_F(HeldInput, TheSecondClickOfADoubleClickOnSaveActsNowhereElse)
{
    auto* notices = OpenFromRibbon<documents::frmNotificari>(10046);
    ASSERT_NE(notices, nullptr);
    long customer = 0;
    ASSERT_NO_FATAL_FAILURE(ChooseMostNotified(notices, &customer));
    ui::DataGrid* list = notices->msDataGrid;
    XSession::doubleClick(list->viewport(), list->visualRect(list->model()->index(1, 1)).center());
    Settle();
    auto* opened = Visible<documents::frmDateNotificari>();
    ASSERT_NE(opened, nullptr) << "a double-click on a notice does not open it";
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    XSession::key(QStringLiteral("Escape"));
    Settle();
    ASSERT_EQ(Visible<documents::frmDateNotificari>(), nullptr);

    const auto editors = [this] {
        QList<QWidget*> open;
        for (QWidget* f : main->childForms())
            if (qobject_cast<documents::frmDateNotificari*>(f) || qobject_cast<disconnections::frmDateDebransari*>(f))
                open << f;
        return open;
    };
    disconnections::frmDebransari* requests = nullptr;
    for (const SecondClickCase& c : kSecondClickCases) {
        SCOPED_TRACE(c.name);
        if (c.request && !requests) {
            requests = OpenFromRibbon<disconnections::frmDebransari>(30042);
            ASSERT_NE(requests, nullptr);
        }
        const QString table = c.request ? QStringLiteral("CereriDebransare") : QStringLiteral("Notificari");
        const QStringList before = TableRows(table);
        const QString number = QString::number(7000 + c.afterMs);
        QWidget* save = nullptr;
        if (c.request)
            ASSERT_NO_FATAL_FAILURE(NewRequest(main, requests, number, &save));
        else
            ASSERT_NO_FATAL_FAILURE(NewNotice(main, notices, number, &save));
        questions->clear();

        ActBeside(Gesture().click(save).pause(c.afterMs).click());

        const QStringList after = TableRows(table);
        EXPECT_EQ(RowsOnlyIn(before, after), QStringList()) << "a row was changed or deleted";
        const QStringList added = RowsOnlyIn(after, before);
        ASSERT_EQ(added.size(), 1) << "saved once: " << added.join(u'\n').toStdString();
        EXPECT_TRUE(added[0].contains(number)) << added[0].toStdString();
        QStringList open;
        for (QWidget* f : editors()) open << f->windowTitle();
        EXPECT_EQ(open, QStringList()) << "the editor stayed open, or the row under the pointer was opened";
        EXPECT_EQ(questions->asked().size(), 0);
        for (QWidget* f : editors()) f->close();
        Settle();
    }
}

// ---- A box and the keys typed as it opens ----

// "Salvare" clicked on a request without its registration number, and the
// user types on at once, as one who does not wait for the window: the box
// "Eroare" the save opens was not on screen when those keys were meant. They
// do not close it: it stands until it is answered once it could be read, and
// nothing is saved.
TEST_F(HeldInput, KeysTypedOnAfterSaveDoNotCloseTheBoxItOpens)
{
    auto* requests = OpenFromRibbon<disconnections::frmDebransari>(30042);
    ASSERT_NE(requests, nullptr);
    QWidget* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewRequest(main, requests, QString(), &save));
    auto* editor = Visible<disconnections::frmDateDebransari>();
    const QString countSql = QStringLiteral("SELECT Count(*) FROM CereriDebransare");
    const long before = Count(countSql);

    // Typed 1 to 8 ms apart, all of it comes within the box's first instants.
    static constexpr char kTypedOn[] = "Ion Pop str Unirii 12";
    static_assert((sizeof(kTypedOn) - 1) * 8 < ui::kReadingMs);
    for (const int delayMs : {1, 8}) {
        SCOPED_TRACE("keys " + std::to_string(delayMs) + " ms apart");
        TypeInto(editor->txtDate[0], QString());
        questions->clear();

        ActBeside(Gesture().click(save).type(QString::fromLatin1(kTypedOn), delayMs));

        ASSERT_EQ(questions->asked().size(), 1);
        EXPECT_TRUE(questions->asked()[0].text.startsWith(QStringLiteral("Eroare: ")) &&
                    questions->asked()[0].text.contains(QStringLiteral("Nr.inreg")))
            << questions->asked()[0].text.toStdString();
        EXPECT_EQ(questions->answeredByKeptInput(), QStringList()) << "closed by a key typed before it could be read";
        EXPECT_EQ(Count(countSql), before);
        EXPECT_EQ(Visible<disconnections::frmDateDebransari>(), editor);
    }
}

// ---- A click read late ----

// The gesture made while the work lets no events run: xdotool runs to its end
// with the program's thread held here, so that the events wait in the X
// connection until the work next lets events run.
void ActWhileHeld(const Gesture& gesture)
{
    QProcess user;
    user.start(QStringLiteral("xdotool"), gesture.args());
    ASSERT_TRUE(user.waitForStarted()) << user.errorString().toStdString();
    ASSERT_TRUE(user.waitForFinished(10000));
    EXPECT_EQ(user.exitCode(), 0) << user.readAllStandardError().toStdString();
    // The server's events on their way to the program.
    QThread::msleep(50);
}

// Whether the program was working, and the wait window up, as it read each
// mouse press from the X connection.
class PressReads : public QAbstractNativeEventFilter {
public:
    struct Read {
        bool busy;
        bool waitWindow;
    };
    PressReads() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~PressReads() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    PressReads(const PressReads&) = delete;
    PressReads& operator=(const PressReads&) = delete;
    QList<Read> reads;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7f;
        // Through the input extension (XI_ButtonPress), or the core event.
        if ((kind == XCB_GE_GENERIC && static_cast<const xcb_ge_generic_event_t*>(message)->event_type == 4) ||
            kind == XCB_BUTTON_PRESS)
            reads.append({ui::IsBusy(), WaitWindowShown()});
        return false;
    }
};

// "Majorari" beside "Registratura", and a click made while the penalty window
// reads its rows, which lets no events run: the program reads the click only
// after the work has closed its wait window and changed the screen.
// - A receipt double-clicked shows the invoices it paid below it, where the
//   further receipts stood: a click aimed at one of those selects nothing
//   among the invoices now there (nor their TOTAL).
// - The invoices searched change nothing in the register beside: a click on
//   a document there, unchanged under the pointer all along, makes it the
//   current one.
TEST_F(HeldInput, AClickReadLateActsOnlyWhereNothingChangedUnderIt)
{
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    auto* penalties = OpenFromRibbon<collections::frmMajorari>(10021);
    ASSERT_NE(penalties, nullptr);
    ASSERT_NO_FATAL_FAILURE(SideBySide(main, registry, penalties));

    // The association with the most penalty receipts.
    QHash<QString, int> perCustomer;
    for (db::Recordset rs = LocalDb.OpenRecordset(
             QStringLiteral("SELECT codpart FROM ChitanteMajorariAsoc GROUP BY codpart, data_doc, nr_doc"),
             db::dbOpenSnapshot);
         !rs.IsEOF(); rs.MoveNext())
        ++perCustomer[CStr(rs(0).Value())];
    QString code;
    for (auto it = perCustomer.cbegin(); it != perCustomer.cend(); ++it)
        if (code.isEmpty() || it.value() > perCustomer.value(code)) code = it.key();
    ASSERT_FALSE(code.isEmpty());
    TypeInto(penalties->txtNumar, code);
    XSession::key(QStringLiteral("Return"));
    Settle();
    ui::DataGrid* receipts = penalties->msGridChitante;
    ui::DataGrid* paid = penalties->GridCH;
    const auto receiptAt = [receipts](int row) {
        return receipts->visualRect(receipts->model()->index(row - 1, 1)).center();
    };
    // The list shows its last receipts: the user works among those in sight.
    const int shown = receipts->TopRow() + 1;

    // A first look at a receipt's invoices shows where they come; another
    // receipt clicked hides them, and the user's next gesture comes after a
    // double-click's time.
    XSession::doubleClick(receipts->viewport(), receiptAt(shown + 1));
    Settle();
    ASSERT_TRUE(paid->isVisible());
    const QPoint invoice = paid->viewport()->mapToGlobal(paid->visualRect(paid->model()->index(0, 0)).center());
    XSession::click(receipts->viewport(), receiptAt(shown));
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    Settle();
    ASSERT_TRUE(paid->isHidden());
    ASSERT_TRUE(receipts->indexAt(receipts->viewport()->mapFromGlobal(invoice)).isValid())
        << "no further receipt stands where the invoices come";

    // The click at `at` made while the work `start` starts reads the rows of
    // `rows`, with no events let run; `under` is what stood there as the work
    // started.
    QPointer<QWidget> under;
    const auto clickReadLate = [&](const std::function<void()>& start, ui::DataControl* rows, QPoint at) {
        under = QApplication::widgetAt(at);
        std::unique_ptr<PressReads> reads;
        const QObject scope;
        QObject::connect(rows, &ui::DataControl::Refreshed, &scope, [&] {
            if (reads || !ui::IsBusy()) return;
            reads = std::make_unique<PressReads>();
            ActWhileHeld(Gesture().moveTo(main, main->mapFromGlobal(at)).click());
        });
        start();
        ASSERT_NE(reads, nullptr) << "the work read no rows";
        WaitForHandOn();
        ASSERT_FALSE(reads->reads.isEmpty()) << "the click did not reach the program";
        for (const PressReads::Read& r : reads->reads)
            EXPECT_TRUE(r.busy && !r.waitWindow) << "the click was not read inside the work after its wait window";
    };

    {
        SCOPED_TRACE("the invoices a receipt paid shown where the click was aimed");
        // The invoices' row once loaded (the window's own handler of the
        // double-click has run by then), and the widgets clicked from then on.
        int paidRow = -1;
        std::unique_ptr<Presses> presses;
        const QObject scope;
        QObject::connect(receipts, &ui::DataGrid::DblClick, &scope, [&] {
            paidRow = paid->Row();
            presses = std::make_unique<Presses>();
        });
        ASSERT_NO_FATAL_FAILURE(clickReadLate(
            [&] { XSession::doubleClick(receipts->viewport(), receiptAt(shown + 1)); }, penalties->DataChitanteDetaliu,
            invoice));
        EXPECT_EQ(Describe(under), Describe(receipts->viewport())) << "the click was not aimed at a further receipt";
        ASSERT_NE(presses, nullptr) << "the invoices were not loaded";
        EXPECT_TRUE(paid->isVisible());
        EXPECT_EQ(receipts->Row(), shown + 1);
        EXPECT_EQ(paid->Row(), paidRow);
        EXPECT_EQ(presses->on, QStringList()) << "the click acted";
    }
    {
        // The search's wait window disables the register beside until it
        // closes: a click made on it meanwhile was made on a window that
        // took none. The user's next click, on the register as it stands
        // again, acts.
        SCOPED_TRACE("a document beside, its window disabled by the search meanwhile");
        ui::DataGrid* docList = registry->msGrid;
        const int aimed = 3;
        ASSERT_NE(docList->Row(), aimed);
        const int current = docList->Row();
        const QPoint document =
            docList->viewport()->mapToGlobal(docList->visualRect(docList->model()->index(aimed - 1, 2)).center());
        TypeInto(penalties->Selection->txtCod, code);
        ASSERT_NO_FATAL_FAILURE(
            clickReadLate([] { XSession::key(QStringLiteral("Return")); }, penalties->DataControl, document));
        EXPECT_EQ(Describe(under), Describe(docList->viewport()));
        EXPECT_EQ(docList->Row(), current) << "a click on a disabled window acted";
        XSession::click(docList->viewport(), docList->viewport()->mapFromGlobal(document));
        Settle();
        EXPECT_EQ(docList->Row(), aimed) << "the next click on the document did not act";
    }
}

// ---- What was kept after a dropped click ----

// A document clicked in "Registratura" and "Sterge" clicked right after it,
// while a work scrolls the register (the test stands in for one that brings
// a row into view): the click no longer finds its document under the pointer
// and is dropped, and "Sterge", kept after it in that window, goes with it.
// It never asks to delete the document that was current before.
TEST_F(HeldInput, StergeAfterADroppedClickNeverTakesAnotherDocument)
{
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    ui::DataGrid* list = registry->msGrid;
    ASSERT_GT(list->Rows(), 40);
    const int aimed = 4;
    ASSERT_NE(list->Row(), aimed);
    const QString number = list->TextMatrix(aimed, 2);
    QWidget* sterge = ToolButton(registry->ctToolBar1, documents::frmRegistratura::btnSterge);
    ASSERT_NE(sterge, nullptr);
    const QString countSql = QStringLiteral("SELECT Count(*) FROM Documente");
    const long before = Count(countSql);

    {
        const ui::Busy work;
        ActMeanwhile(Gesture().click(list->viewport(), list->visualRect(list->model()->index(aimed - 1, 2)).center())
                         .click(sterge),
                     2 * kPressAndRelease);
        list->SetTopRow(list->TopRow() + 2);
    }
    WaitForHandOn();

    for (const Questions::Asked& a : questions->asked())
        EXPECT_TRUE(a.text.contains(QStringLiteral("Documentul ") + number + QStringLiteral(" din")))
            << "asked about another document than " << number.toStdString() << ": " << a.text.toStdString();
    EXPECT_EQ(Count(countSql), before);
}

} // namespace
} // namespace kalvor::test
