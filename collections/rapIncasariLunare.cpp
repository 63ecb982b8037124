#include "collections/rapIncasariLunare.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/reporttools.h"

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{

const auto Lbl = ControlKind::Label;
const auto Txt = ControlKind::TextBox;
const Align C = Align::Center, R = Align::Right;

QString Title(int kind, bool wide)
{
    const QString head = wide ? QStringLiteral("CENTRALIZATOR INCASARI ZILNICE") : QStringLiteral("CENTRALIZATOR");
    switch (kind) {
    case 1:
        return head + QStringLiteral(" PUNCTE TERMICE");
    case 2:
        return head + QStringLiteral(" CENTRALE TERMICE");
    case 0:
        return head;
    default:
        return QStringLiteral("CENTRALIZATOR");
    }
}

QString MonthYear(const CentraliserRun& run)
{
    return MonthNameRo(std::int16_t(run.month), false) + u' ' + QString::number(run.year);
}

// The two A4 halves differ only in their days, the title's place and the
// subtitle's range.
void BuildHalf(DayCentraliser& r, bool firstHalf)
{
    r.setCaption(firstHalf ? QStringLiteral("Incasari zilnice perioada 01 -16 ale lunii")
                           : QStringLiteral("Incasari zilnice perioada 17 -31 ale lunii"));
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 7));
    PageSetup& page = r.pageSetup();
    page.paper = Paper::A4;
    page.orientation = Orientation::Landscape;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 567;

    r.reportHeader().height = 1020;
    if (firstHalf) {
        r.addControls(r.reportHeader(), {
            {"lblFirma", Lbl,    0,   0, 3572, 300, "Arial 10 B", ""},
            {"Label1",   Lbl, 3458, 170, 8448, 400, "Arial 14 B", "CENTRALIZATOR", "", C},
            {"Label3",   Lbl, 3510, 630, 8280, 300, "Arial 10 B", "", "", C},
        });
    } else {
        r.addControls(r.reportHeader(), {
            {"lblFirma", Lbl,    0,   0, 3572, 300, "Arial 10 B", ""},
            {"Label1",   Lbl, 3402, 170, 8504, 400, "Arial 14 B", "CENTRALIZATOR", "", C},
            {"Label3",   Lbl, 3510, 630, 8280, 300, "Arial 10 B", "", "", C},
        });
    }
    r.reportHeader().onFormat = [&r, firstHalf](Section&) {
        const CentraliserRun run = CurrentCentraliserRun();
        r.control(QStringLiteral("lblFirma")).text = Supplier().name;
        r.SetCalendar(run.month, run.year);
        r.control(QStringLiteral("Label1")).text = Title(run.kind, false);
        const QString range = firstHalf ? QStringLiteral(" in perioada 01-16 ")
                                        : QStringLiteral(" in perioada 17-") +
                                              QString::number(r.DaysInMonth()) + u' ';
        r.control(QStringLiteral("Label3")).text =
            QStringLiteral("incasari ") + run.title + range + MonthYear(run);
    };

    r.pageHeader().height = 480;
    const int nameWidth = firstHalf ? 3456 : 3459;
    const int ptctWidth = firstHalf ? 336 : 340;
    r.addControls(r.pageHeader(), {
        {"lblCod",      Lbl,   57, 13,  623, 454, "Arial 7 B", "COD", "", C},
        {"lblAsoc",     Lbl,  680, 13, nameWidth + ptctWidth, 454, "Arial 7 B",
         "ASOCIATIE (Denumire,Arondare PT / CT)", "", C},
        {"lblTotal",    Lbl, 4479, 13, 1020, 454, "Arial 7 B", "TOTAL", "", C},
    });
    FrameCells(r.pageHeader());

    r.detail().height = 227;
    r.addControls(r.detail(), {
        {"txtCod",   Txt,   57, 0,  623, 227, "", "COD", "", C},
        {"txtNume",  Txt,  680, 0, nameWidth, 227, "", "Denumire"},
        {"txtPTCT",  Txt, 680 + nameWidth, 0, ptctWidth, 227, "", "PTCT", "", C},
        {"txtTotal", Txt, 4479, 0, 1020, 227, "", "TOTAL", "", R},
    });

    r.reportFooter().height = 360;
    r.addControls(r.reportFooter(), {
        {"lblTotalGen", Lbl,   57, 60, 4422, 255, "Arial 7 B", "TOTAL", "", C},
        {"sumTotal",    Txt, 4479, 60, 1020, 255, "Arial 7 B", "TOTAL", "", R},
    });
    FrameCells(r.reportFooter());
    r.setSummaries({{"sumTotal", SummaryFunc::Sum, SummaryScope::Report}});
    AddVersionFooter(r);
}

} // namespace

CentraliserRun CurrentCentraliserRun()
{
    return {SelectedMonth, SelectedYear, SelectedKind, ReportTitle};
}

rapIncasariLunare::rapIncasariLunare()
{
    setObjectName(QStringLiteral("rapIncasariLunare"));
    setCaption(QStringLiteral("Incasari zilnice"));
    reportHeader().height = 960;
    addControls(reportHeader(), {
        // name   kind                  left  top  width height font          text
        {"imgSigla", ControlKind::Picture,  0,   0,  6750, 720, "", ""},
        {"Label1",  Lbl,                 6803, 454, 11339, 400, "Arial 14 B", "CENTRALIZATOR", "", C},
        {"lblData", Lbl,                18595,   0,  4422, 600, "Arial 10 B", "", "", C},
    });
    control(QStringLiteral("imgSigla")).picture = Letterhead();
    control(QStringLiteral("lblData")).wordWrap = true;
    reportHeader().onFormat = [this](Section&) {
        const CentraliserRun run = CurrentCentraliserRun();
        SetCalendar(run.month, run.year);
        control(QStringLiteral("Label1")).text = Title(run.kind, true);
        control(QStringLiteral("lblData")).text = run.title + QStringLiteral("\r\n") + MonthYear(run);
    };
    LayWholeMonthA3(*this);
    HandlePdfTool(*this);
}

rapIncasariLunare16::rapIncasariLunare16()
{
    setObjectName(QStringLiteral("rapIncasariLunare16"));
    BuildHalf(*this, true);
    addDayFrame({1, 16, 0, 5499, 13, 60, 255});
    fitDetailCells();
    HandlePdfTool(*this);
}

rapIncasariLunare31::rapIncasariLunare31()
{
    setObjectName(QStringLiteral("rapIncasariLunare31"));
    BuildHalf(*this, false);
    addDayFrame({17, 31, 1, 5499, 13, 60, 255});
    fitDetailCells();
    HandlePdfTool(*this);
}

} // namespace kalvor::collections
