// The user's hand on what their own input just did, timed from what reached
// the screen: a list they scrolled with the wheel, the scroll bar or Page
// Down, or moved by typing in its find box; the year combo and the date
// fields their own choice of period enabled; a list beside a window they
// closed. Plain Qt acts on each: a click made 100 to 300 ms after acts on
// what the user sees there, and so does the next.
#include "documents/frmRegistratura.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "technical/frmAvarii.h"
#include "tests/common/scrollbarpart.h"
#include "tests/screens/timedwalk.h"

#include <QAbstractItemView>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>

namespace kalvor::test
{
namespace
{

// The middle of the list's nth row from the top of its rows' part (from 0),
// on the screen, in its second column.
QPoint RowPlace(ui::DataGrid* list, int n)
{
    const int h = list->rowHeight(0);
    const int x = list->columnViewportPosition(2) + list->columnWidth(2) / 2;
    return list->viewport()->mapToGlobal(QPoint(x, h * n + h / 2));
}

// The grid row (from 1) that stands at a point of the screen now.
int RowUnder(ui::DataGrid* list, QPoint global)
{
    const int row = list->rowAt(list->viewport()->mapFromGlobal(global).y());
    return row < 0 ? -1 : row + 1;
}

QRect RowsOnScreen(ui::DataGrid* list)
{
    return QRect(list->viewport()->mapToGlobal(QPoint()), list->viewport()->size());
}

QPoint SliderOnScreen(QScrollBar* bar)
{
    return bar->mapToGlobal(ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center());
}

std::string Said(const Hand& hand)
{
    QStringList lines;
    for (const Hand::Step& s : hand.steps())
        lines << QStringLiteral("%1 +%2%3").arg(s.name).arg(s.sinceMark, 0, 'f', 1).arg(s.late ? " late" : "");
    return lines.join(QStringLiteral(", ")).toStdString();
}

class TimedOwnDoing : public TimedWalk
{
};

// ---- A row clicked right after the user moved the list ----

// In "Registratura" the user turns the wheel over the documents, drags the
// scroll bar, presses Page Down in the find box, or types a number there;
// 100 to 200 ms after, they click a row, and 150 ms later another. Each
// click makes the row under the pointer the current one; nothing is told.
enum class Move { Wheel, ScrollBar, PageDown, FindBox };

struct MoveCase {
    const char* name;
    Move move;
    int afterMs;
};

class RowAfterTheUsersMove : public TimedOwnDoing, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(RowAfterTheUsersMove, ActsOnTheRowUnderThePointerAndSoDoesTheNext)
{
    const MoveCase& c = GetParam();
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    ui::DataGrid* list = registry->msGrid;
    WaitForQuiet();
    ASSERT_GT(list->Rows(), 300);
    QList<int> chosen;
    QObject::connect(list, &ui::DataGrid::RowColChange, list, [&chosen, list] { chosen << list->Row(); });
    const int top = list->verticalScrollBar()->value();
    const int drops = ui::InputDropsTold();
    const QPoint first = RowPlace(list, 5);
    const QPoint second = RowPlace(list, 9);

    Hand hand;
    switch (c.move) {
    case Move::Wheel:
        hand.move(RowPlace(list, 2)).still(RowsOnScreen(list), ui::kReadingMs + 100).click(5).click(5).click(5);
        break;
    case Move::ScrollBar: {
        const QPoint slider = SliderOnScreen(list->verticalScrollBar());
        hand.move(slider).still(RowsOnScreen(list), ui::kReadingMs + 100).down();
        for (int i = 1; i <= 4; ++i) hand.move(slider + QPoint(0, 15 * i));
        hand.up();
        break;
    }
    case Move::PageDown:
        Click(registry->txtFind);
        hand.still(RowsOnScreen(list), ui::kReadingMs + 100).key(QStringLiteral("Next")).key(QStringLiteral("Next"))
            .key(QStringLiteral("Next"));
        break;
    case Move::FindBox:
        Click(registry->txtFind);
        hand.still(RowsOnScreen(list), ui::kReadingMs + 100).type(list->TextMatrix(list->Rows() / 2, 2));
        break;
    }
    hand.mark().at(c.afterMs).move(first).click().at(c.afterMs + 150).move(second).click();
    ASSERT_TRUE(hand.run());
    WaitForQuiet();

