/*
 * Lays out two reports by filling their sections from tables of controls: single records grouped
 * by DataInreg, and figures grouped by AN with sums for each group and for the whole report. The
 * constructors only describe the layout and install callbacks, which read the current row when the
 * report runs. In rapAvarii those callbacks also keep three counters, cleared at the start, raised
 * as rows are fetched and written out in the report footer. The two functions at the end give
 * access to one shared object of each report.
 */
#include "technical/rapAvarii.h"

#include "app/modRegisters.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "technical/reportparts.h"

#include <QPointer>

namespace kalvor::technical
{

using namespace report;
using namespace report::shorthand;

namespace
{

constexpr ControlKind Chk = ControlKind::CheckBox;
constexpr ControlKind Box = ControlKind::Box;

// Null and Empty count as not set. They are tested first so that CBool sees only real values.
bool IsTrue(const Variant& v)
{
    return !v.isNull() && !v.isEmpty() && CBool(v);
}

// A missing value gives an empty string, so a row without Ora_Stop still shows its start and the
// dash.
QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : FormatText(v);
}

} // namespace

rapAvarii::rapAvarii()
{
    BeginReport(*this, "rapAvarii", "Avarii", true);
    // The right edge of the last column, 11520 + 4080, so that the bands and lines span all
    // columns.
    const int width = 15600;

    const int top = AddTitleBlock(*this, 6750, 900);
    // The headings start where the title block ends and are 300 high, which leaves 20 below them.
    reportHeader().height = top + 320;
    addControls(reportHeader(), {
        // name        kind  left   top  width height font  text
        {"lblHData",    Lbl,     0, top, 1392, 300, "", "Data", "", C},
        {"lblHOra",     Lbl,  1440, top, 1344, 300, "", "Ora", "", C},
        {"lblHPTCT",    Lbl,  2832, top, 3792, 300, "", "PT / CT (Cod,Denumire)", "", C},
        {"lblHCircuit", Lbl,  6672, top, 1248, 300, "", "Circuit", "", C},
        {"lblHInci",    Lbl,  7968, top,  576, 300, "", "Inci", "", C},
        {"lblHAvar",    Lbl,  8592, top,  624, 300, "", "Avar", "", C},
        {"lblHPlan",    Lbl,  9264, top,  624, 300, "", "Plan", "", C},
        {"lblHNrBloc",  Lbl,  9936, top,  768, 300, "", "Nr.Bloc", "", C},
        {"lblHNrAp",    Lbl, 10752, top,  720, 300, "", "Nr.Ap.", "", C},
        {"lblHObs",     Lbl, 11520, top, 4080, 300, "", "Observatii", "", C},
    });
    // The controls are named again here, so a heading renamed or added in the table above has to
    // be changed in this list too.
    GreyHeadings(*this, {"lblHData", "lblHOra", "lblHPTCT", "lblHCircuit", "lblHInci", "lblHAvar", "lblHPlan",
                         "lblHNrBloc", "lblHNrAp", "lblHObs"});

    Group& day = addGroup(QStringLiteral("datainreg"), QStringLiteral("DataInreg"));
    day.header.height = 260;
    addControls(day.header, {
        {"bndData", Box, 0, 0, width, 260, "", ""},
        {"txtData", Txt, 60, 10, 1392, 240, "Arial 8 B", "DataInreg", "dd.mm.yyyy"},
    });
    // Both colours are the same grey, so that the box shows as one plain band.
    control(QStringLiteral("bndData")).backColor = kBandGrey;
    control(QStringLiteral("bndData")).foreColor = kBandGrey;
    day.footer.height = 40;
    addControls(day.footer, {{"linGrup", Lin, 0, 20, width, 0, "", ""}});

    detail().height = 240;
    // Positions repeat those of the headings and have to move with them. The heading lblHPTCT
    // covers two controls here: txtCodPT from 2832 to 3360 and txtDenPT from there to 6576.
    addControls(detail(), {
        {"txtOra",      Txt,  1440, 0, 1344, 240, "", "", "", C},
        {"txtCodPT",    Txt,  2832, 0,  528, 240, "", "CodPT"},
        {"txtDenPT",    Txt,  3360, 0, 3216, 240, "", "DenPT"},
        {"txtCircuit",  Txt,  6672, 0, 1248, 240, "", "TIPAGENT", "", C},
        {"chkInci",     Chk,  7968, 0,  576, 240, "", "incident"},
        {"chkAvar",     Chk,  8592, 0,  624, 240, "", "Avarie"},
        {"chkPlan",     Chk,  9264, 0,  624, 240, "", "Planificata"},
        {"txtNrBloc",   Txt,  9936, 0,  768, 240, "", "NRBLOC", "0", R},
        {"txtNrAp",     Txt, 10752, 0,  720, 240, "", "NRAPART", "0", R},
        {"txtObs",      Txt, 11520, 0, 4080, 240, "", "OBSERVATII"},
    });
    // txtOra has no field in the table above, because it joins two of them; its text is set anew
    // each time the section is formatted.
    detail().onFormat = [this](Section&) {
        control(QStringLiteral("txtOra")).value =
            Text(fields()[QStringLiteral("Ora_Start")]) + u'-' + Text(fields()[QStringLiteral("Ora_Stop")]);
    };

    reportFooter().height = 300;
    // The three txtTot controls have no field either: they count set flags, which the callbacks
    // below do. The two sum controls name a field and get their totals from setSummaries.
    addControls(reportFooter(), {
        {"bndTotal",   Box,     0, 0, width, 300, "", ""},
        {"lblTotal",   Lbl,    60, 30, 7800, 240, "Arial 8 B", "Total "},
        {"txtTotInci", Txt,  7968, 30,  576, 240, "Arial 8 B", "", "0", C},
        {"txtTotAvar", Txt,  8592, 30,  624, 240, "Arial 8 B", "", "0", C},
        {"txtTotPlan", Txt,  9264, 30,  624, 240, "Arial 8 B", "", "0", C},
        {"sumNrBloc",  Txt,  9936, 30,  768, 240, "Arial 8 B", "NRBLOC", "0", R},
        {"sumNrAp",    Txt, 10752, 30,  720, 240, "Arial 8 B", "NRAPART", "0", R},
    });
    control(QStringLiteral("bndTotal")).backColor = kTotalGrey;
    control(QStringLiteral("bndTotal")).foreColor = kTotalGrey;
    setSummaries({
        {"sumNrBloc", SummaryFunc::Sum, SummaryScope::Report},
        {"sumNrAp", SummaryFunc::Sum, SummaryScope::Report},
    });

    // The same report object can run more than once, and without the reset a second run would add
    // to the first one's counts.
    onReportStart = [this] { m_incidents = m_breakdowns = m_planned = 0; };
    // Each row once, as it is printed: a row with several flags counts in each.
    onFetchData = [this](bool& eof) {
        // At the end there is no new row, and counting here would take a row that does not exist.
        if (eof) return;
        if (IsTrue(fields()[QStringLiteral("incident")])) ++m_incidents;
        if (IsTrue(fields()[QStringLiteral("Avarie")])) ++m_breakdowns;
        if (IsTrue(fields()[QStringLiteral("Planificata")])) ++m_planned;
    };
    // The counters are read when the footer is formatted; in the constructor they would not have
    // counted anything yet.
    reportFooter().onFormat = [this](Section&) {
        control(QStringLiteral("txtTotInci")).value = Variant(int(m_incidents));
        control(QStringLiteral("txtTotAvar")).value = Variant(int(m_breakdowns));
        control(QStringLiteral("txtTotPlan")).value = Variant(int(m_planned));
    };
    AddRegisterPageFooter(*this, pageSetup().printWidth());
}

