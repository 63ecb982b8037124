#include "technical/rapHarta.h"

#include "app/modGlobals.h"
#include "app/modRegisters.h"
#include "app/modReport.h"
#include "platform/report/shorthand.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/winpath.h"
#include "platform/view/desktop.h"
#include "technical/mapimage.h"
#include "technical/reportparts.h"

#include <QPointer>

#include <memory>

namespace kalvor::technical
{

using namespace report;
using namespace report::shorthand;

namespace
{

constexpr ControlKind Box = ControlKind::Box;

// The sections print once: the reports have no rows of their own.
void PrintOnce(Report& r)
{
    auto printed = std::make_shared<bool>(false);
    r.onReportStart = [printed] { *printed = false; };
    r.onFetchData = [printed](bool& eof) {
        if (*printed) return;
        *printed = true;
        eof = false;
    };
}

// Narrow margins: the designs fill the page.
void NarrowMargins(Report& r)
{
    PageSetup& p = r.pageSetup();
    p.leftMargin = p.rightMargin = p.topMargin = p.bottomMargin = 454;
}

} // namespace

QString MapPicturePath()
{
    return sys::ProgramFolder() + QStringLiteral("\\hartaAvarie.jpg");
}

rapHartaRetea::rapHartaRetea()
{
    BeginReport(*this, "rapHartaRetea", "Raport harta retea", true);
    NarrowMargins(*this);
    reportHeader().height = 10635;
    addControls(reportHeader(), {
        // name    kind left  top  width  height font           text
        {"Image1",  Pic,    0,   0,  6690,   907, "",             ""},
        {"lblNume", Lbl, 9630,   0,  6210,   720, "Arial 16 B",   "PTCT", "", R},
        {"imgMap",  Pic,    0, 990, 15840,  9630, "",             ""},
    });
    control(QStringLiteral("Image1")).picture = Letterhead();
    control(QStringLiteral("lblNume")).wordWrap = true;
    reportHeader().onFormat = [this](Section&) {
        // A map that cannot be read leaves the frame empty.
        const QImage map(sys::MapPath(MapPicturePath()));
        control(QStringLiteral("imgMap")).picture = map.isNull() ? QImage() : AdjustContrast(map, 100);
        control(QStringLiteral("lblNume")).text = ReportTitle;
    };
    PrintOnce(*this);
    AddRegisterPageFooter(*this, 15840);
}

rapHarta::rapHarta()
{
    BeginReport(*this, "rapHarta", "Imprimare harta", false);
    NarrowMargins(*this);
    reportHeader().height = 10170;
    addControls(reportHeader(), {
        // name        kind left  top   width  height font          text
        {"lblDenumire", Lbl, 6660,   90,  3870,   630, "Arial 14 B", "HARTA", "", R},
        {"Image1",      Pic,    0,    0,  6570,   900, "",           ""},
        {"Image2",      Pic,  113, 1134, 10375,  8674, "",           ""},
    });
    control(QStringLiteral("Image1")).picture = Letterhead();
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("Image2")).picture = view::ClipboardPicture();
    };
    detail().height = 5160;
    addControls(detail(), {{"Shape1", Box, 113, 57, 10375, 5045, "", ""}});
    PrintOnce(*this);
    AddRegisterPageFooter(*this, 10488);
}

rapHartaRetea& RapHartaRetea()
{
    static QPointer<rapHartaRetea> instance;
    if (!instance) instance = new rapHartaRetea();
    return *instance;
}

rapHarta& RapHarta()
{
    static QPointer<rapHarta> instance;
    if (!instance) instance = new rapHarta();
    return *instance;
}

} // namespace kalvor::technical
