/*
 * Builds the landscape report over the yearly crosstab, one row for each association with a count
 * under each year. YearCrosstabSql makes the statement, whose PIVOT names the result columns after
 * the years. The constructor lays out a heading, a detail cell and a footer sum for each of the 31
 * years and binds cell and sum to the field that bears the year's number, so statement and layout
 * must agree on those names. The titles are filled in only when the header is formatted.
 */
#include "disconnections/yearlyreports.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "disconnections/dcreports.h"
#include "disconnections/dcshared.h"
#include "platform/report/shorthand.h"

namespace kalvor::disconnections
{

using namespace report;
using namespace report::shorthand;

namespace
{

// The year columns start where the total column ends, at 3750 + 550 = 4300. At 365 each, the 31 of
// them end at 4300 + 11315 = 15615.
constexpr int kYearLeft = 4300;
constexpr int kYearWidth = 365;

} // namespace

QString YearCrosstabSql(int firstYear, int lastYear, const QString& zoneFilter)
{
    // The left join keeps dossiers whose code NomAsoc lacks, while a null DataScazut fails the
    // BETWEEN and drops out. zoneFilter goes in unchanged right before GROUP BY, so a filter needs
    // its own trailing space. PIVOT has no IN list, so a year without dossiers yields no column.
    return QStringLiteral("TRANSFORM COUNT(Microcentrale.Cod) ") +
           QStringLiteral("SELECT Microcentrale.Cod, NomAsoc.Denumire,NomAsoc.PTCT,COUNT(Microcentrale.Cod) AS Total ") +
           QStringLiteral("From Microcentrale Left Join ") + QStringLiteral("NomAsoc On NomAsoc.COD = Microcentrale.COD ") +
           QStringLiteral("WHERE (YEAR(Microcentrale.DataScazut) BETWEEN ") + QString::number(firstYear) +
           QStringLiteral(" AND ") + QString::number(lastYear) + QStringLiteral(") ") + zoneFilter +
           QStringLiteral("GROUP BY Microcentrale.Cod, NomAsoc.Denumire,NomAsoc.PTCT ") +
           QStringLiteral("PIVOT YEAR(Microcentrale.DataScazut);");
}

rapDebransariAsociatiiAni::rapDebransariAsociatiiAni()
{
    BeginDisconnectionReport(*this, "rapDebransariAsociatiiAni", "Debransari anuale", false);
    pageSetup().orientation = Orientation::Landscape;
    // Taken after the switch to landscape, since the title, the date and lblNotice are all placed
    // by this width.
    const int width = pageSetup().printWidth();
    control(QStringLiteral("lblNotice")).left = width - control(QStringLiteral("lblNotice")).width;

    reportHeader().height = 1300;
    addControls(reportHeader(), {
        {"imgAntet", Pic,     0,   0,  6210, 720, "",           ""},
        {"lblData",  Lbl, width - 2500, 0, 2500, 250, "Arial 8", "", "", R},
        {"lblTitlu", Lbl,     0, 850, width, 400, "Arial 13 B", "", "", C},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    // SelectedKind is read at format time, so a kind chosen after construction still decides the
    // title.
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("lblData")).text = PrintDay();
        control(QStringLiteral("lblTitlu")).text =
            SelectedKind == 1 ? QStringLiteral("CENTRALIZATOR DEBRANSARI ANUALE IN ZONA UNITARA")
                              : QStringLiteral("CENTRALIZATOR DEBRANSARI ANUALE");
    };

    pageHeader().height = 300;
    addControls(pageHeader(), {
        {"lblCod",   Lbl,    0, 0,  700, 300, "Arial 7 B", "COD", "", C},
        {"lblAsoc",  Lbl,  700, 0, 3050, 300, "Arial 7 B", "ASOCIATIE (Denumire,Arondare)", "", C},
        {"lblTotal", Lbl, 3750, 0,  550, 300, "Arial 7 B", "TOTAL", "", C},
    });
    detail().height = 240;
    addControls(detail(), {
        {"txtCod",      Txt,    0, 0,  700, 240, "Arial 7", "COD",      "",     C},
        {"txtDenumire", Txt,  700, 0, 2750, 240, "Arial 7", "Denumire"},
        {"txtPTCT",     Txt, 3450, 0,  300, 240, "Arial 7", "PTCT",     "",     C},
        {"txtTotal",    Txt, 3750, 0,  550, 240, "Arial 7 B", "TOTAL",  "0",    R},
    });
    reportFooter().height = 320;
    addControls(reportFooter(), {
        {"lblTotalGen", Lbl,    0, 40, 3750, 260, "Arial 8 B", "TOTAL", "", R},
        {"sumTotal",    Txt, 3750, 40,  550, 260, "Arial 7 B", "TOTAL", "0", R},
    });
    control(QStringLiteral("sumTotal")).summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
    // Column 1 is 1999 at 4300; column 31 is 2029 at 4300 + 30 * 365 = 15250.
    for (int i = 1; i <= kYears; ++i) {
        const int left = kYearLeft + (i - 1) * kYearWidth;
        const QString year = QString::number(kFirstYear + i - 1);
        Control head = Control::fromRow({"", Lbl, left, 0, kYearWidth, 300, "Arial 6 B", "", "", C}, defaultFont());
        head.name = QStringLiteral("Data%1").arg(i);
        head.text = year;
        pageHeader().controls().push_back(head);
        Control cell = Control::fromRow({"", Txt, left, 0, kYearWidth, 240, "Arial 7", "", "0", C}, defaultFont());
        cell.name = QStringLiteral("Incas%1").arg(i);
        cell.field = year;
        detail().controls().push_back(cell);
        Control sum = Control::fromRow({"", Txt, left, 40, kYearWidth, 260, "Arial 6 B", "", "0", C}, defaultFont());
        sum.name = QStringLiteral("Suma%1").arg(i);
        sum.field = year;
        sum.summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
        reportFooter().controls().push_back(sum);
    }
    // Shading and borders come after the loop so that they reach the year columns too.
    ShadeHeadings(pageHeader(), kHeadingBack);
    for (Section* s : {&detail(), &reportFooter()})
        for (Control& c : s->controls())
            if (c.kind == ControlKind::TextBox) c.border = {AllSides, 0.5, kRuleColour};
}

Control& rapDebransariAsociatiiAni::txtData(int index)
{
    return control(QStringLiteral("Data%1").arg(index));
}

Control& rapDebransariAsociatiiAni::txtIncas(int index)
{
    return control(QStringLiteral("Incas%1").arg(index));
}

rapDebransariAsociatiiAni& RapDebransariAsociatiiAni()
{
    return DefaultReport<rapDebransariAsociatiiAni>();
}

} // namespace kalvor::disconnections