// Needs no counters, unlike rapAvarii: its rows already carry numbers, so the summaries declared
// at the end produce both levels of totals.
rapStatisticaAvarii::rapStatisticaAvarii()
{
    BeginReport(*this, "rapStatisticaAvarii", "Statistica Avarii", false);
    // The bands follow the page setup's print width here, while rapAvarii fixes its own.
    const int width = pageSetup().printWidth();

    const int top = AddTitleBlock(*this, 6210, 630);
    reportHeader().height = top + 320;
    addControls(reportHeader(), {
        {"lblHLunaAn",      Lbl, 1872, top, 2016, 300, "", "Luna-An", "", C},
        {"lblHAvarii",      Lbl, 3912, top, 1360, 300, "", "Avarii", "", C},
        {"lblHIncidente",   Lbl, 5329, top, 1361, 300, "", "Incidente", "", C},
        {"lblHPlanificari", Lbl, 6746, top, 1304, 300, "", "Planificari", "", C},
    });
    GreyHeadings(*this, {"lblHLunaAn", "lblHAvarii", "lblHIncidente", "lblHPlanificari"});

    // "ghAN" is the group's name and "AN" the field it follows. The group summaries below refer to
    // the name, so the two places have to agree.
    Group& year = addGroup(QStringLiteral("ghAN"), QStringLiteral("AN"));
    year.header.height = 280;
    addControls(year.header, {
        {"bndAN", Box, 0, 0, width, 280, "", ""},
        {"txtAN", Txt, 1872, 20, 2016, 240, "Arial 9 B", "AN", "", C},
    });
    control(QStringLiteral("bndAN")).backColor = kBandGrey;
    control(QStringLiteral("bndAN")).foreColor = kBandGrey;

    detail().height = 240;
    addControls(detail(), {
        {"txtLunaAn",      Txt, 1872, 0, 2016, 240, "", "", "", C},
        {"txtAvarii",      Txt, 3912, 0, 1360, 240, "", "Avarii", "0", C},
        {"txtIncidente",   Txt, 5329, 0, 1361, 240, "", "Incidente", "0", C},
        {"txtPlanificari", Txt, 6746, 0, 1304, 240, "", "Planificari", "0", C},
    });
    // Joins Luna and AN with a dash for each row; the table gives txtLunaAn no field for that
    // reason.
    detail().onFormat = [this](Section&) {
        control(QStringLiteral("txtLunaAn")).value =
            Text(fields()[QStringLiteral("Luna")]) + u'-' + Text(fields()[QStringLiteral("AN")]);
    };

    year.footer.height = 320;
    // These controls name the same fields as the detail row; their entries in setSummaries are
    // what turns them into sums over the group.
    addControls(year.footer, {
        {"lblTotalAn",      Lbl, 1872, 30, 2016, 260, "Arial 10 B", "TOTAL ", "", C},
        {"sumAnAvarii",     Txt, 3912, 30, 1360, 260, "Arial 10", "Avarii", "0", C},
        {"sumAnIncidente",  Txt, 5329, 30, 1361, 260, "Arial 10", "Incidente", "0", C},
        {"sumAnPlanificari", Txt, 6746, 30, 1304, 260, "Arial 10", "Planificari", "0", C},
    });

    // Holds two lines: the headings repeated from 60 to 360, and the grand totals from 400 to 680.
    reportFooter().height = 720;
    addControls(reportFooter(), {
        {"lblFLunaAn",      Lbl, 1872, 60, 2016, 300, "", ""},
        {"lblFAvarii",      Lbl, 3912, 60, 1360, 300, "", "Avarii", "", C},
        {"lblFIncidente",   Lbl, 5329, 60, 1361, 300, "", "Incidente", "", C},
        {"lblFPlanificari", Lbl, 6746, 60, 1304, 300, "", "Planificari", "", C},
        {"lblTotalGeneral", Lbl, 1872, 400, 2016, 280, "Arial 10 B", "TOTAL GENERAL", "", C},
        {"sumAvarii",       Txt, 3912, 400, 1360, 280, "Arial 10 B", "Avarii", "0", C},
        {"sumIncidente",    Txt, 5329, 400, 1361, 280, "Arial 10 B", "Incidente", "0", C},
        {"sumPlanificari",  Txt, 6746, 400, 1304, 280, "Arial 10 B", "Planificari", "0", C},
    });
    GreyHeadings(*this, {"lblFLunaAn", "lblFAvarii", "lblFIncidente", "lblFPlanificari"});
    // Each field is summed twice, within its group and over the report: two years with 5 and 7 in
    // Avarii show 5 and 7 in sumAnAvarii and 12 in sumAvarii.
    setSummaries({
        {"sumAnAvarii", SummaryFunc::Sum, SummaryScope::Group, "ghAN"},
        {"sumAnIncidente", SummaryFunc::Sum, SummaryScope::Group, "ghAN"},
        {"sumAnPlanificari", SummaryFunc::Sum, SummaryScope::Group, "ghAN"},
        {"sumAvarii", SummaryFunc::Sum, SummaryScope::Report},
        {"sumIncidente", SummaryFunc::Sum, SummaryScope::Report},
        {"sumPlanificari", SummaryFunc::Sum, SummaryScope::Report},
    });
    AddRegisterPageFooter(*this, width);
}

// Creates the report on first use and then returns the same object, with its counters and layout.
// QPointer turns null when the object is deleted, so the next call builds a new one where a plain
// pointer would dangle. A reference taken earlier does not survive that deletion, so callers
// should ask again.
rapAvarii& RapAvarii()
{
    static QPointer<rapAvarii> instance;
    if (!instance) instance = new rapAvarii();
    return *instance;
}

// Works as RapAvarii does, with an instance of its own, so the two reports can exist side by side.
rapStatisticaAvarii& RapStatisticaAvarii()
{
    static QPointer<rapStatisticaAvarii> instance;
    if (!instance) instance = new rapStatisticaAvarii();
    return *instance;
}

} // namespace kalvor::technical
