// Keys and clicks from outside the program, through a real X server and Qt's
// xcb platform, while the program works: they wait, and act in order right
// after the work, with no further X event needed to wake the loop.
#include "platform/ui/eventpump.h"
#include "tests/common/handon.h"
#include "tests/common/xsession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kalvor;
using test::XSession;

TEST(InputHoldX11, ClicksAndKeysFromTheXServerActRightAfterTheWork)
{
    KALVOR_NEED_X_SESSION();
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* box = new QLineEdit(&w);
    auto* a = new QPushButton(QStringLiteral("a"), &w);
    auto* b = new QPushButton(QStringLiteral("b"), &w);
    l->addWidget(box);
    l->addWidget(a);
    l->addWidget(b);
    int phase = 0;
    QStringList log;
    for (QPushButton* p : {a, b})
        QObject::connect(p, &QPushButton::clicked, &w,
                         [&, p] { log << p->text() + u'@' + QString::number(phase) + u':' + box->text(); });
    w.resize(240, 160);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    box->setFocus();
    XSession::moveTo(a, a->rect().center());
    XSession::settle();

    // The user types and clicks while the program works.
    const QPoint ga = a->mapToGlobal(a->rect().center());
    const QPoint gb = b->mapToGlobal(b->rect().center());
    QProcess user;
    // (xdotool's "type" takes every word after it as text: one call each.)
    const QString script = QStringLiteral("sleep 0.2; xdotool type --delay 30 12 && "
                                          "xdotool mousemove %1 %2 click 1 && xdotool mousemove %3 %4 click 1")
                               .arg(ga.x()).arg(ga.y()).arg(gb.x()).arg(gb.y());
    user.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(user.waitForStarted()) << user.errorString().toStdString();
    {
        const ui::Busy work;
        phase = 1;
        // Two keys and two clicks, each pressed and released, reach the program.
        QElapsedTimer guard;
        guard.start();
        while (!(user.state() == QProcess::NotRunning && ui::HeldInputCount() >= 8) && guard.elapsed() < 20000) {
            ui::LetEventsRun();
            QThread::msleep(5);
        }
        EXPECT_EQ(user.exitCode(), 0) << user.readAllStandardError().toStdString();
        EXPECT_GE(ui::HeldInputCount(), 8);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(box->text().isEmpty());
        phase = 2;
    }
    // No X event comes any more: what was kept is handed on all the same.
    test::HandOnHeldInput();
    EXPECT_EQ(log, (QStringList{"a@2:12", "b@2:12"}));
    EXPECT_EQ(box->text(), "12");
    EXPECT_EQ(ui::HeldInputCount(), 0);
}
