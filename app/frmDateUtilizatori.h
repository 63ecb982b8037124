// The user editor: code, name, password, picture and the 25 rights of one
// user, read from and written to the row the users register stood on when
// the editor opened (or a new row of its recordset). It keeps the mode (1
// add, 2 modify) and the user it was opened on, whatever other registers do
// with the shared EditMode, or the user with the register, meanwhile.
#pragma once

#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include <QImage>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kalvor
{

namespace ui
{
class ToolBar;
}

class frmDateUtilizatori : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmDateUtilizatori();

    // Toolbar positions.
    enum { btnSalvare = 1, btnReincarc = 2 };

    std::array<QLineEdit*, 3> txtDate{}; // cod, Denumire, parola
    QLabel* ImageKit1;                   // the picture area
    QToolButton* cmdLoad;
    QToolButton* cmdDelete;
    std::array<QCheckBox*, 25> chkMenu{}; // chkMenu[i] is right M(i + 1)
    ui::ToolBar* ctToolBar1;

    int mode() const { return m_mode; }
    // The picture shown; null when there is none.
    const QImage& picture() const { return m_picture; }

    // Fills the window from the user it was opened on.
    void LoadUser();
    // Writes the window into the register's recordset (a new row or the
    // user it was opened on) and makes the stored row current. A failure is reported
    // and leaves no pending change; answers whether the row was stored.
    bool SaveUser();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ctToolBar1_ButtonClick(int position);
    void cmdLoad_Click();
    void cmdDelete_Click();
    void newUser();
    // Refuses, with a box, a name another user has and an empty name other
    // than the first stored user's with an empty password.
    bool nameAccepted();
    void showPicture(const QImage& image);

    int m_mode = 0;
    ui::HeldRecord m_record; // the user being changed
    QImage m_picture;
};

} // namespace kalvor
