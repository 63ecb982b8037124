#include "platform/ui/messagebox.h"

#include <QApplication>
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
