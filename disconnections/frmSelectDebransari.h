// "Selectie raport": the request register's print choice, the requests
// registered in a year, previewed as rapCereriDebransariAn from the
// register's DataRaport. The dialog stays open.
#pragma once

#include "platform/ui/kalvorform.h"

#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kalvor::ui
{
class ComboBox;
}

namespace kalvor::disconnections
{

// Shows the dialog (a single instance) without waiting.
QWidget* ShowSelectDebransari();

// The yearly report's statement.
QString RequestYearSql(const QString& year);

class frmSelectDebransari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmSelectDebransari();

    QRadioButton* Option1;
    ui::ComboBox* cmbAnul;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    std::int16_t indexRaport = 0;

    void cmdOK_Click();
    QString Year() const { return m_year; }

    void Form_Activate() override;

protected:
    void Form_Load() override;

private:
    QString m_year;
};

} // namespace kalvor::disconnections
