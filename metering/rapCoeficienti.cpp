/*
 * Lays out two landscape reports of monthly coefficients and supplies the title and SQL for the
 * month-wide one. The first report covers the chosen PT/CT with its chart and report totals; the
 * second groups rows by Pt and totals each group. Both share the page setup, the two heading rows
 * and the same column positions, but bind to differently named fields. Month, year, PT/CT and
 * chart kind come from shared globals, read when the header is formatted and not when the report
 * is built.
 */
#include "metering/rapCoeficienti.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "metering/reportparts.h"
#include "platform/report/shorthand.h"

namespace kalvor::metering
{

using namespace report;
using namespace report::shorthand;

namespace
{

// Six decimals for consumptions and Gcal, nine for the coefficients, in both reports and their
// totals.
const char* const Gcal = "0.000000";
const char* const Coef = "0.000000000";

// Right edge of the last column, 14950 + 950. Wide controls such as the group title and the page
// footer take it, so it must follow when columns are added or widened.
constexpr int kWidth = 15900; // the printed columns
const QColor kHeading(0xE4, 0xEC, 0xF4);
const QColor kRule(0x33, 0x4E, 0x6E);

// Each constructor calls this before adding controls, because AddHeadings is later handed
// defaultFont(), which is set here.
void LandscapePage(Report& r)
{
    r.pageSetup().orientation = Orientation::Landscape;
    r.pageSetup().leftMargin = r.pageSetup().rightMargin = 450;
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(7);
    r.setDefaultFont(f);
}

// The two heading rows over the columns, from `top` in the section.
void AddHeadings(Section& s, int top, const QFont& font)
{
    // Two rows of 300: with top 6300 the second starts at 6600 and ends at 6900, inside the first
    // report's header of 6950. With top 400 they end at 1000, exactly the group header's height.
    // Each upper caption is as wide as the columns below it, for example 500 + 500 + 1100 + 950 =
    // 3050 for the associations' hot water; "Consum" has no sub-columns and so spans both rows.
    const int h = 300, t2 = top + h;
    s.addControls({
        // name        kind left   top   width  height font          caption
        {"lblGrpPT",    Lbl,     0, top,  3800, h,     "Arial 7 B", "PT / CT Contor",                 "", C},
        {"lblConsum",   Lbl,  3800, top,  1000, 2 * h, "Arial 7 B", "Consum",                         "", C},
        {"lblGrpApaAs", Lbl,  4800, top,  3050, h,     "Arial 7 B", "Apa Calda asociatii",            "", C},
        {"lblGrpApaAg", Lbl,  7850, top,  3850, h,     "Arial 7 B", "Apa Calda agenti",               "", C},
        {"lblGrpInc",   Lbl, 11700, top,  4200, h,     "Arial 7 B", "Incalzire asociatii si agenti",  "", C},
        {"lblCod",      Lbl,     0, t2,    700, h,     "Arial 7 B", "Cod",        "", C},
        {"lblDen",      Lbl,   700, t2,   3100, h,     "Arial 7 B", "Denumire",   "", C},
        {"lblPers",     Lbl,  4800, t2,    500, h,     "Arial 7 B", "Pers",       "", C},
        {"lblOre",      Lbl,  5300, t2,    500, h,     "Arial 7 B", "Ore",        "", C},
        {"lblCoefApa",  Lbl,  5800, t2,   1100, h,     "Arial 7 B", "Coeficient", "", C},
        {"lblApaAs",    Lbl,  6900, t2,    950, h,     "Arial 7 B", "Gcal",       "", C},
        {"lblRob",      Lbl,  7850, t2,    500, h,     "Arial 7 B", "Rob",        "", C},
        {"lblConsRob",  Lbl,  8350, t2,    950, h,     "Arial 7 B", "Cons. Rob.", "", C},
        {"lblAgPers",   Lbl,  9300, t2,    500, h,     "Arial 7 B", "Pers",       "", C},
        {"lblConsPers", Lbl,  9800, t2,    950, h,     "Arial 7 B", "Cons.Pers",  "", C},
        {"lblApaAg",    Lbl, 10750, t2,    950, h,     "Arial 7 B", "Gcal",       "", C},
        {"lblMp",       Lbl, 11700, t2,    700, h,     "Arial 7 B", "MP",         "", C},
        {"lblOreInc",   Lbl, 12400, t2,    500, h,     "Arial 7 B", "Ore",        "", C},
        {"lblCoefInc",  Lbl, 12900, t2,   1100, h,     "Arial 7 B", "Coeficient", "", C},
        {"lblIncAs",    Lbl, 14000, t2,    950, h,     "Arial 7 B", "Gcal Asoc.", "", C},
        {"lblIncAg",    Lbl, 14950, t2,    950, h,     "Arial 7 B", "Gcal Ag.",   "", C},
    }, font);
    ShadeHeadings(s, kHeading, top);
}

} // namespace

rapCoeficienti::rapCoeficienti()
{
    setObjectName(QStringLiteral("rapCoeficienti"));
    setCaption(QStringLiteral("Raport Coeficienti"));
    LandscapePage(*this);

    // Stacked from the top: logo to 900, chart from 1000 to 6220, headings from 6300 to 6900. The
    // PT/CT name stands to the right of the chart, from 11138 to the edge at 15900.
    reportHeader().height = 6950;
    addControls(reportHeader(), {
        // name       kind  left   top   width height font           text
        {"imgLogo",    Pic,     0,    0,  6660,  900, "",            ""},
        {"lblLuna",    Lbl,  6800,  250,  4200,  400, "Arial 14 B",  "", "", L},
        {"lblPTCT",    Lbl, 11138,    0,  4762, 5556, "Arial 22 B",  "", "", C},
        {"imgGrafic",  Pic,     0, 1000, 10710, 5220, "",            ""},
    });
    control(QStringLiteral("imgLogo")).picture = Letterhead();
    control(QStringLiteral("lblPTCT")).wordWrap = true;
    control(QStringLiteral("lblPTCT")).foreColor = kRule;
    AddHeadings(reportHeader(), 6300, defaultFont());
    // Runs when the header is formatted, so SelectedMonth, SelectedYear and SelectedPTCT must hold
    // the wanted values by then; changing them after construction but before that still takes
    // effect.
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("lblLuna")).text =
            MonthNameRo(SelectedMonth, false) + u' ' + QString::number(SelectedYear);
        control(QStringLiteral("lblPTCT")).text = SelectedPTCT;
    };
    // The chart of the window that opened the report, handed over once.
    reportHeader().onBeforePrint = [this](Section&) { TakeChartPicture(*this, QStringLiteral("imgGrafic")); };

    detail().height = 240;
    // Left and width repeat those in AddHeadings, so moving a column means changing the headings,
    // both detail sections and both total rows together. The field names, such as Denumire and
    // ConsRob, are those this report's data source must supply.
    addControls(detail(), {
        {"txtCod",      Txt,     0, 0,  700, 240, "", "Cod",      "",   C},
        {"txtDen",      Txt,   700, 0, 3100, 240, "", "Denumire", "",   L},
        {"txtConsum",   Txt,  3800, 0, 1000, 240, "", "Consum",   Gcal, R},
        {"txtPers",     Txt,  4800, 0,  500, 240, "", "Pers",     "0",  R},
        {"txtOre",      Txt,  5300, 0,  500, 240, "", "Ore",      "0",  R},
        {"txtCoefApa",  Txt,  5800, 0, 1100, 240, "", "CoefApa",  Coef, R},
        {"txtApaAs",    Txt,  6900, 0,  950, 240, "", "apa_as",   Gcal, R},
        {"txtRob",      Txt,  7850, 0,  500, 240, "", "Rob",      "0",  R},
        {"txtConsRob",  Txt,  8350, 0,  950, 240, "", "ConsRob",  Gcal, R},
        {"txtAgPers",   Txt,  9300, 0,  500, 240, "", "ag_pers",  "0",  R},
        {"txtConsPers", Txt,  9800, 0,  950, 240, "", "ConsPers", Gcal, R},
        {"txtApaAg",    Txt, 10750, 0,  950, 240, "", "apa_ag",   Gcal, R},
        {"txtMp",       Txt, 11700, 0,  700, 240, "", "mp",       "0",  R},
        {"txtOreInc",   Txt, 12400, 0,  500, 240, "", "ore_inc",  "0",  R},
        {"txtCoefInc",  Txt, 12900, 0, 1100, 240, "", "CoefInc",  Coef, R},
        {"txtIncAs",    Txt, 14000, 0,  950, 240, "", "inc_as",   Gcal, R},
        {"txtIncAg",    Txt, 14950, 0,  950, 240, "", "inc_ag",   Gcal, R},
    });

    reportFooter().height = 400;
    // Totals cover consumptions and Gcal only; persons, hours, MP and the coefficients have none,
    // and their columns stay blank in this row.
    addControls(reportFooter(), {
        {"lblTotal",    Lbl,     0, 60, 3800, 260, "Arial 7 B", "TOTAL PT/CT", "",   L},
        {"sumConsum",   Txt,  3800, 60, 1000, 260, "Arial 7 B", "Consum",      Gcal, R},
        {"sumApaAs",    Txt,  6900, 60,  950, 260, "Arial 7 B", "apa_as",      Gcal, R},
        {"sumConsRob",  Txt,  8350, 60,  950, 260, "Arial 7 B", "ConsRob",     Gcal, R},
        {"sumConsPers", Txt,  9800, 60,  950, 260, "Arial 7 B", "ConsPers",    Gcal, R},
        {"sumApaAg",    Txt, 10750, 60,  950, 260, "Arial 7 B", "apa_ag",      Gcal, R},
        {"sumIncAs",    Txt, 14000, 60,  950, 260, "Arial 7 B", "inc_as",      Gcal, R},
        {"sumIncAg",    Txt, 14950, 60,  950, 260, "Arial 7 B", "inc_ag",      Gcal, R},
    });
    RulesAround(reportFooter());
    // Ties each total to its text box by control name, so a box renamed above must be renamed here
    // too. The scope is the whole report, as there are no groups.
    setSummaries({
        {"sumConsum",   SummaryFunc::Sum, SummaryScope::Report},
        {"sumApaAs",    SummaryFunc::Sum, SummaryScope::Report},
        {"sumConsRob",  SummaryFunc::Sum, SummaryScope::Report},
        {"sumConsPers", SummaryFunc::Sum, SummaryScope::Report},
        {"sumApaAg",    SummaryFunc::Sum, SummaryScope::Report},
        {"sumIncAs",    SummaryFunc::Sum, SummaryScope::Report},
        {"sumIncAg",    SummaryFunc::Sum, SummaryScope::Report},
    });
    AddPageFooter(*this, kWidth);
    connect(this, &Report::toolbarClick, this, &rapCoeficienti::toolbarClicked);
}

