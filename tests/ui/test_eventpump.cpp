// The user's keys and clicks wait while the program works, and act in the
// order they came as soon as the work is done; a box the work opens and a
// run's own Stop take theirs at once.
#include "platform/sys/msgbox.h"
#include "platform/ui/eventpump.h"
#include "tests/common/handon.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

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
    {
        const ui::Busy busy;
        QTest::mouseClick(gone->a, Qt::LeftButton);
        QTest::mouseClick(hidden.a, Qt::LeftButton);
        QTest::mouseClick(shown.a, Qt::LeftButton);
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

// Keys typed while a window opens reach the box its opening gives the focus
// to, all of them and in order, even when that focus is given by a call the
// opening queued as it ended.
TEST(InputHold, KeysTypedWhileAWindowOpensReachTheBoxItFocuses)
{
    Desk d;
    auto* find = new QLineEdit(&d);
    d.layout()->addWidget(find);
    find->show();
    {
        const ui::Busy opening;
        for (const char ch : {'2', '9', '8', '5'})
            QTest::keyClick(d.windowHandle(), ch);
    }
    QMetaObject::invokeMethod(find, [find] { find->setFocus(); }, Qt::QueuedConnection);
    test::HandOnHeldInput();
    EXPECT_EQ(find->text(), "2985");
    EXPECT_TRUE(d.box->text().isEmpty());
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
        {"the same rows filled anew", [](ListDesk& d) { d.fill(QStringLiteral("r")); }, {"r3"}},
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
        // The next click acts on what the user sees there now.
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
    // The list under it now takes the user's next click.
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
