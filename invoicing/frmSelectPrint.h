// "Selectie Raport": the monthly register's print selection. A class
// (associations, agents or tenants) and one of five layouts print the
// register's month through its DataRaport; the dialog stays open.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
} // namespace kalvor::ui

namespace kalvor::invoicing
{

class frmSelectPrint : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmSelectPrint();

    ui::ComboBox* cmbTip;
    std::array<QRadioButton*, 5> Option1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* lblDisclaimer;

    // The chosen layout, 0 to 4.
    std::int16_t indexRaport = 0;

    void cmbTip_Click(int index);
    void Option1_Click(int index);
    void cmdOK_Click();

    QString RegTable() const { return m_regTable; }
    QString NomTable() const { return m_nomTable; }

protected:
    void Form_Load() override;

private:
    // The register's DataRaport; a control of the dialog's own when the
    // register is not open.
    ui::DataControl* dataRaport();

    QString m_regTable, m_nomTable, m_title;
    ui::DataControl* m_ownData = nullptr;
};

} // namespace kalvor::invoicing
