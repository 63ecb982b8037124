// Keys through a real X server and window manager, from the user's hand in
// a process of its own: each goes once, where it was typed. A key made while
// a popup was open is the popup's alone, and keys typed while a dialog comes
// up reach it whole, in order.
#include "platform/ui/eventpump.h"
#include "tests/common/hand.h"
#include "tests/common/xsession.h"
#include "tests/ui/popupform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kalvor;
using test::Hand;
using test::XSession;

namespace
{

using Form = test::PopupForm;

template <class Done> bool Eventually(Done done, int ms = 5000)
{
    for (const QDeadlineTimer deadline(ms); !done(); QTest::qWait(5))
        if (deadline.hasExpired()) return false;
    return true;
}

} // namespace

// A popup opened, read, and a key: the popup takes it, as in any program;
// the form beneath gets nothing and stays, with the text typed into it.
TEST(KeysX11, AKeyMadeWhileAPopupIsOpenIsThePopupsAlone)
{
    KALVOR_NEED_X_SESSION();
    enum class Popup { ComboList, Menu };
    const struct {
        const char* name;
        Popup popup;
        QStringList keys;
        int comboIndex;
        QStringList log;
    } cases[] = {
        {"Escape in a combo's list", Popup::ComboList, {"Escape"}, 0, {}},
        {"Down and Return in a combo's list", Popup::ComboList, {"Down", "Return"}, 1, {}},
        {"Escape in a menu", Popup::Menu, {"Escape"}, 0, {}},
        {"Down and Return in a menu", Popup::Menu, {"Down", "Return"}, 0, {"tipareste"}},
    };
    for (const auto& c : cases) {
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run + 1));
            Form f;
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            f.field->setFocus();
            XSession::type(QStringLiteral("scris"));
            XSession::click(c.popup == Popup::ComboList ? static_cast<QWidget*>(f.combo) : f.menuButton);
            ASSERT_TRUE(Eventually([] { return QApplication::activePopupWidget() != nullptr; }));
            XSession::settle(ui::kReadingMs + 100);
            for (const QString& k : c.keys) XSession::key(k);
            XSession::settle(300);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_TRUE(f.isVisible()) << "the form closed";
            EXPECT_EQ(f.log, c.log) << "keys reached the form";
            EXPECT_EQ(f.combo->currentIndex(), c.comboIndex);
            EXPECT_EQ(f.field->text(), QStringLiteral("scris"));
        }
    }
}

// A dialog the user opens by a click, and a name typed 20 ms a key, from 0,
// 100 or 200 ms after the dialog maps: the window manager gives the dialog the
// focus some time after it maps, and the keys typed before went to the
// window beneath. Each reaches the dialog's field once, in order; none the
// window beneath.
TEST(KeysX11, KeysTypedWhileADialogComesUpReachItOnceEachInOrder)
{
    KALVOR_NEED_X_SESSION();
    for (const int afterMs : {0, 100, 200}) {
        SCOPED_TRACE(std::to_string(afterMs) + " ms after the dialog mapped");
        Form f;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.field->setFocus();
        auto* open = new QPushButton(QStringLiteral("Salveaza"), &f);
        f.layout()->addWidget(open);
        open->show();
        QString typed;
        QObject::connect(open, &QPushButton::clicked, &f, [&] {
            QDialog dialog(&f);
            dialog.setWindowTitle(QStringLiteral("Nume fisier"));
            auto* name = new QLineEdit(&dialog);
            (new QVBoxLayout(&dialog))->addWidget(name);
            // Closed once the hand is done and what it typed arrived.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
                if (name->text().size() >= 10) dialog.accept();
            });
            poll.start(20);
            QTimer::singleShot(8000, &dialog, &QDialog::reject); // never waits for ever
            dialog.exec();
            typed = name->text();
        });
        XSession::settle(ui::kReadingMs + 100);
        Hand hand;
        hand.still(QRect(open->mapToGlobal(QPoint()), open->size()), ui::kReadingMs + 50)
            .click(open)
            .mapped(QStringLiteral("Nume fisier"))
            .at(afterMs)
            .type(QStringLiteral("1234567890"), 20);
        ASSERT_TRUE(hand.run());
        ASSERT_TRUE(Eventually([&] { return !typed.isEmpty() || !open->isVisible(); }, 10000));
        EXPECT_EQ(typed, QStringLiteral("1234567890"));
        EXPECT_EQ(f.field->text(), QString());
        EXPECT_EQ(f.log, QStringList());
    }
}

// Space on a button that opens a dialog, and a name typed at once, while the
// program is still busy with what came before: Space and the first digit are
// read together, before the dialog blocks the window beneath, and the digit
// comes to that window only once it is blocked. It reaches the dialog, first
// and once, as plain Qt would have given it had the dialog been quicker.
TEST(KeysX11, AKeyReadWithTheOneThatOpensADialogReachesTheDialog)
{
    KALVOR_NEED_X_SESSION();
    Form f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* open = new QPushButton(QStringLiteral("Deschide"), &f);
    f.layout()->addWidget(open);
    open->show();
    open->setFocus();
    QString typed;
    QObject::connect(open, &QPushButton::clicked, &f, [&] {
        QDialog dialog(&f);
        dialog.setWindowTitle(QStringLiteral("Nume fisier"));
        auto* name = new QLineEdit(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(name);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (name->text().size() >= 10) dialog.accept();
        });
        poll.start(20);
        QTimer::singleShot(8000, &dialog, &QDialog::reject); // never waits for ever
        dialog.exec();
        typed = name->text();
    });
    XSession::settle(ui::kReadingMs + 100);
    ASSERT_EQ(QApplication::focusWidget(), open);
    Hand hand;
    hand.sleep(100).key(QStringLiteral("space")).type(QStringLiteral("1"), 0)
        .mapped(QStringLiteral("Nume fisier"))
        .type(QStringLiteral("234567890"), 20);
    hand.start();
    // Busy: what the hand sends meanwhile is read in one go.
    QThread::msleep(400);
    ASSERT_TRUE(hand.finish());
    ASSERT_TRUE(Eventually([&] { return !typed.isEmpty(); }, 10000));
    EXPECT_EQ(typed.toStdString(), "1234567890");
    EXPECT_EQ(f.field->text(), QString());
    EXPECT_EQ(f.log, QStringList());
}
