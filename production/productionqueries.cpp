#include "production/productionqueries.h"

#include "app/modDateNumber.h"
#include "production/lossqueries.h"

namespace kalvor::production
{

namespace
{

QString statement(const QString& select, const QString& unitFilter, const QString& periodFilter,
                  const QString& grouping, const QString& ordering)
{
    return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM Diferente,NomPTCT "
                                                               "WHERE [Diferente].[cod_pt]=[NomPTCT].[cod] ") +
           unitFilter + periodFilter + grouping + ordering;
}

const QString kSums = QStringLiteral("SUM(Diferente.GCAL_PRIMAR) AS [Gcal_Produs], "
                                     "SUM(Diferente.GCAL_FACTURAT_EFECTIV) AS [Gcal_Facturat], "
                                     "SUM(Diferente.GCAL_FACTURAT_APA) AS [Gcal_Apa], "
                                     "SUM(Diferente.GCAL_FACTURAT_INC) AS [Gcal_Inc], "
                                     "SUM(Diferente.GCAL_REGULARIZARE) AS [Gcal_Reg], ");
// The alias keeps its historical spelling: the report reads it so.
const QString kLoss = QStringLiteral("IIF(SUM(Diferente.GCAL_PRIMAR)=0,0,(100-(SUM(Diferente.GCAL_FACTURAT_EFECTIV)/"
                                     "SUM(Diferente.GCAL_PRIMAR))*100)) AS [%_Piedere] ");

} // namespace

QString ProductionUnitFilter(int kind, int unit)
{
    switch (kind) {
    case 1: return QStringLiteral("AND LEFT(NomPTCT.Denumire,1)='P' ");
    case 2: return QStringLiteral("AND LEFT(NomPTCT.Denumire,1)='C' ");
    case 3: return QStringLiteral("AND Diferente.cod_pt=") + QString::number(unit) + u' ';
    default: return {};
    }
}

QString ProductionPeriodFilter(const ProductionPeriod& p)
{
    switch (p.option) {
    case 1: return QStringLiteral("AND Diferente.an=") + QString::number(p.year) + u' ';
    case 2:
        return PeriodFilter(PeriodBound(p.startMonth, p.startYear), PeriodBound(p.stopMonth, p.stopYear));
    case 3:
        return QStringLiteral("AND Diferente.an>=%1 AND Diferente.luna=%2 ").arg(p.fromYear).arg(p.month);
    default: return {};
    }
}

QString ProductionSubtitle(const ProductionPeriod& p, const QDate& today)
{
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    switch (p.option) {
    case 1: return QString::number(p.year);
    case 2:
        return two(p.startMonth) + u'.' + QString::number(p.startYear) + u'\n' + two(p.stopMonth) + u'.' +
               QString::number(p.stopYear);
    case 3:
        return MonthNameRo(std::int16_t(p.month), false) + u' ' + QString::number(p.fromYear) +
               QStringLiteral(" - ") + today.toString(QStringLiteral("yyyy"));
    default: return today.toString(QStringLiteral("dd.MM.yyyy"));
    }
}

QString ProductionTitle(int kind, const QString& unitName)
{
    switch (kind) {
    case 1: return QStringLiteral("Bilant energetic Puncte Termice");
    case 2: return QStringLiteral("Bilant energetic Centrale Termice");
    case 3: return QStringLiteral("Bilant energetic \r\n") + unitName;
    default: return QStringLiteral("Bilant energetic PT/CT");
    }
}

QString ProductionTableSql(bool perUnit, const QString& unitFilter, const QString& periodFilter)
{
    if (perUnit) {
        return statement(QStringLiteral("[NomPTCT].[cod], [NomPTCT].[denumire], "
                                        "SUM([Diferente].[GCAL_PRIMAR]) AS [Gcal_Produs], "
                                        "SUM([Diferente].[GCAL_FACTURAT_EFECTIV]) AS [Gcal_Facturat], "
                                        "SUM([Diferente].[GCAL_FACTURAT_APA]) AS [Gcal_Apa], "
                                        "SUM([Diferente].[GCAL_FACTURAT_INC]) AS [Gcal_Inc], "
                                        "SUM([Diferente].[GCAL_REGULARIZARE]) AS [Gcal_Reg] "),
                         unitFilter, periodFilter, QStringLiteral("GROUP BY [NomPTCT].[cod], [NomPTCT].[denumire] "),
                         {});
    }
    return statement(QStringLiteral("[Diferente].[luna], [Diferente].[an], [NomPTCT].[cod], [NomPTCT].[denumire], "
                                    "[Diferente].[GCAL_PRIMAR] AS [Gcal_Produs], "
                                    "[Diferente].[GCAL_FACTURAT_EFECTIV] AS [Gcal_Facturat], "
                                    "[Diferente].[GCAL_FACTURAT_APA] AS [Gcal_Apa], "
                                    "[Diferente].[GCAL_FACTURAT_INC] AS [Gcal_Inc], "
                                    "[Diferente].[GCAL_REGULARIZARE] AS [Gcal_Reg], "
                                    "[Diferente].[Procent_Pierdere] "),
                     unitFilter, periodFilter, {}, QStringLiteral("ORDER BY [Diferente].[an],[Diferente].[luna];"));
}

QString ProductionChartSql(bool perYear, const QString& unitFilter, const QString& periodFilter)
{
    if (perYear)
        return statement(QStringLiteral("Diferente.An, ") + kSums + kLoss, unitFilter, periodFilter,
                         QStringLiteral("GROUP BY Diferente.An "), {});
    return statement(QStringLiteral("Diferente.Luna,Diferente.An, ") + kSums + kLoss, unitFilter, periodFilter,
                     QStringLiteral("GROUP BY Diferente.Luna,Diferente.An "),
                     QStringLiteral("ORDER BY Diferente.An,Diferente.Luna "));
}

} // namespace kalvor::production
