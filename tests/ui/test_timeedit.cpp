// The time editor: the empty mask, the value in seconds, and the spin step
// chosen by where the caret stands.
#include "platform/ui/timeedit.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kalvor::ui {
namespace {

TEST(TimeEdit, EmptyMaskAndValues)
{
    TimeEdit e;
    EXPECT_EQ(e.Text(), QStringLiteral("__:__"));
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(e.Value(), TimeEdit::kEmpty);
    e.SetText(QStringLiteral("07:30"));
    EXPECT_EQ(e.Value(), 7 * 3600 + 30 * 60);
    EXPECT_EQ(e.Text(), QStringLiteral("07:30"));
    e.SetValue(-1);
    EXPECT_EQ(e.Text(), QStringLiteral("__:__"));
    // Half typed or impossible times have no value.
    QTest::keyClicks(&e, QStringLiteral("1"));
    EXPECT_EQ(e.Value(), TimeEdit::kEmpty);
    e.SetText(QStringLiteral("25:10"));
    EXPECT_EQ(e.Value(), TimeEdit::kEmpty);
}

TEST(TimeEdit, ArrowKeysStepThePartAtTheCaret)
{
    const struct {
        const char* start;
        int caret;
        Qt::Key key;
        const char* after;
    } cases[] = {
        {"07:30", 4, Qt::Key_Up, "07:31"},   // minutes
        {"07:30", 3, Qt::Key_Down, "07:29"}, // the colon's right belongs to the minutes
        {"07:30", 0, Qt::Key_Down, "06:30"}, // hours
        {"07:30", 2, Qt::Key_Up, "08:30"},
        {"23:30", 1, Qt::Key_Up, "00:30"},   // wraps within the day
        {"00:00", 4, Qt::Key_Down, "23:59"},
        {"__:__", 1, Qt::Key_Up, "01:00"},   // an empty editor starts at midnight
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        TimeEdit e;
        e.SetText(QString::fromLatin1(c.start));
        e.setCursorPosition(c.caret);
        QTest::keyClick(&e, c.key);
        EXPECT_EQ(e.Text(), QString::fromLatin1(c.after));
    }
    EXPECT_EQ(TimeStepAt(6), 1);
}

} // namespace
} // namespace kalvor::ui
