/*
 * Builds the queries for a month's regularisations and the two reports that print them.
 * RegularisationLayoutSql picks columns, filter and order by layout number: layout 4 feeds the
 * plain list rapRegularizari, and layouts 0 to 3 feed rapRegularizariPTCT, which groups by sector
 * and then by PT. The query's order has to match that grouping. Both reports head the sector group
 * with the same title block, whose text is filled in at format time from the global ReportTitle,
 * so the title must be set before a report is shown.
 */
#include "invoicing/rapRegularizari.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "invoicing/rapFacturi.h"
#include "invoicing/reportparts.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbformat.h"

#include <QPointer>

namespace kalvor::invoicing
{

using namespace report;
using namespace report::shorthand;

namespace
{

const char* const kQty = "0.000000";
constexpr int kWidth = kReportWidth;

// The banner, the title, the month and the class, as both lists head a month.
void AddTitleBlock(Report& r, Section& s)
{
    // The height covers the title block alone. A report that adds its own headings below has to
    // raise it afterwards, as rapRegularizari does.
    s.height = 1620;
    r.addControls(s, {
        // name       kind left  top   width  height font          text
        {"imgBanner",  Pic,    0,    0,  6600,  570, "",            ""},
        {"lblTitlu",   Lbl,    0,  760, kWidth, 400, "Arial 13 B",  "REGULARIZARI IN LUNA", "", C},
        {"lblData",    Lbl,    0, 1160, 5300,  300, "Arial 10 B",  "", "", L},
        {"lblInfo",    Lbl, 5470, 1160, 5300,  300, "Arial 10 B",  "", "", R},
    });
    r.control(QStringLiteral("imgBanner")).picture = Letterhead();
}

// Runs each time a sector header is formatted, not at construction, because the instances are
// reused for other months and classes.
void FillTitleBlock(Report& r)
{
    r.control(QStringLiteral("lblData")).text = MonthLabel(r);
    r.control(QStringLiteral("lblInfo")).text = ReportTitle;
}

} // namespace

// T is the regularisation table and N the customer table, both put into the text as given. The
// values go in unquoted, so year and month must be digits: "2024" and "3" give "WHERE An=2024 AND
// Luna=3". The tables are joined on cod, so a row without a matching customer is left out. No
// order is asked for.
QString RegularisationSummarySql(const QString& T, const QString& N, const QString& year, const QString& month)
{
    return QStringLiteral("SELECT ") + N + QStringLiteral(".cod,") + N + QStringLiteral(".denumire,") + T +
           QStringLiteral(".luna,") + T + QStringLiteral(".an,") + T + QStringLiteral(".dif_a,") + T +
           QStringLiteral(".dif_i,") + T + QStringLiteral(".pret,") + T + QStringLiteral(".lunareg,") + T +
           QStringLiteral(".ziv ") + QStringLiteral("FROM ") + T + u',' + N + u' ' + QStringLiteral("WHERE An=") +
           year + u' ' + QStringLiteral("AND Luna=") + month + u' ' + QStringLiteral("AND ") + T +
           QStringLiteral(".cod=") + N + QStringLiteral(".cod;");
}

QString RegularisationLayoutSql(int layout, const QString& T, const QString& N, int year, int month)
{
    const QString y = QString::number(year), m = QString::number(month);
    // The plain list needs no PT, so NomPTCT is not joined and a row is kept whatever its PT value
    // is.
    if (layout == 4)
        return QStringLiteral("SELECT ") + N + QStringLiteral(".cod,") + N + QStringLiteral(".denumire,") + T +
               QStringLiteral(".luna,") + T + QStringLiteral(".an,") + T + QStringLiteral(".dif_a,") + T +
               QStringLiteral(".dif_i,") + T + QStringLiteral(".lunareg ") + QStringLiteral("FROM ") + T + u',' + N +
               u' ' + QStringLiteral("WHERE An=") + y + u' ' + QStringLiteral("AND Luna=") + m + u' ' +
               QStringLiteral("AND ") + T + QStringLiteral(".cod=") + N + QStringLiteral(".cod ");
    // Any other number, such as -1 or 5, gives an empty string, which cmdOK_Click takes as nothing
    // to print.
    if (layout < 0 || layout > 3) return {};
    // PT and DEN_PT are the aliases that the PT group header binds to, so renaming them here would
    // break that report.
    QString sql = QStringLiteral("SELECT ") + QStringLiteral("NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, ") + N +
                  QStringLiteral(".cod,") + N + QStringLiteral(".denumire,") + T + QStringLiteral(".luna,") + T +
                  QStringLiteral(".an,") + T + QStringLiteral(".dif_a,") + T + QStringLiteral(".dif_i,") + T +
                  QStringLiteral(".lunareg,");
    // Only layout 0 selects the sector. The space closing each piece matters, because FROM is
    // appended directly after it.
    sql += layout == 0 ? T + QStringLiteral(".ziv, ") + T + QStringLiteral(".ag, ") + T + QStringLiteral(".sector ")
                       : T + QStringLiteral(".ziv,") + T + QStringLiteral(".ag ");
    sql += QStringLiteral("FROM ") + T + u',' + N + QStringLiteral(",NomPTCT ") + QStringLiteral("WHERE An=") + y +
           u' ' + QStringLiteral("AND Luna=") + m + u' ';
    // Layouts 0 and 1 take the whole month. Layout 2 keeps rows whose NomPTCT name begins with P,
    // while layout 3 tests the customer's own PTCT column, so the two filters are not exact
    // opposites.
    if (layout == 2) sql += QStringLiteral("AND MID(NomPTCT.Denumire,1,1)='P' ");
    if (layout == 3) sql += QStringLiteral("AND ") + N + QStringLiteral(".PTCT='C' ");
    // The second join drops a row whose PT has no entry in NomPTCT.
    sql += QStringLiteral("AND ") + T + QStringLiteral(".cod=") + N + QStringLiteral(".cod ") +
           QStringLiteral("AND ") + T + QStringLiteral(".PT=NomPTCT.Cod ");
    // Sorting by sector and then PT brings the rows of each group together. The other layouts have
    // no sector column and sort by PT alone.
    sql += layout == 0 ? QStringLiteral("ORDER BY ") + T + QStringLiteral(".sector,NomPTCT.Cod;")
                       : QStringLiteral("ORDER BY NomPTCT.Cod;");
    return sql;
}

rapRegularizari::rapRegularizari()
{
    setObjectName(QStringLiteral("rapRegularizari"));
    BeginList(*this, "rapRegularizari", "Regularizari");

    // The rows handed over carry no sector: the group spans the whole list.
    Group& sector = addGroup(QStringLiteral("ghSector"), QStringLiteral("sector"));
    AddTitleBlock(*this, sector.header);
    // Raised from the 1620 set by AddTitleBlock to make room for the headings, which run from 1620
    // to 1900.
    sector.header.height = 1960;
    addControls(sector.header, {
        {"lblDenumire", Lbl,    0, 1620, 7970, 280, "Arial 8 B", "Denumire", "", L},
        {"lblACM",      Lbl, 7970, 1620, 1400, 280, "Arial 8 B", "ACM", "", C},
        {"lblINC",      Lbl, 9370, 1620, 1400, 280, "Arial 8 B", "INC", "", C},
    });
    Shade(*this, {"lblDenumire", "lblACM", "lblINC"});
    sector.header.onFormat = [this](Section&) { FillTitleBlock(*this); };

    detail().height = 240;
    // Code and name share one heading: 1000 + 6970 = 7970, the width of "Denumire" and the point
    // where the figures begin.
    addControls(detail(), {
        {"txtCod",      Txt,    0, 0, 1000, 240, "", "Cod",      "",   L},
        {"txtDenumire", Txt, 1000, 0, 6970, 240, "", "Denumire", "",   L},
        {"txtDifA",     Txt, 7970, 0, 1400, 240, "", "dif_a",    kQty, R},
        {"txtDifI",     Txt, 9370, 0, 1400, 240, "", "dif_i",    kQty, R},
    });

    sector.footer.height = 420;
    addControls(sector.footer, {
        {"lblTotal", Lbl,    0, 60, 7970, 280, "Arial 9 B", "Total regularizari in luna"},
        {"sumDifA",  Txt, 7970, 60, 1400, 280, "Arial 9 B", "dif_a", kQty, R},
        {"sumDifI",  Txt, 9370, 60, 1400, 280, "Arial 9 B", "dif_i", kQty, R},
    });
    RuleAbove(*this, {"lblTotal", "sumDifA", "sumDifI"});
    // The sums are tied to the group, but as that group spans the whole list they come out as the
    // month's totals.
    setSummaries({
        {"sumDifA", SummaryFunc::Sum, SummaryScope::Group, "ghSector"},
        {"sumDifI", SummaryFunc::Sum, SummaryScope::Group, "ghSector"},
    });
    AddPageFooter(*this);
}

rapRegularizariPTCT::rapRegularizariPTCT()
{
    setObjectName(QStringLiteral("rapRegularizariPTCT"));
    BeginList(*this, "rapRegularizariPTCT", "Regularizari pe PT/CT");

    // Only the sector layout carries a sector; the others form one group.
    Group& sector = addGroup(QStringLiteral("ghSector"), QStringLiteral("sector"));
    AddTitleBlock(*this, sector.header);
    // Sits to the right of the banner, which ends at 6600. It is bound to no field, and the header
    // handler below sets its value.
    addControls(sector.header, {
        {"Field41", Txt, 6800, 100, 3970, 320, "Arial 10 B", "", "", R},
    });
    sector.header.onFormat = [this](Section&) {
        FillTitleBlock(*this);
        // Below 1 means layout 0, the only one whose rows have a sector to read. For the rest the
        // box is emptied, so a sector from an earlier print does not stay on the shared instance.
        control(QStringLiteral("Field41")).value =
            indexRaport < 1 ? QStringLiteral("Sectorul ") + FormatText(fields()[QStringLiteral("sector")])
                            : QString();
    };

    // Added after the sector group and so nested inside it: each PT has its own header and total
    // within its sector. FirstDetail keeps a PT's header with its first customer line.
    Group& pt = addGroup(QStringLiteral("ghPT"), QStringLiteral("PT"));
    pt.keepTogether = KeepTogether::FirstDetail;
    pt.header.height = 660;
    // The PT's code and name stand on the first row and the column captions on the second, so the
    // captions are repeated for each PT.
    addControls(pt.header, {
        {"txtPT",      Txt,    0,  60, 1000, 280, "Arial 9 B", "pt"},
        {"txtDenPT",   Txt, 1000,  60, 6000, 280, "Arial 9 B", "Den_pt"},
        {"lblCodDen",  Lbl,    0, 360, 5370, 280, "Arial 8 B", "Cod , Denumire", "", L},
        {"lblLuna",    Lbl, 5370, 360,  600, 280, "Arial 8 B", "LUNA", "", C},
        {"lblZIV",     Lbl, 5970, 360,  600, 280, "Arial 8 B", "ZIV", "", C},
        {"lblAG",      Lbl, 6570, 360,  600, 280, "Arial 8 B", "AG", "", C},
        {"lblAPA",     Lbl, 7170, 360, 1800, 280, "Arial 8 B", "APA", "", C},
        {"lblINC",     Lbl, 8970, 360, 1800, 280, "Arial 8 B", "INC", "", C},
    });
    Shade(*this, {"lblCodDen", "lblLuna", "lblZIV", "lblAG", "lblAPA", "lblINC"});

    detail().height = 240;
    // The columns follow the captions above: code and name take 1000 + 4370 = 5370 under one
    // caption, and the last column ends at 8970 + 1800 = 10770.
    addControls(detail(), {
        {"txtCod",      Txt,    0, 0, 1000, 240, "", "Cod",      "",   L},
        {"txtDenumire", Txt, 1000, 0, 4370, 240, "", "Denumire", "",   L},
        {"txtLunareg",  Txt, 5370, 0,  600, 240, "", "lunareg",  "0",  C},
        {"txtZIV",      Txt, 5970, 0,  600, 240, "", "ZIV",      kQty, C},
        {"txtAG",       Txt, 6570, 0,  600, 240, "", "AG",       kQty, C},
        {"txtDifA",     Txt, 7170, 0, 1800, 240, "", "dif_a",    kQty, R},
        {"txtDifI",     Txt, 8970, 0, 1800, 240, "", "dif_i",    kQty, R},
    });

    pt.footer.height = 320;
    // These boxes bind to the detail's own fields, dif_a and dif_i, and stand under the same
    // columns at 7170 and 8970.
    addControls(pt.footer, {
        {"lblTotalPT", Lbl,    0, 20, 7170, 260, "Arial 8 B", "Total PT/CT"},
        {"sumPTApa",   Txt, 7170, 20, 1800, 260, "Arial 8 B", "dif_a", kQty, R},
        {"sumPTInc",   Txt, 8970, 20, 1800, 260, "Arial 8 B", "dif_i", kQty, R},
    });

    sector.footer.height = 420;
    // In layouts 1 to 3 there is a single sector group, so this line closes the whole list.
    addControls(sector.footer, {
        {"lblTotalSector", Lbl,    0, 60, 7170, 280, "Arial 9 B", "Total sector"},
        {"sumSectorApa",   Txt, 7170, 60, 1800, 280, "Arial 9 B", "dif_a", kQty, R},
        {"sumSectorInc",   Txt, 8970, 60, 1800, 280, "Arial 9 B", "dif_i", kQty, R},
    });
    FramePTAndSectorTotals(*this);
    AddPageFooter(*this);
}

rapRegularizari& RapRegularizari()
{
    static QPointer<rapRegularizari> instance;
    if (!instance) instance = new rapRegularizari();
    return *instance;
}

rapRegularizariPTCT& RapRegularizariPTCT()
{
    // A deleted report is rebuilt on the next call, since the QPointer is null by then. A new
    // instance has no layout from the dialog yet, so indexRaport is to be set after this call and
    // before show().
    static QPointer<rapRegularizariPTCT> instance;
    if (!instance) instance = new rapRegularizariPTCT();
    return *instance;
}

} // namespace kalvor::invoicing
