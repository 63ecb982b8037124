/*
 * Builds two landscape lists of notices, both grouped by data_doc, with page setup, ruling and
 * boxed headings coming from shared helpers. RuleDetail and BoxHeadings walk over the controls
 * already in a section, so they have to run after addControls. Sums are left to the report's
 * summaries. The percentages of the balance list are computed in onFormat handlers, for a line
 * from its record and for the footer from the finished sums.
 */
#include "documents/rapNotificare.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "documents/rapContracte.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <cmath>

namespace kalvor::documents
{

using namespace kalvor::report;
using namespace kalvor::report::shorthand;

namespace
{

constexpr ControlKind Chk = ControlKind::CheckBox;
const char* const kLei = "### ### ##0.00";
// The printable width of a landscape A4 page.
constexpr int kWidth = 15500;
// Height of a detail line before it grows. The totals use it too: a group footer of 340 leaves 40
// above and 40 below them (40 + 260 + 40).
constexpr int kRow = 260;

// Runs first in both constructors, which then add their own sections. The page header gets no
// height, because the column titles stand in the group header.
void Frame(Report& r, const QString& caption)
{
    r.setCaption(caption);
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    PageSetup& page = r.pageSetup();
    page.paper = Paper::A4;
    page.orientation = Orientation::Landscape;
    page.leftMargin = page.rightMargin = 567;
    r.pageHeader().height = 0;
    r.detail().height = kRow;
    AddFooterAndPdfTool(r);
}

// Every cell of the line as tall as the line, the ruling under it following
// a name or a remark that took two lines.
void RuleDetail(Report& r, std::initializer_list<const char*> growing)
{
    for (const char* n : growing)
        r.control(QString::fromLatin1(n)).canGrow = true;
    // When one cell grows, the others must follow: their bottom borders together form the ruling,
    // and a cell that kept its 260 would draw its piece higher up. The cells touch (0 + 900 = 900,
    // 900 + 4100 = 5000), which leaves the rule without gaps.
    for (Control& c : r.detail().controls()) {
        c.takeSectionHeight = true;
        c.border = {BottomSide, 0.5, Qt::gray};
    }
}

void BoxHeadings(Section& s)
{
    // Column titles are recognised by the "lbl" prefix, which leaves out the letterhead picture.
    // The three names excepted are page titles; another title label put in the same section would
    // get a box unless it is added here.
    for (Control& c : s.controls())
        if (c.name.startsWith(u"lbl") && c.name != u"lblTitlu" && c.name != u"lblSubtitlu" && c.name != u"lblAntet")
            c.border = {AllSides, 0.5, Qt::black};
}

} // namespace

// A missing collected sum gives "-" as well, not 0%. Nothing caps the result: 70 of 200 gives
// "35%", 300 of 200 gives "150%".
QString CollectedShare(const Variant& collected, const Variant& notified)
{
    if (notified.isNull() || notified.isEmpty() || collected.isNull() || collected.isEmpty()) return QStringLiteral("-");
    const double sold = CDbl(notified);
    // Sums that would print as 0.00 count as zero: 0.004 gives "-" instead of the huge percentage
    // that dividing by it would produce.
    if (std::abs(sold) < 0.005) return QStringLiteral("-");
    return CStr(Format(Variant(100.0 * CDbl(collected) / sold), QStringLiteral("0"))) + u'%';
}

rapNotificare::rapNotificare()
{
    setObjectName(QStringLiteral("rapNotificare"));
    Frame(*this, QStringLiteral("NOTIFICARI ABONATI"));
    reportHeader().height = 0;
    Group& g = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("data_doc"));
    g.header.height = 2620;
    // The two upper titles cover the columns below them: "Notificare" 5000 + 3500 = 8500, the sum
    // of 900, 1100 and 1500 from 5000 on, and "Data" 8500 + 3300 = 11800, three columns of 1100.
    addControls(g.header, {
        {"Image1",          Pic,     0,    0, 6660,  900, "", ""},
        {"lblTitlu",        Lbl,  8500,  120, 7000,  330, "Arial 12", "ASOCIATII", "", R},
        {"lblAntet",        Lbl,     0, 1300, kWidth, 380, "Arial 14.5 B", "NOTIFICARI ABONATI", "", C},
        {"lblCod",          Lbl,     0, 2100,  900,  500, "Arial 8 B", "Cod", "", C},
        {"lblDenumire",     Lbl,   900, 2100, 4100,  500, "Arial 8 B", "Denumire", "", C},
        {"lblNotificare",   Lbl,  5000, 2100, 3500,  250, "Arial 8 B", "Notificare", "", C},
        {"lblNumar",        Lbl,  5000, 2350,  900,  250, "Arial 8 B", "Numar", "", C},
        {"lblDinData",      Lbl,  5900, 2350, 1100,  250, "Arial 8 B", "din data", "", C},
        {"lblSold",         Lbl,  7000, 2350, 1500,  250, "Arial 8 B", "Sold (lei)", "", C},
        {"lblData",         Lbl,  8500, 2100, 3300,  250, "Arial 8 B", "Data", "", C},
        {"lblPrimirii",     Lbl,  8500, 2350, 1100,  250, "Arial 8 B", "primirii", "", C},
        {"lblDebransare",   Lbl,  9600, 2350, 1100,  250, "Arial 8 B", "debransare", "", C},
        {"lblRebransare",   Lbl, 10700, 2350, 1100,  250, "Arial 8 B", "rebransare", "", C},
        {"lblObservatii",   Lbl, 11800, 2100, 3000,  500, "Arial 8 B", "Observatii", "", C},
        {"lblRefuz",        Lbl, 14800, 2100,  700,  500, "Arial 8 B", "Refuz", "", C},
    });
    BoxHeadings(g.header);
    g.header.onFormat = [this](Section&) {
        control("Image1").picture = Letterhead();
        control("lblTitlu").text = ReportTitle;
    };
    addControls(detail(), {
        {"txtCod",          Txt,     0, 0,  900, kRow, "", "cod", "", C},
        {"txtDenumire",     Txt,   900, 0, 4100, kRow, "", "Denumire"},
        {"txtNumar",        Txt,  5000, 0,  900, kRow, "", "Nr_doc", "", C},
        {"txtDinData",      Txt,  5900, 0, 1100, kRow, "", "data_doc", "dd.MM.yyyy", C},
        {"txtSold",         Txt,  7000, 0, 1500, kRow, "", "Sold", kLei, R},
        {"txtPrimirii",     Txt,  8500, 0, 1100, kRow, "", "data_primire", "dd.MM.yyyy", C},
        {"txtDebransare",   Txt,  9600, 0, 1100, kRow, "", "data_debransare", "dd.MM.yyyy", C},
        {"txtRebransare",   Txt, 10700, 0, 1100, kRow, "", "data_rebransare", "dd.MM.yyyy", C},
        {"txtObservatii",   Txt, 11800, 0, 3000, kRow, "", "observatii"},
        {"chkRefuz",        Chk, 14800, 0,  700, kRow, "", "REFUZ_PRIMIRE", "", C},
    });
    RuleDetail(*this, {"txtDenumire", "txtObservatii"});
    g.footer.height = 340;
    addControls(g.footer, {
        {"lblTotal",        Lbl,     0, 40, 5000, kRow, "Arial 8 B", " TOTAL"},
        {"txtTotalSold",    Txt,  7000, 40, 1500, kRow, "Arial 8 B", "Sold", kLei, R},
    });
    // The total is bound to the same field as its column, and this entry makes it a sum over the
    // group. Control and group are named by string, so renaming either means changing the entry
    // too.
    setSummaries({{"txtTotalSold", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"}});
    reportFooter().height = 0;
}

rapNotificareSold::rapNotificareSold()
{
    setObjectName(QStringLiteral("rapNotificareSold"));
    Frame(*this, QStringLiteral("NOTIFICARI ABONATI - SOLD LA ZI"));
    reportHeader().height = 1800;
    addControls(reportHeader(), {
        {"Image1",          Pic,     0,    0, 6660,  900, "", ""},
        {"lblSubtitlu",     Lbl,  8500,  120, 7000,  330, "Arial 10", "ASOCIATII", "", R},
        {"lblTitlu",        Lbl,     0, 1250, kWidth, 380, "Arial 13 B", "NOTIFICARI ABONATI", "", C},
    });
    // lblTitlu changes its place between the two lists: here it is the large centred line, with
    // ReportSubtitle at the right, while in rapNotificare it is the small line at the right.
    reportHeader().onFormat = [this](Section&) {
        control("Image1").picture = Letterhead();
        control("lblTitlu").text = ReportTitle;
        control("lblSubtitlu").text = ReportSubtitle;
    };
    Group& g = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("data_doc"));
    g.header.height = 560;
    // "Incasari" is one title over two detail cells, the percentage and the amount: 7400 + 2200 =
    // 7400 + 700 + 1500 = 9600.
    addControls(g.header, {
        {"lblCod",          Lbl,     0,   0,  900, 500, "Arial 8 B", "Cod", "", C},
        {"lblDenumire",     Lbl,   900,   0, 3900, 500, "Arial 8 B", "Denumire", "", C},
        {"lblNotificare",   Lbl,  4800,   0, 2600, 250, "Arial 8 B", "Notificare", "", C},
        {"lblPrimita",      Lbl,  4800, 250, 1100, 250, "Arial 8 B", "primita in", "", C},
        {"lblSoldNotif",    Lbl,  5900, 250, 1500, 250, "Arial 8 B", "Sold notificat", "", C},
        {"lblIncasari",     Lbl,  7400,   0, 2200, 500, "Arial 8 B", "Incasari", "", C},
        {"lblSoldZi",       Lbl,  9600,   0, 1500, 500, "Arial 8 B", "Sold la zi", "", C},
        {"lblData",         Lbl, 11100,   0, 2200, 250, "Arial 8 B", "Data", "", C},
        {"lblDebransare",   Lbl, 11100, 250, 1100, 250, "Arial 8 B", "debransare", "", C},
        {"lblRebransare",   Lbl, 12200, 250, 1100, 250, "Arial 8 B", "rebransare", "", C},
        {"lblMaistru",      Lbl, 13300,   0, 1600, 500, "Arial 8 B", "Maistru", "", C},
        {"lblRefuz",        Lbl, 14900,   0,  600, 500, "Arial 8 B", "Refuz", "", C},
    });
    BoxHeadings(g.header);
    addControls(detail(), {
        {"txtCod",          Txt,     0, 0,  900, kRow, "", "cod", "", C},
        {"txtDenumire",     Txt,   900, 0, 3900, kRow, "", "Denumire"},
        {"txtPrimita",      Txt,  4800, 0, 1100, kRow, "", "data_primire", "dd.MM.yyyy", C},
        {"txtSold",         Txt,  5900, 0, 1500, kRow, "", "Sold", kLei, R},
        {"txtProcent",      Txt,  7400, 0,  700, kRow, "", "", "", R},
        {"txtIncasari",     Txt,  8100, 0, 1500, kRow, "", "INCASARI", kLei, R},
        {"txtSoldZi",       Txt,  9600, 0, 1500, kRow, "", "sold_zi", kLei, R},
        {"txtDebransare",   Txt, 11100, 0, 1100, kRow, "", "data_debransare", "dd.mm.yyyy", C},
        {"txtRebransare",   Txt, 12200, 0, 1100, kRow, "", "data_rebransare", "dd.mm.yyyy", C},
        {"txtMaistru",      Txt, 13300, 0, 1600, kRow, "", "den_m"},
        {"chkRefuz",        Chk, 14900, 0,  600, kRow, "", "REFUZ_PRIMIRE", "", C},
    });
    RuleDetail(*this, {"txtDenumire", "txtMaistru"});
    // txtProcent has no field of its own, so its value is set anew for the record being formatted.
    // With the rows of NoticeBalanceSql, 200 notified and 130 left give INCASARI 70 and "35%"; a
    // customer without debt rows has INCASARI equal to SOLD and gets "100%".
    detail().onFormat = [this](Section&) {
        control("txtProcent").value = Variant(CollectedShare(fields()["INCASARI"], fields()["Sold"]));
    };
    g.footer.height = 340;
    addControls(g.footer, {
        {"lblTotal",        Lbl,     0, 40, 4800, kRow, "Arial 8 B", " TOTAL"},
        {"txtTotalSold",    Txt,  5900, 40, 1500, kRow, "Arial 8 B", "Sold", kLei, R},
        {"txtTotalProcent", Txt,  7400, 40,  700, kRow, "Arial 8 B", "", "", R},
        {"txtTotalIncasari",Txt,  8100, 40, 1500, kRow, "Arial 8 B", "INCASARI", kLei, R},
        {"txtTotalSoldZi",  Txt,  9600, 40, 1500, kRow, "Arial 8 B", "sold_zi", kLei, R},
    });
    setSummaries({
        {"txtTotalSold", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"txtTotalIncasari", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"txtTotalSoldZi", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
    });
    // The total share comes from the two sums, not from the shares of the lines: 100 of 100 and 0
    // of 300 give 100 / 400 = 25%, where the mean of the lines would be 50%. It relies on the sums
    // being filled in before the footer is formatted.
    g.footer.onFormat = [this](Section&) {
        control("txtTotalProcent").value =
            Variant(CollectedShare(control("txtTotalIncasari").value, control("txtTotalSold").value));
    };
    reportFooter().height = 0;
}

} // namespace kalvor::documents
