// The three balance reports of the customer balances window: one customer's
// invoices by year, many customers' invoices by customer and year, and one
// balance line per customer. Each prints the window's own rows in the
// window's order; the balance date comes from the window's label.
#pragma once

#include "platform/report/report.h"

#include <QPointer>

class QLabel;

namespace kalvor::collections
{

// The report header's "Calculat la … / Listat la …" text and the footer
// label, shared by the three.
class BalanceReport : public report::Report
{
    Q_OBJECT
protected:
    explicit BalanceReport(QLabel* balanceDate);
    void addHeader(const QString& title);

    QPointer<QLabel> m_balanceDate;
};

class rapSoldAnaliticIndividual : public BalanceReport
{
    Q_OBJECT
public:
    explicit rapSoldAnaliticIndividual(QLabel* balanceDate);

private:
    int m_nrRand = 1;
};

class rapSoldAnaliticCentralizator : public BalanceReport
{
    Q_OBJECT
public:
    explicit rapSoldAnaliticCentralizator(QLabel* balanceDate);

private:
    int m_nrRand = 1;
};

class rapSoldSintetic : public BalanceReport
{
    Q_OBJECT
public:
    explicit rapSoldSintetic(QLabel* balanceDate);
};

} // namespace kalvor::collections
