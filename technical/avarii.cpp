#include "technical/avarii.h"

#include "app/modDateNumber.h"

#include <cstring>

namespace kalvor::technical
{

int AvariiGridColumn(const char* name)
{
    for (std::size_t i = 0; i < kAvariiColumns.size(); ++i)
        if (std::strcmp(kAvariiColumns[i], name) == 0) return int(i) + 1;
    return 0;
}

QString UnitClauseOf(std::int32_t unit)
{
    return QStringLiteral("WHERE CodPT=") + QString::number(unit) + u' ';
}

QString UnitClause(int kind, std::int32_t unit)
{
    switch (kind) {
    case skSubstations:
        return QStringLiteral("WHERE LEFT(DenPT,1)='P' ");
    case skBoilers:
        return QStringLiteral("WHERE LEFT(DenPT,1)='C' ");
    case skUnit:
        return UnitClauseOf(unit);
    default:
        return {};
    }
}

QString PeriodClause(int option, bool afterUnit, int year, int startDay, int stopDay)
{
    const QString open = afterUnit ? QStringLiteral("AND ") : QStringLiteral("WHERE ");
    switch (option) {
    case poYear:
        return open + QStringLiteral("YEAR(DataInreg)=") + QString::number(year) + u' ';
    case poPeriod:
        return open + QStringLiteral("DataInreg BETWEEN ") + JetDateLiteral(startDay) + QStringLiteral(" AND ") +
               JetDateLiteral(stopDay) + u' ';
    default:
        return {};
    }
}

QString StatisticsSql(const QString& unitClause, const QString& periodClause)
{
    // A unit chosen after the last "Filtreaza" leaves a period clause that
    // opened with WHERE behind a unit clause: it joins with AND whatever the
    // order the two were set in.
    QString period = periodClause;
    for (const QString& open : {QStringLiteral("WHERE "), QStringLiteral("AND ")})
        if (period.startsWith(open)) {
            period = (unitClause.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + period.mid(open.size());
            break;
        }
    return QStringLiteral("SELECT Month(DataInreg) AS Luna,YEAR(DataInreg) AS AN, ") +
           QStringLiteral("SUM(IIF(Incident=TRUE,1,0)) AS Incidente,SUM(IIF(Avarie=TRUE,1,0)) AS "
                          "Avarii,Sum(IIF(Planificata=TRUE,1,0)) AS Planificari ") +
           QStringLiteral("FROM avarii ") + unitClause + period +
           QStringLiteral("GROUP BY Month(DataInreg), YEAR(DataInreg) ") +
           QStringLiteral("ORDER BY YEAR(DataInreg),Month(DataInreg)");
}

} // namespace kalvor::technical
