/*
 * Checks the date, combo, list and bar controls by driving them as a form or a user would, then
 * reading back their state. Dates pass through the controls as whole day numbers in which a
 * negative number means no date, so the tests compare numbers and shown texts side by side. Signal
 * spies are attached after the setup whose signals should not count, and the counts prove both
 * that a change was told and that it was told once. List rows count from 0 while tool bar buttons,
 * bar groups and bar items count from 1, and several tests pin that difference.
 */
#include "platform/ui/combobox.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/listbar.h"
#include "platform/ui/listcontrol.h"
#include "platform/ui/monthcalendar.h"
#include "platform/ui/toolbar.h"

#include <QAction>
#include <QDate>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

using namespace kalvor::ui;

namespace {
// Goes through DayNumberOf so that the result compares directly with a control's Value().
int today()
{
    const QDate d = QDate::currentDate();
    return DayNumberOf(d.year(), d.month(), d.day());
}
} // namespace

TEST(DateEdit, EmptyStateRoundTrip)
{
    DateEdit e;
    EXPECT_EQ(e.Value(), -1);
    EXPECT_EQ(e.Text(), "__.__.____");
    EXPECT_TRUE(e.IsEmpty());

    // Day 0 is 30.12.1899, so 1 gives 31.12.1899 and 2 gives 01.01.1900. The negative rows come
    // after real dates, so the mask has to replace a date already shown, and -7 must read back as
    // -1.
    const struct {
        int day;
        const char* text;
    } cases[] = {
        {45352, "01.03.2024"}, {1, "31.12.1899"},  {0, "30.12.1899"},
        {2, "01.01.1900"},     {-1, "__.__.____"}, {-7, "__.__.____"},
    };
    for (const auto& c : cases) {
        e.SetValue(c.day);
        EXPECT_EQ(e.Text(), c.text) << c.day;
        EXPECT_EQ(e.Value(), c.day < 0 ? -1 : c.day) << c.day;
    }
    // The dialogs empty an editor by giving it the mask as its text.
    e.SetValue(45352);
    e.SetText("__/__/____"); // the mask as written with "/"
    EXPECT_EQ(e.Value(), -1);
    // A slash is taken as a separator too, and 29 February is accepted because 2024 is a leap
    // year.
    e.SetText("29/02/2024");
    EXPECT_EQ(e.Value(), DayNumberOf(2024, 2, 29));
}

TEST(DateEdit, TypingGivesWholeDatesOnlyAndKeepsTextThatIsNone)
{
    DateEdit e;
    e.show();
    QSignalSpy changed(&e, &DateEdit::ValueChanged);
    e.setFocus();
    e.setCursorPosition(0);
    // The digits are typed without separators and the cursor steps over the dots, so "1503" fills
    // day and month. A half-typed date has the same Value() as an empty editor, -1; IsValid() is
    // what tells the two apart.
    QTest::keyClicks(&e, "1503");
    EXPECT_EQ(e.Text(), "15.03.____");
    EXPECT_EQ(e.Value(), -1);
    EXPECT_FALSE(e.IsValid());
    EXPECT_EQ(changed.count(), 0);
    QTest::keyClicks(&e, "2024");
    EXPECT_EQ(e.Value(), DayNumberOf(2024, 3, 15));
    EXPECT_TRUE(e.IsValid());
    ASSERT_EQ(changed.count(), 1);
    // Taking the signal out empties the spy, so the later counts start again from zero.
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), DayNumberOf(2024, 3, 15));

    // A day that does not exist reads as no date and stays as typed after
    // Enter, so that a save can name it rather than store no date.
    e.setCursorPosition(0);
    // The key overwrites the first digit, turning 15 into 35. Value() drops to -1 here, yet no
    // ValueChanged is raised; the signal with -1 comes when the editor is really emptied.
    QTest::keyClicks(&e, "3");
    EXPECT_EQ(e.Text(), "35.03.2024");
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.Text(), "35.03.2024");
    EXPECT_EQ(e.Value(), -1);
    EXPECT_FALSE(e.IsValid());
    EXPECT_EQ(changed.count(), 0);

    // Emptied, the editor is valid again: no date.
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_EQ(e.Text(), "__.__.____");
    EXPECT_TRUE(e.IsValid());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), -1);
}

