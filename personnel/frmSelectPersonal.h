// "Selectie raport": the staff reports dialog. The user picks one of eleven
// lists and documents, a month, a year, a first name and whether staff who
// left are included; "&Imprimare" runs the query through the register's
// report data control and shows the chosen report. The dialog stays open.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kalvor::ui
{
class ComboBox;
} // namespace kalvor::ui

namespace kalvor::personnel
{

class frmSelectPersonal : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmSelectPersonal();

    std::array<QRadioButton*, 11> Option1;
    ui::ComboBox* cmbAnul;
    ui::ComboBox* cmbLuna;
    QLineEdit* txtNume;
    QCheckBox* chkIncetari;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    int indexRaport = 0;

    // The query and title of an option for the choices now made; the status
    // filter and line are read from the check box. Empty for options 7 and 8.
    QString QueryOf(int option) const;
    QString TitleOf(int option) const;

    void Form_Activate() override;

protected:
    void Form_Load() override;

private:
    void imprimare();

    int m_month = 0;
    QString m_year;
};

} // namespace kalvor::personnel
