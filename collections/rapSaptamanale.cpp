#include "collections/rapSaptamanale.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/frmIncasariSaptamanale.h"
#include "collections/reporttools.h"
#include "platform/report/rowsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/eventpump.h"

#include <QApplication>

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{

const auto Lbl = ControlKind::Label;
const auto Txt = ControlKind::TextBox;
const auto Ln = ControlKind::Line;
const Align C = Align::Center, R = Align::Right;
const char* const Lei = "# ##0.00";
const char* const LeiWide = "# ### ##0.00";
const char* const LeiBalance = " # ### ##0.00";
const QString kNote = QStringLiteral("In cazul asociatiilor arondate la mai multe PT/CT s-a repartizat debitul pe "
                                     "PT/CT majoritar (vezi PT1 in nomenclator)");

QString MonthLine()
{
    return MonthNameRo(SelectedMonth, false) + u' ' + QString::number(SelectedYear);
}

QString TodayText()
{
    return FormatText(Variant(DateSerial(Today().year(), Today().month(), Today().day())),
                      QStringLiteral("dd.mm.yyyy"));
}

void Borders(Section& s, int fromLeft = 0)
{
    for (Control& c : s.controls())
        if (c.kind != Ln && c.left >= fromLeft && c.kind != ControlKind::Picture) c.border = {AllSides, 0.5, Qt::black};
}

// What the three share: the version line at the foot of each page, the
// group on PT1 with the plant's name and a rule, and only the PDF tool of
// the preview answered.
Group& Frame(Report& r, const QString& caption, Orientation orientation, int width)
{
    r.setCaption(caption);
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    PageSetup& page = r.pageSetup();
    page.paper = Paper::A4;
    page.orientation = orientation;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 567;
    r.pageFooter().height = 240;
    r.addControls(r.pageFooter(), {{"lblName", Lbl, 0, 20, 4000, 210, "Arial 7", ""}});
    r.pageFooter().onBeforePrint = [&r](Section&) {
        r.control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
    };
    Group& g = r.addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("PT1"));
    g.header.height = 330;
    g.keepTogether = KeepTogether::FirstDetail;
    r.addControls(g.header, {
        {"txtDenPT1", Txt, 0, 40, width, 260, "Arial 9 B", "Den_pt1"},
        {"linPT1",    Ln,  0, 310, width, 0},
    });
    HandlePdfTool(r);
    return g;
}

void Header(Report& r, const QString& title, int width)
{
    r.reportHeader().height = 1250;
    r.addControls(r.reportHeader(), {
        {"Image1",   ControlKind::Picture, 0, 0, 6210, 720, "", ""},
        {"lblTitlu", Lbl, 0, 800, width, 400, "Arial 14 B", "", "", C},
        {"lblData",  Lbl, width - 3500, 0, 3500, 300, "Arial 10 B", "L U N A", "", R},
    });
    r.control(QStringLiteral("lblTitlu")).text = title;
    r.control(QStringLiteral("Image1")).picture = Letterhead();
}

} // namespace

// ---- rapIncasariSaptamana

namespace
{
// Columns of the weekly report, in twips from the left margin.
constexpr int kNr = 0, kCod = 400, kTip = 1100, kDen = 2350, kSold = 4900, kData = 6000, kNrFact = 6900,
              kVal = 7700, kTotal = 8800, kWeek = 9900, kWeekW = 960, kWidth = kWeek + 6 * kWeekW;
const char* const kWeekHeads[] = {"S1", "S2", "S3", "S4", "S5", "S6"};
const char* const kWeekCells[] = {"txtS1", "txtS2", "txtS3", "txtS4", "txtS5", "txtS6"};
const char* const kGroupWeeks[] = {"grpS1", "grpS2", "grpS3", "grpS4", "grpS5", "grpS6"};
const char* const kTotalWeeks[] = {"totS1", "totS2", "totS3", "totS4", "totS5", "totS6"};
} // namespace

