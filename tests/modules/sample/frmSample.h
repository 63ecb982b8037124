// A trivial module form, as a module window starts: the month and year lists
// chosen on today's month, which the window hands on as SelectedMonth and
// SelectedYear.
#pragma once

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "platform/sys/clock.h"
#include "platform/ui/kalvorform.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace kalvor::sample
{

class frmSample : public ui::KalvorForm
{
public:
    frmSample() : KalvorForm(6000, 3000)
    {
        setObjectName(QStringLiteral("frmSample"));
        auto* row = new QHBoxLayout(this);
        row->addWidget(cmbLuna = new QComboBox(this));
        row->addWidget(cmbAnul = new QComboBox(this));
    }

    QComboBox* cmbLuna;
    QComboBox* cmbAnul;

protected:
    void Form_Load() override
    {
        const QDate today = Today();
        FillMonthList(cmbLuna);
        FillNumberList(cmbAnul, std::int16_t(today.year()), 2000);
        cmbLuna->setCurrentIndex(cmbLuna->findData(today.month()));
        cmbAnul->setCurrentIndex(cmbAnul->findData(today.year()));
        SelectedMonth = std::int16_t(cmbLuna->currentData().toInt());
        SelectedYear = std::int16_t(cmbAnul->currentData().toInt());
    }
};

} // namespace kalvor::sample
