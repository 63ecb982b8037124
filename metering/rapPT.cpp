/*
 * Lays out three portrait meter reports, each built in its constructor and filled later by
 * handlers that run when a print starts or a section is formatted. The figures come from the row
 * source, while the titles, month, names and circuit come from globals such as SelectedKind,
 * SelectedMonth and ReportTitle, which must be set before the report runs. Two of the reports
 * switch field bindings and unit headings on SelectedKind: 1 gives the per-mp variant, other
 * values the per-person one. Handlers and summaries find controls by name, so a control renamed in
 * a table must be renamed there too.
 */
#include "metering/rapPT.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "metering/reportparts.h"
#include "platform/report/shorthand.h"

#include <QVariant>

namespace kalvor::metering
{

using namespace report;
using namespace report::shorthand;

namespace
{

// The column tables below all end exactly at this width. Together with the two 550 margins set in
// PortraitPage it takes 11900 twips, and an A4 sheet is about 11906 wide, so there is no room to
// widen either.
constexpr int kWidth = 10800; // portrait page inside its margins
// The same colour is written out again in reportparts.cpp for the total and footer rules; change
// them together.
const QColor kRule(0x33, 0x4E, 0x6E);
const QColor kHeading(0xE4, 0xEC, 0xF4);

// Each constructor calls this before adding controls, because the detail rows leave their font
// empty and rely on the 8 point default set here.
void PortraitPage(Report& r)
{
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().leftMargin = r.pageSetup().rightMargin = 550;
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    r.setDefaultFont(f);
}

} // namespace

// The constructor does not read SelectedKind. The coefficient column starts as the per-person one,
// and the handlers below settle its field and heading for each print.
rapPT::rapPT()
{
    setObjectName(QStringLiteral("rapPT"));
    setCaption(QStringLiteral("Consum lunar PT\\CT"));
    PortraitPage(*this);

    // The chart box is centred: 600 on the left plus 9600 leaves 600 of the 10800 on the right. It
    // ends at 1300 + 4114 = 5414, so the header keeps blank space beneath it.
    reportHeader().height = 6300;
    addControls(reportHeader(), {
        // name        kind  left   top  width height font          text
        {"Image1",      Pic,     0,    0,  6210,  720, "",           ""},
        {"lblDenumire", Lbl,  6400,    0,  4400,  400, "Arial 12 B", "", "", R},
        {"lblData",     Lbl,  6400,  420,  4400,  300, "Arial 10",   "", "", R},
        {"lblTitlu",    Lbl,     0,  850, kWidth, 400, "Arial 13 B", "CONSUMURI CONTORI", "", C},
        {"Image2",      Pic,   600, 1300,  9600, 4114, "",           ""},
    });
    control(QStringLiteral("Image1")).picture = Letterhead();
    control(QStringLiteral("lblDenumire")).foreColor = kRule;
    // The field is chosen at report start so that the rows are read with the right binding.
    // txtCoef is only created further down; that works because the name is looked up when the
    // handler runs, not when it is assigned.
    onReportStart = [this] {
        control(QStringLiteral("txtCoef")).field =
            SelectedKind == 1 ? QStringLiteral("COEF_GCMP") : QStringLiteral("COEF_GCH");
    };
    // Reading the globals here rather than in the constructor makes the header show the selection
    // in force when it is formatted. Month 3 of 2024 gives the month's name, a space and 2024.
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("lblData")).text =
            MonthNameRo(SelectedMonth, false) + u' ' + QString::number(SelectedYear);
        // The chart of this print, handed over once: every print writes it
        // anew, and a second layout of the same print (its PDF) keeps it.
        TakeChartPicture(*this, QStringLiteral("Image2"));
        control(QStringLiteral("lblDenumire")).text = SelectedPTCT;
        control(QStringLiteral("lblTitlu")).text = QStringLiteral("Grafic  ") + ReportTitle;
        // lblCoef belongs to the page header although it is set from here. Its test must stay the
        // same as the one that binds txtCoef, or the unit would contradict the figures beneath it.
        control(QStringLiteral("lblCoef")).text =
            SelectedKind == 1 ? QStringLiteral("Gcal/ore/mp") : QStringLiteral("Gcal/ore/pers");
    };

    pageHeader().height = 300;
    // Each left is the previous left plus the previous width: 3600, 4700, 5400, 6300, 7200, 8700,
    // and the last column ends at 8700 + 2100 = 10800. Resizing one column means moving those to
    // its right.
    addControls(pageHeader(), {
        {"lblDen",   Lbl,    0, 0, 3600, 300, "Arial 8 B", "Denumire",   "", C},
        {"lblCod",   Lbl, 3600, 0, 1100, 300, "Arial 8 B", "Cod contor", "", C},
        {"lblTip",   Lbl, 4700, 0,  700, 300, "Arial 8 B", "Tip",        "", C},
        {"lblOre",   Lbl, 5400, 0,  900, 300, "Arial 8 B", "Ore",        "", C},
        {"lblPers",  Lbl, 6300, 0,  900, 300, "Arial 8 B", "Pers.",      "", C},
        {"lblGcal",  Lbl, 7200, 0, 1500, 300, "Arial 8 B", "Gcal",       "", C},
        {"lblCoef",  Lbl, 8700, 0, 2100, 300, "Arial 8 B", "Gcal/ore/pers", "", C},
    });
    ShadeHeadings(pageHeader(), kHeading);

    detail().height = 250;
    // Lefts and widths repeat the heading row above, so the two tables have to be edited in pairs.
    addControls(detail(), {
        {"txtDen",   Txt,    0, 0, 3600, 250, "", "DEN_PT",     "", L},
        {"txtCod",   Txt, 3600, 0, 1100, 250, "", "COD",        "", C},
        {"txtTip",   Txt, 4700, 0,  700, 250, "", "TIP",        "", C},
        {"txtOre",   Txt, 5400, 0,  900, 250, "", "ORE_APA",    "", R},
        {"txtPers",  Txt, 6300, 0,  900, 250, "", "NR_PERS",    "", R},
        {"txtGcal",  Txt, 7200, 0, 1500, 250, "", "CONSUM_ABO", "", R},
        {"txtCoef",  Txt, 8700, 0, 2100, 250, "", "COEF_GCH",   "", R},
    });
    AddPageFooter(*this, kWidth);
    connect(this, &Report::toolbarClick, this, &rapPT::toolbarClicked);
}

