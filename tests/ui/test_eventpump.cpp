// The user's keys and clicks wait while the program works, and act in the
// order they came as soon as the work is done; a box the work opens and a
// run's own Stop take theirs at once.
#include "platform/sys/msgbox.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/inputclock.h"
#include "tests/common/handon.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <string>

using namespace kalvor;

namespace
{

// A window with a box and three buttons; each click is logged with the work's
// phase at that moment and the box's text.
struct Desk : QWidget {
    Desk()
    {
        auto* l = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(a), static_cast<QWidget*>(b),
                           static_cast<QWidget*>(stop)})
            l->addWidget(w);
        for (QPushButton* p : {a, b, stop})
            connect(p, &QPushButton::clicked, this,
                    [this, p] { log << p->text() + u'@' + QString::number(phase) + u':' + box->text(); });
        resize(240, 200);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
        QTest::qWait(ui::kReadingMs + 30);
        activateWindow();
        box->setFocus();
    }
    QLineEdit* box = new QLineEdit(this);
    QPushButton* a = new QPushButton(QStringLiteral("a"), this);
    QPushButton* b = new QPushButton(QStringLiteral("b"), this);
    QPushButton* stop = new QPushButton(QStringLiteral("stop"), this);
    QStringList log;
    int phase = 0;
};

// A click posted into the event queue, as the window system hands one over.
void PostClick(QWidget* w)
{
    const QPoint at = w->rect().center();
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(w, new QMouseEvent(t, at, w->mapToGlobal(at), Qt::LeftButton,
                                                       t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                       Qt::NoModifier));
}

void PostKeys(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w, new QKeyEvent(t, c.unicode(), Qt::NoModifier, QString(c)));
}

} // namespace

TEST(InputHold, KeysAndClicksMadeDuringTheWorkActAfterItInOrder)
{
    Desk d;
    {
        const ui::Busy busy;
        QTest::keyClicks(d.box, "ab");
        QTest::mouseClick(d.a, Qt::LeftButton);
        QTest::keyClicks(d.box, "c");
        QTest::mouseClick(d.b, Qt::LeftButton);
        EXPECT_TRUE(d.box->text().isEmpty());
        EXPECT_TRUE(d.log.isEmpty());
        EXPECT_GT(ui::HeldInputCount(), 0);
    }
    // Never from inside the code that ends the work: not even the first.
    EXPECT_TRUE(d.box->text().isEmpty());
    EXPECT_TRUE(d.log.isEmpty());
    test::HandOnHeldInput();
    EXPECT_EQ(d.box->text(), "abc");
    EXPECT_EQ(d.log, (QStringList{"a@0:ab", "b@0:abc"}));
    EXPECT_EQ(ui::HeldInputCount(), 0);

    // Nothing waits any more: the next click acts at once.
    QTest::mouseClick(d.a, Qt::LeftButton);
    EXPECT_EQ(d.log.size(), 3);
}

// Input the user makes right after the work, while what was kept is still
// being handed on, waits its turn behind it.
TEST(InputHold, InputMadeAfterTheWorkActsAfterWhatWasKept)
{
    Desk d;
    {
        const ui::Busy busy;
        QTest::keyClicks(d.box, "1");
        QTest::mouseClick(d.a, Qt::LeftButton);
    }
    QTest::keyClicks(d.box, "2");
    QTest::mouseClick(d.b, Qt::LeftButton);
    EXPECT_TRUE(d.log.isEmpty());
    EXPECT_TRUE(d.box->text().isEmpty());
    test::HandOnHeldInput();
    EXPECT_EQ(d.log, (QStringList{"a@0:1", "b@0:12"}));
}

// A load that lets events run twice (a server's answer, a repaint): input
// that arrives inside either run, posted by the window system or sent by a
// timer straight to the widgets, acts once the load has ended.
TEST(InputHold, InputArrivingWhileALoadLetsEventsRunWaitsForItsEnd)
{
    const struct {
        const char* how;
        std::function<void(Desk&)> give;
    } kinds[] = {
        {"posted",
         [](Desk& d) {
             PostKeys(d.box, "12");
             PostClick(d.a);
         }},
        {"sent by a timer",
         [](Desk& d) {
             QTimer::singleShot(0, &d, [&d] {
                 QTest::keyClicks(d.box, "12");
                 QTest::mouseClick(d.a, Qt::LeftButton);
             });
         }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.how);
        Desk d;
        QObject::connect(d.b, &QPushButton::clicked, &d, [&d, &k] {
            d.phase = 1;
            k.give(d);
            ui::LetEventsRun();
            QTest::qSleep(5);
            ui::LetEventsRun();
            d.phase = 2;
            ui::LetEventsRun();
            d.phase = 3;
        });
        QTest::mouseClick(d.b, Qt::LeftButton);
        EXPECT_EQ(d.phase, 3);
        test::HandOnHeldInput();
        // b logs before its load runs (the connection order); a after it.
        EXPECT_EQ(d.log, (QStringList{"b@0:", "a@3:12"}));
        EXPECT_EQ(d.box->text(), "12");
    }
}

