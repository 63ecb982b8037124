#include "collections/rapAsoc.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/reporttools.h"

#include <QVariant>

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{

const auto Lbl = ControlKind::Label;
const auto Txt = ControlKind::TextBox;
const Align C = Align::Center, R = Align::Right;

constexpr int kMonthColumns = 12;
const char* const kTotalFormat = "# ### ##0.00";

// Label1's design text stays for a kind other than energy or penalties.
void SetKindTitle(Report& r)
{
    if (SelectedKind == 0)
        r.control(QStringLiteral("Label1")).text = QStringLiteral("CENTRALIZATOR INCASARI ENERGIE TERMICA");
    else if (SelectedKind == 1)
        r.control(QStringLiteral("Label1")).text = QStringLiteral("CENTRALIZATOR INCASARI MAJORARI");
}

// Only the PDF tool acts; the preview's Export tool is left alone.
void PdfOnly(Report& r)
{
    HandlePdfTool(r);
}

} // namespace

rapAsocLuna::rapAsocLuna()
{
    setObjectName(QStringLiteral("rapAsocLuna"));
    setCaption(QStringLiteral("Incasari in luna"));
    reportHeader().height = 960;
    addControls(reportHeader(), {
        // name   kind                  left  top  width height font          text
        {"Image1",  ControlKind::Picture,  0,   0,  6750, 720, "", ""},
        {"Label1",  Lbl,                 6803, 300, 11339, 400, "Arial 14 B", "CENTRALIZATOR", "", C},
        {"lblData", Lbl,                18595, 300,  4422, 400, "Arial 10 B", "L U N A", "", C},
    });
    control(QStringLiteral("Image1")).picture = Letterhead();
    onReportStart = [this] {
        SetCalendar(SelectedMonth, SelectedYear);
        control(QStringLiteral("lblData")).text = QStringLiteral("in luna ") + ReportTitle;
        SetKindTitle(*this);
    };
    LayWholeMonthA3(*this);
    PdfOnly(*this);
}

