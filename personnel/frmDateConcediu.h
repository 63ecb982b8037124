// The leave entry editor: one row of `Concediu` for the register's current
// employee (an entitlement, days taken, a recall), written through the
// register's leave data control. Days taken are stored negative so that a
// year's rows sum to the days left.
#pragma once

#include "personnel/entryform.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace kalvor::ui
{
class DateEdit;
} // namespace kalvor::ui

namespace kalvor::personnel
{

// NR_ZILE as stored for a kind and the number typed.
double SignedDays(const QString& kind, double typed);

class frmDateConcediu : public StaffEntryForm
{
    Q_OBJECT
public:
    frmDateConcediu();

    // 0 the employee's ID, 1 the name, 2 days, 3 request number; 4 remarks.
    std::array<QLineEdit*, 4> txtDate;
    QPlainTextEdit* txtObservatii; // txtDate(4)
    // 0 the year, 1 the kind.
    std::array<QComboBox*, 2> cmbDate;
    // 0 the first day, 1 the request's date.
    std::array<ui::DateEdit*, 2> txtData;

    void Form_Activate() override;

protected:
    void Form_Load() override;
    bool Save() override;
    void Reload() override;
    void AfterClose() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void incarcaListe();
    void golesteConcediu();
    void incarcaConcediu();
    void showEmployee();
    // The three mandatory boxes; the first empty one says so and takes the
    // focus.
    bool check(QWidget* only = nullptr);
};

} // namespace kalvor::personnel