// A question the work asks takes its clicks and keys while the work waits
// for the answer; what the user made for the window behind before the
// question came is dropped: they read it and act anew.
TEST(InputHold, ABoxTheWorkOpensTakesItsInput)
{
    Desk d;
    int answer = -1;
    {
        const ui::Busy busy;
        QTest::mouseClick(d.a, Qt::LeftButton);
        QDialog box(&d);
        box.setModal(true);
        auto* edit = new QLineEdit(&box);
        auto* yes = new QPushButton(QStringLiteral("Da"), &box);
        auto* l = new QVBoxLayout(&box);
        l->addWidget(edit);
        l->addWidget(yes);
        QObject::connect(yes, &QPushButton::clicked, &box, &QDialog::accept);
        QTimer::singleShot(0, &box, [&] {
            QTest::keyClicks(edit, "x");
            QTest::mouseClick(yes, Qt::LeftButton);
        });
        QTimer::singleShot(5000, &box, &QDialog::reject); // never waits for ever
        answer = box.exec();
        EXPECT_EQ(edit->text(), "x");
        EXPECT_TRUE(d.log.isEmpty());
    }
    EXPECT_EQ(answer, QDialog::Accepted);
    test::HandOnHeldInput();
    // The click came before the box: the user read the box and acts anew.
    EXPECT_TRUE(d.log.isEmpty());
    QTest::mouseClick(d.b, Qt::LeftButton);
    EXPECT_EQ(d.log, QStringList{"b@0:"});
}