rapIncasariSaptamana::rapIncasariSaptamana()
{
    setObjectName(QStringLiteral("rapIncasariSaptamana"));
    Group& g = Frame(*this, QStringLiteral("Incasari Saptamanale"), Orientation::Landscape, kWidth);
    Header(*this, QStringLiteral("CENTRALIZATOR PLATI SAPTAMANALE"), kWidth);
    onReportStart = [this] {
        control(QStringLiteral("lblData")).text = MonthLine();
        ui::LetEventsRun();
    };

    pageHeader().height = 600;
    addControls(pageHeader(), {
        {"lblNr",      Lbl, kNr,    0,  kCod - kNr, 600, "Arial 7 B", "Nr", "", C},
        {"lblAsoc",    Lbl, kCod,   0,  kSold - kCod, 600, "Arial 7 B", "Asociatia (Cod,Tip,Denumire)", "", C},
        {"lblSoldZi",  Lbl, kSold,  0,  kData - kSold, 600, "Arial 7 B", "Sold la zi", "", C},
        {"lblFactura", Lbl, kData,  0,  kTotal - kData, 300, "Arial 7 B", "Factura luna anterioara", "", C},
        {"lblDataF",   Lbl, kData,  300, kNrFact - kData, 300, "Arial 7 B", "Data", "", C},
        {"lblNrF",     Lbl, kNrFact, 300, kVal - kNrFact, 300, "Arial 7 B", "Numar", "", C},
        {"lblValF",    Lbl, kVal,   300, kTotal - kVal, 300, "Arial 7 B", "Valoare", "", C},
        {"lblTotLuna", Lbl, kTotal, 0,  kWeek - kTotal, 600, "Arial 7 B", "Total plati in luna", "", C},
        {"lblPlati",   Lbl, kWeek,  0,  6 * kWeekW, 300, "Arial 7 B", "Plati in saptamana", "", C},
    });
    for (int i = 0; i < 6; ++i)
        pageHeader().add(Control::fromRow({kWeekHeads[i], Lbl, kWeek + i * kWeekW, 300, kWeekW, 300, "Arial 7 B", "",
                                           "", C},
                                          defaultFont()));
    Borders(pageHeader());
    control(QStringLiteral("lblTotLuna")).wordWrap = true;

    detail().height = 230;
    addControls(detail(), {
        {"txtNr",      Txt, kNr,     0, kCod - kNr, 230, "", "", "", C},
        {"txtCod",     Txt, kCod,    0, kTip - kCod, 230, "", "Cod", "", C},
        {"txtTip",     Txt, kTip,    0, kDen - kTip, 230, "", "Tip"},
        {"txtDen",     Txt, kDen,    0, kSold - kDen, 230, "", "Denumire"},
        {"txtSold",    Txt, kSold,   0, kData - kSold, 230, "", "Sold", Lei, R},
        {"txtDataF",   Txt, kData,   0, kNrFact - kData, 230, "", "DataFact", "dd.mm.yyyy", C},
        {"txtNrF",     Txt, kNrFact, 0, kVal - kNrFact, 230, "", "NrFact", "0", C},
        {"txtValF",    Txt, kVal,    0, kTotal - kVal, 230, "", "ValoareFact", Lei, R},
        {"txtTotLuna", Txt, kTotal,  0, kWeek - kTotal, 230, "", "TotalLuna", Lei, R},
    });
    for (int i = 0; i < 6; ++i)
        detail().add(Control::fromRow({kWeekCells[i], Txt, kWeek + i * kWeekW, 0, kWeekW, 230, "", "", Lei, R},
                                      defaultFont()));
    Borders(detail());

    g.footer.height = 270;
    addControls(g.footer, {
        {"lblGrpTotal", Lbl, kCod,   0, kSold - kCod, 270, "Arial 8 B", "TOTAL", "", C},
        {"grpSold",     Txt, kSold,  0, kData - kSold, 270, "Arial 7 B", "Sold", Lei, R},
        {"grpValF",     Txt, kVal,   0, kTotal - kVal, 270, "Arial 7 B", "ValoareFact", Lei, R},
        {"grpTotLuna",  Txt, kTotal, 0, kWeek - kTotal, 270, "Arial 7 B", "TotalLuna", Lei, R},
    });
    for (int i = 0; i < 6; ++i)
        g.footer.add(Control::fromRow({kGroupWeeks[i], Txt, kWeek + i * kWeekW, 0, kWeekW, 270, "Arial 7 B", "", Lei,
                                       R},
                                      defaultFont()));
    Borders(g.footer);

    reportFooter().height = 2800;
    addControls(reportFooter(), {
        {"shpFrame",    ControlKind::Box, 0, 0, kWidth, 2750},
        {"lblTotalGen", Lbl, kCod,   60, kSold - kCod, 300, "Arial 8 B", "TOTAL GENERAL IN LUNA", "", C},
        {"totSold",     Txt, kSold,  60, kData - kSold, 300, "Arial 7 B", "Sold", LeiWide, R},
        {"totValF",     Txt, kVal,   60, kTotal - kVal, 300, "Arial 7 B", "ValoareFact", LeiWide, R},
        {"totTotLuna",  Txt, kTotal, 60, kWeek - kTotal, 300, "Arial 7 B", "TotalLuna", LeiWide, R},
        {"lblNota",     Lbl, 60,    480, 1500, 280, "Arial 9 B U", "Nota :"},
        {"lblSold",     Lbl, 6600,  900, 7000, 280, "Arial 9 B", ""},
        {"lblDataBanca", Lbl, 6600, 1300, 7000, 280, "Arial 9 B", "Plati prin BANCA"},
        {"lblDataCasieri", Lbl, 6600, 1600, 7000, 280, "Arial 9 B", "Plati prin CASIERI"},
    });
    for (int i = 0; i < 6; ++i)
        reportFooter().add(Control::fromRow(
            {kTotalWeeks[i], Txt, kWeek + i * kWeekW, 60, kWeekW, 300, "Arial 7 B", "", Lei, R}, defaultFont()));
    for (Control& c : reportFooter().controls())
        if (c.top == 60 && c.kind != ControlKind::Box) c.border = {AllSides, 0.5, Qt::black};
    control(QStringLiteral("shpFrame")).lineWidth = 0.75;

    setSummaries({
        {"txtNr", SummaryFunc::Count, SummaryScope::Report},
        {"grpSold", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"grpValF", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"grpTotLuna", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"totSold", SummaryFunc::Sum, SummaryScope::Report},
        {"totValF", SummaryFunc::Sum, SummaryScope::Report},
        {"totTotLuna", SummaryFunc::Sum, SummaryScope::Report},
    });
    for (int i = 0; i < 6; ++i) {
        control(QString::fromLatin1(kGroupWeeks[i])).summary = {SummaryFunc::Sum, SummaryScope::Group,
                                                                 QStringLiteral("GroupHeader1")};
        control(QString::fromLatin1(kTotalWeeks[i])).summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
    }
    SetWeekColumns(1);

    // A week the rows have no column for prints empty in the totals too.
    const auto blankMissingWeeks = [this](const char* const* cells) {
        for (int i = 0; i < 6; ++i) {
            const QString week = QString::number(m_w0 + i);
            bool present = false;
            if (RowSource* src = rowSource())
                for (int f = 0; f < src->fieldCount() && !present; ++f)
                    present = src->fieldName(f).compare(week, Qt::CaseInsensitive) == 0;
            if (!present) control(QString::fromLatin1(cells[i])).value = Variant();
        }
    };
    g.footer.onFormat = [blankMissingWeeks](Section&) { blankMissingWeeks(kGroupWeeks); };
    reportFooter().onFormat = [this, blankMissingWeeks](Section& s) {
        blankMissingWeeks(kTotalWeeks);
        const int month = SelectedMonth, year = SelectedYear;
        const std::vector<MonthWeek> weeks = MonthWeeks(month, year);
        // The week lines are made once and kept; a shorter month hides the rest.
        for (int k = 0; k < 6; ++k) {
            const QString name = QStringLiteral("sub") + QString::number(k);
            Control* line = s.find(name);
            if (!line) {
                Control c;
                c.name = name;
                c.kind = ControlKind::Label;
                c.left = 0;
                c.top = 800 + 300 * k;
                c.width = 6000;
                c.height = 300;
                c.font = QFont(QStringLiteral("Arial"), 8);
                c.backColor = QColor(224, 224, 224);
                c.foreColor = Qt::black;
                c.border = {AllSides, 0.5, Qt::black, true};
                c.middle = true;
                line = &s.add(c);
            }
            line->visible = k < int(weeks.size());
            if (!line->visible) continue;
            const MonthWeek& w = weeks[std::size_t(k)];
            line->text = QStringLiteral(" Saptamana : ") + QString::number(w.week) + QStringLiteral(" din an (") +
                         QString::number(k + 1) + QStringLiteral(" in luna) = ") +
                         w.start.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
                         w.end.toString(QStringLiteral("dd.MM.yyyy"));
        }
        const QDateTime now = CurrentDateTime();
        control(QStringLiteral("lblSold")).text = QStringLiteral("Soldul la zi calculat la: ") +
                                                  now.toString(QStringLiteral("dd.MM.yyyy  'ora' HH:mm"));
        control(QStringLiteral("lblDataBanca")).text = BankPaymentsText;
        control(QStringLiteral("lblDataCasieri")).text = CashPaymentsText;
    };
}

