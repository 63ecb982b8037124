// The user's hand on a question the program asks, timed from when the
// question reached the screen: "Da" clicked before it could be read deletes
// nothing; clicked once it could be read, it deletes the document asked
// about.
#include "documents/frmRegistratura.h"
#include "platform/ui/datacontrol.h" // the register hands out its data control
#include "platform/ui/datagrid.h"
#include "tests/screens/timedwalk.h"

#include <QAbstractButton>

namespace kalvor::test
{
namespace
{

long StoredDocuments() { return Count(QStringLiteral("SELECT COUNT(*) FROM Documente")); }

QPoint CellAt(ui::DataGrid* list, int row, int col)
{
    return Global(list->viewport(), list->visualRect(list->model()->index(row - 1, col)).center());
}

QRect Rows(ui::DataGrid* list) { return QRect(Global(list->viewport(), QPoint()), list->viewport()->size()); }

// Where a box's button stands on the screen, by its caption.
QPoint ButtonOf(QMessageBox* box, const QString& caption)
{
    for (QAbstractButton* b : box->buttons())
        if (QString(b->text()).remove(u'&') == caption) return Global(b);
    return {};
}

struct AnswerCase {
    const char* name;
    int afterMs; // "Da" clicked this long after the question reached the screen
    bool deletes;
};

class QuestionAsTheProgramAsks : public TimedWalk, public ::testing::WithParamInterface<AnswerCase>
{
protected:
    void SetUp() override
    {
        // The case may delete: each starts on the demo as built.
        StartOnTheDemoAsBuilt();
        TimedWalk::SetUp();
    }
};

TEST_P(QuestionAsTheProgramAsks, DaCountsFromWhenTheQuestionReachedTheScreen)
{
    const AnswerCase& c = GetParam();
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    ui::DataGrid* list = registry->msGrid;
    QWidget* sterge = ToolButton(registry->ctToolBar1, documents::frmRegistratura::btnSterge);
    ASSERT_NE(sterge, nullptr);
    WaitForQuiet();
    const int aimed = 4;
    const long before = StoredDocuments();

    // Where the question stands: asked once and closed unanswered.
    QPoint da;
    QPoint nu;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QMessageBox* box = boxes->open();
        if (!box || !box->isVisible()) return;
        da = ButtonOf(box, QStringLiteral("Da"));
        nu = ButtonOf(box, QStringLiteral("Nu"));
        box->reject();
    });
    probe.start(10);
    Hand asking;
    asking.still(Rows(list), QApplication::doubleClickInterval() + 100)
        .move(CellAt(list, aimed, 2))
        .click()
        .still(Rows(list), ui::kReadingMs + 100)
        .click(sterge);
    ASSERT_TRUE(asking.run());
    WaitUntil([&] { return !da.isNull() && !boxes->open(); }, 15000);
    probe.stop();
    WaitForQuiet();
    ASSERT_FALSE(da.isNull());
    ASSERT_FALSE(nu.isNull());
    ASSERT_EQ(StoredDocuments(), before);

    // Asked again, answered by the hand timed from the pixels of "Da".
    boxes->clear();
    Hand hand;
    hand.still(Rows(list), ui::kReadingMs + 100)
        .sample(da)
        .click(sterge)
        .changed(da)
        .move(da)
        .at(c.afterMs)
        .click();
    // Not taken: the user sees the question still there and answers "Nu".
    if (!c.deletes) hand.at(c.afterMs + 2 * ui::kReadingMs + 300).move(nu).click();
    ASSERT_TRUE(hand.run());
    WaitUntil([&] { return !boxes->open(); }, 15000);
    WaitForQuiet();

    ASSERT_EQ(boxes->shown().size(), 1);
    const Boxes::Shown& asked = boxes->shown().first();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("Documentul"))) << asked.text.toStdString();
    EXPECT_FALSE(hand.step(QStringLiteral("click"), 1).late) << "the hand could not keep its time";
    // The question reached the screen after it was asked and before the
    // hand saw it: a hand slow to see it (a loaded machine) clicked later
    // after it than it meant to.
    const double seenLate = hand.step(QStringLiteral("changed")).at - double(asked.opened);
    const bool surelyBeforeItCouldBeRead = c.afterMs + seenLate < ui::kReadingMs;
    if (c.deletes || surelyBeforeItCouldBeRead) EXPECT_EQ(asked.answer, c.deletes ? vbYes : vbNo) << seenLate;
    // Whatever the answer, it did only that.
    EXPECT_EQ(StoredDocuments(), asked.answer == vbYes ? before - 1 : before);
}

const AnswerCase kAnswerCases[] = {{"Da_225ms_after", 225, false}, {"Da_265ms_after", 265, true}};

INSTANTIATE_TEST_SUITE_P(Registratura, QuestionAsTheProgramAsks, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kalvor::test