TEST(DropDate, StartsAtDayOneAndTheTodayButtonPicksToday)
{
    DropDate d;
    EXPECT_EQ(d.Value(), 1);
    EXPECT_EQ(d.Text(), "31.12.1899");
    EXPECT_EQ(d.EmptyMask(), "__.__.____");
    // Unlike a DateEdit, which starts empty, this control starts at day 1, so it is emptied by
    // hand. The spy is made afterwards and does not see this change.
    d.SetValue(-1);
    EXPECT_EQ(d.Text(), "__.__.____");

    d.show();
    QSignalSpy changed(&d, &DateEdit::ValueChanged);
    d.ShowCalendar();
    ASSERT_TRUE(d.CalendarVisible());
    EXPECT_EQ(d.calendar()->todayButton()->text(), "Azi");
    // One click must do three things: close the calendar, set the date and raise the inherited
    // ValueChanged exactly once.
    d.calendar()->todayButton()->click();
    EXPECT_FALSE(d.CalendarVisible());
    EXPECT_EQ(d.Value(), today());
    ASSERT_EQ(changed.count(), 1);

    // A disabled control ignores the request to open its calendar.
    d.setEnabled(false);
    d.ShowCalendar();
    EXPECT_FALSE(d.CalendarVisible());
}

TEST(MonthCalendar, RomanianMonthNames)
{
    EXPECT_EQ(RomanianMonthName(1), "Ianuarie");
    EXPECT_EQ(RomanianMonthName(12), "Decembrie");
    // A month past 12 gives an empty name.
    EXPECT_EQ(RomanianMonthName(13), "");
    MonthCalendar c;
    c.SetValue(DayNumberOf(2024, 3, 15));
    EXPECT_EQ(c.Value(), DayNumberOf(2024, 3, 15));
}

TEST(ComboBox, ColumnsItemDataAndChoices)
{
    ComboBox c;
    c.SetColumns({"Nr", "Luna"}, {30, 120});
    QSignalSpy chosen(&c, &QComboBox::currentIndexChanged);
    const char* const months[] = {"Ianuarie", "Februarie", "Martie", "Aprilie"};
    // A line break separates the columns of an item, and the second argument is its data. Data
    // runs from 1 and rows from 0, so row 2 holds "3", "Martie" and the data 3.
    for (int m = 1; m <= 4; ++m)
        c.AddItem(QString("%1\n%2").arg(m).arg(months[m - 1]), m);
    // Filling chooses nothing and raises nothing.
    EXPECT_EQ(c.ListIndex(), -1);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(c.ListCount(), 4);

    c.SetListIndex(2); // from code: a choice all the same
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(c.ItemData(c.ListIndex()).toInt(), 3);
    EXPECT_EQ(c.Text(), "3");
    EXPECT_EQ(c.List(2), "3\nMartie");
    EXPECT_EQ(c.ColumnText(2, 1), "Martie");
    // This changes which column Text() reads; the chosen row stays.
    c.SetTextColumn(1);
    EXPECT_EQ(c.Text(), "Martie");
    EXPECT_EQ(c.ListIndex(), 2);

    // The text is looked up without regard to case, so "aprilie" chooses row 3. A text found in no
    // row removes the choice.
    c.SetText("aprilie");
    EXPECT_EQ(c.ListIndex(), 3);
    c.SetText("Nicio luna");
    EXPECT_EQ(c.ListIndex(), -1);

    c.SetItemTag(0, "*");
    EXPECT_EQ(c.ItemTag(0), "*");
    EXPECT_EQ(c.ItemTag(1), "");

    // After clearing, the next first item must not become chosen either.
    c.Clear();
    EXPECT_EQ(c.ListCount(), 0);
    c.AddItem("5", 5);
    EXPECT_EQ(c.ListIndex(), -1);
}

