/*
 * Lays out a report with one column per day and colours it while it prints. addDayFrame creates
 * the cells of each day under numbered names and hooks handlers to the format events of the three
 * bands; those handlers find the cells again by name and shade or clear them for the month kept by
 * SetCalendar. LayWholeMonthA3 shows the order needed: the font, band heights and fixed columns
 * first, then the day frame, then fitDetailCells over all the detail controls.
 */
#include "collections/dayframe.h"

#include "app/modDateNumber.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"

#include <QPainter>

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{
// 31 day columns span 19332 twips: alternately 623 and 624 wide, no gaps.
int ColumnLeft(int index)
{
    // Adding 15 before dividing by 31 rounds to the nearest twip. The edges run 0, 624, 1247, 1871
    // and so on up to 19332 at index 31. A width is the difference of two edges, so rounding never
    // adds up across the row.
    return (index * 19332 + 15) / 31;
}
} // namespace

Control& NumberedCell(Section& band, const char* prefix, int index)
{
    Control* c = band.find(QLatin1String(prefix) + QString::number(index));
    if (!c) throw VbError(9, QStringLiteral("Subscript out of range"));
    return *c;
}

Control& DayCentraliser::txtData(int day)
{
    return NumberedCell(pageHeader(), "Data", day);
}

Control& DayCentraliser::txtNume(int day)
{
    return NumberedCell(pageHeader(), "Nume", day);
}

Control& DayCentraliser::txtIncas(int day)
{
    return NumberedCell(detail(), "Incas", day);
}

// Only stores the month. The format handlers read it each time a band is formatted, so the layout
// does not depend on it.
void DayCentraliser::SetCalendar(int month, int year)
{
    m_month = month;
    m_year = year;
}

int DayCentraliser::DaysInMonth() const
{
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no arguments.
    return kalvor::DaysInMonth(std::int16_t(m_month), std::int16_t(m_year));
}

// The day must exist in the month, since DateSerial rolls over: 31 April would be judged as 1 May.
// Both callers compare the day with DaysInMonth first.
bool DayCentraliser::weekend(int day) const
{
    VbDate date = DateSerial(m_year, m_month, day);
    return !IsWorkingDay(date);
}

void DayCentraliser::addDayFrame(const Frame& frame)
{
    m_frame = frame;
    const QFont font = defaultFont();
    const int detailHeight = detail().height;
    // Blank columns go on counting after the last day: days 16 to 31 with one blank make 17
    // columns, the last one numbered 32.
    const int columns = frame.lastDay - frame.firstDay + 1 + frame.blankColumns;
    for (int i = 0; i < columns; ++i) {
        const int day = frame.firstDay + i;
        const bool blank = day > frame.lastDay;
        const int left = frame.left + ColumnLeft(i);
        const int width = ColumnLeft(i + 1) - ColumnLeft(i);
        const QString n = QString::number(day);
        Control data;
        data.kind = ControlKind::Label;
        data.left = left;
        data.top = frame.headingTop;
        data.width = width;
        data.height = 227;
        data.font = font;
        data.font.setBold(true);
        data.align = Align::Center;
        data.border = {AllSides, 0.5, Qt::black};
        // Copied before data gets its name and text, so the weekday cell shares the place, font
        // and border but starts empty; the header handler fills it in.
        Control name = data;
        if (!blank) {
            data.name = QStringLiteral("Data") + n;
            data.text = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
            name.name = QStringLiteral("Nume") + n;
        } else {
            // The different prefix keeps txtData and txtNume from finding a blank column. Its
            // detail cell is still named Incas, but has no field and its total no summary.
            data.name = QStringLiteral("DataBlank") + n;
            name.name = QStringLiteral("NumeBlank") + n;
        }
        name.top = frame.headingTop + 227;
        pageHeader().add(data);
        pageHeader().add(name);

        Control cell;
        cell.name = QStringLiteral("Incas") + n;
        cell.kind = ControlKind::TextBox;
        cell.left = left;
        cell.width = width;
        cell.height = detailHeight;
        cell.font = font;
        cell.align = Align::Right;
        if (!blank) cell.field = n;
        detail().add(cell);

        // The copy keeps the field of the detail cell, so the total adds up the same column.
        Control total = cell;
        total.name = QStringLiteral("sumIncas") + n;
        total.top = frame.footerTop;
        total.height = frame.footerHeight;
        total.font.setBold(true);
        total.border = {AllSides, 0.5, Qt::black};
        if (!blank) total.summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
        reportFooter().add(total);
    }

    // The band has a single handler, so the one already set is kept and run first. Assigning
    // without it would drop the report's own work. The detail and the footer do the same.
    auto previousHeader = pageHeader().onFormat;
    pageHeader().onFormat = [this, previousHeader](Section& s) {
        if (previousHeader) previousHeader(s);
        const int n = DaysInMonth();
        for (int day = m_frame.firstDay; day <= m_frame.lastDay; ++day) {
            Control& data = txtData(day);
            Control& name = txtNume(day);
            // The same controls serve each page and each run, so colours and text left from an
            // earlier month are reset before the new ones are set.
            data.backColor = name.backColor = Qt::transparent;
            data.foreColor = name.foreColor = Qt::black;
            name.text.clear();
            if (day > n) {
                data.foreColor = name.foreColor = Qt::white;
                continue;
            }
            if (weekend(day)) data.backColor = name.backColor = kWeekendBack;
            name.text = DayNameRo(DateSerial(m_year, m_month, day), true);
        }
    };
    auto previousDetail = detail().onFormat;
    detail().onFormat = [this, previousDetail](Section& s) {
        if (previousDetail) previousDetail(s);
        const int n = DaysInMonth();
        for (int day = m_frame.firstDay; day <= m_frame.lastDay; ++day)
            txtIncas(day).backColor = day <= n && weekend(day) ? kWeekendBack : QColor(Qt::transparent);
    };
    auto previousFooter = reportFooter().onFormat;
    reportFooter().onFormat = [this, previousFooter](Section& s) {
        if (previousFooter) previousFooter(s);
        // A day the query gave no column for has nothing to add up.
        for (int day = m_frame.firstDay; day <= m_frame.lastDay; ++day) {
            // In a month of 30 days the query may have no column "31", and that total is emptied.
            // Without a row source the totals of all the days are.
            if (!rowSource() || rowSource()->indexOf(QString::number(day)) < 0)
                s.find(QStringLiteral("sumIncas") + QString::number(day))->value = Variant();
        }
    };
}

