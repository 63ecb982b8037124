// The yearly evolution of the disconnections: per year the flats, SET and
// persons of substations and of boiler plants (rapEvolutieDebransariPTCT)
// or of all (rapEvolutieAni), under a line chart of the flats per year.
#pragma once

#include "platform/db/recordset.h"
#include "platform/report/report.h"

#include <QImage>

namespace kalvor::disconnections
{

// The substation and boiler-plant years side by side: every year of either
// side, the absent side's columns Null; dossiers without a plant of either
// kind or without datascazut count nowhere.
QString EvolutionSql();

// The chart of the page header: one point per year, the flats of the row
// (Null as 0), labelled with the year, marked with its share of the total.
QImage EvolutionChart(const QList<QPair<QString, double>>& points);

// The points of the substation and boiler-plant rows: the year and the
// flats of both sides, an absent side counting 0.
QList<QPair<QString, double>> EvolutionPoints(const db::Recordset& rows);

class rapEvolutieDebransariPTCT : public report::Report
{
    Q_OBJECT
public:
    rapEvolutieDebransariPTCT();
    // The chart from the rows about to print (the header is laid out before
    // them); the rows themselves are left where they were.
    void SetChartFrom(const db::Recordset& rows);
};

class rapEvolutieAni : public report::Report
{
    Q_OBJECT
public:
    rapEvolutieAni();
    void SetChartFrom(report::RowSource& rows);
};

rapEvolutieDebransariPTCT& RapEvolutieDebransariPTCT();
rapEvolutieAni& RapEvolutieAni();

} // namespace kalvor::disconnections