    ASSERT_NE(list->verticalScrollBar()->value(), top) << "the list did not move";
    const int aimed = RowUnder(list, first);
    const int next = RowUnder(list, second);
    ASSERT_GT(aimed, 0);
    ASSERT_GE(chosen.size(), 2) << Said(hand);
    EXPECT_EQ(chosen.mid(chosen.size() - 2), (QList<int>{aimed, next})) << Said(hand);
    EXPECT_EQ(list->Row(), next);
    EXPECT_EQ(ui::InputDropsTold(), drops) << Said(hand);
    EXPECT_TRUE(boxes->shown().isEmpty());
}

const MoveCase kMoveCases[] = {
    {"Wheel_100ms", Move::Wheel, 100},         {"Wheel_150ms", Move::Wheel, 150},
    {"Wheel_200ms", Move::Wheel, 200},         {"ScrollBar_100ms", Move::ScrollBar, 100},
    {"ScrollBar_150ms", Move::ScrollBar, 150}, {"ScrollBar_200ms", Move::ScrollBar, 200},
    {"PageDown_100ms", Move::PageDown, 100},   {"PageDown_200ms", Move::PageDown, 200},
    {"FindBox_100ms", Move::FindBox, 100},     {"FindBox_200ms", Move::FindBox, 200},
};

INSTANTIATE_TEST_SUITE_P(Registratura, RowAfterTheUsersMove, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A field the user's own choice of period enabled ----

// In "Avarii" the user chooses "Numai anul" and clicks the year combo 150 or
// 300 ms after, or chooses "Perioada" and clicks the start date: the combo
// opens its list and the date field takes the focus. The next click picks a
// year from the list, or goes to the end date.
struct PeriodCase {
    const char* name;
    bool year; // "Numai anul", else "Perioada"
    int afterMs;
};

class FieldThePeriodEnabled : public TimedOwnDoing, public ::testing::WithParamInterface<PeriodCase>
{
};

TEST_P(FieldThePeriodEnabled, TakesTheClickMadeRightAfterAndTheNext)
{
    const PeriodCase& c = GetParam();
    auto* incidents = OpenFromRibbon<technical::frmAvarii>(30014);
    ASSERT_NE(incidents, nullptr);
    WaitForQuiet();
    QRadioButton* option = incidents->optPerioada[c.year ? 1 : 2];
    QWidget* field = c.year ? static_cast<QWidget*>(incidents->cmbAnProductie) : incidents->cmbStart;
    ASSERT_FALSE(field->isEnabled());
    const int drops = ui::InputDropsTold();
    const int yearBefore = incidents->cmbAnProductie->currentIndex();

    Hand hand;
    hand.move(Global(option, QPoint(8, option->height() / 2)))
        .still(QRect(field->mapToGlobal(QPoint()), field->size()), ui::kReadingMs + 100)
        .click()
        .mark()
        .at(c.afterMs)
        .move(Global(field))
        .click();
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    ASSERT_TRUE(field->isEnabled());
    EXPECT_EQ(ui::InputDropsTold(), drops) << Said(hand);
    if (c.year) {
        QAbstractItemView* years = incidents->cmbAnProductie->view();
        ASSERT_TRUE(years->isVisible()) << "the list did not open: " << Said(hand);
        const int pick = yearBefore == 0 ? 1 : 0;
        Hand next;
        next.move(years->viewport()->mapToGlobal(years->visualRect(years->model()->index(pick, 0)).center()))
            .sleep(150)
            .click();
        ASSERT_TRUE(next.run());
        WaitForQuiet();
        EXPECT_EQ(incidents->cmbAnProductie->currentIndex(), pick) << Said(next);
    } else {
        EXPECT_TRUE(incidents->cmbStart->hasFocus()) << Said(hand);
        Hand next;
        next.move(Global(incidents->cmbStop)).sleep(150).click();
        ASSERT_TRUE(next.run());
        WaitForQuiet();
        EXPECT_TRUE(incidents->cmbStop->hasFocus()) << Said(next);
    }
    EXPECT_EQ(ui::InputDropsTold(), drops);
}

const PeriodCase kPeriodCases[] = {
    {"Year_150ms", true, 150},
    {"Year_300ms", true, 300},
    {"Dates_150ms", false, 150},
    {"Dates_300ms", false, 300},
};

INSTANTIATE_TEST_SUITE_P(Avarii, FieldThePeriodEnabled, ::testing::ValuesIn(kPeriodCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A row beside a window the user closed ----

// "Registratura" open, the user opens "Avarii" over it (its load disables
// the other child windows) and closes it with Escape; 100 to 300 ms after,
// they click a document of the register beside where it stood, and 150 ms
// later another: each becomes the current one, nothing is told.
class RowBesideAClosedWindow : public TimedOwnDoing, public ::testing::WithParamInterface<int>
{
};

TEST_P(RowBesideAClosedWindow, ActsOnTheRowAndSoDoesTheNext)
{
    const int afterMs = GetParam();
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    ui::DataGrid* list = registry->msGrid;
    main->subWindowOf(registry)->showMaximized();
    WaitForQuiet();
    auto* incidents = OpenFromRibbon<technical::frmAvarii>(30014);
    ASSERT_NE(incidents, nullptr);
    WaitForQuiet();
    ASSERT_FALSE(main->subWindowOf(registry)->isEnabled());
    const QRect covered = main->subWindowOf(incidents)->frameGeometry().translated(
        main->subWindowOf(incidents)->parentWidget()->mapToGlobal(QPoint()));
    // Rows never under it: beside it, on the left.
    const int left = covered.left() - 60;
    QPoint first = RowPlace(list, 4);
    QPoint second = RowPlace(list, 8);
    first.setX(std::min(first.x(), left));
    second.setX(std::min(second.x(), left));
    ASSERT_GT(first.x(), list->viewport()->mapToGlobal(QPoint()).x()) << "no room beside the window";
    ASSERT_FALSE(covered.contains(first));
    QList<int> chosen;
    QObject::connect(list, &ui::DataGrid::RowColChange, list, [&chosen, list] { chosen << list->Row(); });
    const int drops = ui::InputDropsTold();

    Hand hand;
    hand.still(QRect(incidents->mapToGlobal(QPoint()), incidents->size()), ui::kReadingMs + 100)
        .key(QStringLiteral("Escape"))
        .mark()
        .at(afterMs)
        .move(first)
        .click()
        .at(afterMs + 150)
        .move(second)
        .click();
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    ASSERT_EQ(Visible<technical::frmAvarii>(), nullptr) << "the window did not close";
    ASSERT_TRUE(main->subWindowOf(registry)->isEnabled());
    const QList<int> expected{RowUnder(list, first), RowUnder(list, second)};
    ASSERT_GE(chosen.size(), 2) << Said(hand);
    EXPECT_EQ(chosen.mid(chosen.size() - 2), expected) << Said(hand);
    EXPECT_EQ(ui::InputDropsTold(), drops) << Said(hand);
}

INSTANTIATE_TEST_SUITE_P(AvariiOverRegistratura, RowBesideAClosedWindow, ::testing::Values(100, 200, 300),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

} // namespace
} // namespace kalvor::test