void rapIncasariSaptamana::SetWeekColumns(int w0)
{
    m_w0 = w0;
    for (int i = 0; i < 6; ++i) {
        const QString week = QString::number(w0 + i);
        control(QString::fromLatin1(kWeekHeads[i])).text = week;
        control(QString::fromLatin1(kWeekCells[i])).field = week;
        control(QString::fromLatin1(kGroupWeeks[i])).field = week;
        control(QString::fromLatin1(kTotalWeeks[i])).field = week;
    }
}

// ---- rapSoldTotalPTCT

namespace
{
constexpr int bNr = 0, bCod = 450, bDen = 1300, bEn = 5300, bPen = 6700, bTot = 8100, bData = 9500,
              bWidth = 10700;
} // namespace

rapSoldTotalPTCT::rapSoldTotalPTCT()
{
    setObjectName(QStringLiteral("rapSoldTotalPTCT"));
    Group& g = Frame(*this, QStringLiteral("Solduri PTCT"), Orientation::Portrait, bWidth);
    Header(*this, QStringLiteral("SOLDURI PT / CT"), bWidth);
    onReportStart = [this] {
        control(QStringLiteral("lblData")).text = TodayText();
        ui::LetEventsRun();
    };

    pageHeader().height = 560;
    addControls(pageHeader(), {
        {"lblNr",    Lbl, bNr,  0,   bCod - bNr, 560, "Arial 7 B", "Nr", "", C},
        {"lblAsoc",  Lbl, bCod, 0,   bEn - bCod, 560, "Arial 7 B", "Asociatia (Cod,Denumire)", "", C},
        {"lblSoldZi", Lbl, bEn, 0,   bData - bEn, 280, "Arial 7 B", "Sold la zi", "", C},
        {"lblEn",    Lbl, bEn,  280, bPen - bEn, 280, "Arial 7 B", "Energie", "", C},
        {"lblPen",   Lbl, bPen, 280, bTot - bPen, 280, "Arial 7 B", "Penalitati", "", C},
        {"lblTot",   Lbl, bTot, 280, bData - bTot, 280, "Arial 7 B", "Total", "", C},
        {"lblDataS", Lbl, bData, 0,  bWidth - bData, 560, "Arial 7 B", "Data sold", "", C},
    });
    Borders(pageHeader());

    detail().height = 230;
    addControls(detail(), {
        {"txtNr",   Txt, bNr,  0, bCod - bNr, 230, "", "", "", C},
        {"txtCod",  Txt, bCod, 0, bDen - bCod, 230, "", "Cod", "", C},
        {"txtDen",  Txt, bDen, 0, bEn - bDen, 230, "", "Denumire"},
        {"txtEn",   Txt, bEn,  0, bPen - bEn, 230, "", "Energie", "", R},
        {"txtPen",  Txt, bPen, 0, bTot - bPen, 230, "", "Penalizari", "", R},
        {"txtTot",  Txt, bTot, 0, bData - bTot, 230, "", "TotalSold", "", R},
        {"txtDataS", Txt, bData, 0, bWidth - bData, 230, "", "DataSold", "dd.mm.yyyy", C},
    });
    Borders(detail());

    g.footer.height = 270;
    addControls(g.footer, {
        {"lblGrpTotal", Lbl, bCod, 0, bEn - bCod, 270, "Arial 8 B", "TOTAL", "", C},
        {"grpEn",  Txt, bEn,  0, bPen - bEn, 270, "Arial 7 B", "Energie", LeiBalance, R},
        {"grpPen", Txt, bPen, 0, bTot - bPen, 270, "Arial 7 B", "Penalizari", LeiBalance, R},
        {"grpTot", Txt, bTot, 0, bData - bTot, 270, "Arial 7 B", "TotalSold", LeiBalance, R},
    });
    Borders(g.footer);

    reportFooter().height = 2700;
    addControls(reportFooter(), {
        {"lblNota",   Lbl, 0,  150, 900, 280, "Arial 9 B U", "Nota :"},
        {"lblNotaText", Lbl, 900, 150, bWidth - 900, 500, "Arial 8 I", ""},
        {"shpSumar",  ControlKind::Box, 0, 800, bWidth, 1800},
        {"lblTitlu2", Lbl, 0, 1000, bWidth, 400, "Arial 14 B", "SOLDURI PT / CT", "", C},
        {"Image2",    ControlKind::Picture, 100, 880, 3000, 350, "", ""},
        {"lblDataTotal", Lbl, bWidth - 2600, 880, 2500, 300, "Arial 10 B", "TOTAL", "", R},
        {"lblSoldS",  Lbl, bCod, 1550, bEn - bCod, 560, "Arial 8 B", "SOLDURI", "", C},
        {"lblSoldZi2", Lbl, bEn, 1550, bData - bEn, 280, "Arial 8 B", "Sold la zi", "", C},
        {"lblEn2",    Lbl, bEn, 1830, bPen - bEn, 280, "Arial 8 B", "Energie", "", C},
        {"lblPen2",   Lbl, bPen, 1830, bTot - bPen, 280, "Arial 8 B", "Penalitati", "", C},
        {"lblTot2",   Lbl, bTot, 1830, bData - bTot, 280, "Arial 8 B", "Total", "", C},
        {"lblTotal2", Lbl, bCod, 2110, bEn - bCod, 300, "Arial 9 B", "TOTAL", "", C},
        {"totEn",     Txt, bEn,  2110, bPen - bEn, 300, "Arial 8 B", "Energie", LeiBalance, R},
        {"totPen",    Txt, bPen, 2110, bTot - bPen, 300, "Arial 8 B", "Penalizari", LeiBalance, R},
        {"totTot",    Txt, bTot, 2110, bData - bTot, 300, "Arial 8 B", "TotalSold", LeiBalance, R},
    });
    for (Control& c : reportFooter().controls())
        if (c.top >= 1550) c.border = {AllSides, 0.5, Qt::black};
    control(QStringLiteral("lblNotaText")).text = kNote;
    control(QStringLiteral("lblNotaText")).wordWrap = true;
    control(QStringLiteral("Image2")).picture = Letterhead();
    reportFooter().onBeforePrint = [this](Section&) { control(QStringLiteral("lblDataTotal")).text = TodayText(); };

    setSummaries({
        {"txtNr", SummaryFunc::Count, SummaryScope::Report},
        {"grpEn", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"grpPen", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"grpTot", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"totEn", SummaryFunc::Sum, SummaryScope::Report},
        {"totPen", SummaryFunc::Sum, SummaryScope::Report},
        {"totTot", SummaryFunc::Sum, SummaryScope::Report},
    });
}

