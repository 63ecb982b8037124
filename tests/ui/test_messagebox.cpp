#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kalvor;

namespace {
// Presses the button with the given caption on the box that opens next.
void pressLater(const QString& caption)
{
    QTimer::singleShot(0, [caption] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == caption) b->click();
        }
    });
}
} // namespace

TEST(MessageBoxWindow, ShowsRomanianCaptionsAndAnswersTheButtonsId)
{
    MessageBoxRequest r;
    r.title = "Intrebare";
    r.text = "Continuati?";
    r.style = vbYesNoCancel | vbQuestion;
    pressLater("Nu");
    EXPECT_EQ(ui::ExecMessageBox(r, nullptr), vbNo);

    r.captions[vbYes] = "Salveaza";
    pressLater("Salveaza");
    EXPECT_EQ(ui::ExecMessageBox(r, nullptr), vbYes);
}

TEST(MessageBoxWindow, OwnerAndWindowIconFollowTheRequest)
{
    QWidget owner;
    QPixmap pm(8, 8);
    pm.fill(Qt::blue);
    const QIcon icon(pm);
    MessageBoxRequest r;
    r.text = "Salvat";
    r.owner = &owner;
    r.windowIcon = QVariant::fromValue(icon);
    r.style = vbOKOnly | vbMsgBoxRight;
    QWidget* parentSeen = reinterpret_cast<QWidget*>(1);
    qint64 iconSeen = 0;
    Qt::Alignment alignment;
    auto inspect = [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                parentSeen = box->parentWidget();
                iconSeen = box->windowIcon().cacheKey();
                if (auto* l = box->findChild<QLabel*>("qt_msgbox_label"))
                    alignment = l->alignment();
                box->buttons().first()->click();
            }
        });
    };
    inspect();
    EXPECT_EQ(ui::ExecMessageBox(r, nullptr), vbOK);
    EXPECT_EQ(parentSeen, &owner);
    EXPECT_EQ(iconSeen, icon.cacheKey());
    EXPECT_TRUE(alignment & Qt::AlignRight);

    r.noOwner = true; // a box of no window, even with an owner named
    inspect();
    ui::ExecMessageBox(r, &owner);
    EXPECT_EQ(parentSeen, nullptr);
}

namespace {
// Acts on the box that opens next, once it has stood on screen for `afterMs`
// (a box may drop the input that reaches it as it appears), while the answer
// lives.
std::unique_ptr<QTimer> onTheBox(std::function<void(QMessageBox*)> act, int afterMs = 0)
{
    auto poll = std::make_unique<QTimer>();
    QTimer* timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, [timer, shown = QElapsedTimer(), act, afterMs]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (!shown.isValid()) shown.start();
        if (shown.elapsed() < afterMs) return;
        timer->stop();
        act(box);
    });
    poll->start(5);
    return poll;
}

// Ends the application's quitting that a case left standing (every event loop
// would end at once): its own loop starts clear of it, and ends.
void endTheQuitting()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QApplication::exec();
}

struct ButtonSet {
    const char* name;
    int style;
    int escape;        // what Esc, and no answer at all, answer
    const char* click; // a button clicked
    int clicked;
};

const ButtonSet kButtonSets[] = {
    {"OK", vbOKOnly, vbOK, "OK", vbOK},
    {"OK, Cancel", vbOKCancel, vbCancel, "OK", vbOK},
    {"Yes, No", vbYesNo | vbQuestion, vbNo, "Da", vbYes},
    {"Yes, No, Cancel", vbYesNoCancel, vbCancel, "Nu", vbNo},
    {"Retry, Cancel", vbRetryCancel, vbCancel, "Reincercare", vbRetry},
    // Esc abandons, as it always did there.
    {"Abort, Retry, Ignore", vbAbortRetryIgnore, vbAbort, "Ignorare", vbIgnore},
    {"Cancel, Try again, Continue", vbCancelTryContinue, vbCancel, "Continuare", vbContinue},
};

// The ways a box's loop ends without a button clicked.
const char* const kNoAnswer[] = {"the box hidden", "its loop ended by the application's exit",
                                 "a Quit delivered before the box opened"};
} // namespace