void DayCentraliser::fitDetailCells()
{
    // Reaches only the controls already in the band, so it must come after the last one is added.
    for (Control& c : detail().controls()) {
        c.top = 0;
        c.height = detail().height;
        c.takeSectionHeight = true;
        c.border = {AllSides, 0.5, Qt::black};
    }
}

void LayWholeMonthA3(DayCentraliser& r)
{
    const auto Lbl = ControlKind::Label;
    const auto Txt = ControlKind::TextBox;
    const Align C = Align::Center, R = Align::Right;
    // The narrow columns of the whole month take seven-digit codes and sums.
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 6));
    // The table is 3685 + 19332 = 23017 twips wide. An A3 sheet on its side has about 23811, so
    // with 400 on the left it fits only because the right margin is 0: another 400 there would
    // leave 23011.
    PageSetup& page = r.pageSetup();
    page.paper = Paper::A3;
    page.orientation = Orientation::Landscape;
    page.leftMargin = page.topMargin = page.bottomMargin = 400;
    page.rightMargin = 0;

    r.pageHeader().height = 810;
    r.addControls(r.pageHeader(), {
        {"lblCod",   Lbl,    0, 300,  510, 454, "Arial 7 B", "COD", "", C},
        {"lblAsoc",  Lbl,  510, 300, 2381, 454, "Arial 7 B", "ASOCIATIE (Denumire,Arondare)", "", C},
        {"lblTotal", Lbl, 2891, 300,  794, 454, "Arial 7 B", "TOTAL", "", C},
    });
    r.control(QStringLiteral("lblAsoc")).wordWrap = true;
    FrameCells(r.pageHeader());

    r.detail().height = 225;
    // Name and PTCT, 2041 + 340, together fill the 2381 of the heading lblAsoc above them.
    r.addControls(r.detail(), {
        {"txtCod",   Txt,    0, 0,  510, 225, "", "COD", "", C},
        {"txtNume",  Txt,  510, 0, 2041, 225, "", "Denumire"},
        {"txtPTCT",  Txt, 2551, 0,  340, 225, "", "PTCT", "", C},
        {"txtTotal", Txt, 2891, 0,  794, 225, "", "TOTAL", "", R},
    });

    r.reportFooter().height = 255;
    r.addControls(r.reportFooter(), {
        {"lblTotalGen", Lbl,    0, 0, 2891, 255, "Arial 7 B", "TOTAL", "", C},
        {"sumTotal",    Txt, 2891, 0,  794, 255, "Arial 7 B", "TOTAL", "", R},
    });
    FrameCells(r.reportFooter());
    r.setSummaries({{"sumTotal", SummaryFunc::Sum, SummaryScope::Report}});
    AddVersionFooter(r);

    // The day columns start at 3685, where the total column ends (2891 + 794). Their two heading
    // rows of 227 from 300 down match the 454 of the fixed headings.
    r.addDayFrame({1, 31, 0, 3685, 300, 0, 255});
    r.fitDetailCells();
}

void AddVersionFooter(Report& r)
{
    r.pageFooter().height = 285;
    r.addControls(r.pageFooter(), {{"lblName", ControlKind::Label, 0, 30, 4000, 227, "Arial 7", ""}});
    // Replaces any handler the page footer had. It holds the report by reference, which works
    // because the handler lives in that same report.
    r.pageFooter().onBeforePrint = [&r](Section&) {
        r.control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
    };
}

void FrameCells(Section& band)
{
    for (Control& c : band.controls())
        c.border = {AllSides, 0.5, Qt::black};
}

} // namespace kalvor::collections
