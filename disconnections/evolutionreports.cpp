#include "disconnections/evolutionreports.h"

#include "app/modReport.h"
#include "disconnections/dcreports.h"
#include "disconnections/dcshared.h"
#include "platform/chart/chart.h"
#include "platform/report/rowsource.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::disconnections
{

using namespace report;
using namespace report::shorthand;

namespace
{

const QColor kPoint(0, 202, 0);
constexpr int kChartWidth = 707, kChartHeight = 344;

QString Side(const char* suffix, const char* kind)
{
    return QStringLiteral("[SELECT YEAR(Microcentrale.DataScazut) AS An, COUNT(Microcentrale.Cod) AS NrDebransari%1, "
                          "SUM(Microcentrale.Mp) AS MpDebransari%1, SUM(Microcentrale.Pers) AS PersDebransari%1 "
                          "FROM Microcentrale, NomPTCT WHERE Microcentrale.cod_pt = NomPTCT.cod And "
                          "LEFT(NomPTCT.Denumire,1)='%2' AND Microcentrale.DataScazut IS NOT NULL "
                          "GROUP BY YEAR(Microcentrale.DataScazut)]. AS ")
        .arg(QString::fromLatin1(suffix), QString::fromLatin1(kind));
}

double Number(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

// The common layout: title, date, chart, the column groups and their sums.
void EvolutionLayout(Report& r, const QStringList& groups, const QStringList& suffixes)
{
    r.reportHeader().height = 1300;
    r.addControls(r.reportHeader(), {
        {"imgAntet", Pic,    0,   0,  6210, 720, "",           ""},
        {"lblData",  Lbl, 8200,   0,  2500, 250, "Arial 8",    "", "", R},
        {"lblTitlu", Lbl,    0, 850, 10700, 400, "Arial 13 B", "Evolutie Debransari", "", C},
    });
    r.control(QStringLiteral("imgAntet")).picture = Letterhead();
    r.reportHeader().onFormat = [&r](Section&) { r.control(QStringLiteral("lblData")).text = PrintDay(); };

    const int chartTop = 0, chartHeight = kChartHeight * 15, headTop = chartHeight + 100;
    const int colWidth = groups.size() == 1 ? 1600 : 1250;
    const int groupWidth = 3 * colWidth;
    // Several groups stand under one "Debransari" heading; a single group is that heading.
    const bool split = groups.size() > 1;
    const int groupTop = split ? headTop + 280 : headTop;
    r.pageHeader().height = groupTop + 560;
    r.addControls(r.pageHeader(), {
        {"TChart1", Pic, 50, chartTop, kChartWidth * 15, chartHeight, "", ""},
        {"lblAnul", Lbl, 0, headTop, 1000, groupTop + 560 - headTop, "Arial 8 B", "Anul", "", C},
    });
    if (split) {
        Control all = Control::fromRow({"", Lbl, 1000, headTop, groupWidth * int(groups.size()), 280, "Arial 8 B", "", "", C},
                                       r.defaultFont());
        all.name = QStringLiteral("lblDebransari");
        all.text = QStringLiteral("Debransari");
        r.pageHeader().controls().push_back(all);
    }
    const char* const cols[3] = {"Apartamente", "SET (mpe)", "Persoane"};
    const char* const fields[3] = {"NrDebransari", "MpDebransari", "PersDebransari"};
    r.detail().height = 260;
    r.addControls(r.detail(), {{"txtAn", Txt, 0, 0, 1000, 260, "", "an", "", C}});
    r.reportFooter().height = 320;
    r.addControls(r.reportFooter(), {{"lblTotal", Lbl, 0, 40, 1000, 260, "Arial 8 B", "TOTAL", "", C}});
    int left = 1000;
    for (int g = 0; g < groups.size(); ++g) {
        Control head = Control::fromRow({"", Lbl, left, groupTop, groupWidth, 280, "Arial 8 B", "", "", C}, r.defaultFont());
        head.name = QStringLiteral("lblGrup%1").arg(g);
        head.text = groups[g];
        r.pageHeader().controls().push_back(head);
        for (int c = 0; c < 3; ++c) {
            const QString field = QString::fromLatin1(fields[c]) + suffixes[g];
            Control h = Control::fromRow({"", Lbl, left, groupTop + 280, colWidth, 280, "Arial 8 B", "", "", C}, r.defaultFont());
            h.name = QStringLiteral("lbl") + field;
            h.text = QString::fromLatin1(cols[c]);
            r.pageHeader().controls().push_back(h);
            Control d = Control::fromRow({"", Txt, left, 0, colWidth, 260, "", "", "0", R}, r.defaultFont());
            d.name = QStringLiteral("txt") + field;
            d.field = field;
            r.detail().controls().push_back(d);
            Control s = Control::fromRow({"", Txt, left, 40, colWidth, 260, "Arial 8 B", "", "0", R}, r.defaultFont());
            s.name = QStringLiteral("sum") + field;
            s.field = field;
            s.summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
            r.reportFooter().controls().push_back(s);
            left += colWidth;
        }
    }
    ShadeHeadings(r.pageHeader(), kHeadingBack, headTop);
    for (Section* s : {&r.detail(), &r.reportFooter()})
        for (Control& c : s->controls()) c.border = {AllSides, 0.5, kRuleColour};
}

} // namespace

QString EvolutionSql()
{
    return QStringLiteral("SELECT Y.An, A.NrDebransariPT, A.MpDebransariPT, A.PersDebransariPT, B.NrDebransariCT, "
                          "B.MpDebransariCT, B.PersDebransariCT FROM ") +
           QStringLiteral("([SELECT DISTINCT YEAR(Microcentrale.DataScazut) AS An FROM Microcentrale, NomPTCT WHERE "
                          "Microcentrale.cod_pt = NomPTCT.cod And LEFT(NomPTCT.Denumire,1) IN ('P','C') AND "
                          "Microcentrale.DataScazut IS NOT NULL]. AS Y ") +
           QStringLiteral("LEFT JOIN ") + Side("PT", "P") + QStringLiteral("A ON Y.An=A.An) ") +
           QStringLiteral("LEFT JOIN ") + Side("CT", "C") + QStringLiteral("B ON Y.An=B.An ") +
           QStringLiteral("ORDER BY Y.An");
}

QImage EvolutionChart(const QList<QPair<QString, double>>& points)
{
    chart::Chart c;
    c.SetTitleVisible(false);
    c.SetLegendVisible(false);
    c.SetGradientVisible(false);
    c.SetGradientColors(Qt::white, Qt::white);
    c.SetLeftLabelFormatter([](double v) { return QString::number(v, 'f', 0); });
    chart::ChartSeries& s = c.AddSeries(chart::SeriesKind::Line);
    s.SetColor(kPoint);
    s.SetPointerVisible(true);
    s.SetPointerStyle(chart::PointerStyle::Square);
    s.SetMarksVisible(true);
    s.SetMarksStyle(chart::MarksStyle::Percent);
    for (const auto& [year, value] : points) s.Add(value, year, kPoint);
    return c.Picture(kChartWidth, kChartHeight);
}

rapEvolutieDebransariPTCT::rapEvolutieDebransariPTCT()
{
    BeginDisconnectionReport(*this, "rapEvolutieDebransariPTCT", "Evolutie debransari", true);
    EvolutionLayout(*this, {QStringLiteral("PT"), QStringLiteral("CT")}, {QStringLiteral("PT"), QStringLiteral("CT")});
    control(QStringLiteral("lblAnul")).text = QStringLiteral("Anul");
}

QList<QPair<QString, double>> EvolutionPoints(const db::Recordset& rows)
{
    QList<QPair<QString, double>> points;
    if (!rows) return points;
    db::Recordset rs = rows.Clone();
    if (rs.RecordCount() == 0) return points;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        points.append({FieldText(rs(QStringLiteral("An")).Value()),
                       Number(rs(QStringLiteral("NrDebransariPT")).Value()) +
                           Number(rs(QStringLiteral("NrDebransariCT")).Value())});
    return points;
}

void rapEvolutieDebransariPTCT::SetChartFrom(const db::Recordset& rows)
{
    control(QStringLiteral("TChart1")).picture = EvolutionChart(EvolutionPoints(rows));
}

rapEvolutieAni::rapEvolutieAni()
{
    BeginDisconnectionReport(*this, "rapEvolutieAni", "Evolutie debransari", true);
    EvolutionLayout(*this, {QStringLiteral("Debransari")}, {QString()});
}

void rapEvolutieAni::SetChartFrom(RowSource& rows)
{
    QList<QPair<QString, double>> points;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        points.append({FieldText(rows.value(QStringLiteral("an"))), Number(rows.value(QStringLiteral("NrDebransari")))});
    control(QStringLiteral("TChart1")).picture = EvolutionChart(points);
}

rapEvolutieDebransariPTCT& RapEvolutieDebransariPTCT()
{
    return DefaultReport<rapEvolutieDebransariPTCT>();
}

rapEvolutieAni& RapEvolutieAni()
{
    return DefaultReport<rapEvolutieAni>();
}

} // namespace kalvor::disconnections
