/*
 * Drives the message box class with no user present: a recorder takes each request that Show makes
 * and hands back a preset answer. What is set on the box lasts from call to call, while the
 * arguments of Show hold for that call alone, so the tests show one object several times and
 * compare the recorded requests. The recorder is created before the first Show, and the requests
 * are read back in call order.
 */
#include "app/cMsgBox.h"

#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kalvor;

namespace {
QIcon solidIcon(Qt::GlobalColor c)
{
    QPixmap pm(8, 8);
    pm.fill(c);
    return QIcon(pm);
}
qint64 iconKey(const QVariant& v)
{
    // The key names the icon's shared data, so copies of one icon match and two icons built apart
    // differ. QIcon has no equality operator to use instead.
    return qvariant_cast<QIcon>(v).cacheKey();
}
} // namespace

TEST(cMsgBox, CaptionsTravelOnlyForTheButtonsOfTheSetShown)
{
    MessageRecorder rec;
    cMsgBox box;
    box.setButtonYes("Da");
    box.setButtonOK("Bine");
    rec.answer(vbYes);
    EXPECT_EQ(box.Show("Stergeti operatia?", "Atentie", vbYesNo, vbDefaultButton2, vbQuestion),
              vbYes);
    ASSERT_EQ(rec.boxes().size(), 1);
    const MessageBoxRequest& r = rec.boxes()[0];
    // The separate arguments are joined into one style value: 4 for Yes/No, 256 for the second
    // button and 32 for the question mark give 292.
    EXPECT_EQ(r.style, vbYesNo | vbDefaultButton2 | vbQuestion);
    EXPECT_EQ(r.captions[vbYes], "Da");
    EXPECT_EQ(r.captions[vbNo], ""); // the standard caption stays
    EXPECT_EQ(r.captions[vbOK], ""); // not a button of this set
    EXPECT_EQ(r.caption(vbNo), StandardCaption(vbNo));

    // SetButtons gives all nine in its order.
    box.SetButtons("Ab", "An", "Co", "Ig", "Nu!", "OK!", "Re", "Din nou", "Da!");
    EXPECT_EQ(box.ButtonCancel(), "An");
    EXPECT_EQ(box.ButtonTryAgain(), "Din nou");
    box.Show("?", "", vbCancelTryContinue);
    const MessageBoxRequest& r2 = rec.boxes()[1];
    EXPECT_EQ(r2.caption(vbCancel), "An");
    EXPECT_EQ(r2.caption(vbTryAgain), "Din nou");
    EXPECT_EQ(r2.caption(vbContinue), "Co");
}

TEST(cMsgBox, WindowIconForOneCallWhateverTheCaptions)
{
    MessageRecorder rec;
    cMsgBox box;
    const QIcon own = solidIcon(Qt::red), once = solidIcon(Qt::blue);
    box.setIcon(own);
    box.setButtonOK("OK");
    box.Show("a", "", vbOKOnly, 0, vbExclamation, once);
    box.Show("b", "", vbOKOnly, 0, vbExclamation);
    EXPECT_EQ(iconKey(rec.boxes()[0].windowIcon), once.cacheKey());
    EXPECT_EQ(iconKey(rec.boxes()[1].windowIcon), own.cacheKey());
    // The icon passed to a single call must not replace the property.
    EXPECT_EQ(box.Icon().cacheKey(), own.cacheKey());

    // Captions only for buttons outside the set, or none at all: the
    // standard captions, and still the window's icon.
    cMsgBox other;
    other.setButtonYes("Da");
    other.Show("c", "", vbOKOnly, 0, 0, once);
    EXPECT_EQ(iconKey(rec.boxes()[2].windowIcon), once.cacheKey());
    for (const QString& c : rec.boxes()[2].captions)
        EXPECT_TRUE(c.isEmpty());
    cMsgBox plain;
    plain.setIcon(own);
    plain.Show("d", "", vbYesNo, 0, vbQuestion);
    EXPECT_EQ(iconKey(rec.boxes()[3].windowIcon), own.cacheKey());
}