// A long run that offers its own Stop: that button takes its click at once,
// anything else waits.
TEST(InputHold, ARunsOwnStopTakesItsClickAtOnce)
{
    Desk d;
    bool stopped = false;
    QObject::connect(d.stop, &QPushButton::clicked, &d, [&stopped] { stopped = true; });
    QTimer::singleShot(0, &d, [&d] {
        QTest::mouseClick(d.a, Qt::LeftButton);
        QTest::mouseClick(d.stop, Qt::LeftButton);
    });
    d.phase = 1;
    {
        const ui::Busy run({d.stop});
        for (int i = 0; i < 1000 && !stopped; ++i) {
            ui::LetEventsRun(); // the run's own pumps name nothing
            QTest::qSleep(1);
        }
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(d.log, QStringList{"stop@1:"});
    d.phase = 2;
    test::HandOnHeldInput();
    EXPECT_EQ(d.log, (QStringList{"stop@1:", "a@2:"}));
}

// A shortcut typed while the program works acts after it, once.
TEST(InputHold, AShortcutTypedDuringTheWorkActsAfterIt)
{
    Desk d;
    int saved = 0;
    QShortcut save(QKeySequence(Qt::CTRL | Qt::Key_S), &d);
    QObject::connect(&save, &QShortcut::activated, &d, [&] { ++saved; });
    {
        const ui::Busy busy;
        QTest::keyClick(d.box, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(saved, 0);
    }
    test::HandOnHeldInput();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(d.box->text().isEmpty());
}

// What the window system delivers to the window (not to a widget) waits the
// same, and lands where it would have landed: the click on the widget under
// the pointer, the keys in the box with the focus.
TEST(InputHold, TheWindowSystemsInputWaitsAndLandsWhereItWasAimed)
{
    Desk d;
    QWindow* window = d.windowHandle();
    ASSERT_NE(window, nullptr);
    {
        const ui::Busy busy;
        QTest::keyClick(window, Qt::Key_Q);
        QTest::mouseClick(window, Qt::LeftButton, {}, d.b->geometry().center());
        EXPECT_TRUE(d.log.isEmpty());
        EXPECT_TRUE(d.box->text().isEmpty());
    }
    test::HandOnHeldInput();
    EXPECT_EQ(d.log, QStringList{"b@0:q"});
}

// A click kept for a window that a box covers once the work is done is
// dropped when the box opens; the box meanwhile takes its own clicks.
TEST(InputHold, AClickForAWindowABoxCoversIsDropped)
{
    Desk d;
    {
        const ui::Busy busy;
        PostClick(d.a);
        ui::LetEventsRun();
    }
    QDialog box(&d);
    box.setModal(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QStringList seenInTheBox;
    QTimer::singleShot(50, &box, [&] {
        seenInTheBox = d.log;
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTimer::singleShot(5000, &box, &QDialog::reject);
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    EXPECT_TRUE(seenInTheBox.isEmpty());
    test::HandOnHeldInput();
    EXPECT_TRUE(d.log.isEmpty());
    EXPECT_EQ(ui::HeldInputCount(), 0);
}

// Input kept for a window that was closed or hidden meanwhile, or deleted, is
// dropped: nobody can click what is no longer shown.
TEST(InputHold, InputForAWindowClosedMeanwhileIsDropped)
{
    auto* gone = new Desk;
    Desk hidden, shown;
    // Side by side: a window that goes away where another was clicked may
    // have stood over it.
    hidden.move(gone->frameGeometry().topRight() + QPoint(20, 0));
    shown.move(hidden.frameGeometry().topRight() + QPoint(20, 0));
    QTest::qWait(ui::kReadingMs + 50);
    {
        const ui::Busy busy;
        // What comes after a dropped click goes with it: the window that
        // stays is clicked first.
        QTest::mouseClick(shown.a, Qt::LeftButton);
        QTest::mouseClick(gone->a, Qt::LeftButton);
        QTest::mouseClick(hidden.a, Qt::LeftButton);
        hidden.hide();
        delete gone;
    }
    test::HandOnHeldInput();
    EXPECT_TRUE(hidden.log.isEmpty());
    EXPECT_EQ(shown.log, QStringList{"a@0:"});
    EXPECT_EQ(ui::HeldInputCount(), 0);
}

// The loop that waits for the program's own work keeps input as a pump does.
TEST(InputHold, AWaitLoopKeepsInputUntilItEnds)
{
    Desk d;
    ui::WaitLoop wait;
    QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.a, Qt::LeftButton); });
    QTimer::singleShot(20, &d, [&] {
        d.phase = 1;
        wait.Quit();
    });
    EXPECT_TRUE(wait.Run(5000));
    EXPECT_TRUE(d.log.isEmpty());
    test::HandOnHeldInput();
    EXPECT_EQ(d.log, QStringList{"a@1:"});
}

namespace
{

// A question as the program asks one: "Da" is the default, so Return answers
// it; the answer is logged.
struct Question : QDialog {
    explicit Question(QWidget* parent, QStringList& log) : QDialog(parent)
    {
        setModal(true);
        auto* l = new QVBoxLayout(this);
        auto* edit = new QLineEdit(this);
        auto* yes = new QPushButton(QStringLiteral("Da"), this);
        l->addWidget(edit);
        l->addWidget(yes);
        yes->setDefault(true);
        connect(yes, &QPushButton::clicked, this, &QDialog::accept);
        connect(this, &QDialog::finished, this, [&log, edit](int r) {
            log << (r == QDialog::Accepted ? QStringLiteral("Da") : QStringLiteral("closed")) + u':' + edit->text();
        });
    }
};

// Asks the question and, once everything the user made before it has had its
// turn, reads what the box holds and closes it as the user would.
void AskAndLook(QWidget* parent, QStringList& log, bool* stillAsking)
{
    Question q(parent, log);
    QTimer::singleShot(0, &q, [&q, stillAsking] {
        if (ui::IsBusy())
            QCoreApplication::processEvents();
        else
            test::HandOnHeldInput();
        *stillAsking = q.isVisible();
        q.reject();
    });
    QTimer::singleShot(5000, &q, &QDialog::reject); // never waits for ever
    q.exec();
}

} // namespace

// Keys and clicks made before a box was on screen never answer it, whether
// the box comes from a click handed on after the work, from the work itself,
// or through the message service; the window it covers does not take them
// afterwards either. Keys come as the window system gives them (to the
// window) or straight to a widget.
TEST(InputHold, InputMadeBeforeABoxNeverActsInItNorBehindIt)
{
    enum class Box { FromAHandedOnClick, FromTheWork, ThroughTheMessageService };
    const struct {
        const char* name;
        Box box;
        bool toTheWindow;
        const char* keys;
    } cases[] = {
        {"Return after a click that asks", Box::FromAHandedOnClick, true, "\r"},
        {"digits after a click that asks", Box::FromAHandedOnClick, true, "29"},
        {"Return to a widget after a click that asks", Box::FromAHandedOnClick, false, "\r"},
        {"Return before the work asks", Box::FromTheWork, true, "\r"},
        {"digits before the work asks", Box::FromTheWork, false, "29"},
        {"Return before a message", Box::ThroughTheMessageService, true, "\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        QStringList answers;
        bool stillAsking = false;
        int boxes = 0;
        QObject::connect(d.a, &QPushButton::clicked, &d, [&] {
            ++boxes;
            AskAndLook(&d, answers, &stillAsking);
        });
        const auto type = [&] {
            for (const char ch : std::string(c.keys)) {
                const Qt::Key key = ch == '\r' ? Qt::Key_Return : Qt::Key(ch);
                if (c.toTheWindow)
                    QTest::keyClick(d.windowHandle(), key);
                else
                    QTest::keyClick(d.box, key);
            }
        };
        {
            const ui::Busy busy;
            if (c.box == Box::FromAHandedOnClick) {
                QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, d.a->geometry().center());
                type();
            } else {
                type();
                QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, d.b->geometry().center());
                if (c.box == Box::FromTheWork) {
                    AskAndLook(&d, answers, &stillAsking);
                } else {
                    MessageRecorder recorder;
                    MsgBox(QStringLiteral("Sigur?"), vbYesNo);
                }
            }
        }
        test::HandOnHeldInput();
        if (c.box != Box::ThroughTheMessageService) {
            EXPECT_TRUE(stillAsking) << "a key answered the box";
            EXPECT_EQ(answers, QStringList{"closed:"});
        }
        EXPECT_TRUE(d.box->text().isEmpty());
        if (c.box == Box::FromAHandedOnClick)
            EXPECT_EQ(boxes, 1);
        else
            EXPECT_TRUE(d.log.isEmpty()) << d.log.join(u' ').toStdString();
        EXPECT_EQ(ui::HeldInputCount(), 0);
    }
}

// A key acts only in the window it was typed in: when another window has
// the focus by the time the work is done, the key is dropped.
TEST(InputHold, AKeyNeverActsInAnotherWindowThanItsOwn)
{
    Desk typedIn, other;
    typedIn.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&typedIn));
    {
        const ui::Busy busy;
        QTest::keyClick(typedIn.windowHandle(), Qt::Key_7);
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    test::HandOnHeldInput();
    EXPECT_TRUE(other.box->text().isEmpty());
    EXPECT_TRUE(typedIn.box->text().isEmpty());
}

