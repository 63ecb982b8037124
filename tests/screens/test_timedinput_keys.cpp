// The user's hand beside the program, in the windows of the demo: a key
// made while a combo's list was open is the list's alone. Escape closes the
// list and nothing else: "Facturi" and its year, "Gaze Ore" and its month,
// an editor of "Avarii" with the text typed so far all stay, as in any
// program.
#include "invoicing/frmFacturi.h"
#include "platform/ui/combobox.h"
#include "production/frmOre.h"
#include "technical/frmAvarii.h"
#include "technical/frmDateAvarii.h"
#include "tests/screens/timedwalk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>

namespace kalvor::test {
namespace {

using TimedKeys = TimedWalk;

// A combo's list opened by a click, read as it stands on screen, and
// Escape: the list closes, and the combo keeps its choice.
void EscapeInItsList(QPointer<QComboBox> combo)
{
    ASSERT_TRUE(combo && combo->isVisible() && combo->isEnabled());
    const int chosen = combo->currentIndex();
    XSession::click(combo);
    WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 10000);
    QWidget* list = QApplication::activePopupWidget();
    ASSERT_NE(list, nullptr) << "the list did not open";
    Hand hand;
    hand.still(QRect(list->mapToGlobal(QPoint()), list->size()), ui::kReadingMs + 50)
        .key(QStringLiteral("Escape"))
        .sleep(ui::kReadingMs);
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stayed open";
    ASSERT_TRUE(combo) << "its window closed";
    EXPECT_EQ(combo->currentIndex(), chosen);
}

// "Facturi": its year opened, read, Escape, three times: the list closes and
// the window stays.
TEST_F(TimedKeys, EscapeInFacturisYearListClosesTheListAlone)
{
    const QPointer<invoicing::frmFacturi> invoices = OpenFromRibbon<invoicing::frmFacturi>(10023);
    ASSERT_NE(invoices, nullptr);
    WaitForQuiet();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        ASSERT_TRUE(invoices);
        EscapeInItsList(invoices->cmbAnul);
        EXPECT_TRUE(invoices && Visible<invoicing::frmFacturi>() == invoices) << "the window closed";
    }
}

// "Gaze Ore": its month the same, twice.
TEST_F(TimedKeys, EscapeInGazeOresMonthListClosesTheListAlone)
{
    const QPointer<production::frmOre> hours = OpenFromRibbon<production::frmOre>(10031);
    ASSERT_NE(hours, nullptr);
    WaitForQuiet();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        ASSERT_TRUE(hours);
        EscapeInItsList(hours->cmbLuna);
        EXPECT_TRUE(hours && Visible<production::frmOre>() == hours) << "the window closed";
    }
}

// A new breakdown in "Avarii": remarks typed, the circuit's list opened and
// closed with Escape. The editor stays with the text typed, asks nothing, and
// nothing is written.
TEST_F(TimedKeys, EscapeInAnEditorsListKeepsTheEditorAndItsText)
{
    auto* breakdowns = OpenFromRibbon<technical::frmAvarii>(30014);
    ASSERT_NE(breakdowns, nullptr);
    WaitForQuiet();
    const QString countSql = QStringLiteral("SELECT Count(*) FROM Avarii");
    const long before = Count(countSql);
    Click(ToolButton(breakdowns->ctToolBar1, technical::frmAvarii::btnAdauga));
    WaitForQuiet();
    const QPointer<technical::frmDateAvarii> editor = Visible<technical::frmDateAvarii>();
    ASSERT_NE(editor, nullptr);
    Click(editor->txtObservatii);
    XSession::type(QStringLiteral("teava sparta"));
    Settle();
    ASSERT_EQ(editor->txtObservatii->toPlainText(), QStringLiteral("teava sparta"));

    EscapeInItsList(editor->cmbAgent);
    ASSERT_TRUE(editor && Visible<technical::frmDateAvarii>() == editor) << "the editor closed";
    EXPECT_EQ(editor->txtObservatii->toPlainText(), QStringLiteral("teava sparta"));
    EXPECT_EQ(boxes->shown().size(), 0) << "a box asked";
    EXPECT_EQ(Count(countSql), before);
}

} // namespace
} // namespace kalvor::test
