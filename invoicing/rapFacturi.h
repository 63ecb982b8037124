// The two reports of the invoice look-up: rapFacturi lists a customer's
// invoices with their total; rapAchitariFacturi lists each invoice with the
// receipts that settled it, a total per invoice and a grand total. Both read
// the look-up's rows and take its title and customer line.
#pragma once

#include "platform/db/recordset.h"
#include "platform/report/report.h"

namespace kalvor::invoicing
{

class rapFacturi : public report::Report
{
public:
    rapFacturi();
    // The rows to print, the customer line and the title.
    void SetData(const db::Recordset& rows, const QString& customer, const QString& title);

private:
    QString m_customer, m_title;
};

class rapAchitariFacturi : public report::Report
{
public:
    rapAchitariFacturi();
    void SetData(const db::Recordset& rows, const QString& customer, const QString& title);

private:
    QString m_customer, m_title;
};

// The single instances, made on first use.
rapFacturi& RapFacturi();
rapAchitariFacturi& RapAchitariFacturi();

} // namespace kalvor::invoicing
