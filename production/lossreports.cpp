/*
 * Lays out the printed loss, production and temperature reports in code: each constructor places
 * labels, bound boxes and pictures in sections at twip positions and adds callbacks for whatever
 * is not simply a field. One instance of each report is made on first use and kept, and the Show
 * functions bind new rows to it and open it. Titles and periods that change between runs are
 * therefore read from shared globals inside the callbacks. The reports with a chart expect its
 * file to be saved beforehand; takeChartPicture loads and deletes it. The arithmetic for bars,
 * differences and percentages stands in small functions apart from the layout.
 */
#include "production/lossreports.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "production/chartfile.h"
#include "production/frmIstoricVreme.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbruntime.h"

#include <QFile>

#include <array>

namespace kalvor::production
{

using namespace kalvor::report;

namespace
{

// All positions here are in twips. A4 is 16838 by 11906; less 567, one centimetre, on each side
// this leaves 15704 and 10772.
constexpr int kLandscape = 15704; // A4 landscape inside the margins
constexpr int kPortrait = 10772;
constexpr int kBarWidth = 2721;   // the bar heading lblGrafic
// Eight numeric columns of 1400 from 4300 end at 15500, inside kLandscape. The foremen's bar
// column, 2721 wide from 1500, ends at 4221 and so stays clear of column 3.
constexpr int kNumLeft = 4300;    // column 3
constexpr int kNumWidth = 1400;
const QColor kRule(0x33, 0x4E, 0x6E);
const QColor kLossBar(0xC0, 0x39, 0x2B);
const char* const kNumber = "### ##0.000000";
const char* const kPercent = "### ##0.00";

// Holds the function that fetches the loss window's current rows. It is empty until
// SetLossWindowRecordset is called, so users test it before calling. A static inside a function is
// built on first use, whatever order the files are initialized in.
std::function<db::Recordset()>& lossHook()
{
    static std::function<db::Recordset()> hook;
    return hook;
}

// What each member of the family prints differently.
struct Member {
    const char* caption;
    // The field whose change starts a new foreman group; foremanName is the field printed in that
    // group's heading.
    const char* foremanColumn;
    const char* foremanName;
    const char* fixedTitle; // null: BalanceTitle
    // Chooses the form of the period line in LossPeriodText. The foremen's report sets it too, as
    // it covers a year.
    bool annual;
    // False also marks the foremen's layout for addHeadings, with the bar column and without the
    // row of column numbers.
    bool legend;
    const char* headCodes;   // over columns 1 and 2
    const char* headEnergy;  // over columns 3 to 6
    const char* head3;
    const char* head5;
    // Column n of the table is fields[n - 1]. The entries for columns 3 to 8 are also the ones
    // summed in the totals rows.
    std::array<const char*, 10> fields;
};

// Answers a reference to a static, so the title callback in LossReport can go on using it after
// the constructor has returned.
const Member& memberOf(LossKind kind)
{
    static const Member monthly{
        "Diferente Lunare", "Maistru", "DenMaist", nullptr, false, true,
        "PT / CT  (Cod, Denumire,Pierdere aprobata - P%)", "Energie Termica PT / CT", "Primar / Gaze", "Facturata",
        {"Cod", "Denumire", "GCAL_PRIMAR", "GCAL_DE_VANDUT", "GCAL_DE_FACTURAT", "GCAL_DIFERENTA",
         "GCAL_REGULARIZARE", "FactEfectiv", "Facturat", "Pierdere"}};
    // The same report as monthly except for the column that forms the foreman groups.
    static const Member byGroup = [] {
        Member m = monthly;
        m.foremanColumn = "COD_GRUP";
        return m;
    }();
    static const Member annual{
        "Pierderi anuale PT/CT", "Maistru", "DenMaist", nullptr, true, true,
        "PT / CT  (Cod, Denumire)", "Energie Termica PT / CT", "Primar / Gaze", "Facturata",
        {"Cod", "Denumire", "Gcal_Produs", "Gcal_pentru_vandut", "Gcal_pentru_facturat", "Gcal_dif", "Gcal_Reg",
         "Gcal_Fact_efectiv", "PROCENT_FACTURAT", "PROCENT_PIERDERE"}};
    static const Member foremen{
        "Pierderi centralizate pe maistri", "COD_M", "DENUMIRE", "Diferente lunare pe maistri", true, false,
        "Anul / Luna", "Consum PT / CT", "Primar/Gaze", "Facturat",
        {"An", "Luna", "Gcal_Produs", "Gcal_pentru_vandut", "Gcal_pentru_facturat", "Gcal_dif", "Gcal_Reg",
         "Gcal_Facturat", "PROCENT_FACTURAT", "PROCENT_PIERDERE"}};
    switch (kind) {
    case LossKind::Monthly: return monthly;
    case LossKind::MonthlyByGroup: return byGroup;
    case LossKind::Annual: return annual;
    // Foremen leaves the switch for the return below, so that the function has a result on every
    // path.
    case LossKind::Foremen: break;
    }
    return foremen;
}

// Left edge of a numeric column: column 3 is at 4300 and column 10 at 4300 + 7 * 1400 = 14100.
int numLeft(int col) // col 3..10
{
    return kNumLeft + (col - 3) * kNumWidth;
}

// Seven texts for columns 4 to 10, taken with col - 4. The entry for column 5 is a placeholder, as
// addHeadings puts in its own text there.
const char* const kHeads[] = {"De vandut", "Facturata", "Diferenta", "Regularizari", "Facturat efectiv",
                              "Facturat", "Pierdere"};
// Ten texts taken with col - 1: each column's number and, where it is worked out, the formula in
// terms of the other numbers.
const char* const kLegend[] = {"1", "2", "3", "4 = 3 x P%", "5", "6 = 4 - 5", "7", "8 = 5 + 7", "9=(8/3) x 100",
                               "10=100% - 9"};

// Makes one control from its position, font and source. The source is the caption of a label but
// the field name of a text box, and empty leaves a text box unbound.
Control cell(const Report& r, const QString& name, ControlKind kind, int left, int top, int width, int height,
             const char* font, const QString& source, const char* format = "", Align align = Align::Center)
{
    // The row takes plain char pointers, so the UTF-8 copies are named and live until fromRow has
    // built the control.
    const QByteArray n = name.toUtf8(), s = source.toUtf8();
    Control c = Control::fromRow({n.constData(), kind, left, top, width, height, font, s.constData(), format, align},
                                 r.defaultFont());
    return c;
}

void frame(Control& c)
{
    c.border = {AllSides, 0.5, kRule};
}

// The column headings (and the legend row) from `top`; `prefix` keeps the
// names of the footer's copy apart. Answers the height used.
int addHeadings(Report& r, Section& s, const Member& m, int top, const QString& prefix, bool footer)
{
    // The headings are two lines of 260 each: band titles above, column titles below.
    const bool foremen = !m.legend;
    const char* codes = footer ? (foremen ? "" : "PT / CT  (Cod, Denumire)") : m.headCodes;
    const int codesWidth = foremen ? 1500 : kNumLeft;
    frame(s.add(cell(r, prefix + "lblCoduri", ControlKind::Label, 0, top, codesWidth, 520, "Arial 8 B", codes)));
    if (foremen) {
        Control& g = s.add(cell(r, prefix + "lblGrafic", ControlKind::Label, 1500, top, kBarWidth, 520, "Arial 8 B",
                                footer ? QString() : QStringLiteral("Grafic evolutie procent (%)  pierdere")));
        g.wordWrap = true;
        frame(g);
    }
    // This band covers columns 3 to 6 and the next one columns 9 and 10. Columns 7 and 8 belong to
    // neither.
    frame(s.add(cell(r, prefix + "lblEnergie", ControlKind::Label, numLeft(3), top, 4 * kNumWidth, 260, "Arial 8 B",
                     footer ? "Consum PT / CT" : m.headEnergy)));
    frame(s.add(cell(r, prefix + "lblProcent", ControlKind::Label, numLeft(9), top, 2 * kNumWidth, 260, "Arial 8 B",
                     "Procent (%)")));
    frame(s.add(cell(r, prefix + "lblC3", ControlKind::Label, numLeft(3), top + 260, kNumWidth, 260, "Arial 8 B",
                     m.head3)));
    for (int col = 4; col <= 10; ++col) {
        const char* text = col == 5 ? (footer ? "Facturat" : m.head5) : kHeads[col - 4];
        // Having no band above them, columns 7 and 8 start at the top and take both lines, 520;
        // the others sit in the lower line with 260.
        Control& c = s.add(cell(r, prefix + QStringLiteral("lblC%1").arg(col), ControlKind::Label, numLeft(col),
                                col == 7 || col == 8 ? top : top + 260, kNumWidth, col == 7 || col == 8 ? 520 : 260,
                                "Arial 8 B", text));
        c.wordWrap = true;
        frame(c);
    }
    // Two lines of 260 without the legend; the legend adds 240, which makes the 760 returned
    // below. Callers derive section heights and the place of the totals from this number.
    if (!m.legend) return 520;
    const int lt = top + 520;
    frame(s.add(cell(r, prefix + "lblL1", ControlKind::Label, 0, lt, 800, 240, "Arial 7", kLegend[0])));
    frame(s.add(cell(r, prefix + "lblL2", ControlKind::Label, 800, lt, kNumLeft - 800, 240, "Arial 7", kLegend[1])));
    for (int col = 3; col <= 10; ++col)
        frame(s.add(cell(r, prefix + QStringLiteral("lblL%1").arg(col), ControlKind::Label, numLeft(col), lt,
                         kNumWidth, 240, "Arial 7", kLegend[col - 1])));
    return 760;
}

// A totals row: its label and the sums of columns 3 to 8 over `scope`, then
// the two percentages worked out from those printed sums.
void addTotals(Report& r, Section& s, const Member& m, const QString& prefix, const char* label, int top)
{
    s.add(cell(r, prefix + "lblTotal", ControlKind::Label, 0, top, kNumLeft, 260, "Arial 9 B", label, "",
               Align::Left));
    // Columns 3 to 8 are bound to the same fields as the detail rows; 9 and 10 are left unbound
    // for the callback below. The summary settings come later, at the end of the LossReport
    // constructor.
    for (int col = 3; col <= 10; ++col) {
        Control& c = s.add(cell(r, prefix + QStringLiteral("sum%1").arg(col), ControlKind::TextBox, numLeft(col),
                                top, kNumWidth, 260, "Arial 8 B",
                                col <= 8 ? QString::fromLatin1(m.fields[col - 1]) : QString(),
                                col <= 8 ? kNumber : kPercent, Align::Right));
        c.border = {TopSide, 0.5, kRule};
    }
    // Sum 3 is the heat produced and sum 8 the heat effectively billed. The prefix is captured by
    // value because the callback outlives this call.
    auto percentages = [&r, prefix](Section&) {
        const auto [billed, lost] = FooterPercentages(CDbl(r.control(prefix + "sum3").value),
                                                      CDbl(r.control(prefix + "sum8").value));
        r.control(prefix + "sum9").value = billed;
        r.control(prefix + "sum10").value = lost;
    };
    // This runs before printing, when the sums it reads have their values. It takes up the
    // section's one onBeforePrint, so further work for a totals section has to go in here or in
    // onFormat.
    s.onBeforePrint = percentages;
}

// Both texts are asked for when the footer prints, so a report kept from an earlier run does not
// hold on to old ones.
void addPageFooter(Report& r, int width)
{
    r.pageFooter().height = 360;
    Section& f = r.pageFooter();
    Control& line = f.add(cell(r, "linSubsol", ControlKind::Line, 0, 40, width, 0, "", ""));
    line.foreColor = kRule;
    f.add(cell(r, "lblName", ControlKind::Label, 0, 100, 4000, 220, "Arial 8", "", "", Align::Left));
    f.add(cell(r, "lblNotice", ControlKind::Label, 4000, 100, width - 4000, 220, "Arial 8", "", "", Align::Right));
    f.onBeforePrint = [&r](Section&) {
        r.control("lblName").text = ProgramNameVersion();
        r.control("lblNotice").text = RightsNotice();
    };
}

// The letterhead at the top left of a title block.
void addLogo(Report& r, Section& s, const QString& name)
{
    Control& logo = s.add(cell(r, name, ControlKind::Picture, 0, 0, 6210, 720, "", ""));
    logo.picture = Letterhead();
}

// The chart the loss window saved just before the report; the file is not
// kept. Missing, the picture stays empty.
void takeChartPicture(Report& r, const QString& control)
{
    // The image is loaded into memory before the file is removed. Since each file serves one
    // report, a chart from an earlier query can't turn up beside later rows, but a second call
    // without a new save clears the picture.
    const QString path = ChartFilePath();
    r.control(control).picture = QImage(path);
    QFile::remove(path);
}

// Reports whose only tool is the PDF.
void pdfToolOnly(Report& r)
{
    // The confirmation follows only when ExportReport answers true. The report is also the context
    // object, so the connection ends with it.
    QObject::connect(&r, &Report::toolbarClick, &r, [&r](int id) {
        if (id == ToolPDF && ExportReport(r, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

// The reports are reused, so this replaces the rows of the previous run. The source has to be in
// place before the report is shown.
void bind(Report& r, const db::Recordset& rs)
{
    r.setRowSource(std::make_shared<RecordsetSource>(rs));
    SetupReportToolbar(r, 100);
    ShowReport(r);
}

} // namespace

// Reads the selection globals when called, so they must be set before the report is formatted. For
// 2023 and months 1 to 12 the annual form is "Anul:2023  Lunile:1 - 12"; the monthly form is the
// month's name and the year.
QString LossPeriodText(bool annual)
{
    if (!annual) return MonthNameRo(SelectedMonth, false) + u' ' + QString::number(SelectedYear);
    return QStringLiteral("Anul:") + QString::number(SelectedYear) + QStringLiteral("  Lunile:") +
           QString::number(FirstMonth) + QStringLiteral(" - ") + QString::number(LastMonth);
}

// Answers the billed and the lost share of t3: 200 produced and 160 billed give 80 and 20. If
// either sum is 0 both shares are 0, so a group with nothing billed prints a loss of 0, not 100.
std::pair<double, double> FooterPercentages(double t3, double t8)
{
    if (t3 == 0 || t8 == 0) return {0.0, 0.0};
    return {t8 * 100 / t3, 100 - t8 * 100 / t3};
}

// Scales a percentage to a bar in a column that starts at left and is w wide. 20 percent of 2721
// is a bar of 544. Beyond 100 either way the bar is set to half the column, 1361 after rounding. A
// null or empty percentage gives an empty LossBar.
LossBar LossBarFor(const Variant& percent, int left, int w)
{
    if (percent.isNull() || percent.isEmpty()) return {};
    const double p = CDbl(percent);
    double width = w * p / 100;
    if (p > 100) width = w / 2.0;
    else if (p < -100) width = -w / 2.0;
    // A negative width stands for direction only. For -20 percent in the column from 1500, the bar
    // starts at 1500 + 2721 - 544 = 3677 and is 544 wide.
    const int iw = int(std::lround(width));
    // A negative loss grows from the column's right edge, so that it stays
    // in its column and off the year and month printed before it.
    return iw < 0 ? LossBar{true, left + w + iw, -iw} : LossBar{true, left, iw};
}

// Here w is half the column and the bar grows from the middle axis, to the right for a loss and to
// the left for a negative one. With middle 8786 and w 1986, 25 percent gives 497 from 8786, and
// -25 gives 497 from 8289. Beyond 100 either way the bar fills its half.
LossBar HistoryBarFor(const Variant& percent, int middle, int w)
{
    if (percent.isNull() || percent.isEmpty()) return {};
    const double p = CDbl(percent);
    const double width = p > 100 ? w : p < -100 ? -w : w * p / 100;
    const int iw = int(std::lround(width));
    return iw < 0 ? LossBar{true, middle + iw, -iw} : LossBar{true, middle, iw};
}

// A row with either amount at 0 shows no difference: 200 and 150 give 50, but 200 and 0 give 0.
double RowDifference(double produced, double billed)
{
    return produced == 0 || billed == 0 ? 0.0 : produced - billed;
}

// The loss percentage from two sums: 400 produced and 320 billed give 20. As in FooterPercentages,
// a 0 on either side gives 0; ProductionLoss treats a billed 0 differently.
double LossOfTotals(double produced, double billed)
{
    if (produced == 0 || billed == 0) return 0.0;
    return 100 - billed / produced * 100;
}

// The reports live longer than the window that supplies the rows, so the hook has to be replaced,
// for instance by an empty function, before what it refers to is gone.
void SetLossWindowRecordset(std::function<db::Recordset()> hook)
{
    lossHook() = std::move(hook);
}

// One layout for four reports, with the differences taken from memberOf. The rows are grouped by
// sector and within it by foreman, and totals follow each foreman, each sector and the whole
// report, told apart by the name prefixes M, S and G.
LossReport::LossReport(LossKind kind) : m_kind(kind)
{
    // Indexed by the enum's value, so the order has to match LossKind.
    const char* const names[] = {"rapPierderi", "rapPierderi2", "rapPierderiPTCTAnual", "rapPierderiMaistri"};
    setObjectName(QString::fromLatin1(names[int(kind)]));
    const Member& m = memberOf(kind);
    setCaption(QString::fromLatin1(m.caption));
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Landscape;
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    const bool foremen = kind == LossKind::Foremen;
    // Called again at each formatting, because BalanceTitle can change between runs while this
    // instance stays. Only the foremen's report has a title of its own.
    auto title = [&m] { return m.fixedTitle ? QString::fromLatin1(m.fixedTitle) : BalanceTitle; };

    Group& sector = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("sector"));
    sector.header.newPage = NewPageBefore;
    sector.header.height = 1300;
    addLogo(*this, sector.header, QStringLiteral("Image1"));
    sector.header.add(cell(*this, "lblTitluGroup", Lbl, 0, 800, kLandscape, 380, "Arial 14 B", title()));
    sector.header.add(cell(*this, "lblSector", Lbl, kLandscape - 4000, 0, 4000, 300, "Arial 11 B", "", "",
                           Align::Right));
    sector.header.add(cell(*this, "lblDataGroup", Lbl, kLandscape - 4000, 320, 4000, 300, "Arial 10 B", "", "",
                           Align::Right));
    // These labels are not bound to fields, so they are filled for each sector from the current
    // row and the globals. A null sector leaves the bare word.
    sector.header.onFormat = [this, title, annual = m.annual](Section&) {
        const Variant s = fields()[QStringLiteral("sector")];
        control("lblSector").text = QStringLiteral("SECTORUL ") + (s.isNull() || s.isEmpty() ? QString() : CStr(s));
        control("lblTitluGroup").text = title();
        control("lblDataGroup").text = LossPeriodText(annual);
    };

    // The rows must arrive sorted by sector and then by this column, because a change of value
    // starts a new group.
    Group& foreman = addGroup(QStringLiteral("GroupHeader2"), QString::fromLatin1(m.foremanColumn));
    // Keeps the foreman's heading on the same page as the first row below it.
    foreman.keepTogether = KeepTogether::FirstDetail;
    foreman.header.add(cell(*this, "lblMaistrul", Lbl, 0, 60, 1000, 260, "Arial 10 B", "Maistrul", "", Align::Left));
    foreman.header.add(cell(*this, "txtMaistru", Txt, 1000, 60, 6000, 260, "Arial 10 B",
                            QString::fromLatin1(m.foremanName), "", Align::Left));
    // The headings start at 380, below the name. The section is 1140 high with the legend and 900
    // without it.
    foreman.header.height = 380 + addHeadings(*this, foreman.header, m, 380, QString(), false);

    // One row per result row.
    detail().height = 260;
    detail().add(cell(*this, "txtC1", Txt, 0, 10, 800, 240, "Arial 8", m.fields[0], "", Align::Left));
    if (foremen) {
        detail().add(cell(*this, "txtC2", Txt, 800, 10, 700, 240, "Arial 8", m.fields[1], "", Align::Left));
        // Placed with no width; onFormat gives it place and size for each row.
        Control& bar = detail().add(cell(*this, "shpGrafic", ControlKind::Box, 1500, 30, 0, 170, "", ""));
        bar.backColor = kLossBar;
        bar.foreColor = kLossBar;
        detail().onFormat = [this](Section&) {
            const LossBar b = LossBarFor(fields()[QStringLiteral("PROCENT_PIERDERE")], 1500, kBarWidth);
            Control& bar = control("shpGrafic");
            // A loss of exactly 0 draws nothing, and the same goes for a row without a percentage.
            bar.visible = b.visible && b.width > 0;
            bar.left = b.left;
            bar.width = b.width;
        };
    } else if (kind == LossKind::Annual) {
        detail().add(cell(*this, "txtC2", Txt, 800, 10, kNumLeft - 800, 240, "Arial 8", m.fields[1], "",
                          Align::Left));
    } else {
        // The name ends at 3500 to leave 800 for the P column. The annual report has no such
        // column, so its name box runs on to 4300.
        detail().add(cell(*this, "txtC2", Txt, 800, 10, kNumLeft - 1600, 240, "Arial 8", m.fields[1], "",
                          Align::Left));
        detail().add(cell(*this, "txtP", Txt, kNumLeft - 800, 10, 800, 240, "Arial 8", "", "", Align::Right));
        // P gets its percent sign here, so its box is bound to no field. All arguments of Nz are
        // evaluated first, so the third one tests for null itself and does not call CStr on a
        // null.
        detail().onFormat = [this](Section&) {
            const Variant p = fields()[QStringLiteral("P")];
            control("txtP").value = Nz(p, QString(), p.isNull() ? Variant() : Variant(CStr(p) + u'%'));
        };
    }
    for (int col = 3; col <= 10; ++col)
        detail().add(cell(*this, QStringLiteral("txtC%1").arg(col), Txt, numLeft(col), 10, kNumWidth, 240, "Arial 8",
                          QString::fromLatin1(m.fields[col - 1]), col <= 8 ? kNumber : kPercent, Align::Right));
    Control& rule = detail().add(cell(*this, "linRand", ControlKind::Line, 0, 255, kLandscape, 0, "", ""));
    rule.lineWidth = 0.25;

    foreman.footer.height = 360;
    // control() finds a box by name across the whole report, hence a different prefix for each of
    // the three totals rows.
    addTotals(*this, foreman.footer, m, QStringLiteral("M"), "Total Maistru", 40);
    sector.footer.height = 420;
    addTotals(*this, sector.footer, m, QStringLiteral("S"), "Total Sector", 80);

    // The grand total on a page of its own, under the title block repeated.
    reportFooter().newPage = NewPageBefore;
    // The logo and title need names of their own here, since the sector header already uses Image1
    // and lblTitluGroup.
    addLogo(*this, reportFooter(), QStringLiteral("Image2"));
    reportFooter().add(cell(*this, "lblTitlu", Lbl, 0, 800, kLandscape, 380, "Arial 14 B", ""));
    reportFooter().add(cell(*this, "lblData", Lbl, kLandscape - 4000, 320, 4000, 300, "Arial 10 B", "", "",
                            Align::Right));
    const int headTop = 1400;
    // With the legend, used is 760: the totals row starts at 1400 + 760 + 80 = 2240 and the
    // section is 2600 high. Without it the numbers are 2000 and 2360.
    const int used = addHeadings(*this, reportFooter(), m, headTop, QStringLiteral("F"), true);
    addTotals(*this, reportFooter(), m, QStringLiteral("G"), "TOTAL GENERAL", headTop + used + 80);
    reportFooter().height = headTop + used + 440;
    reportFooter().onFormat = [this, title, annual = m.annual](Section&) {
        control("lblTitlu").text = title();
        control("lblData").text = LossPeriodText(annual);
    };

    // Collected only now, when all three totals rows exist. Columns 9 and 10 are left out, because
    // percentages can't be added up.
    std::vector<Control*> sums;
    for (const char* p : {"M", "S", "G"})
        for (int col = 3; col <= 8; ++col)
            sums.push_back(&control(QString::fromLatin1(p) + QStringLiteral("sum%1").arg(col)));
    for (Control* c : sums) {
        c->summary.func = SummaryFunc::Sum;
        // The first letter of the name decides the reach: M sums a foreman's group, S a sector, G
        // the whole report. For G the group name set below plays no part, as the scope is the
        // report.
        const QChar p = c->name.front();
        c->summary.scope = p == u'G' ? SummaryScope::Report : SummaryScope::Group;
        c->summary.group = p == u'M' ? QStringLiteral("GroupHeader2") : QStringLiteral("GroupHeader1");
    }
    addPageFooter(*this, kLandscape);

    // The PDF tool exports the laid-out report, the export tool the bare rows.
    connect(this, &Report::toolbarClick, this, [this](int id) {
        if (id == ToolPDF) {
            if (ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
        } else if (id == ToolExport) {
            // The loss window's rows as they stand now; nothing once it closed.
            const db::Recordset rs = lossHook() ? lossHook()() : db::Recordset();
            if (rs) ExportRecordset(rs);
        }
    });
}

// Prints one row per month, summed over the units, under the chart that was saved for it. The
// fields are those of the summed form of HistorySql.
PierderiInsumate::PierderiInsumate()
{
    setObjectName(QStringLiteral("PierderiInsumate"));
    setCaption(QStringLiteral("Pierderi lunare PT/CT"));
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Portrait;
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    // Left edges of the seven columns. The last one takes what is left of the page, 10772 - 9100 =
    // 1672.
    const int cols[] = {0, 900, 1900, 3700, 5500, 7300, 9100}; // Luna .. % Pierdere
    const int w = 1800;

    // Holds the chart, which ends at 1400 + 5216 = 6616.
    reportHeader().height = 6700;
    addLogo(*this, reportHeader(), QStringLiteral("Image1"));
    reportHeader().add(cell(*this, "lblData", Lbl, kPortrait - 3500, 0, 3500, 300, "Arial 10 B", "", "",
                            Align::Right));
    reportHeader().add(cell(*this, "lbltip", Lbl, 0, 900, kPortrait, 380, "Arial 14 B", ""));
    // Centred on the page: (10772 - 10092) / 2 leaves 340 on either side.
    Control& chart = reportHeader().add(cell(*this, "Image2", ControlKind::Picture, (kPortrait - 10092) / 2, 1400,
                                             10092, 5216, "", ""));
    chart.sizing = PictureSizing::Stretch;
    // The titles and the picture belong to the current run, so they are fetched when the header
    // prints and not in this constructor.
    reportHeader().onBeforePrint = [this](Section&) {
        control("lbltip").text = ReportTitle;
        control("lblData").text = ReportSubtitle;
        takeChartPicture(*this, QStringLiteral("Image2"));
    };

    pageHeader().height = 540;
    auto head = [this](const char* name, int left, int top, int width, int height, const char* text) {
        Control& c = pageHeader().add(cell(*this, name, Lbl, left, top, width, height, "Arial 8 B", text));
        frame(c);
    };
    head("lblLuna", cols[0], 0, 900, 540, "Luna");
    head("lblAnul", cols[1], 0, 1000, 540, "Anul");
    // The band covers the four amount columns, 4 * 1800 from 1900 to 9100.
    head("lblGcal", cols[2], 0, 4 * w, 270, "Gcal");
    head("lblProduse", cols[2], 270, w, 270, "Produse / Cumparate");
    head("lblFacturate", cols[3], 270, w, 270, "Facturate");
    head("lblPierdere", cols[4], 270, w, 270, "Pierdere");
    head("lblRegularizari", cols[5], 270, w, 270, "Regularizari");
    head("lblProcent", cols[6], 0, kPortrait - cols[6], 540, "% Pierdere");

    const char* const fieldNames[] = {"Luna", "An", "Gcal_Produs", "Gcal_Facturat", "Gcal_Pierdere", "Gcal_Reg",
                                      "Procent_Pierdere"};
    detail().height = 260;
    for (int i = 0; i < 7; ++i) {
        const int width = i == 0 ? 900 : i == 1 ? 1000 : i == 6 ? kPortrait - cols[6] : w;
        detail().add(cell(*this, QStringLiteral("txt%1").arg(QLatin1String(fieldNames[i])), Txt, cols[i], 10, width,
                          240, "Arial 8", fieldNames[i],
                          i < 2 ? "" : i == 6 ? "# ### ##0.00" : "# ### ##0.000000", i < 2 ? Align::Center
                                                                                          : Align::Right));
    }
    Control& rule = detail().add(cell(*this, "linRand", ControlKind::Line, 0, 255, kPortrait, 0, "", ""));
    rule.lineWidth = 0.25;

    reportFooter().height = 420;
    reportFooter().add(cell(*this, "lblTotal", Lbl, 0, 80, 1900, 280, "Arial 9 B", "TOTAL", "", Align::Left));
    // Sums the four amounts, fields 2 to 5. The percentage in field 6 is worked out from two of
    // these sums below.
    for (int i = 2; i < 6; ++i) {
        Control& c = reportFooter().add(cell(*this, QStringLiteral("sum%1").arg(QLatin1String(fieldNames[i])), Txt,
                                             cols[i], 80, w, 280, "Arial 8 B", fieldNames[i], "# ### ##0.000000",
                                             Align::Right));
        c.border = {TopSide, 0.5, kRule};
        c.summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
    }
    Control& total = reportFooter().add(cell(*this, "sumProcent", Txt, cols[6], 80, kPortrait - cols[6], 280,
                                             "Arial 8 B", "", "# ### ##0.00", Align::Right));
    total.border = {TopSide, 0.5, kRule};
    // With 400 produced and 320 billed the total loss is 20. Nothing produced gives 0, and nothing
    // billed gives 100.
    reportFooter().onBeforePrint = [this](Section&) {
        const double produced = CDbl(control("sumGcal_Produs").value);
        const double billed = CDbl(control("sumGcal_Facturat").value);
        control("sumProcent").value = produced == 0 ? 0.0 : 100 - billed * 100 / produced;
    };
    addPageFooter(*this, kPortrait);

    pdfToolOnly(*this);
}

// Prints the history of each unit: sectors on new pages, units within them, one row per month with
// a bar that shows the loss to either side of an axis. The rows must come sorted so that a unit's
// months stand together, as the detailed HistorySql and EvolutionSql deliver them.
Pierderi::Pierderi()
{
    setObjectName(QStringLiteral("Pierderi"));
    setCaption(QStringLiteral("Evolutia pierderilor"));
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Portrait;
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    // Luna, Anul, Produs, Facturat, Pierdere %, the bar's column.
    const int left[] = {0, 800, 1600, 3600, 5600, 6800};
    const int width[] = {800, 800, 2000, 2000, 1200, kPortrait - 6800};
    // The bar column is 10772 - 6800 = 3972 wide, so half is 1986 and the axis stands at 8786.
    const int half = width[5] / 2, middle = left[5] + half;

    Group& sector = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("sector"));
    sector.header.newPage = NewPageBefore;
    sector.header.height = 1500;
    addLogo(*this, sector.header, QStringLiteral("Image1"));
    sector.header.add(cell(*this, "lblTitlu", Lbl, 0, 900, kPortrait, 380, "Arial 13 B",
                           "EVOLUTIA PIERDERILOR IN PUNCTE SI CENTRALE TERMICE"));
    sector.header.add(cell(*this, "lblSector", Lbl, kPortrait - 3500, 0, 3500, 300, "Arial 11 B", "", "",
                           Align::Right));
    sector.header.onFormat = [this](Section&) {
        control("lblSector").text = QStringLiteral("Sectorul ") + CStr(Nz(fields()[QStringLiteral("sector")], QString()));
    };

    // Units are told apart by name: the group changes when denumire does.
    Group& unit = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("denumire"));
    unit.keepTogether = KeepTogether::FirstDetail;
    unit.header.height = 900;
    unit.header.add(cell(*this, "txDenumire", Txt, 0, 60, kPortrait, 280, "Arial 10 B", "denumire", "",
                         Align::Left));
    const char* const heads[] = {"Luna", "Anul", "Produs (Gcal)", "Facturat (Gcal)", "Pierdere %",
                                 "Grafic evolutie pierderi"};
    const char* const names[] = {"lblLuna", "lblAnul", "lblProdus", "lblFacturat", "lblPierdere", "lblGrafic"};
    for (int i = 0; i < 6; ++i)
        frame(unit.header.add(cell(*this, names[i], Lbl, left[i], 400, width[i], 480, "Arial 8 B", heads[i])));

    detail().height = 260;
    const char* const fieldNames[] = {"luna", "an", "Gcal_Produs", "Gcal_Facturat", "procent_pierdere"};
    const char* const formats[] = {"", "", "0.000000", "0.000000", "0.00"};
    for (int i = 0; i < 5; ++i)
        detail().add(cell(*this, QStringLiteral("txt%1").arg(QLatin1String(fieldNames[i])), Txt, left[i], 10,
                          width[i], 240, "Arial 8", fieldNames[i], formats[i], i < 2 ? Align::Center : Align::Right));
    // As high as the detail section, so that the pieces of successive rows join into one axis.
    Control& axis = detail().add(cell(*this, "linAxa", ControlKind::Line, middle, 0, 0, 260, "", ""));
    axis.foreColor = kRule;
    Control& bar = detail().add(cell(*this, "shpGrafic", ControlKind::Box, middle, 30, 0, 170, "", ""));
    bar.backColor = kLossBar;
    bar.foreColor = kLossBar;
    Control& rule = detail().add(cell(*this, "linRand", ControlKind::Line, 0, 255, kPortrait, 0, "", ""));
    rule.lineWidth = 0.25;
    // middle and half are captured by value, as they are locals of the constructor and the
    // callback runs later for each row.
    detail().onFormat = [this, middle, half](Section&) {
        const LossBar b = HistoryBarFor(fields()[QStringLiteral("procent_pierdere")], middle, half);
        Control& shape = control("shpGrafic");
        shape.visible = b.visible && b.width > 0;
        shape.left = b.left;
        shape.width = b.width;
    };

    unit.footer.height = 400;
    unit.footer.add(cell(*this, "lblTotal", Lbl, 0, 60, 1600, 260, "Arial 9 B", "Total perioada", "", Align::Left));
    // Only the two amounts are summed per unit; the loss beside them follows from these sums.
    for (int i : {2, 3}) {
        Control& c = unit.footer.add(cell(*this, QStringLiteral("sum%1").arg(QLatin1String(fieldNames[i])), Txt,
                                          left[i], 60, width[i], 260, "Arial 8 B", fieldNames[i], "0.000000",
                                          Align::Right));
        c.border = {TopSide, 0.5, kRule};
        c.summary = {SummaryFunc::Sum, SummaryScope::Group, QStringLiteral("GroupHeader2")};
    }
    Control& loss = unit.footer.add(cell(*this, "txPierdere", Txt, left[4], 60, width[4], 260, "Arial 8 B", "",
                                         "0.00", Align::Right));
    loss.border = {TopSide, 0.5, kRule};
    // Runs before the footer prints, when both sums are ready. Averaging the monthly percentages
    // would give each month the same weight, however much it produced.
    unit.footer.onBeforePrint = [this](Section&) {
        control("txPierdere").value = LossOfTotals(CDbl(control("sumGcal_Produs").value),
                                                   CDbl(control("sumGcal_Facturat").value));
    };
    addPageFooter(*this, kPortrait);

    connect(this, &Report::toolbarClick, this, [this](int id) {
        if (id == ToolPDF) {
            if (ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
        } else if (id == ToolExport) {
            // The rows come from the loss window at the moment of the click. Without a hook, or
            // with an empty recordset handle, nothing is exported.
            const db::Recordset rs = lossHook() ? lossHook()() : db::Recordset();
            if (rs) ExportRecordset(rs);
        }
    });
}

// Two reports with the same frame: Month lists one foreman's units in a month, the rows of
// ForemanMonthSql, and Unit lists one unit's months, the rows of EvolutionSql. The first two
// columns and the headings differ.
ChartLossReport::ChartLossReport(ChartLossKind kind)
{
    const bool month = kind == ChartLossKind::Month;
    setObjectName(month ? QStringLiteral("PierderiLunare") : QStringLiteral("PierderiPTCT"));
    setCaption(month ? QStringLiteral("Graficul pierderilor") : QStringLiteral("Evolutia pierderilor"));
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Portrait;
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    const int left[] = {0, 1400, 5200, 7000, 8800};
    const int width[] = {1400, 3800, 1800, 1800, kPortrait - 8800};
    const char* const heads[2][5] = {{"Cod PT/CT", "Denumire", "Produs (Gcal)", "Facturat (Gcal)", "Pierdere %"},
                                     {"Luna", "Anul", "Produs (Gcal)", "Facturat (Gcal)", "Pierdere %"}};
    const char* const fieldNames[2][5] = {{"cod", "Denumire", "Gcal_Produs", "Gcal_Facturat", "procent_pierdere"},
                                          {"luna", "an", "Gcal_Produs", "Gcal_Facturat", "procent_pierdere"}};
    // Row of the two tables above: 0 for Month, 1 for Unit.
    const int k = month ? 0 : 1;

    // Month has one more line, from 1350 to 1650, so its chart starts 400 lower. The header is
    // then 1900 + 5216 + 100 + 480 = 7696 high, against 7296 for Unit.
    const int chartTop = month ? 1900 : 1500;
    reportHeader().height = chartTop + 5216 + 100 + 480;
    addLogo(*this, reportHeader(), QStringLiteral("Image1"));
    reportHeader().add(cell(*this, "lblSector", Lbl, kPortrait - 4500, 0, 4500, 300, "Arial 11 B", "", "",
                            Align::Right));
    reportHeader().add(cell(*this, "lblTitlu", Lbl, 0, 900, kPortrait, 380, "Arial 14 B",
                            month ? "GRAFICUL PIERDERILOR" : "EVOLUTIA PIERDERILOR"));
    if (month)
        reportHeader().add(cell(*this, "lblLuna", Lbl, 0, 1350, kPortrait, 300, "Arial 11 B", ""));
    Control& chart = reportHeader().add(cell(*this, "Image2", ControlKind::Picture, (kPortrait - 10092) / 2,
                                             chartTop, 10092, 5216, "", ""));
    chart.sizing = PictureSizing::Stretch;
    const int headTop = chartTop + 5216 + 100;
    for (int i = 0; i < 5; ++i)
        frame(reportHeader().add(cell(*this, QStringLiteral("lblCap%1").arg(i), Lbl, left[i], headTop, width[i],
                                      480, "Arial 8 B", heads[k][i])));
    // The name and month are taken from the row that is current when the header prints. One row is
    // enough, because the query holds the foreman and month, or the unit, to a single value.
    reportHeader().onBeforePrint = [this, month](Section&) {
        takeChartPicture(*this, QStringLiteral("Image2"));
        const Fields& f = fields();
        control("lblSector").text = CStr(Nz(f[month ? QStringLiteral("Maistru") : QStringLiteral("denumire")],
                                            QString()));
        if (month)
            control("lblLuna").text = QStringLiteral("IN LUNA ") + CStr(Nz(f[QStringLiteral("luna")], QString())) +
                                      u'/' + CStr(Nz(f[QStringLiteral("an")], QString()));
    };

    detail().height = 260;
    const char* const formats[] = {"", "", "0.000000", "0.000000", "0.00"};
    for (int i = 0; i < 5; ++i)
        detail().add(cell(*this, QStringLiteral("txt%1").arg(i), Txt, left[i], 10, width[i], 240, "Arial 8",
                          fieldNames[k][i], month || i >= 2 ? formats[i] : "",
                          i == 1 && month ? Align::Left : i < 2 ? Align::Center : Align::Right));
    Control& rule = detail().add(cell(*this, "linRand", ControlKind::Line, 0, 255, kPortrait, 0, "", ""));
    rule.lineWidth = 0.25;

    reportFooter().height = 420;
    reportFooter().add(cell(*this, "lblTotal", Lbl, 0, 80, 3000, 280, "Arial 9 B",
                            month ? "Total lunar" : "Total perioada", "", Align::Left));
    // The names follow fields 2 and 3, hence totals[i - 2].
    const char* const totals[] = {"txTotalProdus", "txTotalFacturat"};
    for (int i : {2, 3}) {
        Control& c = reportFooter().add(cell(*this, totals[i - 2], Txt, left[i], 80, width[i], 280, "Arial 8 B",
                                             fieldNames[k][i], month ? "" : "#,##0.000000", Align::Right));
        c.border = {TopSide, 0.5, kRule};
        c.summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
    }
    Control& lost = reportFooter().add(cell(*this, "txTotalPierderi", Txt, left[4], 80, width[4], 280, "Arial 8 B",
                                            "", "0.00", Align::Right));
    lost.border = {TopSide, 0.5, kRule};
    // The total loss comes from the two sums, not from the percentages in the rows.
    reportFooter().onBeforePrint = [this](Section&) {
        control("txTotalPierderi").value = LossOfTotals(CDbl(control("txTotalProdus").value),
                                                        CDbl(control("txTotalFacturat").value));
    };
    addPageFooter(*this, kPortrait);
    pdfToolOnly(*this);
}

// Lists the units of each sector for one month. The water form shows produced heat and the billed
// heat split into total, APA and INC, all straight from fields; the other form works out the
// difference and a loss percentage.
SectorLossReport::SectorLossReport(SectorLossKind kind)
{
    const bool water = kind == SectorLossKind::WaterHeating;
    setObjectName(water ? QStringLiteral("rapPierderiApaInc") : QStringLiteral("rapPierderiTermo"));
    setCaption(water ? QStringLiteral("Pierderi primar-secundar ACM") : QStringLiteral("Pierderi pe sectoare"));
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Portrait;
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    // Four columns of 1500 at the right leave 10772 - 6000 = 4772 for the name, and colLeft(4) is
    // the right edge of the page.
    const int colWidth = 1500, nameWidth = kPortrait - 4 * colWidth;
    auto colLeft = [nameWidth, colWidth](int i) { return nameWidth + i * colWidth; };

    Group& sector = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("sector"));
    sector.header.newPage = NewPageBefore;
    sector.header.height = 2300;
    addLogo(*this, sector.header, QStringLiteral("Image1"));
    sector.header.add(cell(*this, "lblData", Lbl, kPortrait - 3500, 0, 3500, 300, "Arial 10 B", "", "",
                           Align::Right));
    sector.header.add(cell(*this, "lblTitlu", Lbl, 0, 900, kPortrait, 380, "Arial 14 B",
                           water ? "Gcal IN LUNA" : "PIERDERI IN LUNA"));
    sector.header.add(cell(*this, "lblSector", Lbl, 0, 1350, kPortrait, 300, "Arial 11 B", ""));
    const int headTop = 1800;
    frame(sector.header.add(cell(*this, "lblDenumire", Lbl, 0, headTop, nameWidth, 480, "Arial 8 B",
                                 "Denumire PT / CT")));
    if (water) {
        // In the water form the produced heading takes the full 480, while the billed one takes
        // 240 and has its three parts on a second line below it.
        frame(sector.header.add(cell(*this, "lblProdus", Lbl, colLeft(0), headTop, colWidth, 480, "Arial 8 B",
                                     "Produs (Gcal)")));
        frame(sector.header.add(cell(*this, "lblFacturat", Lbl, colLeft(1), headTop, 3 * colWidth, 240,
                                     "Arial 8 B", "Facturat ")));
        const char* const parts[] = {"Total", "APA", "INC"};
        for (int i = 0; i < 3; ++i)
            frame(sector.header.add(cell(*this, QStringLiteral("lblParte%1").arg(i), Lbl, colLeft(1 + i),
                                         headTop + 240, colWidth, 240, "Arial 8 B", parts[i])));
    } else {
        const char* const heads[] = {"Produs", "Facturat", "Diferenta", "Pierdere %"};
        for (int i = 0; i < 4; ++i)
            frame(sector.header.add(cell(*this, QStringLiteral("lblCap%1").arg(i), Lbl, colLeft(i), headTop,
                                         colWidth, 480, "Arial 8 B", heads[i])));
    }
    // Month, year and sector are read from the current row at each new sector. A null month leaves
    // out the name, since MonthNameRo needs a number.
    sector.header.onFormat = [this](Section&) {
        const Fields& f = fields();
        const Variant luna = f[QStringLiteral("luna")];
        control("lblData").text = (luna.isNull() ? QString() : MonthNameRo(std::int16_t(CInt(luna)), false)) +
                                  u' ' + CStr(Nz(f[QStringLiteral("an")], QString()));
        control("lblSector").text = QStringLiteral("SECTORUL ") + CStr(Nz(f[QStringLiteral("sector")], QString()));
    };

    // The empty third name leaves txt2 bound to no field; the callback below fills it. The
    // positions match the column numbers in both forms.
    const QStringList values = water ? QStringList{"GCAL_PRIMAR", "GCAL_FACTURAT_EFECTIV", "GCAL_FACTURAT_APA",
                                                   "GCAL_FACTURAT_INC"}
                                     : QStringList{"GCAL_PRIMAR", "GCAL_FACTURAT_EFECTIV", "", "procent_pierdere"};
    detail().height = 260;
    detail().add(cell(*this, "txtDenumire", Txt, 0, 10, nameWidth, 240, "Arial 8", "denumire", "", Align::Left));
    for (int i = 0; i < 4; ++i)
        detail().add(cell(*this, QStringLiteral("txt%1").arg(i), Txt, colLeft(i), 10, colWidth, 240, "Arial 8",
                          values[i], !water && i == 3 ? "0.00" : "0.000000", Align::Right));
    Control& rule = detail().add(cell(*this, "linRand", ControlKind::Line, 0, 255, colLeft(4), 0, "", ""));
    rule.lineWidth = 0.25;
    if (!water) {
        // A null amount counts as 0, and RowDifference then shows 0.
        detail().onFormat = [this](Section&) {
            const Fields& f = fields();
            control("txt2").value = RowDifference(CDbl(Nz(f[QStringLiteral("GCAL_PRIMAR")], 0.0)),
                                                  CDbl(Nz(f[QStringLiteral("GCAL_FACTURAT_EFECTIV")], 0.0)));
        };
    }

    sector.footer.height = 420;
    sector.footer.add(cell(*this, "lblTotal", Lbl, 0, 80, nameWidth, 280, "Arial 9 B", "Total sector", "",
                           Align::Left));
    for (int i = 0; i < 4; ++i) {
        // The water form sums all four columns. The other form sums the first two only; its
        // difference and percentage are set just before printing.
        const bool summed = water || i < 2;
        Control& c = sector.footer.add(cell(*this, QStringLiteral("sum%1").arg(i), Txt, colLeft(i), 80, colWidth,
                                            280, "Arial 8 B", summed ? values[i] : QString(),
                                            !water && i == 3 ? "0.00" : "0.000000", Align::Right));
        c.border = {TopSide, 0.5, kRule};
        if (summed) c.summary = {SummaryFunc::Sum, SummaryScope::Group, QStringLiteral("GroupHeader1")};
    }
    if (!water) {
        // The sector's difference subtracts its sums whatever they are.
        sector.footer.onBeforePrint = [this](Section&) {
            // The footer can differ from the column added up. Rows of 100 and 80, and of 50 and 0,
            // print differences of 20 and 0, while the footer prints 150 - 80 = 70.
            const double produced = CDbl(control("sum0").value), billed = CDbl(control("sum1").value);
            control("sum2").value = produced - billed;
            control("sum3").value = LossOfTotals(produced, billed);
        };
    }
    addPageFooter(*this, kPortrait);
    pdfToolOnly(*this);
}

// 500 produced and 450 billed give 10. Nothing produced gives 0, but nothing billed gives 100,
// where LossOfTotals would give 0.
double ProductionLoss(double produced, double billed)
{
    return produced == 0 ? 0.0 : 100 - billed * 100 / produced;
}

// The report that frmProductie opens with its chart. It serves yearly and monthly rows with one
// instance: SelectedType is 1 for yearly rows, which have no month, and the month column is
// switched on or off for each run.
ProductieAnuala::ProductieAnuala()
{
    setObjectName(QStringLiteral("rapProductieAnuala"));
    setCaption(QStringLiteral("Productie Anuala"));
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Portrait;
    // The paper, orientation and margins must be set before printWidth is read, since the last
    // column and the centring of the chart depend on it.
    pageSetup().leftMargin = pageSetup().rightMargin = pageSetup().topMargin = pageSetup().bottomMargin = 567;
    const int width = pageSetup().printWidth();
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    const int left[] = {0, 1200, 2400, 5200, 8000};
    const int widths[] = {1200, 1200, 2800, 2800, width - 8000};
    const char* const amount = "# ### ##0.000000";
    const char* const percent = "# ### ##0.00";

    reportHeader().height = 1500 + 5216 + 120;
    addLogo(*this, reportHeader(), QStringLiteral("Image1"));
    // The period of a range takes two lines.
    Control& period = reportHeader().add(cell(*this, "lblData", Lbl, width - 4000, 0, 4000, 560, "Arial 10 B",
                                              "L U N A", "", Align::Right));
    period.wordWrap = true;
    Control& title = reportHeader().add(cell(*this, "lbltip", Lbl, 0, 800, width, 620, "Arial 13 B", ""));
    title.wordWrap = true;
    Control& chart = reportHeader().add(cell(*this, "Image2", ControlKind::Picture, (width - 10092) / 2, 1500,
                                             10092, 5216, "", ""));
    chart.sizing = PictureSizing::Stretch;
    reportHeader().onBeforePrint = [this](Section&) {
        // One unit's title breaks its line before the name.
        control("lbltip").text = QString(ReportTitle).remove(u'\r');
        control("lblData").text = ReportSubtitle;
        takeChartPicture(*this, QStringLiteral("Image2"));
        // Set in both directions, because a monthly run may follow a yearly one on the same
        // instance.
        control("lblLuna").visible = SelectedType != 1;
    };

    pageHeader().height = 300;
    const char* const heads[] = {"Luna", "Anul", "Produs/Cumparat", "Facturat", "% Pierdere"};
    const char* const headNames[] = {"lblLuna", "lblAnul", "lblProdus", "lblFacturat", "lblPierdere"};
    for (int i = 0; i < 5; ++i)
        frame(pageHeader().add(cell(*this, headNames[i], Lbl, left[i], 0, widths[i], 300, "Arial 9 B", heads[i])));

    const char* const fieldNames[] = {"Luna", "An", "Gcal_Produs", "Gcal_Facturat", "%_Piedere"};
    const char* const boxNames[] = {"txtLuna", "txtAn", "txtProdus", "txtFacturat", "txtPierdere"};
    const char* const formats[] = {"", "", amount, amount, percent};
    detail().height = 260;
    for (int i = 0; i < 5; ++i)
        detail().add(cell(*this, boxNames[i], Txt, left[i], 10, widths[i], 240, "Arial 9", fieldNames[i], formats[i],
                          i < 2 ? Align::Center : Align::Right));
    Control& rule = detail().add(cell(*this, "linRand", ControlKind::Line, 0, 255, width, 0, "", ""));
    rule.lineWidth = 0.25;
    // Yearly rows have no month: the box is bound to nothing and not shown.
    onReportStart = [this] {
        // The binding is restored as well as removed here: after a yearly run the field is empty,
        // and a monthly run needs it back before its first row.
        Control& month = control("txtLuna");
        month.field = SelectedType == 1 ? QString() : QStringLiteral("Luna");
        month.visible = SelectedType != 1;
    };
    // Without rows there is no header to take the chart: it goes all the same.
    onReportEnd = [] { QFile::remove(ChartFilePath()); };
    // Holds the month box empty and hidden for each yearly row as it prints; monthly rows are left
    // as they are.
    detail().onBeforePrint = [this](Section&) {
        if (SelectedType != 1) return;
        control("txtLuna").field.clear();
        control("txtLuna").visible = false;
    };

    reportFooter().height = 420;
    reportFooter().add(cell(*this, "lblTotal", Lbl, 0, 80, 2400, 280, "Arial 9 B", "TOTAL", "", Align::Left));
    const char* const totals[] = {"txtTotalProdus", "txtTotalFacturat"};
    for (int i : {2, 3}) {
        Control& c = reportFooter().add(cell(*this, totals[i - 2], Txt, left[i], 80, widths[i], 280, "Arial 9 B",
                                             fieldNames[i], amount, Align::Right));
        c.border = {TopSide, 0.5, kRule};
        c.summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
    }
    Control& lost = reportFooter().add(cell(*this, "txtTotalPierdere", Txt, left[4], 80, widths[4], 280, "Arial 9 B",
                                            "", percent, Align::Right));
    lost.border = {TopSide, 0.5, kRule};
    // Uses ProductionLoss, so a total with nothing billed prints 100.
    reportFooter().onBeforePrint = [this](Section&) {
        control("txtTotalPierdere").value = ProductionLoss(CDbl(control("txtTotalProdus").value),
                                                           CDbl(control("txtTotalFacturat").value));
    };
    addPageFooter(*this, width);
    pdfToolOnly(*this);
}

// Prints temperatures under their chart, with one average column when monthly, otherwise minimum,
// mean and maximum. Place and code become fixed text here, so they stay those of the first use for
// as long as the instance is kept.
TemperatureReport::TemperatureReport(bool monthly, const QString& place, const QString& code)
{
    setObjectName(monthly ? QStringLiteral("rapIstoricVremeMedie") : QStringLiteral("rapIstoricVremeZilnic"));
    setCaption(monthly ? QStringLiteral("Medie istoric temperaturi") : QStringLiteral("Istoric zilnic Vreme"));
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Portrait;
    const int width = pageSetup().printWidth();
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;

    const int chartTop = 2300;
    reportHeader().height = chartTop + 4992 + 120;
    addLogo(*this, reportHeader(), QStringLiteral("Image1"));
    reportHeader().add(cell(*this, "lblTitlu", Lbl, 0, 850, width, 380, "Arial 14 B", "ISTORIC TEMPERATURI"));
    const char* const captions[] = {"STATIE    : ", "LUNA      : ", "COD        : "};
    const char* const names[] = {"lblStatie", "lblLuna", "lblCod"};
    for (int i = 0; i < 3; ++i)
        reportHeader().add(cell(*this, names[i], Lbl, 0, 1350 + i * 300, 1500, 280, "Arial 9 B", captions[i], "",
                                Align::Left));
    reportHeader().add(cell(*this, "txtStatie", Lbl, 1500, 1350, 5000, 280, "Arial 9", place, "", Align::Left));
    // A bound box, unlike the station and code labels beside it: its text comes from the rows and
    // changes with them.
    reportHeader().add(cell(*this, "txtLuna", Txt, 1500, 1650, 5000, 280, "Arial 9", "DEN_C", "", Align::Left));
    reportHeader().add(cell(*this, "txtCod", Lbl, 1500, 1950, 5000, 280, "Arial 9", code, "", Align::Left));
    Control& chart = reportHeader().add(cell(*this, "Image2", ControlKind::Picture, (width - 10080) / 2, chartTop,
                                             10080, 4992, "", ""));
    chart.sizing = PictureSizing::Stretch;
    // ReportTitle takes the place of the fixed title given above, so it must be set before the
    // report is shown.
    reportHeader().onBeforePrint = [this](Section&) {
        takeChartPicture(*this, QStringLiteral("Image2"));
        control("lblTitlu").text = ReportTitle;
    };
    // Without rows there is no header to take the chart: it goes all the same.
    onReportEnd = [] { QFile::remove(ChartFilePath()); };

    // Headings and fields run in parallel, so a column has to be added to both lists at the same
    // position.
    const QStringList heads = monthly ? QStringList{"Data", "Medie"} : QStringList{"Data", "Minima", "Medie", "Maxima"};
    const QStringList fields = monthly ? QStringList{"Data", "TempMedie"}
                                       : QStringList{"Data", "TempMin", "TempMedie", "TempMax"};
    const int colWidth = 2000;
    // Centres the table whatever its number of columns. On a width of 10772, four columns start at
    // 1386 and two at 3386.
    const int tableLeft = (width - colWidth * int(heads.size())) / 2;
    pageHeader().height = 560;
    frame(pageHeader().add(cell(*this, "lblTemperatura", Lbl, tableLeft, 0, colWidth * int(heads.size()), 280,
                                "Arial 9 B", "Temperatura")));
    for (int i = 0; i < heads.size(); ++i)
        frame(pageHeader().add(cell(*this, QStringLiteral("lblCap%1").arg(i), Lbl, tableLeft + i * colWidth, 280,
                                    colWidth, 280, "Arial 9 B", heads[i])));
    detail().height = 250;
    // The first column is the date and is printed without a number format; the temperatures get
    // one decimal.
    for (int i = 0; i < fields.size(); ++i)
        detail().add(cell(*this, QStringLiteral("txt%1").arg(fields[i]), Txt, tableLeft + i * colWidth, 10, colWidth,
                          230, "Arial 9", fields[i], i == 0 ? "" : "#0.0", i == 0 ? Align::Center : Align::Right));
    addPageFooter(*this, width);
    reportFooter().height = 120;
    Control& closing = reportFooter().add(cell(*this, "linSfarsit", ControlKind::Line, tableLeft, 60,
                                               colWidth * int(heads.size()), 0, "", ""));
    closing.foreColor = kRule;
    pdfToolOnly(*this);
}

// This and the accessors below build their report on the first call and answer the same one
// afterwards. The object is never deleted, so no report is torn down after the application object
// at exit. Anything a constructor reads is therefore read once, and what varies has to come from
// callbacks or the row source.
LossReport& rapPierderi()
{
    static auto* r = new LossReport(LossKind::Monthly); // lives for the whole run
    return *r;
}
LossReport& rapPierderi2()
{
    static auto* r = new LossReport(LossKind::MonthlyByGroup); // lives for the whole run
    return *r;
}
LossReport& rapPierderiPTCTAnual()
{
    static auto* r = new LossReport(LossKind::Annual); // lives for the whole run
    return *r;
}
LossReport& rapPierderiMaistri()
{
    static auto* r = new LossReport(LossKind::Foremen); // lives for the whole run
    return *r;
}
PierderiInsumate& pierderiInsumate()
{
    static auto* r = new PierderiInsumate;
    return *r;
}
ChartLossReport& pierderiLunare()
{
    static auto* r = new ChartLossReport(ChartLossKind::Month); // lives for the whole run
    return *r;
}
ChartLossReport& pierderiPTCT()
{
    static auto* r = new ChartLossReport(ChartLossKind::Unit); // lives for the whole run
    return *r;
}
SectorLossReport& rapPierderiApaInc()
{
    static auto* r = new SectorLossReport(SectorLossKind::WaterHeating); // lives for the whole run
    return *r;
}
SectorLossReport& rapPierderiTermo()
{
    static auto* r = new SectorLossReport(SectorLossKind::Loss); // lives for the whole run
    return *r;
}
ProductieAnuala& rapProductieAnuala()
{
    static auto* r = new ProductieAnuala; // lives for the whole run
    return *r;
}
TemperatureReport& rapIstoricVremeZilnic()
{
    // The station's place and code are asked for on the first call only.
    static auto* r = new TemperatureReport(false, WeatherStationPlace(), WeatherStationCode()); // whole run
    return *r;
}
TemperatureReport& rapIstoricVremeMedie()
{
    static auto* r = new TemperatureReport(true, WeatherStationPlace(), WeatherStationCode()); // whole run
    return *r;
}
Pierderi& pierderi()
{
    static auto* r = new Pierderi; // lives for the whole run
    return *r;
}

// These functions expect the globals their report reads, such as titles and the selected period,
// to be set already. Calling one again rebinds the same report object and does not open a second,
// independent one.
void ShowRapPierderi(const db::Recordset& rs) { bind(rapPierderi(), rs); }
void ShowRapPierderi2(const db::Recordset& rs) { bind(rapPierderi2(), rs); }
void ShowRapPierderiPTCTAnual(const db::Recordset& rs) { bind(rapPierderiPTCTAnual(), rs); }
void ShowRapPierderiMaistri(const db::Recordset& rs) { bind(rapPierderiMaistri(), rs); }
void ShowPierderiInsumate(const db::Recordset& rs) { bind(pierderiInsumate(), rs); }
void ShowPierderi(const db::Recordset& rs) { bind(pierderi(), rs); }
// The rows need the columns of ForemanMonthSql, among them Maistru, luna and an for the heading.
void ShowPierderiLunare(const db::Recordset& rs) { bind(pierderiLunare(), rs); }
void ShowPierderiPTCT(const db::Recordset& rs) { bind(pierderiPTCT(), rs); }
void ShowRapPierderiApaInc(const db::Recordset& rs) { bind(rapPierderiApaInc(), rs); }
void ShowRapPierderiTermo(const db::Recordset& rs) { bind(rapPierderiTermo(), rs); }
// Called by frmProductie::cmbGrafic_Click once SelectedType, the titles and the chart file are in
// place.
void ShowRapProductieAnuala(const db::Recordset& rs) { bind(rapProductieAnuala(), rs); }
void ShowRapIstoricVremeZilnic(const db::Recordset& rs) { bind(rapIstoricVremeZilnic(), rs); }
void ShowRapIstoricVremeMedie(const db::Recordset& rs) { bind(rapIstoricVremeMedie(), rs); }

} // namespace kalvor::production
