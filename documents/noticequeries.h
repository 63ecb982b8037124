// The statements of the notice register's prints: the sort options with
// their order clauses and title suffixes, the list, the export, the billing
// period of a notice date and the balance query over a debt table.
#pragma once

#include "platform/sys/variant.h"

#include <QList>
#include <QString>

namespace kalvor::documents
{

struct NoticeSort {
    const char* caption;
    const char* order;  // the balance print's order clause
    const char* suffix; // ends the balance print's title
};

inline constexpr int kNoticeSortCount = 7;
// The options in their order on the window, "Cod" first.
const NoticeSort& NoticeSortOption(int option);

// The list's order clause: the plain list has no balance or collections
// column, so "Sold ramas" orders by the notified sum and the collection and
// percentage options by the code.
QString NoticeListOrder(int option);

// The notices of a date for the list print, the order right behind the
// date literal.
QString NoticeListSql(VbDate date, int option);
// The notices of a date for the export.
QString NoticeExportSql(VbDate date);

// The debt table and its folder key of a customer type (0 to 2).
QString DebtTable(int type);

// The billing period (year * 100 + month) of the notices of a date: read
// from a notice of that date that carries one, else the notice date's own
// month.
int NoticePeriod(VbDate date);

// The debt rows of every customer type up to the period, each type's only
// for its own customers: a source for the balance query when the notices of
// a date mix the types.
QString NoticeDebtRows(int period);

// The balance query: each notice of the date with its customer's debt left
// on invoices up to the period (SOLD_ZI) and what was paid since
// (INCASARI), in the option's order.
QString NoticeBalanceSql(const QString& debtTable, int period, VbDate date, int option);

// The debt file of a customer type, as the options file places it.
QString DebtFilePath(int type);

// The customer types (0 to 2) whose customers have notices of the date.
QList<int> NoticeTypes(VbDate date);
// The date of the debt data of the balance print of a date, as
// FileModifiedText writes it: each row's debt comes from its own type's
// file, so the oldest of the files of the types among the notices, the one
// date that holds for every row (all three files when no notice is of a
// known customer); "Eroare" when one of them has no time.
QString NoticeBalanceDate(VbDate date);

} // namespace kalvor::documents
