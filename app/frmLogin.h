// The login dialog: one attempt at the start of the run. A wrong pair,
// "Iesire" or Esc ends the program.
#pragma once

#include "platform/ui/kalvorform.h"

class QLineEdit;
class QPushButton;

namespace kalvor {

class frmLogin : public ui::KalvorForm {
    Q_OBJECT
public:
    frmLogin();

    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace kalvor
