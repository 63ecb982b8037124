// A dropped input and what follows it, through the X server from the tests'
// hand beside the program, its acts timed from what reached the screen, the
// bell heard from a connection of the test's own: one ring for the drop, the
// keys typed on with it go with it, and from a reading time after it the
// user's clicks and typing act; a first input read late leaves the clock
// right.
#include "platform/sys/beep.h"
#include "platform/ui/eventpump.h"
#include "tests/common/hand.h"
#include "tests/common/xsession.h"
#include "tests/common/xscreen.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

using kalvor::test::Hand;
using namespace kalvor;

namespace
{

template <class Done> bool Eventually(Done done, int ms = 10000)
{
    for (const QDeadlineTimer deadline(ms); !done(); QTest::qWait(5))
        if (deadline.hasExpired()) return false;
    return true;
}

// A field with the focus, a place where the program shows a red panel of its
// own accord, the field the user types into and a button that stands still.
struct Desk {
    Desk()
    {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(other);
        spot->setFixedSize(240, 60);
        l->addWidget(spot);
        l->addWidget(field);
        l->addWidget(still);
        panel->setParent(spot);
        panel->setGeometry(spot->rect());
        panel->setStyleSheet(QStringLiteral("background: red"));
        panel->hide();
        QObject::connect(panel, &QPushButton::clicked, [this] { ++panelClicks; });
        QObject::connect(still, &QPushButton::clicked, [this] { ++stillClicks; });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTest::qWait(2 * ui::kReadingMs);
        // Rung as the program rings it.
        previousBeep = SetBeepHandler([] { QApplication::beep(); });
    }
    ~Desk() { SetBeepHandler(std::move(previousBeep)); }

    // The panel, shown by the program `afterMs` after the pointer came over
    // its place (the hand has looked at it by then); `then` runs 40 ms after.
    void panelComes(int afterMs, std::function<void()> then = {})
    {
        auto* watch = new QTimer(panel);
        QObject::connect(watch, &QTimer::timeout, panel, [this, watch, afterMs, then] {
            if (!QRect(spot->mapToGlobal(QPoint()), spot->size()).contains(QCursor::pos())) return;
            watch->deleteLater();
            QTimer::singleShot(afterMs, panel, [this, then] {
                panel->show();
                panel->raise();
                if (then) QTimer::singleShot(40, panel, then);
            });
        });
        watch->start(10);
    }
    QPoint spotPoint() const { return spot->mapToGlobal(spot->rect().center()); }

    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    QWidget* spot = new QWidget(&window);
    QPushButton* panel = new QPushButton(QStringLiteral("panel"));
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* still = new QPushButton(QStringLiteral("still"), &window);
    int panelClicks = 0;
    int stillClicks = 0;
    BeepHandler previousBeep;
};

// The desk on a display whose bell the test hears.
class InputDrops : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KALVOR_NEED_X_SESSION();
        ASSERT_TRUE(bells.hears());
        d = std::make_unique<Desk>();
        rungBefore = bells.bells();
    }
    int rung() { return bells.bells() - rungBefore; }

    // The hand over the place where the program shows its panel 600 ms after
    // the pointer came, waiting for it to come: the mark.
    Hand& thePanelComes(Hand& hand, std::function<void()> then = {})
    {
        hand.move(d->spotPoint()).sample(d->spotPoint());
        d->panelComes(600, std::move(then));
        return hand.changed(d->spotPoint());
    }

    test::XScreen bells{qgetenv("DISPLAY")};
    std::unique_ptr<Desk> d;
    int rungBefore = 0;
};

// When the nth step of that name went, from the drop's click.
double AfterTheDrop(const Hand& hand, const QString& name, int nth)
{
    return hand.step(name, nth).sinceMark - hand.step(QStringLiteral("click"), 0).sinceMark;
}

} // namespace

