/*
 * Builds two printed lists of a month's consumption and the SQL text that feeds each one. The
 * constructors lay out sections, controls, groups and sums without reading any rows; the month and
 * sector headings are filled by onFormat handlers while the report is being formatted. Queries and
 * groups belong together: sector, PT and BLOC are the leading sort keys of the matching ORDER BY,
 * so a change to one side needs the same change on the other. Handlers, shading and sums find
 * controls by name, which is why a section is filled before a helper works on it.
 */
#include "invoicing/rapRepartitoare.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "invoicing/rapFacturi.h"
#include "invoicing/reportparts.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::invoicing
{

using namespace report;
using namespace report::shorthand;

namespace
{

// Keeps six decimals and pads with zeros, so 1.5 prints with the digits 500000 after the decimal
// sign.
const char* const kGcal = "0.000000";
constexpr int kWidth = kReportWidth;

} // namespace

// The table name goes in unquoted, so it must be a plain table name. The comma join keeps only
// rows whose PT matches a NomPTCT code; a row with a null or unknown PT is missing from the list
// and from its totals. For Repartitoare, month 10 and year 2026 the filter reads WHERE An=2026 AND
// Luna=10 AND Repartitoare.PT=NomPTCT.Cod.
QString AllocatorReportSql(const QString& table, int month, int year)
{
    return QStringLiteral("SELECT ") + QStringLiteral("NomPTCT.Cod AS PT,NomPTCT.Denumire as DEN_PT, ") + table +
           QStringLiteral(".* ") + QStringLiteral("FROM ") + table + QStringLiteral(",NomPTCT ") +
           QStringLiteral("WHERE An=") + QString::number(year) + u' ' + QStringLiteral("AND Luna=") +
           QString::number(month) + u' ' + QStringLiteral("AND ") + table + QStringLiteral(".PT=NomPTCT.Cod ") +
           QStringLiteral("ORDER BY ") + table + QStringLiteral(".sector,NomPTCT.Cod,") + table +
           QStringLiteral(".Cod");
}

// Sorts by bloc first because rapConsumLocatari opens a new group when BLOC changes; unsorted rows
// would split one block into several groups, each with its own TOTAL.
QString TenantAllocatorReportSql(int month, int year)
{
    return QStringLiteral("SELECT ConsumuriLocatari.*,NomLoca.bloc AS BLOC,NomLoca.sc AS SC,NomLoca.ap AS AP ") +
           QStringLiteral("FROM ConsumuriLocatari,NomLoca ") + QStringLiteral("WHERE An=") + QString::number(year) +
           u' ' + QStringLiteral("AND Luna=") + QString::number(month) + u' ' +
           QStringLiteral("AND ConsumuriLocatari.cod=NomLoca.Cod ") + QStringLiteral("ORDER BY bloc,sc,ap;");
}

rapRepartitoare::rapRepartitoare()
{
    setObjectName(QStringLiteral("rapRepartitoare"));
    BeginList(*this, "rapRepartitoare", "Centralizator consumuri repartitoare");

    // The sector group is added before the PT group, which makes it the outer one: PT/CT headings
    // and totals fall inside their sector.
    Group& sector = addGroup(QStringLiteral("ghSector"), QStringLiteral("sector"));
    sector.header.height = 1500;
    addControls(sector.header, {
        // name       kind left  top   width  height font          text
        {"imgBanner",  Pic,    0,    0,  6660,  900, "",            ""},
        {"lblData",    Lbl, 6800,  100,  3970,  360, "Arial 12 B",  "L U N A", "", R},
        {"txtSector",  Txt, 6800,  500,  3970,  320, "Arial 10 B",  "", "", R},
        {"lblTitlu",   Lbl,    0, 1020, kWidth, 400, "Arial 13 B",  "CONSUMURI PE REPARTITOARE", "", C},
    });
    control(QStringLiteral("imgBanner")).picture = Letterhead();
    sector.header.onFormat = [this](Section&) {
        // Each sector takes its month from its own first row.
        control(QStringLiteral("lblData")).text = MonthLabel(*this);
        control(QStringLiteral("txtSector")).value =
            QStringLiteral("SECTORUL ") + FormatText(fields()[QStringLiteral("sector")]);
    };

    Group& pt = addGroup(QStringLiteral("ghPT"), QStringLiteral("PT"));
    // Holds the heading together with the first row, so column titles are not left alone at the
    // foot of a page.
    pt.keepTogether = KeepTogether::FirstDetail;
    pt.header.height = 660;
    addControls(pt.header, {
        {"txtPT",      Txt,    0,  60,  1000, 280, "Arial 9 B", "PT"},
        {"txtDenPT",   Txt, 1000,  60,  6000, 280, "Arial 9 B", "DEN_PT"},
        {"lblCapete",  Lbl,    0, 360,  7970, 280, "Arial 8 B", "Cod Abonat, Denumire,Cod contor ACM, Cod contor INC"},
        {"lblACC",     Lbl, 7970, 360,  1400, 280, "Arial 8 B", "ACC", "", C},
        {"lblINC",     Lbl, 9370, 360,  1400, 280, "Arial 8 B", "INC", "", C},
    });
    Shade(*this, {"lblCapete", "lblACC", "lblINC"});

    detail().height = 240;
    // The columns join without gaps: 1000 + 4370 + 1300 + 1300 = 7970, where the two consumption
    // columns of 1400 begin. The group heading and both footers repeat 7970 and 9370, so a changed
    // width has to be carried over to them.
    addControls(detail(), {
        {"txtCod",        Txt,    0, 0,  1000, 240, "", "Cod",        "",    L},
        {"txtNume",       Txt, 1000, 0,  4370, 240, "", "nume",       "",    L},
        {"txtCoda",       Txt, 5370, 0,  1300, 240, "", "coda",       "",    L},
        {"txtCodi",       Txt, 6670, 0,  1300, 240, "", "codi",       "",    L},
        {"txtConsumApa",  Txt, 7970, 0,  1400, 240, "", "consum_apa", kGcal, R},
        {"txtConsumInc",  Txt, 9370, 0,  1400, 240, "", "consum_inc", kGcal, R},
    });

    pt.footer.height = 320;
    addControls(pt.footer, {
        {"lblTotalPT",   Lbl,    0, 20, 7970, 260, "Arial 8 B", "Total PT/CT"},
        {"sumPTApa",     Txt, 7970, 20, 1400, 260, "Arial 8 B", "consum_apa", "#,##0.000000", R},
        {"sumPTInc",     Txt, 9370, 20, 1400, 260, "Arial 8 B", "consum_inc", kGcal, R},
    });

    sector.footer.height = 420;
    addControls(sector.footer, {
        {"lblTotalSector", Lbl,    0, 60, 7970, 280, "Arial 9 B", "Total sector"},
        {"sumSectorApa",   Txt, 7970, 60, 1400, 280, "Arial 9 B", "CONSUM_APA", kGcal, R},
        {"sumSectorInc",   Txt, 9370, 60, 1400, 280, "Arial 9 B", "CONSUM_INC", kGcal, R},
    });
    // Must follow both footers, because it looks up their six total controls by name and ties the
    // sums to ghPT and ghSector.
    FramePTAndSectorTotals(*this);
    AddPageFooter(*this);
}

rapConsumLocatari::rapConsumLocatari()
{
    setObjectName(QStringLiteral("rapConsumLocatari"));
    BeginList(*this, "rapConsumLocatari", "Consumuri Locatari");

    reportHeader().height = 1500;
    addControls(reportHeader(), {
        {"imgBanner", Pic,    0,    0,  6660, 900, "",           ""},
        {"lblData",   Lbl, 6800,  100,  3970, 360, "Arial 12 B", "L U N A", "", R},
        {"lblTitlu",  Lbl,    0, 1020, kWidth, 400, "Arial 13 B", "CONSUMURI LOCATARI PE REPARTITOARE", "", C},
    });
    control(QStringLiteral("imgBanner")).picture = Letterhead();
    // The month stands once, in the report header, and is read at format time because the
    // constructor has no current row.
    reportHeader().onFormat = [this](Section&) { control(QStringLiteral("lblData")).text = MonthLabel(*this); };

    Group& bloc = addGroup(QStringLiteral("ghBloc"), QStringLiteral("BLOC"));
    bloc.keepTogether = KeepTogether::FirstDetail;
    bloc.header.height = 400;
    addControls(bloc.header, {
        {"lblCodNume", Lbl,    0, 100, 5170, 280, "Arial 8 B", "Cod Abonat, Nume", "", L},
        {"lblBloc",    Lbl, 5170, 100, 1000, 280, "Arial 8 B", "Bloc",      "", C},
        {"lblSc",      Lbl, 6170, 100,  600, 280, "Arial 8 B", "Sc",        "", C},
        {"lblAp",      Lbl, 6770, 100,  600, 280, "Arial 8 B", "Ap",        "", C},
        {"lblACM",     Lbl, 7370, 100, 1700, 280, "Arial 8 B", "ACM",       "", C},
        {"lblINCALZ",  Lbl, 9070, 100, 1700, 280, "Arial 8 B", "INCALZIRE", "", C},
    });
    Shade(*this, {"lblCodNume", "lblBloc", "lblSc", "lblAp", "lblACM", "lblINCALZ"});

    detail().height = 240;
    // The same edges as the headings: 1000 + 4170 + 1000 + 600 + 600 = 7370, and two columns of
    // 1700 then reach the full 10770.
    addControls(detail(), {
        {"txtCod",       Txt,    0, 0, 1000, 240, "", "Cod",        "",    L},
        {"txtDenumire",  Txt, 1000, 0, 4170, 240, "", "denumire",   "",    L},
        {"txtBloc",      Txt, 5170, 0, 1000, 240, "", "bloc",       "",    C},
        {"txtSc",        Txt, 6170, 0,  600, 240, "", "sc",         "",    C},
        {"txtAp",        Txt, 6770, 0,  600, 240, "", "ap",         "",    C},
        {"txtConsumApa", Txt, 7370, 0, 1700, 240, "", "consum_apa", "",    R},
        {"txtConsumInc", Txt, 9070, 0, 1700, 240, "", "consum_inc", kGcal, R},
    });

    bloc.footer.height = 320;
    addControls(bloc.footer, {
        {"lblTotal",  Lbl,    0, 20, 7370, 260, "Arial 8 B", "TOTAL"},
        {"sumApa",    Txt, 7370, 20, 1700, 260, "Arial 8 B", "consum_apa", kGcal, R},
        {"sumInc",    Txt, 9070, 20, 1700, 260, "Arial 8 B", "consum_inc", kGcal, R},
    });
    RuleAbove(*this, {"lblTotal", "sumApa", "sumInc"});
    // Both sums are scoped to ghBloc, so they start again with each block; the list has no total
    // over all blocks.
    setSummaries({
        {"sumApa", SummaryFunc::Sum, SummaryScope::Group, "ghBloc"},
        {"sumInc", SummaryFunc::Sum, SummaryScope::Group, "ghBloc"},
    });
    AddPageFooter(*this);
}

} // namespace kalvor::invoicing