// Keys typed into a box while a load moves the focus to another field of
// the same window were meant for the box: they land nowhere, neither in the
// field the load focused nor in the box behind the user's back. (Keys typed
// while a window the user opened comes up go to its field: see the input
// rule's tests.)
TEST(InputHold, KeysTypedBeforeTheProgramMovesTheFocusLandNowhere)
{
    Desk d;
    auto* find = new QLineEdit(&d);
    d.layout()->addWidget(find);
    find->show();
    QTest::qWait(ui::kReadingMs + 50);
    {
        const ui::Busy load;
        for (const char ch : {'2', '9', '8', '5'})
            QTest::keyClick(d.windowHandle(), ch);
    }
    QMetaObject::invokeMethod(find, [find] { find->setFocus(); }, Qt::QueuedConnection);
    test::HandOnHeldInput();
    EXPECT_EQ(find->text(), QString());
    EXPECT_EQ(d.box->text(), QString());
    // Typed once the user sees where the focus is, a key goes there.
    QTest::qWait(ui::kReadingMs + 50);
    QTest::keyClick(d.windowHandle(), '7');
    EXPECT_EQ(find->text(), QStringLiteral("7"));
}

namespace
{

// A list the user clicks by the window system, row by row.
struct ListDesk : QWidget {
    ListDesk()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(list);
        l->addWidget(below);
        fill(QStringLiteral("r"));
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { log << i->text(); });
        connect(below, &QPushButton::clicked, this, [this] { log << QStringLiteral("below"); });
        resize(240, 400);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
        QTest::qWait(ui::kReadingMs + 30);
    }
    void fill(const QString& prefix)
    {
        list->clear();
        for (int i = 0; i < 40; ++i)
            list->addItem(prefix + QString::number(i));
    }
    QPoint pointOfRow(int row) const
    {
        return list->viewport()->mapTo(this, list->visualItemRect(list->item(row)).center());
    }
    void click(QPoint at) { QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, at); }
    QListWidget* list = new QListWidget(this);
    QPushButton* below = new QPushButton(QStringLiteral("below"), this);
    QStringList log;
};

} // namespace

// A kept click acts only when what the user clicked still stands under the
// pointer: the same widget and, in a list, the same row. Otherwise it is
// dropped with the rest of its click.
TEST(InputHold, AKeptClickActsOnlyOnWhatStillStandsWhereTheUserClicked)
{
    const struct {
        const char* name;
        std::function<void(ListDesk&)> work;
        QStringList acted;
    } cases[] = {
        {"nothing moved", [](ListDesk&) {}, {"r3"}},
        {"the same rows read anew", [](ListDesk& d) { d.fill(QStringLiteral("r")); }, {}},
        {"a row came above", [](ListDesk& d) { d.list->insertItem(0, QStringLiteral("new")); }, {}},
        {"other rows filled in", [](ListDesk& d) { d.fill(QStringLiteral("s")); }, {}},
        {"scrolled", [](ListDesk& d) { d.list->scrollToItem(d.list->item(30), QAbstractItemView::PositionAtTop); },
         {}},
        {"another widget came there",
         [](ListDesk& d) {
             d.list->hide();
             d.below->setMinimumHeight(d.height());
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListDesk d;
        {
            const ui::Busy busy;
            d.click(d.pointOfRow(3));
            c.work(d);
            ui::LetEventsRun();
        }
        test::HandOnHeldInput();
        EXPECT_EQ(d.log, c.acted);
        EXPECT_EQ(ui::HeldInputCount(), 0);
        // The next click, once the user could see what came of the first,
        // acts on what the user sees there now.
        QTest::qWait(ui::kReadingMs + 50);
        d.log.clear();
        d.click(d.below->geometry().center());
        EXPECT_EQ(d.log, QStringList{"below"});
    }
}

// The second click of a double click on a button whose first click ends
// with its panel closed does not act on what the panel uncovered.
TEST(InputHold, TheSecondClickOfADoubleClickDoesNotActOnWhatTheFirstUncovered)
{
    ListDesk d;
    auto* panel = new QWidget(&d);
    auto* save = new QPushButton(QStringLiteral("Salvare"), panel);
    panel->setGeometry(d.rect());
    save->setGeometry(d.list->geometry());
    panel->show();
    // Read, with room for a paint that comes late on a loaded machine.
    QTest::qWait(2 * ui::kReadingMs + 50);
    int saved = 0;
    QObject::connect(save, &QPushButton::clicked, panel, [&] {
        ++saved;
        const ui::Busy saving;
        // The user's second click comes while the save runs.
        QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, {}, d.pointOfRow(3));
        ui::LetEventsRun();
        panel->hide();
    });
    int doubleClicked = 0;
    QObject::connect(d.list, &QListWidget::itemDoubleClicked, &d, [&] { ++doubleClicked; });
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, d.pointOfRow(3));
    test::HandOnHeldInput();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(doubleClicked, 0);
    EXPECT_TRUE(d.log.isEmpty()) << d.log.join(u' ').toStdString();
    // The list under it now takes the user's next click, once it was seen.
    QTest::qWait(std::max(ui::kReadingMs, QApplication::doubleClickInterval()) + 50);
    d.click(d.pointOfRow(5));
    EXPECT_EQ(d.log, QStringList{"r5"});
}