// Columns given no width fit their texts when the list drops down, so a
// list showing its second column keeps the first one in sight.
TEST(ComboBox, DroppedListShowsEveryColumn)
{
    ComboBox c;
    c.SetColumns({"Nr", "Luna"});
    for (int m = 1; m <= 12; ++m)
        c.AddItem(QString("%1\nLuna lunga %1").arg(m), m);
    c.SetTextColumn(1);
    // The last row is chosen, so the list opens with its current row at the far end and its second
    // column as the text.
    c.SetListIndex(11);
    c.show();
    c.showPopup();
    auto* tree = qobject_cast<QTreeView*>(c.view());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->horizontalScrollBar()->value(), 0);
    EXPECT_GE(tree->columnWidth(0), tree->fontMetrics().horizontalAdvance("12"));
    EXPECT_GE(tree->columnWidth(1), tree->fontMetrics().horizontalAdvance("Luna lunga 12"));
    c.hidePopup();
}

// A list filled when first wanted: nothing is read before, the want that
// fills it acts on the filled list, and the fill chooses nothing by itself.
TEST(ComboBox, ListFilledWhenFirstWanted)
{
    const char* const months[] = {"Ianuarie", "Februarie", "Martie", "Aprilie"};
    const struct {
        const char* want;
        std::function<void(ComboBox&)> act;
        int chosen; // -1: none
    } cases[] = {
        {"drop-down", [](ComboBox& c) { c.showPopup(); c.hidePopup(); }, -1},
        {"arrow key", [](ComboBox& c) { QTest::keyClick(&c, Qt::Key_Down); }, 0},
        {"typed letter", [](ComboBox& c) { QTest::keyClicks(&c, "m"); }, 2},
        {"wheel", [](ComboBox& c) {
             // An angle of -120 is one wheel notch downwards, which from no choice lands on row 0.
             QWheelEvent wheel(QPointF(5, 5), c.mapToGlobal(QPointF(5, 5)), {}, {0, -120}, Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&c, &wheel);
         }, 0},
        {"count", [](ComboBox& c) { EXPECT_EQ(c.ListCount(), 4); }, -1},
        {"choice from code", [](ComboBox& c) { c.SetListIndex(3); }, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.want);
        ComboBox c;
        c.show();
        c.setFocus();
        int fills = 0;
        // The callback counts its own runs, so a second fill shows even if the rows would look the
        // same.
        c.SetFill([&] {
            ++fills;
            for (int m = 1; m <= 4; ++m)
                c.AddItem(months[m - 1], m);
        });
        QSignalSpy chosen(&c, &QComboBox::currentIndexChanged);
        EXPECT_EQ(fills, 0);
        k.act(c);
        EXPECT_EQ(fills, 1);
        // QComboBox's own count() is read here because ListCount() itself fills the list and would
        // hide an action that had not.
        EXPECT_EQ(c.count(), 4);
        EXPECT_EQ(c.currentIndex(), k.chosen);
        // Filling raises nothing, so a case that chooses a row gives exactly one signal and the
        // others none.
        EXPECT_EQ(chosen.count(), k.chosen < 0 ? 0 : 1);
        // Wanted again: the list is not filled twice.
        QTest::keyClick(&c, Qt::Key_Down);
        EXPECT_EQ(fills, 1);
        EXPECT_EQ(c.ListCount(), 4);
    }

    // A list emptied before it was wanted is not filled after.
    ComboBox c;
    bool filled = false;
    c.SetFill([&] { filled = true; });
    // Clear() also drops the waiting fill, so the ListCount() that follows finds nothing to run.
    c.Clear();
    EXPECT_EQ(c.ListCount(), 0);
    EXPECT_FALSE(filled);
}

TEST(ComboBox, EditableBoxKeepsAnyText)
{
    ComboBox c;
    c.setEditable(true);
    c.AddItem("123\nASOC. PROPRIETARI 12", 123);
    // No item matches this text, yet it stays, whereas the box that is not editable loses its
    // choice.
    c.SetText("abonat");
    EXPECT_EQ(c.Text(), "abonat");
    c.SetText("");
    EXPECT_EQ(c.Text(), "");
}