// Tool ids are passed on unfiltered; ExportPdf acts on the PDF tool alone.
void rapPT::toolbarClicked(int tool)
{
    ExportPdf(*this, tool);
}

// With APA and INC figures side by side there is no circuit to choose, so this report has no start
// handler and no chart.
rapInfoContor::rapInfoContor()
{
    setObjectName(QStringLiteral("rapInfoContor"));
    setCaption(QStringLiteral("Abonati pe contor"));
    PortraitPage(*this);

    reportHeader().height = 1700;
    addControls(reportHeader(), {
        {"Image1",        Pic,    0,    0, 6210, 720, "",           ""},
        {"lblNume",       Lbl, 6400,    0, 4400, 320, "Arial 11 B", "", "", R},
        {"lblBransament", Lbl, 6400,  340, 4400, 280, "Arial 9",    "", "", R},
        {"lblInfo",       Lbl, 6400,  640, 4400, 280, "Arial 9 B",  "ABONATI CONTOR", "", R},
        {"Label114",      Lbl,    0, 1100, kWidth, 400, "Arial 13 B", "A B O N A T I", "", C},
    });
    control(QStringLiteral("Image1")).picture = Letterhead();
    // The text "ABONATI CONTOR" given to lblInfo in the table is only a starting value: formatting
    // replaces it with the month and year.
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("lblNume")).text = QStringLiteral("CONTOR : ") + ParamText1;
        control(QStringLiteral("lblBransament")).text = QStringLiteral("BRANSAMENT : ") + ParamText2.trimmed();
        control(QStringLiteral("lblInfo")).text =
            MonthNameRo(SelectedMonth, false) + u' ' + QString::number(SelectedYear);
    };

    const int h = 260;
    pageHeader().height = 2 * h;
    // Headings take two rows of h. A group title spans its columns in the upper row, as Abonat
    // does with 900 + 3500 = 4400 and Consum with 1200 + 1200 = 2400, while Pers, Rob and Mp have
    // no subdivision and fill both rows.
    addControls(pageHeader(), {
        {"lblAbonat",  Lbl,    0, 0, 4400, h, "Arial 8 B", "Abonat",   "", C},
        {"lblCodA",    Lbl,    0, h,  900, h, "Arial 8 B", "Cod",      "", C},
        {"lblNumeA",   Lbl,  900, h, 3500, h, "Arial 8 B", "Denumire", "", C},
        {"lblOre",     Lbl, 4400, 0, 1400, h, "Arial 8 B", "Ore ",     "", C},
        {"lblOreApa",  Lbl, 4400, h,  700, h, "Arial 8 B", "APA",      "", C},
        {"lblOreInc",  Lbl, 5100, h,  700, h, "Arial 8 B", "INC",      "", C},
        {"lblPers",    Lbl, 5800, 0,  800, 2 * h, "Arial 8 B", "Pers", "", C},
        {"lblRob",     Lbl, 6600, 0,  800, 2 * h, "Arial 8 B", "Rob",  "", C},
        {"lblMp",      Lbl, 7400, 0, 1000, 2 * h, "Arial 8 B", "Mp",   "", C},
        {"lblConsum",  Lbl, 8400, 0, 2400, h, "Arial 8 B", "Consum",   "", C},
        {"lblConsApa", Lbl, 8400, h, 1200, h, "Arial 8 B", "APA",      "", C},
        {"lblConsInc", Lbl, 9600, h, 1200, h, "Arial 8 B", "INC",      "", C},
    });
    ShadeHeadings(pageHeader(), kHeading);

    detail().height = 250;
    addControls(detail(), {
        {"txtCod",     Txt,    0, 0,  900, 250, "", "cod_abon",   "", C},
        {"txtNume",    Txt,  900, 0, 3500, 250, "", "nume",       "", L},
        {"txtOreApa",  Txt, 4400, 0,  700, 250, "", "ore_apa",    "", R},
        {"txtOreInc",  Txt, 5100, 0,  700, 250, "", "ore_inc",    "", R},
        {"txtPers",    Txt, 5800, 0,  800, 250, "", "nr_prs",     "", R},
        {"txtRob",     Txt, 6600, 0,  800, 250, "", "apa_rob",    "", R},
        {"txtMp",      Txt, 7400, 0, 1000, 250, "", "mp",         "", R},
        {"txtConsApa", Txt, 8400, 0, 1200, 250, "", "consum_apa", "", R},
        {"txtConsInc", Txt, 9600, 0, 1200, 250, "", "consum_inc", "", R},
    });

    reportFooter().height = 400;
    // The total boxes bind to the same fields as the detail columns and share their lefts and
    // widths. Hours have no total, so the label may run across to 4400 and the space up to 5800
    // stays empty.
    addControls(reportFooter(), {
        {"lblTotal",   Lbl,    0, 60, 4400, 280, "Arial 8 B", "TOTAL",      "",          L},
        {"sumPers",    Txt, 5800, 60,  800, 280, "Arial 8 B", "nr_prs",     "# ### ###", R},
        {"sumRob",     Txt, 6600, 60,  800, 280, "Arial 8 B", "apa_rob",    "# ### ###", R},
        {"sumMp",      Txt, 7400, 60, 1000, 280, "Arial 8 B", "mp",         "# ### ###", R},
        {"sumConsApa", Txt, 8400, 60, 1200, 280, "Arial 8 B", "consum_apa", "",          R},
        {"sumConsInc", Txt, 9600, 60, 1200, 280, "Arial 8 B", "consum_inc", "",          R},
    });
    // Must come after addControls, since the borders go only to controls already in the section.
    RulesAround(reportFooter());
    // These entries turn the footer boxes into sums over the whole report. Each name has to match
    // a footer control, and a new total needs both a control and an entry.
    setSummaries({
        {"sumPers",    SummaryFunc::Sum, SummaryScope::Report},
        {"sumRob",     SummaryFunc::Sum, SummaryScope::Report},
        {"sumMp",      SummaryFunc::Sum, SummaryScope::Report},
        {"sumConsApa", SummaryFunc::Sum, SummaryScope::Report},
        {"sumConsInc", SummaryFunc::Sum, SummaryScope::Report},
    });
    AddPageFooter(*this, kWidth);
    connect(this, &Report::toolbarClick, this, &rapInfoContor::toolbarClicked);
}