TEST(cMsgBox, TitleOwnerAndFlagsAcrossCalls)
{
    MessageRecorder rec;
    cMsgBox box;
    EXPECT_EQ(box.Caption(), ApplicationTitle());
    box.Show("a");
    EXPECT_EQ(rec.boxes()[0].title, ApplicationTitle());
    box.setCaption("Contori");
    // An empty title falls back to the box's own caption, and a title given here wins for this
    // call only.
    box.Show("b", "");
    box.Show("c", "Operatii");
    EXPECT_EQ(rec.boxes()[1].title, "Contori");
    EXPECT_EQ(rec.boxes()[2].title, "Operatii");

    // Each call's bits go; the flag properties stay.
    box.setAlignRight(true);
    box.Show("d", "", vbYesNo, vbDefaultButton2, vbQuestion);
    box.Show("e", "", vbOKOnly, 0, vbExclamation);
    EXPECT_EQ(rec.boxes()[3].style, vbYesNo | vbDefaultButton2 | vbQuestion | vbMsgBoxRight);
    EXPECT_EQ(rec.boxes()[4].style, vbExclamation | vbMsgBoxRight);
    // After the calls only the property's own flag is left in the style; the button, default and
    // icon bits have been taken out again.
    EXPECT_EQ(box.Style(), int(vbMsgBoxRight));
    // A flag whose bit a call also passed goes with that call's bits.
    box.setHelpButton(true);
    box.Show("f", "", vbOKOnly | vbMsgBoxHelpButton);
    EXPECT_FALSE(box.HelpButton());
    EXPECT_TRUE(box.AlignRight());

    // Flag writes look at the low 16 bits only.
    box.setForeground(0x10000);
    EXPECT_FALSE(box.Foreground());
    box.setForeground(-1);
    EXPECT_TRUE(box.Foreground());
    box.setLanguage(0x12340418);
    EXPECT_EQ(box.Language(), 0x0418);

    QWidget owner;
    box.sethWndOwner(&owner);
    box.Show("g");
    EXPECT_EQ(rec.boxes().last().owner, &owner);
    EXPECT_FALSE(rec.boxes().last().noOwner);
    // This modality drops the owner from the request, although the owner set above was never
    // cleared.
    box.setModality(-1);
    box.Show("h");
    EXPECT_TRUE(rec.boxes().last().noOwner);
    EXPECT_EQ(rec.boxes().last().owner, nullptr);
}

TEST(cMsgBox, ResultEventForTheNineButtonsOnly)
{
    MessageRecorder rec;
    cMsgBox box;
    box.setButtonYes("Da");
    QList<QPair<int, QString>> events;
    // With no context object the lambda is called directly, so the event is in the list before
    // Show returns.
    QObject::connect(&box, &cMsgBox::Result, [&](int b, const QString& t) {
        events.append({b, t});
    });
    // The answer's value decides, not the set shown: vbContinue raises the event in a Yes/No box.
    // The nine results are 1 to 7, 10 and 11, which leaves 8, 9, 0 and 12 silent. The text is the
    // custom caption, empty where none was set.
    const struct {
        int answer;
        bool event;
        const char* text;
    } cases[] = {{vbYes, true, "Da"}, {vbNo, true, ""}, {vbContinue, true, ""}, {8, false, ""},
                 {9, false, ""},      {0, false, ""},   {12, false, ""}};
    for (const auto& c : cases) {
        events.clear();
        rec.answer(c.answer);
        EXPECT_EQ(box.Show("?", "", vbYesNo), c.answer);
        ASSERT_EQ(events.size(), c.event ? 1 : 0) << c.answer;
        if (c.event) {
            EXPECT_EQ(events[0].first, c.answer);
            EXPECT_EQ(events[0].second, c.text);
        }
    }
}