void rapCoeficienti::toolbarClicked(int tool)
{
    ExportPdf(*this, tool);
}

QString MonthReportTitle(int chartKind, int month, int year)
{
    // Any kind other than 1 or 2 counts as both meters, the same rule by which MonthReportSql
    // leaves out its filter on Tip.
    const char* kind = chartKind == 1 ? "ACM" : chartKind == 2 ? "INC" : "ACM + INC";
    return QStringLiteral("Coeficienti ") + QString::fromLatin1(kind) + QStringLiteral(" in luna ") +
           MonthNameRo(std::int16_t(month), false) + u' ' + QString::number(year);
}

QString MonthReportSql(int chartKind)
{
    // The join sits in the WHERE clause, so a coef row whose pt has no matching cod in NomPTCT
    // drops out of the report.
    QString where = QStringLiteral(" WHERE A.pt=B.cod ");
    // Rows without a Tip are kept under both kinds. The parentheses matter: AND binds tighter than
    // OR, so without them every ACM row would pair with every row of NomPTCT. The one-argument
    // ISNULL is Jet's form, not SQL Server's.
    if (chartKind == 1) where = QStringLiteral(" WHERE (A.Tip='ACM' OR ISNULL(A.Tip)) AND A.pt=B.cod ");
    if (chartKind == 2) where = QStringLiteral(" WHERE (A.Tip='INC' OR ISNULL(A.Tip)) AND A.pt=B.cod ");
    // Column names here must match the fields bound in rapCoeficientiTotal. The order matters as
    // well: a group starts when Pt changes, so the rows of one Pt must be adjacent, which holds
    // while they share a sector.
    return QStringLiteral("SELECT A.sector,A.Pt,A.nivel,A.Tip,A.Cod,A.den_pt,A.consum_abo,"
                          "A.nr_pers,A.ore_apa,A.coef_gch,A.apa_as,A.ag_rob,"
                          "A.consum_ag2,A.ag_pers,A.consum_ag1,A.apa_ag,A.mp,A.ore_inc,"
                          "A.coef_gcmp,A.inc_as,A.inc_ag,B.denumire ") +
           QStringLiteral("FROM ") + QStringLiteral("coef") + QStringLiteral(" AS A,NomPTCT as B ") + where +
           QStringLiteral("ORDER BY A.sector,A.pt,A.nivel,A.tip,A.den_pt");
}

