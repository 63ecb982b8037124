// The notices' balance query as first written, kept as the reference for
// the register's: each debt row's invoice month is built as text (the year,
// then the month in two digits) and its value compared with the period.
// The register's query must give the same rows; the bench times both.
#pragma once

#include "app/modDateNumber.h"
#include "documents/noticequeries.h"

#include <QString>

namespace kalvor::test
{

inline QString MonthTextBalanceSql(const QString& debtTable, int period, VbDate date, int option)
{
    return QStringLiteral("SELECT T.* FROM ( Select     A.COD, A.DENUMIRE, A.[DATA_DOC], A.[DATA_PRIMIRE], "
                          "A.[REFUZ_PRIMIRE],     A.[DATA_DEBRANSARE],A.[DATA_REBRANSARE],A.SOLD,     "
                          "IIF(ISNULL(C.[SOLD_ZI]),A.SOLD,A.SOLD - C.[SOLD_ZI]) AS INCASARI,     C.[SOLD_ZI],     "
                          "A.[DEN_M] From     Notificari As A Left Join       (Select            B.[COD_ABO_RN],"
                          "            Sum(b.RST) As SOLD_ZI        From            ") +
           debtTable +
           QStringLiteral(" As b        Where            Val (str(Year(b.[DATA_FACT])) & "
                          "Format(str(Month(b.[DATA_FACT])), String(2, '0'))) <= ") +
           QString::number(period) +
           QStringLiteral("        Group By            b.[COD_ABO_RN]        ) C      On A.COD = C.[COD_ABO_RN] "
                          "Where a.DATA_DOC = ") +
           JetDateLiteralVar(Variant(date)) + QStringLiteral(") T ") +
           QString::fromLatin1(documents::NoticeSortOption(option).order);
}

} // namespace kalvor::test