void rapInfoContor::toolbarClicked(int tool)
{
    ExportPdf(*this, tool);
}

// The tables below describe the per-person view; the start handler rewrites whatever differs for
// kind 1, so both views share one layout.
rapIstoric::rapIstoric()
{
    setObjectName(QStringLiteral("rapIstoric"));
    setCaption(QStringLiteral("Istoric consum contor"));
    PortraitPage(*this);

    reportHeader().height = 6500;
    // The meter and district names are bound to the row source, unlike the type and the title,
    // which the format handler fills from globals. The rows must therefore supply DEN_PT and
    // DEN_C.
    addControls(reportHeader(), {
        // name        kind  left   top  width height font          text
        {"Image1",      Pic,     0,    0,  6300,  720, "",           ""},
        {"lblContor",   Lbl,  6400,    0,  1200,  240, "Arial 9 B",  "CONTOR  : "},
        {"txtContor",   Txt,  7600,    0,  3200,  240, "Arial 9 B",  "DEN_PT"},
        {"lblTip",      Lbl,  6400,  250,  1200,  240, "Arial 9 B",  "TIP           : "},
        {"Label104",    Lbl,  7600,  250,  3200,  240, "Arial 9 B",  ""},
        {"lblCartier",  Lbl,  6400,  500,  1200,  240, "Arial 9 B",  "CARTIER : "},
        {"txtCartier",  Txt,  7600,  500,  3200,  240, "Arial 9 B",  "DEN_C"},
        {"lblTitlu",    Lbl,     0,  900, kWidth, 400, "Arial 13 B", "CONSUMURI CONTORI", "", C},
        {"Image2",      Pic,   360, 1350, 10080, 5220, "",           ""},
    });
    control(QStringLiteral("Image1")).picture = Letterhead();
    onReportStart = [this] {
        // Every page, the first included, carries the circuit's headings.
        const bool inc = SelectedKind == 1;
        // These five settings switch together. Kind 1 shows ORE_INC, MP and COEF_GCMP under "MP"
        // and "Gcal/ore/mp"; otherwise ORE_APA, NR_PERS and COEF_GCH appear under the per-person
        // headings. The Gcal column stays on CONSUM_ABO in both cases.
        control(QStringLiteral("lblPers")).text = inc ? QStringLiteral("MP") : QStringLiteral("PERS");
        control(QStringLiteral("lblCoef")).text = inc ? QStringLiteral("Gcal/ore/mp") : QStringLiteral("Gcal/ore/pers");
        control(QStringLiteral("txtOre")).field = inc ? QStringLiteral("ORE_INC") : QStringLiteral("ORE_APA");
        control(QStringLiteral("txtPers")).field = inc ? QStringLiteral("MP") : QStringLiteral("NR_PERS");
        control(QStringLiteral("txtCoef")).field = inc ? QStringLiteral("COEF_GCMP") : QStringLiteral("COEF_GCH");
    };
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("Label104")).text = SelectedKind == 1 ? QStringLiteral("INC") : QStringLiteral("ACM");
        // The chart of this print, handed over once (see rapPT).
        TakeChartPicture(*this, QStringLiteral("Image2"));
        control(QStringLiteral("lblTitlu")).text = QStringLiteral("Grafic ") + ReportTitle;
    };

    pageHeader().height = 300;
    addControls(pageHeader(), {
        {"lblPerioada", Lbl,    0, 0, 1800, 300, "Arial 8 B", "Perioada (Luna / An)", "", C},
        {"lblCod",      Lbl, 1800, 0, 1200, 300, "Arial 8 B", "Cod contor", "", C},
        {"lblTipCol",   Lbl, 3000, 0,  800, 300, "Arial 8 B", "Tip",        "", C},
        {"lblOre",      Lbl, 3800, 0, 1000, 300, "Arial 8 B", "Ore",        "", C},
        {"lblPers",     Lbl, 4800, 0, 1300, 300, "Arial 8 B", "PERS",       "", C},
        {"lblGcal",     Lbl, 6100, 0, 2000, 300, "Arial 8 B", "Gcal",       "", C},
        {"lblCoef",     Lbl, 8100, 0, 2700, 300, "Arial 8 B", "Gcal/ore/pers", "", C},
    });
    ShadeHeadings(pageHeader(), kHeading);

    detail().height = 250;
    // The single period heading of 1800 covers two boxes of 900. The month is aligned right and
    // the year left, so they meet at 900 and read as one entry.
    addControls(detail(), {
        {"txtLuna", Txt,    0, 0,  900, 250, "", "LUNA",       "",                 R},
        {"txtAn",   Txt,  900, 0,  900, 250, "", "AN",         "",                 L},
        {"txtCod",  Txt, 1800, 0, 1200, 250, "", "COD",        "",                 C},
        {"txtTip",  Txt, 3000, 0,  800, 250, "", "TIP",        "",                 C},
        {"txtOre",  Txt, 3800, 0, 1000, 250, "", "ORE_APA",    "",                 R},
        {"txtPers", Txt, 4800, 0, 1300, 250, "", "NR_PERS",    "",                 R},
        {"txtGcal", Txt, 6100, 0, 2000, 250, "", "CONSUM_ABO", "0.#####0",         R},
        {"txtCoef", Txt, 8100, 0, 2700, 250, "", "COEF_GCH",   "0.###########0",   R},
    });
    AddPageFooter(*this, kWidth);
    connect(this, &Report::toolbarClick, this, &rapIstoric::toolbarClicked);
}

void rapIstoric::toolbarClicked(int tool)
{
    ExportPdf(*this, tool);
}

} // namespace kalvor::metering
