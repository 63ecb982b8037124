// What every register repeats: the delete question with No preselected, and
// its prints' page footer.
#include "app/modRegisters.h"
#include "app/modReport.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "platform/sys/msgbox.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace kalvor {
namespace {

TEST(Registers, TheDeleteQuestionKeepsTheRowUnlessYesIsChosen)
{
    QWidget form;
    // The form gets its icon before the question is asked, since the box is expected to carry a
    // picture.
    form.setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/incidents.svg")));
    MessageRecorder boxes;
    EXPECT_FALSE(AskDeleteRecord(&form, QStringLiteral("Sigur?")));
    boxes.answer(vbYes);
    EXPECT_TRUE(AskDeleteRecord(&form, QStringLiteral("Sigur?")));
    ASSERT_EQ(boxes.boxes().size(), 2);
    const MessageBoxRequest& b = boxes.boxes().first();
    EXPECT_EQ(b.title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(b.buttons(), QList<int>({vbYes, vbNo}));
    // Yes stands first in the box, so No must be made the default: Enter pressed without reading
    // then keeps the record.
    EXPECT_EQ(b.defaultResult(), vbNo);
    EXPECT_TRUE(b.picture.isValid());
}

TEST(Registers, ThePageFooterNamesTheProgramOnEveryPage)
{
    report::Report r;
    // With details this tall the three rows cannot share a page. The loop below would prove
    // nothing about repetition on a single page, which is why two are required first.
    r.detail().height = 6000;
    // The footer has to be in place before run(), which lays out the pages.
    AddRegisterPageFooter(r, r.pageSetup().printWidth());
    r.setRowSource(std::make_shared<report::MemoryRowSource>(
        QStringList{QStringLiteral("a")}, QList<QList<Variant>>{{1}, {2}, {3}}));
    r.run();
    ASSERT_GE(r.document().pages().size(), 2u);
    for (const report::Page& p : r.document().pages()) {
        QStringList texts;
        for (const report::PageItem& i : p.items)
            texts << i.text;
        EXPECT_TRUE(texts.contains(QStringLiteral("Kalvor 16.4.1")));
        EXPECT_TRUE(texts.contains(RightsNotice()));
    }
}

} // namespace
} // namespace kalvor