// A press is never handed on without its release: when its press opens a box
// before the release's turn, the control lets go of the press at once and
// does not act under the box (a scroll bar's arrow does not scroll on).
TEST(InputHold, APressHandedOnIsReleasedWhenABoxComesBeforeItsRelease)
{
    struct Bar : QScrollBar {
        using QScrollBar::initStyleOption;
        using QScrollBar::repeatAction;
    };
    QWidget w;
    auto* bar = new Bar;
    bar->setParent(&w);
    bar->setRange(0, 1000);
    bar->setGeometry(10, 10, 20, 200);
    w.resize(60, 240);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(ui::kReadingMs + 30);
    QStyleOptionSlider option;
    bar->initStyleOption(&option);
    const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
    ASSERT_TRUE(arrow.isValid());

    bool asked = false;
    QAbstractSlider::SliderAction underTheBox = QAbstractSlider::SliderNoAction;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, &w, [&] {
        if (asked) return;
        asked = true;
        QDialog box(&w);
        box.setModal(true);
        QTimer::singleShot(0, &box, [&] {
            test::HandOnHeldInput();
            underTheBox = bar->repeatAction();
            box.accept();
        });
        QTimer::singleShot(5000, &box, &QDialog::reject);
        box.exec();
    });
    {
        const ui::Busy busy;
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&w, arrow.center()));
    }
    test::HandOnHeldInput();
    EXPECT_TRUE(asked);
    EXPECT_EQ(underTheBox, QAbstractSlider::SliderNoAction);
    EXPECT_EQ(bar->repeatAction(), QAbstractSlider::SliderNoAction);
    EXPECT_EQ(bar->value(), bar->singleStep());
}

// Turns of the wheel over a list during the work scroll it after the work as
// far as they scroll it when the program is idle: each turn moves the rows
// under the next, and the list is still what the user turned the wheel over.
TEST(InputHold, WheelTurnsKeptDuringTheWorkScrollTheListAsFar)
{
    const auto turn = [](ListDesk& d, int turns) {
        QWidget* viewport = d.list->viewport();
        const QPointF at = viewport->rect().center();
        for (int i = 0; i < turns; ++i)
            QCoreApplication::postEvent(viewport, new QWheelEvent(at, viewport->mapToGlobal(at), {}, QPoint(0, -120),
                                                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                                                  false));
    };
    ListDesk idle;
    turn(idle, 3);
    QCoreApplication::processEvents();
    ASSERT_GT(idle.list->verticalScrollBar()->value(), 0);

    ListDesk busy;
    {
        const ui::Busy work;
        turn(busy, 3);
        ui::LetEventsRun();
        EXPECT_EQ(busy.list->verticalScrollBar()->value(), 0);
    }
    test::HandOnHeldInput();
    EXPECT_EQ(busy.list->verticalScrollBar()->value(), idle.list->verticalScrollBar()->value());
}