TEST(ListControl, SemicolonColumnsPicturesAndChoice)
{
    ListControl l;
    l.AddColumn("", 34);
    l.AddColumn("", 10);
    l.AddColumn("", 140);
    QPixmap pm(8, 8);
    pm.fill(Qt::red);
    l.SetPictures({QIcon(pm), QIcon(pm)});
    QSignalSpy chosen(&l, &ListControl::ItemChosen);
    // Semicolons separate the columns, so the two leading ones leave columns 0 and 1 empty and put
    // the text in column 2. Pictures count from 1: with two pictures, 2 is the last one and 9 has
    // none. The third argument is the item's data.
    l.AddItem(";;Sold/Incasari", 2, 10);
    l.AddItem(";;Debransari", 9);
    EXPECT_EQ(l.ItemText(0, 0), "");
    EXPECT_EQ(l.ItemText(0, 2), "Sold/Incasari");
    EXPECT_FALSE(l.topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(l.topLevelItem(1)->icon(0).isNull()); // no such picture
    EXPECT_EQ(l.ListIndex(), -1);
    // A choice from code raises ItemChosen as well, with the row counted from 0.
    l.SetListIndex(1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(l.ItemData(0).toInt(), 10);
    // The columns go along with the rows, so a form that fills the list again has to add them
    // again.
    l.ClearAll();
    EXPECT_EQ(l.ListCount(), 0);
    EXPECT_EQ(l.columnCount(), 0);
}

TEST(ToolBar, PositionsSeparatorsAndTheListPair)
{
    ToolBar t;
    EXPECT_EQ(t.AddButton("&Adauga", "Adauga o noua inregistrare"), 1);
    // A separator takes up a position of its own, so the list pair lands on 3 and 4. Button(2) is
    // null for the separator just as Button(9) is past the end.
    EXPECT_EQ(t.AddSeparator(), 2);
    t.AddListButtons();
    ASSERT_EQ(t.ButtonCount(), 4);
    EXPECT_EQ(t.Button(3)->text(), "&Imprima");
    EXPECT_EQ(t.Button(3)->toolTip(), "Listare / Vizualizare raport");
    EXPECT_EQ(t.Button(4)->text(), "&Export");
    EXPECT_EQ(t.Button(4)->toolTip(), "Exporta datele");
    EXPECT_EQ(t.Button(2), nullptr);
    EXPECT_EQ(t.Button(9), nullptr);

    QSignalSpy clicks(&t, &ToolBar::ButtonClick);
    t.SetButtonEnabled(1, false);
    // A click on a disabled button is swallowed even when made from code, so the single signal
    // recorded is the one for button 4.
    t.Click(1);
    t.Click(4);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 4);
    EXPECT_FALSE(t.ButtonEnabled(1));
    t.SetButtonPressed(3, true);
    EXPECT_TRUE(t.Button(3)->isChecked());
}

TEST(ListBar, GroupsAndItemsNumberedFromOne)
{
    ListBar bar;
    EXPECT_EQ(bar.AddGroup("Asociatii"), 1);
    EXPECT_EQ(bar.AddGroup("Agenti"), 2);
    EXPECT_EQ(bar.AddGroup("Centralizatoare"), 3);
    for (const char* item : {"Evolutie", "Incasari lunare", "Incasari anuale"})
        bar.AddItem(2, item, 7);
    // There is no group 5, and 0 reports that because real numbers start at 1.
    EXPECT_EQ(bar.AddItem(5, "nicaieri"), 0);
    EXPECT_EQ(bar.ItemCount(2), 3);
    EXPECT_EQ(bar.ItemCaption(2, 3), "Incasari anuale");
    EXPECT_EQ(bar.GroupCaption(3), "Centralizatoare");

    QSignalSpy clicks(&bar, &ListBar::ItemClick);
    QListWidget* list = bar.groupList(2);
    // The list's own signal is raised directly in place of a mouse click. Its row 2, counted from
    // 0, must come out as item 3 of group 2.
    Q_EMIT list->itemClicked(list->item(2));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 3);
}