// ---- rapSoldPTCT

namespace
{
constexpr int sNr = 0, sCod = 500, sTip = 1400, sDen = 2600, sSold = 7700, sWidth = 9500;
} // namespace

rapSoldPTCT::rapSoldPTCT()
{
    setObjectName(QStringLiteral("rapSoldPTCT"));
    Group& g = Frame(*this, QStringLiteral("Solduri PT / CT"), Orientation::Portrait, sWidth);
    Header(*this, QStringLiteral("SOLDURI PT / CT"), sWidth);
    onReportStart = [this] {
        control(QStringLiteral("lblData")).text = MonthLine();
        ui::LetEventsRun();
    };

    pageHeader().height = 300;
    addControls(pageHeader(), {
        {"lblNr",   Lbl, sNr,  0, sCod - sNr, 300, "Arial 7 B", "Nr", "", C},
        {"lblAsoc", Lbl, sCod, 0, sSold - sCod, 300, "Arial 7 B", "Asociatia (Cod,Tip,Denumire)", "", C},
        {"lblSold", Lbl, sSold, 0, sWidth - sSold, 300, "Arial 7 B", "Sold la zi", "", C},
    });
    Borders(pageHeader());

    detail().height = 230;
    addControls(detail(), {
        {"txtNr",   Txt, sNr,  0, sCod - sNr, 230, "", "", "", C},
        {"txtCod",  Txt, sCod, 0, sTip - sCod, 230, "", "Cod", "", C},
        {"txtTip",  Txt, sTip, 0, sDen - sTip, 230, "", "Tip"},
        {"txtDen",  Txt, sDen, 0, sSold - sDen, 230, "", "Denumire"},
        {"txtSold", Txt, sSold, 0, sWidth - sSold, 230, "", "Sold", LeiBalance, R},
    });
    Borders(detail());

    g.footer.height = 270;
    addControls(g.footer, {
        {"lblGrpTotal", Lbl, sCod, 0, sSold - sCod, 270, "Arial 8 B", "TOTAL", "", C},
        {"grpSold", Txt, sSold, 0, sWidth - sSold, 270, "Arial 7 B", "Sold", LeiBalance, R},
    });
    Borders(g.footer);

    reportFooter().height = 1000;
    addControls(reportFooter(), {
        {"lblTotal", Lbl, sCod, 60, sSold - sCod, 300, "Arial 9 B", "TOTAL", "", C},
        {"totSold",  Txt, sSold, 60, sWidth - sSold, 300, "Arial 8 B", "Sold", LeiBalance, R},
        {"lblNota",  Lbl, 0, 450, 900, 280, "Arial 9 B U", "Nota :"},
        {"lblNotaText", Lbl, 900, 450, sWidth - 900, 500, "Arial 8 I", ""},
    });
    Borders(reportFooter());
    for (const char* n : {"lblNota", "lblNotaText"})
        control(QString::fromLatin1(n)).border = {};
    control(QStringLiteral("lblNotaText")).text = kNote;
    control(QStringLiteral("lblNotaText")).wordWrap = true;

    setSummaries({
        {"txtNr", SummaryFunc::Count, SummaryScope::Report},
        {"grpSold", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"totSold", SummaryFunc::Sum, SummaryScope::Report},
    });
}

} // namespace kalvor::collections
