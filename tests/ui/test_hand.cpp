// The hand beside the program: a separate X client whose input goes when the
// screen shows what it waits for, while the program's own loop runs.
#include "tests/common/hand.h"
#include "tests/common/xsession.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>

using kalvor::test::Hand;

namespace {

// What the hand sent is queued on the server by the time it ends: Qt only
// has to read it.
template <class Done> bool Eventually(Done done)
{
    for (const QDeadlineTimer deadline(10000); !done(); QTest::qWait(5))
        if (deadline.hasExpired()) return false;
    return true;
}

QPoint Centre(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

} // namespace

TEST(Hand, TypesTextWholeAndEditsItWithKeys)
{
    KALVOR_NEED_X_SESSION();
    QWidget w;
    auto* edit = new QLineEdit(&w);
    (new QVBoxLayout(&w))->addWidget(edit);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    edit->setFocus();

    // Capitals and signs that take Shift, spaces kept as typed.
    const QString text = QStringLiteral("Kalvor_7: a.b, C!  x/y");
    Hand typing;
    typing.type(text);
    ASSERT_TRUE(typing.run());
    EXPECT_TRUE(Eventually([&] { return edit->text() == text; })) << edit->text().toStdString();

    Hand clearing;
    clearing.key(QStringLiteral("ctrl+a")).key(QStringLiteral("BackSpace"));
    ASSERT_TRUE(clearing.run());
    EXPECT_TRUE(Eventually([&] { return edit->text().isEmpty(); })) << edit->text().toStdString();
}

namespace {

// Two buttons around a coloured frame; a click on the first repaints the
// frame a while later.
struct Panel {
    explicit Panel(int repaintAfterMs)
    {
        auto* l = new QVBoxLayout(&window);
        first = new QPushButton(QStringLiteral("first"), &window);
        frame = new QFrame(&window);
        second = new QPushButton(QStringLiteral("second"), &window);
        frame->setFixedSize(120, 60);
        frame->setAutoFillBackground(true);
        paint(Qt::red);
        l->addWidget(first);
        l->addWidget(frame);
        l->addWidget(second);
        QObject::connect(first, &QPushButton::clicked, &window, [this, repaintAfterMs] {
            ++firstClicks;
            QTimer::singleShot(repaintAfterMs, frame, [this] {
                repaintedAt = Hand::Now();
                paint(Qt::blue);
            });
        });
        QObject::connect(second, &QPushButton::clicked, &window, [this] { ++secondClicks; });
        window.show();
    }
    void paint(QColor c)
    {
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, c);
        frame->setPalette(p);
    }
    QRect onScreen(QWidget* w) const { return QRect(w->mapToGlobal(QPoint()), w->size()); }

    QWidget window;
    QPushButton* first;
    QFrame* frame;
    QPushButton* second;
    int firstClicks = 0, secondClicks = 0;
    qint64 repaintedAt = 0; // when the frame was told to change
};

} // namespace

TEST(Hand, ClicksTimedFromWhatTheScreenShows)
{
    KALVOR_NEED_X_SESSION();
    Panel panel(300);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));

    // A user reads the window before clicking in it.
    const QPoint f = Centre(panel.frame);
    Hand hand;
    hand.moveTo(panel.first, panel.first->rect().center())
        .still(panel.onScreen(&panel.window), 300)
        .sample(f)
        .click(panel.first)
        .changed(f)
        .at(40)
        .click(panel.second);
    ASSERT_TRUE(hand.run());
    EXPECT_TRUE(Eventually([&] { return panel.secondClicks > 0; }));
    EXPECT_EQ(panel.firstClicks, 1);
    EXPECT_EQ(panel.secondClicks, 1);

    // The change is seen once it was painted, not when the hand clicked.
    const Hand::Step seen = hand.step(QStringLiteral("changed"));
    const Hand::Step press = hand.step(QStringLiteral("click"), 1);
    ASSERT_GT(panel.repaintedAt, 0);
    EXPECT_GT(seen.at, double(panel.repaintedAt));
    EXPECT_EQ(seen.sinceMark, 0.0);
    EXPECT_GE(press.at - seen.at, 40.0);
}

