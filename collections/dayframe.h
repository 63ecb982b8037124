// The day-by-day frame of the monthly centralisers: one column per day of
// the month, two heading rows (the day's number and its short weekday name)
// and a detail cell bound to the query's column named by the day ("1" ...
// "31"), with a grand total under it. Saturdays and Sundays are grey down
// the whole table; the headings of days the month lacks print white (hidden).
// The calendar is the month handed to SetCalendar before the report runs.
#pragma once

#include "platform/report/report.h"

#include <QImage>

namespace kalvor::collections
{

class DayCentraliser;
void LayWholeMonthA3(DayCentraliser& r);

inline const QColor kWeekendBack{0xE0, 0xE0, 0xE0};

class DayCentraliser : public report::Report
{
    Q_OBJECT
public:
    using report::Report::Report;

    // The page-header and detail fields of a day, found by name in their band
    // ("Data17", "Nume17", "Incas17"); VbError 9 for a day the layout lacks.
    report::Control& txtData(int day);
    report::Control& txtNume(int day);
    report::Control& txtIncas(int day);

    void SetCalendar(int month, int year);
    int Month() const { return m_month; }
    int Year() const { return m_year; }
    int DaysInMonth() const;

protected:
    struct Frame {
        int firstDay = 1, lastDay = 31;
        int blankColumns = 0;  // blank cells after the last day ("Incas32" ...)
        int left = 0;          // twips, of the first day column
        int headingTop = 0;    // in the page header
        int footerTop = 0;     // in the report footer
        int footerHeight = 255;
    };
    // Adds the day cells to the page header, the detail and the report
    // footer, and the shading to their events. Call once the sections have
    // their heights and the report's own events are set (it chains them).
    void addDayFrame(const Frame& frame);
    // Every detail control as high as the band, with the cell border.
    void fitDetailCells();

private:
    bool weekend(int day) const;

    Frame m_frame;
    int m_month = 1;
    int m_year = 2002;

    friend void LayWholeMonthA3(DayCentraliser& r);
};

// The control named prefix and index in a band ("Data17"); VbError 9 when
// the band has none.
report::Control& NumberedCell(report::Section& band, const char* prefix, int index);

// The whole month on A3 landscape in Arial 6: code, name, assignment and
// total, the 31 day columns and the grand totals, and the page footer. The
// report header is the report's own.
void LayWholeMonthA3(DayCentraliser& r);

// The page footer's label lblName: "Kalvor 16.4.1".
void AddVersionFooter(report::Report& r);

// Thin black borders around every control of a band.
void FrameCells(report::Section& band);

} // namespace kalvor::collections