namespace
{

// A click the window system has queued and the program reads only when it
// next lets events run, as one made while a query holds the program.
void QueueClick(QWidget* top, QPoint at)
{
    QWindow* w = top->windowHandle();
    const QPointF global = w->mapToGlobal(at);
    static ulong timestamp = 1u << 30;
    timestamp += 1000; // never a double click with the one before
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        w, timestamp, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        w, timestamp + 1, QPointF(at), global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// Keys typed as the window system gives them, to the window with the focus.
void TypeTo(QWindow* w, const char* text)
{
    for (const char* c = text; *c; ++c)
        QTest::keyClick(w, *c);
}

// A box as the program asks: it opens on a click and logs how it closed.
struct Asking : ListDesk {
    Asking()
    {
        connect(below, &QPushButton::clicked, this, [this] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Eroare"), QStringLiteral("Sigur?"),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setDefaultButton(QMessageBox::Yes);
            opened = &box;
            onOpen(box);
            box.exec();
            answers << (box.clickedButton() == box.button(QMessageBox::Yes) ? QStringLiteral("Da")
                                                                             : QStringLiteral("Nu"));
            opened = nullptr;
        });
    }
    std::function<void(QMessageBox&)> onOpen = [](QMessageBox&) {};
    QPointer<QMessageBox> opened;
    QStringList answers;
};

} // namespace

