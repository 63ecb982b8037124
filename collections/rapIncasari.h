// "I N C A S A R I": the receipts of the receipts window's grid, one line
// per receipt, the customer of the window in the header and the totals of
// both amount columns at the end.
#pragma once

#include "platform/report/report.h"

#include <QPointer>

class QLabel;

namespace kalvor::collections
{

class rapIncasari : public report::Report
{
    Q_OBJECT
public:
    // The customer line is read back from `customer` (the window's lblNume).
    explicit rapIncasari(QObject* window, QLabel* customer = nullptr);

private:
    QPointer<QLabel> m_customer;
};

} // namespace kalvor::collections
