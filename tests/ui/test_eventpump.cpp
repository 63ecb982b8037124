// The user's keys and clicks wait while the program works, and act in the
// order they came as soon as the work is done; a box the work opens and a
// run's own Stop take theirs at once.
#include "platform/ui/eventpump.h"
#include "tests/common/handon.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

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
    // Never from inside the code that ends the work.
    EXPECT_TRUE(d.log.isEmpty());
    test::HandOnHeldInput();
    EXPECT_EQ(d.box->text(), "abc");
    EXPECT_EQ(d.log, (QStringList{"a@0:ab", "b@0:abc"}));
    EXPECT_EQ(ui::HeldInputCount(), 0);

    // Nothing waits any more: the next click acts at once.
    QTest::mouseClick(d.a, Qt::LeftButton);
    EXPECT_EQ(d.log.size(), 3);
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
// for the answer; input for the window behind waits for the work's end.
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
    EXPECT_EQ(d.log, QStringList{"a@0:"});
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

// A click kept for a window that a box covers once the work is done waits
// until the box is closed; the box meanwhile takes its own clicks.
TEST(InputHold, AClickForAWindowABoxCoversWaitsForTheBox)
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
    EXPECT_EQ(d.log, QStringList{"a@0:"});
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