// The second click of a double click acts only on the widget that took the
// first, still under the pointer: on a button whose click closes its panel,
// it does not reach the list the panel uncovered, even with no work between
// the clicks. A double click on a row still opens it, a double click on a
// button still clicks it twice.
TEST(InputHold, TheSecondClickOfADoubleClickActsOnlyWhereTheFirstWent)
{
    const struct {
        const char* name;
        bool panelCloses;
        bool onTheList;
        QStringList log; // clicks on rows, where the list is not aimed at
        int saved;
        int rowsOpened;
    } cases[] = {
        {"on Salvare, whose click closes its panel", true, false, {}, 1, 0},
        {"on a button that stays", false, false, {}, 2, 0},
        {"on a row", false, true, {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListDesk d;
        auto* panel = new QWidget(&d);
        auto* save = new QPushButton(QStringLiteral("Salvare"), panel);
        panel->setGeometry(d.rect());
        save->setGeometry(d.list->geometry());
        panel->setVisible(!c.onTheList);
        // Read, with room for a paint that comes late on a loaded machine.
        QTest::qWait(2 * ui::kReadingMs + 50);
        int saved = 0;
        QObject::connect(save, &QPushButton::clicked, panel, [&] {
            ++saved;
            if (c.panelCloses) panel->hide();
        });
        int opened = 0;
        QObject::connect(d.list, &QListWidget::itemDoubleClicked, &d, [&] { ++opened; });
        const int current = d.list->currentRow();
        QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, {}, d.pointOfRow(3));
        test::HandOnHeldInput();
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(opened, c.rowsOpened);
        if (!c.onTheList) EXPECT_EQ(d.log, c.log);
        if (c.panelCloses) EXPECT_EQ(d.list->currentRow(), current) << "the second press chose a row";
        // The next click acts on what the user sees there now.
        d.log.clear();
        panel->hide();
        QTest::qWait(std::max(ui::kReadingMs, QApplication::doubleClickInterval()) + 50);
        d.click(d.pointOfRow(5));
        EXPECT_EQ(d.log, QStringList{"r5"});
    }
}

// A click made during the work acts only where nothing changed under the
// pointer from the start of the work to the hand-on, and on the record the
// user saw there, also when the program reads the click only after the work
// changed the screen. Elsewhere a change does not stop it.
TEST(InputHold, AClickReadLateActsOnlyWhereNothingChangedUnderIt)
{
    const struct {
        const char* name;
        std::function<void(ListDesk&, QWidget& panel)> work;
        QStringList acted;
        bool listEnabled = true;
        bool panelBelow = false; // the panel on screen under the list from the start
    } cases[] = {
        {"nothing changed", [](ListDesk&, QWidget&) {}, {"r3"}},
        {"a window shown elsewhere",
         [](ListDesk& d, QWidget&) {
             auto* wait = new QWidget(nullptr, Qt::Tool);
             wait->setAttribute(Qt::WA_DeleteOnClose);
             wait->setGeometry(QRect(d.geometry().bottomRight() + QPoint(50, 50), QSize(80, 40)));
             wait->show();
             wait->close();
         },
         {"r3"}},
        // Made before it showed disabled, handed on once it stood enabled
        // again as it was: no change for it. A click made while it showed
        // disabled goes.
        {"the window disabled and enabled again, seen disabled", [](ListDesk& d, QWidget&) {
             ui::LetEventsRun();
             d.setEnabled(false);
             ui::LetEventsRun();
             d.setEnabled(true);
         },
         {"r3"}},
        {"a click made while the window showed disabled", [](ListDesk& d, QWidget&) {
             ui::LetEventsRun();
             d.setEnabled(false);
             ui::LetEventsRun();
             // Made after the millisecond it was painted in.
             const qint64 painted = ui::ProgramMs();
             while (ui::ProgramMs() <= painted) {
             }
             QueueClick(&d, d.pointOfRow(5));
             ui::LetEventsRun();
             d.setEnabled(true);
         },
         {"r3"}},
        {"the window disabled and enabled again unseen", [](ListDesk& d, QWidget&) {
             d.setEnabled(false);
             d.setEnabled(true);
         },
         {"r3"}},
        {"a panel shown there",
         [](ListDesk&, QWidget& panel) {
             panel.show();
             panel.raise();
         },
         {}},
        {"a panel shown there and hidden again",
         [](ListDesk&, QWidget& panel) {
             panel.show();
             panel.raise();
             ui::LetEventsRun();
             panel.hide();
         },
         {}},
        {"a panel shown behind the list, never seen", [](ListDesk&, QWidget& panel) { panel.show(); }, {"r3"}},
        {"the list moved", [](ListDesk& d, QWidget&) { d.list->move(d.list->pos() + QPoint(0, 3)); }, {}},
        // Read once it showed enabled: that needs no reading.
        {"the list enabled", [](ListDesk& d, QWidget&) { d.list->setEnabled(true); }, {"r3"}, false},
        {"its window raised", [](ListDesk& d, QWidget&) { d.raise(); }, {"r3"}},
        {"a panel raised over the list", [](ListDesk&, QWidget& panel) { panel.raise(); }, {}, true, true},
        {"the rows rewritten in place",
         [](ListDesk& d, QWidget&) {
             for (int i = 0; i < d.list->count(); ++i)
                 d.list->item(i)->setText(QStringLiteral("s") + QString::number(i));
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListDesk d;
        d.list->setEnabled(c.listEnabled);
        QWidget panel(&d);
        panel.setGeometry(d.list->geometry());
        panel.setVisible(c.panelBelow);
        panel.lower();
        QTest::qWait(20);
        {
            const ui::Busy work;
            QueueClick(&d, d.pointOfRow(3));
            c.work(d, panel);
            ui::LetEventsRun(); // the click is read here, after the change
            EXPECT_GT(ui::HeldInputCount(), 0);
            panel.hide();
        }
        test::HandOnHeldInput();
        EXPECT_EQ(d.log, c.acted);
        EXPECT_EQ(ui::HeldInputCount(), 0);
    }
}

// What the user did after a click that was dropped is dropped with it, in
// any window: the "Sterge" click after a row click that missed its row would
// act on the row that was current before.
TEST(InputHold, WhatFollowsADroppedClickInItsWindowIsDropped)
{
    Desk other;
    ListDesk d;
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.list->setFocus();
    d.list->setCurrentRow(0);
    {
        const ui::Busy work;
        d.click(d.pointOfRow(3));
        d.click(d.below->geometry().center());
        QTest::keyClick(d.windowHandle(), Qt::Key_Down);
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.a->geometry().center());
        d.list->insertItem(0, QStringLiteral("new")); // the row clicked is no longer there
        ui::LetEventsRun();
    }
    test::HandOnHeldInput();
    EXPECT_EQ(d.log, QStringList());
    EXPECT_EQ(d.list->currentItem()->text(), "r0");
    EXPECT_EQ(other.log, QStringList());
    // The user's next act, once they could see nothing happened, acts.
    QTest::qWait(std::max(ui::kReadingMs, QApplication::doubleClickInterval()) + 50);
    d.click(d.below->geometry().center());
    EXPECT_EQ(d.log, QStringList{"below"});
}

// A box takes no key and no click that reaches it in its first instants on
// screen: Return typed right after the click that opened it, or a click on
// its default button, leave it standing; once it can be read, they answer.
TEST(InputHold, ABoxTakesNoInputBeforeItCanBeRead)
{
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
    } cases[] = {
        {"Return", [](QMessageBox& b) { QTest::keyClick(b.windowHandle(), Qt::Key_Return); }},
        {"a click on Da",
         [](QMessageBox& b) {
             QWidget* yes = b.button(QMessageBox::Yes);
             QTest::mouseClick(b.windowHandle(), Qt::LeftButton, {}, yes->mapTo(&b, yes->rect().center()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Asking d;
        bool standing = false;
        d.onOpen = [&](QMessageBox& box) {
            QTimer::singleShot(0, &box, [&] {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
                c.answer(box);
                standing = box.isVisible();
                QTest::qWait(ui::kReadingMs);
                c.answer(box);
            });
            QTimer::singleShot(10000, &box, &QDialog::reject); // never waits for ever
        };
        d.click(d.below->geometry().center());
        EXPECT_TRUE(standing) << "answered before it could be read";
        EXPECT_EQ(d.answers, QStringList{"Da"});
    }
}

namespace
{

// A scroll bar whose every step runs a load that lets events run for longer
// than the arrow's first repeat.
struct LoadingBar : QWidget {
    LoadingBar()
    {
        bar->setRange(0, 1000);
        bar->setGeometry(10, 10, 20, 200);
        resize(60, 240);
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
        QTest::qWait(ui::kReadingMs + 30);
        QStyleOptionSlider option;
        bar->initStyleOption(&option);
        arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
        connect(bar, &QAbstractSlider::valueChanged, this, [this] {
            ++loads;
            const ui::Busy load;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 800) {
                ui::LetEventsRun();
                QTest::qSleep(5);
            }
        });
    }
    QPoint arrowPoint() const { return bar->mapTo(this, arrow.center()); }
    struct Bar : QScrollBar {
        using QScrollBar::QScrollBar;
        using QScrollBar::initStyleOption;
    };
    Bar* bar = new Bar(Qt::Vertical, this);
    QRect arrow;
    int loads = 0;
};

} // namespace

// A press whose own action starts the work steps once: its release, made
// during the load, lets go of the arrow at once; a click held and handed on
// lets go at the load's first run of events.
TEST(InputHold, APressWhoseActionStartsTheWorkStepsOnce)
{
    {
        SCOPED_TRACE("released during the load");
        LoadingBar w;
        ASSERT_TRUE(w.arrow.isValid());
        QTimer::singleShot(50, &w, [&w] { QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, w.arrowPoint()); });
        QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, w.arrowPoint());
        test::HandOnHeldInput();
        EXPECT_EQ(w.bar->value(), w.bar->singleStep());
        EXPECT_EQ(w.loads, 1);
    }
    {
        SCOPED_TRACE("a whole click held and handed on");
        LoadingBar w;
        {
            const ui::Busy work;
            QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, w.arrowPoint());
        }
        test::HandOnHeldInput();
        EXPECT_EQ(w.bar->value(), w.bar->singleStep());
        EXPECT_EQ(w.loads, 1);
    }
}

// Inside a box that a handed-on click opened, the keys come in the order
// they were typed: those held by a work in the box, and those typed after.
TEST(InputHold, InABoxOpenedByAHandedOnClickKeysKeepTheirOrder)
{
    Desk d;
    QString typed;
    QObject::connect(d.a, &QPushButton::clicked, &d, [&] {
        QDialog box(&d);
        box.setModal(true);
        auto* edit = new QLineEdit(&box);
        (new QVBoxLayout(&box))->addWidget(edit);
        QTimer::singleShot(0, &box, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            edit->setFocus();
            QTest::qWait(ui::kReadingMs);
            TypeTo(box.windowHandle(), "a");
            {
                const ui::Busy work;
                TypeTo(box.windowHandle(), "bcd");
            }
            TypeTo(box.windowHandle(), "ef");
            test::HandOnHeldInput();
            typed = edit->text();
            box.accept();
        });
        QTimer::singleShot(10000, &box, &QDialog::reject);
        box.exec();
    });
    {
        const ui::Busy work;
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, d.a->geometry().center());
    }
    test::HandOnHeldInput();
    EXPECT_EQ(typed, "abcdef");
}

