// The contract addendum editor: one row of `ACT_ADITIONAL` for the
// register's current employee, written through the addenda pane's data
// control. It proposes the employee's next addendum number and checks the
// four mandatory items with a task dialog before it saves.
#pragma once

#include "personnel/entryform.h"

#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kalvor::ui
{
class DropDate;
} // namespace kalvor::ui

namespace kalvor::personnel
{

class frmDateActAditional : public StaffEntryForm
{
    Q_OBJECT
public:
    frmDateActAditional();

    // txtDate(n) by the numbers of the design: one-line boxes 0, 1, 2, 4, 6
    // and 8 here, two-line boxes 3, 5, 7, 9 and 10 in txtLines.
    std::array<QLineEdit*, 11> txtDate{};
    std::array<QPlainTextEdit*, 11> txtLines{};
    QPushButton* cmdSelect;
    // 0 the addendum's date, 1 the date it takes effect.
    std::array<ui::DropDate*, 2> cmbData;

    void ActiveazaButoane();
    void infoValidare(const QString& strTitlu, const QString& strContent, int idButton);
    // The employee's highest whole addendum number plus one, as text.
    QString newCOD();

    QString BoxValue(int n) const;

protected:
    void Form_Load() override;
    bool Save() override;
    void Reload() override;

private:
    void setBox(int n, const QString& text);
    QWidget* box(int n) const;
    void golesteActAditional();
    void incarcaActAditional();
    void showEmployee();
    bool valideazaActAditional();
};

} // namespace kalvor::personnel