TEST(Hand, StillCountsFromTheLastChange)
{
    KALVOR_NEED_X_SESSION();
    Panel panel(50);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));

    // The frame changes after the wait for it to rest began: the count starts again.
    Hand hand;
    hand.moveTo(panel.first, panel.first->rect().center())
        .still(panel.onScreen(&panel.window), 300)
        .click()
        .still(panel.onScreen(panel.frame), 150);
    ASSERT_TRUE(hand.run());
    ASSERT_GT(panel.repaintedAt, 0);
    EXPECT_GE(hand.step(QStringLiteral("still"), 1).at - double(panel.repaintedAt), 150.0);
}

TEST(Hand, WaitsForAWindowToBeMapped)
{
    KALVOR_NEED_X_SESSION();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Hand probe 2024"));
    dialog.resize(240, 120);

    // On the server with its title, but not on screen.
    dialog.winId();
    Hand early;
    early.mapped(QStringLiteral("probe 2024"), 100);
    EXPECT_NONFATAL_FAILURE(early.run(), "exited 3");

    qint64 shownAt = 0;
    QTimer::singleShot(200, &dialog, [&] {
        shownAt = Hand::Now();
        dialog.show();
    });
    Hand hand;
    hand.mapped(QStringLiteral("probe 2024"));
    ASSERT_TRUE(hand.run());
    ASSERT_GT(shownAt, 0);
    EXPECT_GE(hand.step(QStringLiteral("mapped")).at, double(shownAt));
}

TEST(Hand, WaitsFromTheMark)
{
    KALVOR_NEED_X_SESSION();
    Hand hand;
    hand.sync().mark().at(30).sleep(20).at(10);
    ASSERT_TRUE(hand.run());
    const QList<Hand::Step> steps = hand.steps();
    ASSERT_EQ(steps.size(), 5);
    EXPECT_TRUE(std::isnan(steps[0].sinceMark)); // before any mark
    EXPECT_EQ(steps[1].sinceMark, 0.0);
    EXPECT_GE(steps[2].sinceMark, 30.0);
    EXPECT_GE(steps[3].at - steps[2].at, 20.0);
    // Its moment long past, the hand goes on and says so.
    EXPECT_TRUE(steps[4].late);
    EXPECT_FALSE(steps[3].late);
}

TEST(Hand, FailsOnABadScriptOrAWaitInVain)
{
    KALVOR_NEED_X_SESSION();
    const QPoint corner = QGuiApplication::primaryScreen()->geometry().bottomRight();
    struct Case {
        QString line;
        int exitCode;
    } cases[] = {
        {QStringLiteral("move 5 5\njump 1 2"), 2},
        {QStringLiteral("click 6"), 2},
        {QStringLiteral("move 1"), 2},
        {QStringLiteral("key ctrl+NoSuchKey"), 2},
        {QStringLiteral("type 0 \u0416"), 2}, // no key types it
        {QStringLiteral("at 10"), 2},         // no mark yet
        {QStringLiteral("changed 1 1"), 2},   // never sampled
        {QStringLiteral("sample %1 %2").arg(corner.x() + 1).arg(corner.y()), 2},
        {QStringLiteral("sample %1 %2\nchanged %1 %2 50").arg(corner.x()).arg(corner.y()), 3},
        {QStringLiteral("still 0 0 10 10 200 50"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        Hand hand;
        hand.command(c.line);
        EXPECT_NONFATAL_FAILURE(hand.run(), "exited " + std::to_string(c.exitCode));
        EXPECT_EQ(hand.exitCode(), c.exitCode);
        // The whole script is read first: a faulty one sends nothing.
        if (c.exitCode == 2) {
            EXPECT_TRUE(hand.steps().isEmpty());
        }
    }
}