rapCoeficientiTotal::rapCoeficientiTotal()
{
    setObjectName(QStringLiteral("rapCoeficientiTotal"));
    setCaption(QStringLiteral("Coeficienti lunari"));
    LandscapePage(*this);

    reportHeader().height = 1000;
    addControls(reportHeader(), {
        {"imgLogo",  Pic,    0,   0, 6660, 900, "",           ""},
        {"lblTitlu", Lbl, 6800, 250, 9100, 450, "Arial 14 B", "", "", R},
    });
    control(QStringLiteral("imgLogo")).picture = Letterhead();
    reportHeader().onFormat = [this](Section&) {
        // SelectedKind should be the kind passed to MonthReportSql for the rows, or the title
        // names another selection than the one printed.
        control(QStringLiteral("lblTitlu")).text = MonthReportTitle(SelectedKind, SelectedMonth, SelectedYear);
    };

    // Breaks on Pt; the name ghPT is what the summaries below refer to. FirstDetail asks that the
    // header stay with its first row.
    Group& pt = addGroup(QStringLiteral("ghPT"), QStringLiteral("Pt"));
    pt.keepTogether = KeepTogether::FirstDetail;
    pt.header.height = 1000;
    addControls(pt.header, {
        {"txtPTCT", Txt, 0, 80, kWidth, 280, "Arial 9 B", ""},
    });
    control(QStringLiteral("txtPTCT")).border = {BottomSide, 1.0, kRule};
    AddHeadings(pt.header, 400, defaultFont());
    pt.header.onFormat = [this](Section&) {
        // The text box has no bound field, so its text is composed here from the current row: Pt
        // 12 gives "PT / CT 12 - " and the name. The number is inserted first, so a percent sign
        // in the name is not taken for a place marker.
        control(QStringLiteral("txtPTCT")).value =
            QStringLiteral("PT / CT %1 - %2").arg(fields()[QStringLiteral("Pt")].intValue())
                .arg(fields()[QStringLiteral("denumire")].stringValue());
    };

    detail().height = 240;
    // Same columns as in rapCoeficienti, bound to coef's own field names. Mind the pair that runs
    // against its numbering: consum_ag2 goes under "Cons. Rob." and consum_ag1 under "Cons.Pers".
    addControls(detail(), {
        {"txtCod",      Txt,     0, 0,  700, 240, "", "Cod",        "",   C},
        {"txtDen",      Txt,   700, 0, 3100, 240, "", "den_pt",     "",   L},
        {"txtConsum",   Txt,  3800, 0, 1000, 240, "", "consum_abo", Gcal, R},
        {"txtPers",     Txt,  4800, 0,  500, 240, "", "nr_pers",    "0",  R},
        {"txtOre",      Txt,  5300, 0,  500, 240, "", "ore_apa",    "0",  R},
        {"txtCoefApa",  Txt,  5800, 0, 1100, 240, "", "coef_gch",   Coef, R},
        {"txtApaAs",    Txt,  6900, 0,  950, 240, "", "apa_as",     Gcal, R},
        {"txtRob",      Txt,  7850, 0,  500, 240, "", "ag_rob",     "0",  R},
        {"txtConsRob",  Txt,  8350, 0,  950, 240, "", "consum_ag2", Gcal, R},
        {"txtAgPers",   Txt,  9300, 0,  500, 240, "", "ag_pers",    "0",  R},
        {"txtConsPers", Txt,  9800, 0,  950, 240, "", "consum_ag1", Gcal, R},
        {"txtApaAg",    Txt, 10750, 0,  950, 240, "", "apa_ag",     Gcal, R},
        {"txtMp",       Txt, 11700, 0,  700, 240, "", "mp",         "0",  R},
        {"txtOreInc",   Txt, 12400, 0,  500, 240, "", "ore_inc",    "0",  R},
        {"txtCoefInc",  Txt, 12900, 0, 1100, 240, "", "coef_gcmp",  Coef, R},
        {"txtIncAs",    Txt, 14000, 0,  950, 240, "", "inc_as",     Gcal, R},
        {"txtIncAg",    Txt, 14950, 0,  950, 240, "", "inc_ag",     Gcal, R},
    });

    pt.footer.height = 440;
    addControls(pt.footer, {
        {"lblTotal",    Lbl,     0, 60, 3800, 260, "Arial 7 B", "TOTAL PT/CT", "",   L},
        {"sumConsum",   Txt,  3800, 60, 1000, 260, "Arial 7 B", "consum_abo",  Gcal, R},
        {"sumApaAs",    Txt,  6900, 60,  950, 260, "Arial 7 B", "apa_as",      Gcal, R},
        {"sumConsRob",  Txt,  8350, 60,  950, 260, "Arial 7 B", "consum_ag2",  Gcal, R},
        {"sumConsPers", Txt,  9800, 60,  950, 260, "Arial 7 B", "consum_ag1",  Gcal, R},
        {"sumApaAg",    Txt, 10750, 60,  950, 260, "Arial 7 B", "apa_ag",      Gcal, R},
        {"sumIncAs",    Txt, 14000, 60,  950, 260, "Arial 7 B", "inc_as",      Gcal, R},
        {"sumIncAg",    Txt, 14950, 60,  950, 260, "Arial 7 B", "inc_ag",      Gcal, R},
    });
    RulesAround(pt.footer);
    // Group scope gives each PT/CT its own totals; this report prints no total over all of them.
    setSummaries({
        {"sumConsum",   SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
        {"sumApaAs",    SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
        {"sumConsRob",  SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
        {"sumConsPers", SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
        {"sumApaAg",    SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
        {"sumIncAs",    SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
        {"sumIncAg",    SummaryFunc::Sum, SummaryScope::Group, "ghPT"},
    });
    AddPageFooter(*this, kWidth);
    connect(this, &Report::toolbarClick, this, &rapCoeficientiTotal::toolbarClicked);
}

void rapCoeficientiTotal::toolbarClicked(int tool)
{
    ExportPdf(*this, tool);
}

} // namespace kalvor::metering
