/*
 * Captures MsgBox calls while a MessageRecorder is alive: the recorder keeps the request with its
 * text, title and buttons, and supplies the return value from its script or else the default
 * button.
 */
#include "platform/sys/msgbox.h"

#include <gtest/gtest.h>

using namespace kalvor;

TEST(MessageService, RecorderCapturesAndAnswersByScript)
{
    MessageRecorder rec;
    rec.answer(vbNo);
    EXPECT_EQ(MsgBox("Stergeti?", vbYesNo + vbQuestion + vbDefaultButton2, "Atentie"), vbNo);
    // No scripted answer: the default button.
    EXPECT_EQ(MsgBox("Stergeti?", vbYesNo + vbDefaultButton2), vbNo);
    EXPECT_EQ(MsgBox("Gata"), vbOK);
    ASSERT_EQ(rec.boxes().size(), 3);
    const MessageBoxRequest& first = rec.boxes()[0];
    EXPECT_EQ(first.title, "Atentie");
    EXPECT_EQ(first.text, "Stergeti?");
    EXPECT_EQ(first.icon(), vbQuestion);
    EXPECT_EQ(first.buttons(), (QList<int>{vbYes, vbNo}));
    EXPECT_EQ(first.caption(vbYes), "Da");
    EXPECT_EQ(rec.boxes()[2].title, ApplicationTitle());
}

TEST(MessageService, NestedRecordersRestoreTheOuterOne)
{
    MessageRecorder outer;
    {
        // The inner recorder takes over for this scope only; its destructor hands the calls back,
        // so "unu" never reaches outer.
        MessageRecorder inner;
        MsgBox("unu");
        EXPECT_EQ(inner.boxes().size(), 1);
    }
    MsgBox("doi");
    ASSERT_EQ(outer.boxes().size(), 1);
    EXPECT_EQ(outer.boxes()[0].text, "doi");
}
