// The employee record editor: adds an employee to `Membri` or changes the
// register's current one (identity, employment dates, work team, photo),
// writing through the register's employee data control so that the saved
// employee becomes its current row.
#pragma once

#include "personnel/entryform.h"

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DateEdit;
class ImageBox;
} // namespace kalvor::ui

namespace kalvor::personnel
{

class frmDateMembri : public StaffEntryForm
{
    Q_OBJECT
public:
    frmDateMembri();

    // By the numbers of the design; 2, the two-line address, is txtAdresa.
    std::array<QLineEdit*, 17> txtDate{};
    QPlainTextEdit* txtAdresa;
    // 0 hired, 1 left, 2 hired at the firm, 3 contract.
    std::array<ui::DateEdit*, 4> txtData;
    ui::ComboBox* cmbFormatia;
    QLabel* lblDataNastere;
    ui::ImageBox* ImageKit1;
    QToolButton* cmdLoad;
    QToolButton* cmdEditor;
    QToolButton* cmdDelete;
    ui::DataControl* DataIncarcaDate;

    // "&Salvare" by the register's right M14.
    void ActiveazaButoane();

protected:
    void Form_Load() override;
    bool Save() override;
    void Reload() override;

private:
    void incarcaFormatii();
    void golesteAngajat();
    void incarcaAngajat();
    bool valideazaAngajat();

    // The stored photo could not be shown and the user has neither loaded
    // nor removed one: a save keeps the stored bytes.
    bool m_keepStoredPhoto = false;
};

} // namespace kalvor::personnel
