#include "platform/ui/messagebox.h"

#include <QApplication>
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
