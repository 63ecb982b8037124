/*
 * Lays out the two printed lists of operating data: running hours by sector and foreman, and gas
 * consumption with efficiency. The base class owns the database and recordset and supplies the
 * toolbar, the heading and the page footer; the two derived constructors add sections, controls
 * and summaries. A caller gives the database name first and then the SQL text, which opens the
 * rows and binds them as the row source. The month in the heading comes from the shared
 * SelectedMonth and SelectedYear, not from the rows. Grouping and numbering follow the order in
 * which the rows arrive, so the SQL has to sort them.
 */
#include "production/operatingreports.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "platform/db/engine.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/vbruntime.h"
#include "production/pictures.h"

namespace kalvor::production
{

using namespace kalvor::report;

namespace
{

// The column edges add up to this width: 8165 + 1300 + 1300 in rapORE and 8165 + 2600 in
// rapRandament. Changing it means moving the columns too.
constexpr int kWidth = 10765; // A4 portrait inside the margins
const QColor kRule(0x33, 0x4E, 0x6E);
const QColor kBar(0x8A, 0xB0, 0xE8);

} // namespace

OperatingDataReport::OperatingDataReport()
{
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Portrait;
    onReportStart = [this] { SetupReportToolbar(*this, 100); };
    // Only the PDF tool acts in these reports.
    connect(this, &Report::toolbarClick, this, [this](int id) {
        // The confirmation is shown only when ExportReport answers true.
        if (id == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

// The recordset is closed before the database it was opened from.
OperatingDataReport::~OperatingDataReport()
{
    if (m_rs) m_rs.Close();
    if (m_db) m_db.Close();
}

// Has to come before the first setSQLstring. That call opens the database and keeps it, so a name
// set later has no effect.
void OperatingDataReport::setDBName(const QString& sName)
{
    m_dbName = sName;
}

// Can be called again for another list: the old recordset is closed and replaced, while the open
// database is used again. The rows are a snapshot, so edits made afterwards show only after a new
// call.
void OperatingDataReport::setSQLstring(const QString& sSql)
{
    if (m_rs) m_rs.Close();
    if (!m_db) m_db = db::DBEngine::OpenDatabase(m_dbName, false, false, QStringLiteral(";PWD=") + LocalDbPassword);
    m_rs = m_db.OpenRecordset(sSql, db::dbOpenSnapshot);
    setRowSource(std::make_shared<RecordsetSource>(m_rs));
}

QString OperatingDataReport::MonthText()
{
    return MonthNameRo(SelectedMonth, false) + u' ' + QString::number(SelectedYear);
}

// Takes over the section's onFormat to fill in the month. A caller that needs its own handler
// there has to keep this one and call it, as rapORE does.
void OperatingDataReport::addHeading(Section& section, const char* title, int titleTop)
{
    const auto Lbl = ControlKind::Label, Pic = ControlKind::Picture;
    section.addControls({
        {"imgSigla", Pic,    0,        0,  900,  900, "",           ""},
        {"Label94",  Lbl, 7265,       60, 3500,  280, "Arial 10 B", "L U N A", "", Align::Right},
        {"lblTitlu", Lbl,    0, titleTop, kWidth, 380, "Arial 14 B", title,     "", Align::Center},
    }, defaultFont());
    section.find(QStringLiteral("imgSigla"))->picture = OperatingDataPicture(128);
    Control* month = section.find(QStringLiteral("Label94"));
    // The text is set when the section is formatted, not when the report is built, so a report
    // instance that is shown again picks up the month selected by then.
    section.onFormat = [month](Section&) { month->text = MonthText(); };
}

// `pageText` may hold the placeholders {PageNumber} and {PageCount}. What they count depends on
// the report: rapORE restarts its numbers with each sector, rapRandament does not.
void OperatingDataReport::addPageFooter(const char* pageText)
{
    pageFooter().height = 360;
    addControls(pageFooter(), {
        {"linSubsol", ControlKind::Line,     0,  40, kWidth,   0, "",        ""},
        {"lblName",   ControlKind::Label,    0, 100,   5000, 220, "Arial 8", ""},
        {"lblPagina", ControlKind::Label, 5765, 100,   5000, 220, "Arial 8", pageText, "", Align::Right},
    });
    control("linSubsol").foreColor = kRule;
    pageFooter().onBeforePrint = [this](Section&) {
        control("lblName").text = QStringLiteral("Kalvor") + u' ' + AppVersion;
    };
}

// Expects rows sorted by Sector and then COD_M, as PrintSql gives them for options 0 and 3. In
// another order the same sector or foreman would start a new group each time it came up again.
rapORE::rapORE()
{
    setObjectName(QStringLiteral("rapORE"));
    setCaption(QStringLiteral("Ore functionare CT"));
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox, Lin = ControlKind::Line;
    const auto Box = ControlKind::Box;
    const Align C = Align::Center, R = Align::Right;

    // Each sector starts a page of its own, numbered from 1.
    Group& sector = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("Sector"));
    sector.header.newPage = NewPageBefore;
    sector.restartPageNumbers = true;
    sector.header.height = 2060;
    addHeading(sector.header, "LISTA ORE FUNCTIONARE CT-PT", 1000);
    addControls(sector.header, {
        {"txtSector",    Txt,    0, 1440, kWidth, 280, "Arial 10 B", ""},
        {"lblOreApa",    Lbl, 8165, 1790,   1300, 240, "Arial 8 B",  "ORE APA", "", R},
        {"lblOreInc",    Lbl, 9465, 1790,   1300, 240, "Arial 8 B",  "ORE INC", "", R},
    });
    control("txtSector").border = {BottomSide, 1.0, kRule};
    // Keeps the handler set by addHeading; assigning the new one without calling it would leave
    // the month label empty.
    auto monthLabel = sector.header.onFormat;
    sector.header.onFormat = [this, monthLabel](Section& s) {
        monthLabel(s);
        control("txtSector").value = QStringLiteral("SECTORUL  ") + CStr(fields()["Sector"]);
    };

    Group& foreman = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("COD_M"));
    // The foreman group prints no header. It exists for the row count that starts again with each
    // foreman and for the bar in its footer.
    foreman.header.height = 0;

    detail().height = 260;
    addControls(detail(), {
        {"txtDEN_M",    Txt,    0, 10, 2832, 240, "", "DEN_M"},
        {"txtCOD_PT",   Txt, 2832, 10, 1000, 240, "", "COD_PT", "", C},
        {"txtDEN_PT",   Txt, 3832, 10, 4333, 240, "", "DEN_PT"},
        {"txtORE_APA",  Txt, 8165, 10, 1300, 240, "", "ORE_APA", "", R},
        {"txtORE_INC",  Txt, 9465, 10, 1300, 240, "", "ORE_INC", "", R},
        {"txtNrMaistru", Txt,   0, 10,  300, 240, "", "COD_PT"},
        {"linRand",     Lin, 2832, 255, 7933,   0, "", ""},
    });
    // A hidden counter, bound to COD_PT and counted per foreman by the summary below.
    control("txtNrMaistru").visible = false;
    control("linRand").lineWidth = 0.25;
    detail().onBeforePrint = [this](Section&) {
        // The foreman's name prints only on the first row of the group. This relies on the count
        // running row by row: with three units it goes 1, 2, 3 and the name shows at 1.
        control("txtDEN_M").visible = control("txtNrMaistru").value.intValue() == 1;
    };

    // The bar is 113 high with 30 free above and below, which makes 173.
    foreman.footer.height = 173;
    addControls(foreman.footer, {
        {"barMaistru", Box, 0, 30, kWidth, 113, "", ""},
    });
    control("barMaistru").backColor = kBar;
    control("barMaistru").foreColor = kBar;

    // The last entry has to match the name given to addGroup for the foreman group.
    setSummaries({
        {"txtNrMaistru", SummaryFunc::Count, SummaryScope::Group, "GroupHeader2"},
    });
    addPageFooter("Pagina {PageNumber} din {PageCount}");
}

// Has no groups, so rows print as they arrive; PrintSql sorts options 1 and 2 by NR_CRT.
rapRandament::rapRandament()
{
    setObjectName(QStringLiteral("rapRandament"));
    setCaption(QStringLiteral("Consum Gaze si Randament CT"));
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox, Lin = ControlKind::Line;
    const Align C = Align::Center, R = Align::Right;

    reportHeader().height = 1500;
    // In the report header the title and month print once, while the column captions in the page
    // header repeat on each page.
    addHeading(reportHeader(), "LISTA CONSUM GAZE SI RANDAMENT CT-uri", 1000);

    pageHeader().height = 300;
    addControls(pageHeader(), {
        {"lblNr",        Lbl,    0, 0,  700, 280, "Arial 9 B", "Nr",               "", C},
        {"lblCod",       Lbl,  700, 0, 1100, 280, "Arial 9 B", "Cod",              "", C},
        {"lblDenumire",  Lbl, 1800, 0, 4365, 280, "Arial 9 B", "Denumire CT",      "", C},
        {"lblRandament", Lbl, 6165, 0, 2000, 280, "Arial 9 B", "Randament",        "", C},
        {"lblGaze",      Lbl, 8165, 0, 2600, 280, "Arial 9 B", "Comsum gaze (mc)", "", C},
    });
    for (Control& c : pageHeader().controls())
        c.border = {AllSides, 0.5, kRule};

    // Left edges and widths repeat those of the page header captions, so a column has to be
    // changed in both places.
    detail().height = 260;
    addControls(detail(), {
        {"txtNr",        Txt,    0, 10,  700, 240, "", "",          "", C},
        {"txtCOD_PT",    Txt,  700, 10, 1100, 240, "", "COD_PT",    "", C},
        {"txtDEN_PT",    Txt, 1800, 10, 4365, 240, "", "DEN_PT"},
        {"txtRANDAMENT", Txt, 6165, 10, 2000, 240, "", "RANDAMENT", "", R},
        {"txtMC_GAZE",   Txt, 8165, 10, 2600, 240, "", "MC_GAZE",   "", R},
        {"linRand",      Lin,    0, 255, kWidth, 0, "", ""},
    });
    control("linRand").lineWidth = 0.25;

    reportFooter().height = 500;
    addControls(reportFooter(), {
        {"lblTotal",   Lbl, 6165, 120, 2000, 300, "Arial 10 B", "TOTAL",   "",        R},
        {"sumMC_GAZE", Txt, 8165, 120, 2600, 300, "Arial 10 B", "MC_GAZE", "### ##0", R},
    });
    control("sumMC_GAZE").border = {TopSide | BottomSide, 1.0, kRule};

    // txtNr has no field of its own: its count over the whole report serves as the row number.
    // Only gas is totalled, not efficiency.
    setSummaries({
        {"txtNr",      SummaryFunc::Count, SummaryScope::Report},
        {"sumMC_GAZE", SummaryFunc::Sum,   SummaryScope::Report},
    });
    addPageFooter("Pagina {PageNumber} din {PageCount}");
}

} // namespace kalvor::production