// A box closed without an answer answers as its Esc does, never its first
// button (a "Da" nobody gave): hidden by code, its loop ended by the
// application's exit, or opened after a Quit that already ended the
// application's loops. Esc itself and a click answer as ever.
TEST(MessageBoxWindow, ABoxClosedWithoutAnAnswerAnswersAsItsEsc)
{
    for (const ButtonSet& set : kButtonSets) {
        SCOPED_TRACE(set.name);
        MessageBoxRequest r;
        r.title = "Intrebare";
        r.text = "Continuati?";
        r.style = set.style;
        EXPECT_EQ(r.escapeResult(), set.escape);

        for (const char* way : kNoAnswer) {
            SCOPED_TRACE(way);
            std::unique_ptr<QTimer> answer;
            bool shown = false;
            if (way == kNoAnswer[0]) {
                answer = onTheBox([](QMessageBox* box) { box->hide(); });
            } else if (way == kNoAnswer[1]) {
                answer = onTheBox([](QMessageBox*) { QCoreApplication::exit(0); });
            } else {
                // Outside any loop, as after the application's own loop ended.
                QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
                QCoreApplication::processEvents();
                answer = onTheBox([&shown](QMessageBox* box) {
                    shown = true;
                    box->hide();
                });
            }
            EXPECT_EQ(ui::ExecMessageBox(r, nullptr), set.escape);
            EXPECT_FALSE(shown) << "the Quit did not end the box's loop";
            if (way != kNoAnswer[0]) endTheQuitting();
        }

        auto esc = onTheBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 400);
        EXPECT_EQ(ui::ExecMessageBox(r, nullptr), set.escape) << "Esc";

        const QString caption = QString::fromLatin1(set.click);
        auto click = onTheBox(
            [caption](QMessageBox* box) {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == caption) QTest::mouseClick(b, Qt::LeftButton);
            },
            400);
        EXPECT_EQ(ui::ExecMessageBox(r, nullptr), set.clicked) << set.click;
    }
}

namespace {
// A form's picture: a small register sheet, as the register windows carry.
QIcon formPicture()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 250, 245));
    p.setPen(QPen(QColor(70, 90, 140), 1.5));
    p.drawRoundedRect(QRectF(5.5, 2.5, 21, 27), 2, 2);
    p.setPen(QPen(QColor(120, 140, 190), 1.5));
    for (int y = 9; y <= 24; y += 5)
        p.drawLine(9, y, 23, y);
    p.setBrush(QColor(219, 68, 55));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(18, 18, 12, 12));
    return QIcon(pm);
}
} // namespace

// The form's own picture is the box's icon (and its title bar's), whatever
// icon bit the call carries; a form without a picture keeps the standard one.
TEST(MessageBoxWindow, AFormsBoxShowsTheFormsPicture)
{
    QWidget form;
    form.setWindowIcon(formPicture());
    MessageRecorder rec;
    rec.answer(vbNo);
    EXPECT_EQ(ui::FormMsgBox(&form, "Sigur vrei sa stergi acesta inregistrare?",
                             vbYesNo | vbQuestion | vbDefaultButton2, "Stergere Inregistare"),
              vbNo);
    ASSERT_EQ(rec.boxes().size(), 1);
    const MessageBoxRequest r = rec.boxes()[0];
    EXPECT_EQ(r.owner, &form);
    EXPECT_EQ(r.defaultResult(), vbNo);
    EXPECT_EQ(qvariant_cast<QIcon>(r.picture).cacheKey(), form.windowIcon().cacheKey());

    QImage shown;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            shown = box->iconPixmap().toImage();
            QDir().mkpath(KALVOR_GALLERY_DIR);
            box->grab().save(QDir(KALVOR_GALLERY_DIR).filePath("msgbox_form_picture.png"));
            box->buttons().first()->click();
        }
    });
    ui::ExecMessageBox(r, nullptr);
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              form.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));

    // No picture of its own given and none set: the box keeps the style's icon.
    MessageBoxRequest plain = r;
    plain.picture = QVariant();
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            shown = box->iconPixmap().toImage();
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            box->buttons().first()->click();
        }
    });
    ui::ExecMessageBox(plain, nullptr);
}
