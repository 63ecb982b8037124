// The user's hand beside the program, in its own windows on the demo: input
// acts only on what was on screen when the user made it, and ordinary use
// goes on as in any program.
#include "documents/frmDateRegistratura.h"
#include "documents/frmRegistratura.h"
#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "tests/screens/timedwalk.h"

namespace kalvor::test {
namespace {

using TimedInput = TimedWalk;

// A double-click on a document of the register, made on a list that has
// stood still: its editor opens on that document.
TEST_F(TimedInput, ADoubleClickOnARowOpensThatRow)
{
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    ui::DataGrid* list = registry->msGrid;
    const QPoint row = list->visualRect(list->model()->index(3, 2)).center();
    const QString number = list->TextMatrix(4, 2);

    std::unique_ptr<Hand> hand;
    ASSERT_TRUE(RunToTheDoubleClick(hand, [&](Hand& h) {
        h.still(QRect(Global(list->viewport(), row) - QPoint(40, 10), QSize(80, 20)), ui::kReadingMs + 50)
            .moveTo(list->viewport(), row)
            .doubleClick();
    }));
    WaitUntil([] { return Visible<documents::frmDateRegistratura>() != nullptr; }, 10000);
    WaitForQuiet();

    auto* editor = Visible<documents::frmDateRegistratura>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("txtDate_0"))->text(), number);
}

} // namespace
} // namespace kalvor::test
