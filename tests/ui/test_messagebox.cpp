#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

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