// A press handed on goes with the rest of its click at once: on a button
// whose press queues a box, the click acts before the box opens.
TEST(InputHold, AHandedOnPressActsWithItsReleaseBeforeAQueuedBox)
{
    Desk d;
    QStringList seen;
    QObject::connect(d.a, &QPushButton::pressed, &d, [&] {
        QTimer::singleShot(0, &d, [&] {
            QDialog box(&d);
            box.setModal(true);
            QTimer::singleShot(0, &box, [&] {
                seen = d.log;
                box.accept();
            });
            box.exec();
        });
    });
    {
        const ui::Busy work;
        QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, d.a->geometry().center());
    }
    test::HandOnHeldInput();
    EXPECT_EQ(seen, QStringList{"a@0:"});
    EXPECT_EQ(d.log, QStringList{"a@0:"});
}

namespace
{

// A wide list that counts the cells it is asked for.
struct CountingModel : QAbstractTableModel {
    int rowCount(const QModelIndex& = {}) const override { return 500; }
    int columnCount(const QModelIndex& = {}) const override { return 40; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        ++asked;
        return QString::number(i.row() * 100 + i.column());
    }
    mutable int asked = 0;
};

} // namespace

// Wheel turns held over a list ask the list for no cell: a touchpad's burst
// over a wide grid would format every cell of a row per turn.
TEST(InputHold, AHeldWheelTurnReadsNoRow)
{
    QWidget w;
    auto* view = new QTableView(&w);
    CountingModel model;
    view->setModel(&model);
    view->setGeometry(0, 0, 300, 300);
    w.resize(300, 300);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(ui::kReadingMs + 30);
    QWidget* viewport = view->viewport();
    viewport->setUpdatesEnabled(false); // painting asks for cells too
    const QPointF at = viewport->rect().center();
    {
        const ui::Busy work;
        model.asked = 0;
        for (int i = 0; i < 20; ++i)
            QCoreApplication::postEvent(viewport, new QWheelEvent(at, viewport->mapToGlobal(at), {}, QPoint(0, -120),
                                                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                                                  false));
        ui::LetEventsRun();
        EXPECT_EQ(ui::HeldInputCount(), 20);
        EXPECT_EQ(model.asked, 0);
    }
    test::HandOnHeldInput();
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
}