MonthCentraliser::MonthCentraliser(const QString& caption, const QString& periodPrefix)
{
    setCaption(caption);
    setDefaultFont(QFont(QStringLiteral("Arial"), 7));
    PageSetup& page = pageSetup();
    page.paper = Paper::A4;
    page.orientation = Orientation::Landscape;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 567;

    reportHeader().height = 1080;
    addControls(reportHeader(), {
        {"Label19", Lbl,    0,   0, 4000, 300, "Arial 10 B", ""},
        {"Label1",  Lbl, 2852, 250, 10000, 400, "Arial 14 B", "CENTRALIZATOR", "", C},
        {"Label3",  Lbl, 2852, 700, 10000, 300, "Arial 10 B", "2016", "", C},
    });
    onReportStart = [this, periodPrefix] {
        control(QStringLiteral("Label19")).text = Supplier().name;
        control(QStringLiteral("Label3")).text = periodPrefix + ReportTitle;
        SetKindTitle(*this);
    };

    pageHeader().height = 510;
    addControls(pageHeader(), {
        {"lblCod",   Lbl,    0, 0,  700, 454, "Arial 7 B", "COD", "", C},
        {"lblAsoc",  Lbl,  700, 0, 3100, 454, "Arial 7 B", "ASOCIATIE (Denumire,Arondare PT / CT)", "", C},
        {"lblTotal", Lbl, 3800, 0, 1100, 454, "Arial 7 B", "TOTAL", "", C},
    });
    control(QStringLiteral("lblAsoc")).wordWrap = true;

    detail().height = 227;
    addControls(detail(), {
        {"txtCod",   Txt,    0, 0,  700, 227, "", "COD", "", C},
        {"txtNume",  Txt,  700, 0, 2800, 227, "", "Denumire"},
        {"txtPTCT",  Txt, 3500, 0,  300, 227, "", "PTCT", "", C},
        {"txtTotal", Txt, 3800, 0, 1100, 227, "", "TOTAL", "", R},
    });

    reportFooter().height = 315;
    addControls(reportFooter(), {
        {"lblTotalGen", Lbl,    0, 60, 3800, 255, "Arial 7 B", "TOTAL", "", C},
        {"sumTotal",    Txt, 3800, 60, 1100, 255, "Arial 7 B", "TOTAL", kTotalFormat, R},
    });
    setSummaries({{"sumTotal", SummaryFunc::Sum, SummaryScope::Report}});

    // Twelve columns of 900 twips after TOTAL.
    const QFont font = defaultFont();
    for (int i = 1; i <= kMonthColumns; ++i) {
        const int left = 4900 + (i - 1) * 900;
        const QString n = QString::number(i);
        const QString design = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        Control data;
        data.kind = Lbl;
        data.name = QStringLiteral("Data") + n;
        data.text = design;
        data.left = left;
        data.width = 900;
        data.height = 227;
        data.font = font;
        data.font.setBold(true);
        data.align = C;
        Control name = data;
        name.name = QStringLiteral("Nume") + n;
        name.top = 227;
        pageHeader().add(data);
        pageHeader().add(name);

        Control cell;
        cell.name = QStringLiteral("Incas") + n;
        cell.kind = Txt;
        cell.field = n;
        cell.left = left;
        cell.width = 900;
        cell.height = 227;
        cell.font = font;
        cell.align = R;
        detail().add(cell);

        Control total = cell;
        total.name = QStringLiteral("sumIncas") + n;
        total.top = 60;
        total.height = 255;
        total.font.setBold(true);
        total.format = QString::fromLatin1(kTotalFormat);
        total.summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
        reportFooter().add(total);
    }
    FrameCells(pageHeader());
    FrameCells(detail());
    FrameCells(reportFooter());
    reportFooter().onFormat = [this](Section& s) {
        // A column the query did not give has nothing to add up.
        for (int i = 1; i <= kMonthColumns; ++i) {
            Control& total = NumberedCell(s, "sumIncas", i);
            if (total.field.isEmpty() || !rowSource() || rowSource()->indexOf(total.field) < 0)
                total.value = Variant();
        }
    };
    AddVersionFooter(*this);
    PdfOnly(*this);
}

Control& MonthCentraliser::txtData(int column)
{
    return NumberedCell(pageHeader(), "Data", column);
}

Control& MonthCentraliser::txtNume(int column)
{
    return NumberedCell(pageHeader(), "Nume", column);
}

Control& MonthCentraliser::txtIncas(int column)
{
    return NumberedCell(detail(), "Incas", column);
}

rapAsocAnual::rapAsocAnual()
    : MonthCentraliser(QStringLiteral("Centralizator incasari energie asociatii"), QStringLiteral("in anul "))
{
    setObjectName(QStringLiteral("rapAsocAnual"));
    pageHeader().onFormat = [this](Section&) {
        for (int i = 1; i <= kMonthColumns; ++i)
            txtNume(i).text = MonthNameRo(std::int16_t(i), true);
    };
}

rapAsocPerioada::rapAsocPerioada()
    : MonthCentraliser(QStringLiteral("Centralizator incasari energie asoaitii"), QStringLiteral("in perioada "))
{
    setObjectName(QStringLiteral("rapAsocPerioada"));
}

void rapAsocPerioada::puneNumeDate(const db::Recordset& rs)
{
    // Fields 0 to 5 are Cod, Tip, Denumire, PTCT, Cartier and Total.
    const int count = rs ? rs.Fields().Count() : 0;
    for (int i = 6; i < 6 + kMonthColumns; ++i) {
        const int column = i - 5;
        const QString name = i < count ? rs.Fields(i).Name() : QString();
        txtIncas(column).field = name;
        txtNume(column).text = name;
        NumberedCell(reportFooter(), "sumIncas", column).field = name;
    }
}

} // namespace kalvor::collections
