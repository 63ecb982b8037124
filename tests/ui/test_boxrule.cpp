// A window that asks is read first, then answered: when a key may answer it,
// which runs of typing and held keys never do, what held input a box the
// work opened takes away, and which windows ask, as they stand each time.
#include "platform/ui/boxrule.h"
#include "platform/ui/eventpump.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kalvor;
using ui::kReadingMs;

// A box first seen at 10,000 ms; keys typed before the one judged make runs.
TEST(BoxRule, AKeyAnswersABoxOnlyOnceItCouldBeReadAndNotFromARunBegunBefore)
{
    constexpr qint64 kShown = 10'000;
    const struct {
        const char* name;
        std::vector<qint64> typedBefore; // other keys, as made
        qint64 made;
        bool autoRepeat;
        qint64 shown;
        bool answers;
    } cases[] = {
        {"a key a reading time less a millisecond after it came", {}, kShown + kReadingMs - 1, false, kShown, false},
        {"a key a reading time after it came", {}, kShown + kReadingMs, false, kShown, true},
        {"a key half a reading time after", {}, kShown + kReadingMs / 2, false, kShown, false},
        {"a key made before it came", {}, kShown - 20, false, kShown, false},
        {"a box not yet seen", {}, kShown + 5000, false, -1, false},
        {"a key held down as it came, repeating long after", {}, kShown + 5000, true, kShown, false},
        {"typing on 40 ms a key, begun before it came", {kShown - 80, kShown - 40, kShown, kShown + 40,
         kShown + 80, kShown + 120, kShown + 160, kShown + 200, kShown + 240}, kShown + 280, false, kShown, false},
        {"typing on 60 ms a key, begun before it came", {kShown - 60, kShown, kShown + 60, kShown + 120,
         kShown + 180, kShown + 240}, kShown + 300, false, kShown, false},
        {"typing on 100 ms a key, begun before it came", {kShown - 100, kShown, kShown + 100, kShown + 200,
         kShown + 300, kShown + 400}, kShown + 500, false, kShown, false},
        {"keys 249 ms apart are one run", {kShown - 10, kShown + 239}, kShown + 488, false, kShown, false},
        {"a pause of a reading time ends the run", {kShown - 10, kShown + 239}, kShown + 489, false, kShown, true},
        {"a run begun once it could be read", {kShown + kReadingMs, kShown + kReadingMs + 40},
         kShown + kReadingMs + 80, false, kShown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::BoxRule rule;
        for (const qint64 t : c.typedBefore) rule.Typed(t);
        rule.Typed(c.made);
        EXPECT_EQ(rule.KeyAnswers(c.shown, c.made, c.autoRepeat), c.answers);
    }
}

// Input held while the work runs, made before a box the work opened through
// the message service, is for neither the box nor the windows behind it;
// what is made after, and what is held once the hold was handed on, is.
TEST(BoxRule, HeldInputMadeBeforeABoxTheWorkOpenedGoes)
{
    ui::BoxRule rule;
    EXPECT_FALSE(rule.HeldFromBefore(1000)) << "no box yet";
    rule.Opens(1000, false);
    EXPECT_FALSE(rule.HeldFromBefore(900)) << "a box that opened with nothing held takes nothing away";
    rule.Opens(2000, true);
    EXPECT_TRUE(rule.HeldFromBefore(1500));
    EXPECT_TRUE(rule.HeldFromBefore(2000));
    EXPECT_FALSE(rule.HeldFromBefore(2001));
    rule.HeldHandedOn();
    EXPECT_FALSE(rule.HeldFromBefore(1500)) << "the hold was handed on: a later box starts afresh";
}

// Which windows ask: modal, nothing shown in them to type text into; judged
// as the window stands each time it is asked.
TEST(BoxRule, AWindowAsksWhenModalWithNothingShownToTypeInto)
{
    const struct {
        const char* name;
        bool modal;
        std::function<QWidget*(QWidget*)> field; // what the window holds beside a button
        bool box;
    } cases[] = {
        {"a modal window of buttons", true, [](QWidget* w) { return new QLabel(QStringLiteral("Sigur?"), w); }, true},
        {"a window of buttons, not modal", false, [](QWidget* w) { return new QLabel(QStringLiteral("?"), w); }, false},
        {"a modal window with a text field", true, [](QWidget* w) { return new QLineEdit(w); }, false},
        {"a modal window with a read-only text field", true,
         [](QWidget* w) {
             auto* e = new QLineEdit(w);
             e->setReadOnly(true);
             return e;
         },
         true},
        {"a modal window with a spin box", true, [](QWidget* w) { return new QSpinBox(w); }, false},
        {"a modal window with a combo to type into", true,
         [](QWidget* w) {
             auto* c = new QComboBox(w);
             c->setEditable(true);
             return c;
         },
         false},
        {"a modal window with a combo of choices", true, [](QWidget* w) { return new QComboBox(w); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog d;
        auto* l = new QVBoxLayout(&d);
        l->addWidget(c.field(&d));
        l->addWidget(new QPushButton(QStringLiteral("Da"), &d));
        d.setModal(c.modal);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(ui::BoxRule::IsBox(&d), c.box);
    }

    SCOPED_TRACE("a field shown in a box later, and hidden again");
    QMessageBox q(QMessageBox::Question, QStringLiteral("Intrebare"), QStringLiteral("Sigur?"),
                  QMessageBox::Yes | QMessageBox::No);
    auto* later = new QLineEdit(&q);
    later->hide();
    q.setModal(true);
    q.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&q));
    EXPECT_TRUE(ui::BoxRule::IsBox(&q));
    later->show();
    EXPECT_FALSE(ui::BoxRule::IsBox(&q));
    later->hide();
    EXPECT_TRUE(ui::BoxRule::IsBox(&q));
    EXPECT_FALSE(ui::BoxRule::IsBox(nullptr));
}
