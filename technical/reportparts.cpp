#include "technical/reportparts.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "platform/report/shorthand.h"

namespace kalvor::technical
{

using namespace report;
using namespace report::shorthand;

void BeginReport(Report& r, const char* name, const char* caption, bool landscape)
{
    r.setObjectName(QString::fromLatin1(name));
    r.setCaption(QString::fromLatin1(caption));
    r.pageSetup().paper = Paper::A4;
    r.pageSetup().orientation = landscape ? Orientation::Landscape : Orientation::Portrait;
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(8);
    r.setDefaultFont(base);
}

int AddTitleBlock(Report& r, int logoWidth, int logoHeight)
{
    const int width = r.pageSetup().printWidth();
    const int right = 3600;
    const int titleTop = logoHeight + 40;
    Section& h = r.reportHeader();
    r.addControls(h, {
        // name         kind left           top       width               height font            text
        {"imgLogo",     Pic, 0,             0,        logoWidth,          logoHeight, "",          ""},
        {"lblData",     Lbl, width - right, 0,        right,              760,  "Arial 11.5 B", "L U N A", "", R},
        {"lblDenumire", Lbl, 0,             titleTop, width - right - 120, 760, "Arial 14.5 B", "AVARII", "", C},
    });
    r.control(QStringLiteral("imgLogo")).picture = Letterhead();
    r.control(QStringLiteral("lblDenumire")).wordWrap = true;
    r.control(QStringLiteral("lblData")).wordWrap = true;
    auto previous = h.onFormat;
    h.onFormat = [&r, previous](Section& s) {
        r.control(QStringLiteral("lblDenumire")).text = ReportTitle;
        r.control(QStringLiteral("lblData")).text = ReportSubtitle;
        if (previous) previous(s);
    };
    return titleTop + 760 + 60;
}

void GreyHeadings(Report& r, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        Control& c = r.control(QString::fromLatin1(n));
        c.backColor = kHeadingGrey;
        c.foreColor = Qt::white;
        c.font.setBold(true);
        c.middle = true;
        c.border = {AllSides, 0.5, Qt::white};
    }
}

} // namespace kalvor::technical