// A click made 80 ms after the panel came is dropped; the user types on into
// the field that had the focus, keys 100 and 200 ms apart, then clicks
// another field 200 ms after the last and types 30 keys into it, 100 and 240
// ms apart: the run that followed the drop went with it, the other field
// takes all 30. One ring.
TEST_F(InputDrops, KeysTypedOnAfterADropGoWithItAndTheFieldClickedThenTakesAllItsKeys)
{
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxyzabcd");

    Hand hand;
    int at = 80;
    thePanelComes(hand).at(at).click();
    for (const char* key : {"w", "x", "y", "z"}) {
        at += at % 2 ? 100 : 200; // 100, 200 apart in turn
        hand.at(at).key(QString::fromLatin1(key));
    }
    at += 200;
    hand.moveTo(d->field, d->field->rect().center()).at(at).click();
    for (const QChar c : typed) {
        at += at % 2 ? 240 : 100;
        hand.at(at).key(QString(c));
    }
    hand.start();
    ASSERT_TRUE(hand.finish(60000)) << hand.errors().toStdString();
    EXPECT_TRUE(Eventually([&] { return d->field->text().size() >= typed.size(); }, 5000));
    QTest::qWait(ui::kReadingMs);

    // The hand kept its times closely enough for the case.
    EXPECT_LT(AfterTheDrop(hand, QStringLiteral("key"), 0), ui::kReadingMs - 20);
    for (int k = 1; k < 4; ++k)
        EXPECT_LT(AfterTheDrop(hand, QStringLiteral("key"), k) - AfterTheDrop(hand, QStringLiteral("key"), k - 1),
                  ui::kReadingMs - 20);
    EXPECT_GE(AfterTheDrop(hand, QStringLiteral("click"), 1), ui::kReadingMs + 20);

    EXPECT_EQ(d->panelClicks, 0);
    EXPECT_EQ(d->other->text(), QString()) << "a key typed on after the drop landed in the field that had the focus";
    EXPECT_EQ(d->field->text(), typed);
    EXPECT_EQ(rung(), 1);
}

// A click made 80 ms after the panel came is dropped; the user clicks on a
// button that stood still all along, 150 ms apart: every click made a reading
// time after the drop acts, those before go with it. One ring.
TEST_F(InputDrops, AStillButtonClicked150MsApartActsFromAReadingTimeAfterTheDrop)
{
    Hand hand;
    thePanelComes(hand).at(80).click().moveTo(d->still, d->still->rect().center());
    constexpr int kClicks = 7;
    for (int i = 1; i <= kClicks; ++i) hand.at(80 + 150 * i).click();
    hand.start();
    ASSERT_TRUE(hand.finish(30000)) << hand.errors().toStdString();

    int acting = 0;
    for (int i = 1; i <= kClicks; ++i) {
        const double after = AfterTheDrop(hand, QStringLiteral("click"), i);
        ASSERT_GT(std::abs(after - ui::kReadingMs), 20) << "the hand was late: click " << i;
        if (after >= ui::kReadingMs) ++acting;
    }
    EXPECT_EQ(acting, kClicks - 1);
    EXPECT_TRUE(Eventually([&] { return d->stillClicks >= acting; }, 5000));
    QTest::qWait(ui::kReadingMs);
    EXPECT_EQ(d->stillClicks, acting);
    EXPECT_EQ(d->panelClicks, 0);
    EXPECT_EQ(rung(), 1);
}

// The program's first input is a key typed while it starts, read 2 s late.
// Then a click made 80 ms after the panel came, read after a short work: it
// was made before the panel could be read, and is dropped.
TEST_F(InputDrops, AfterAFirstInputReadLateAClickMadeBeforeThePanelCouldBeReadIsDropped)
{
    Hand typing;
    typing.sleep(300).key(QStringLiteral("q"));
    typing.start();
    // Starting: the key waits 2 s to be read.
    QThread::msleep(2000);
    ASSERT_TRUE(typing.finish());
    EXPECT_TRUE(Eventually([&] { return d->other->text() == QStringLiteral("q"); }, 5000));

    // A short work right after the panel came: the click waits to be read.
    qint64 workFrom = 0, workTo = 0;
    Hand hand;
    thePanelComes(hand, [&] {
        workFrom = Hand::Now();
        QThread::msleep(500);
        workTo = Hand::Now();
    }).at(80).click();
    hand.start();
    ASSERT_TRUE(hand.finish()) << hand.errors().toStdString();
    QTest::qWait(ui::kReadingMs + 200);
    const double clicked = hand.step(QStringLiteral("click")).at;
    ASSERT_GT(clicked, workFrom) << "the click went before the work";
    ASSERT_LT(clicked, workTo - ui::kReadingMs) << "the click went as the work ended";

    EXPECT_EQ(d->panelClicks, 0) << "the click read late acted on the panel it was made before it could be read";
    EXPECT_EQ(rung(), 1);
}
