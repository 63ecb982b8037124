// The collections charts window's reports: one family of banded reports
// over the window's very recordset, each declared by a table of its columns
// (caption, field, width, alignment, whether an amount and summed). The
// common bands: the letterhead and the period at the top, the title, the
// chart picture, the column captions, the lines, the TOTAL line and the
// page footer; the PDF tool exports the report, the XLS and Export tools
// do nothing.
#pragma once

#include "platform/db/recordset.h"
#include "platform/report/report.h"

#include <QString>

#include <vector>

namespace kalvor::statistics
{

struct ReportColumn {
    const char* caption;
    const char* field;
    int width; // twips
    bool amount; // right-aligned, "# ### ##0.00", summed in the TOTAL line
    bool name = false; // left-aligned; other texts are centred
};

// A caption over several neighbouring columns, in a row above their own.
struct CaptionSpan {
    const char* caption;
    int first; // the first column, from 0
    int count;
};

// What a design adds to the common bands.
enum class DesignKind {
    Plain,
    Cashiers,     // grouped by day: captions per day, a day's TOTAL line
    DailyClasses, // "Total zilnic" of the associations and agents
    DailyPTCT,    // "Total zilnic" of the letters, the substations' share
    Balances,     // the two balance boxes below the TOTAL line
};

struct ReportDesign {
    const char* name;
    const char* caption;
    std::vector<ReportColumn> columns;
    bool picture = true;       // the chart
    bool periodFromTitle = false; // the centralisers leave their period in ReportTitle
    bool rules = true;         // lines around the TOTAL line
    int dataSize = 10;         // the period label's size
    bool landscape = false;
    DesignKind kind = DesignKind::Plain;
    std::vector<CaptionSpan> spans;
    bool viewerAtStart = false; // shows its viewer before the pages are made
};

// The designs by name: rapEvolutieIncasari, rapEvolutieIncasariCasaBanca,
// rapEvolutieIncasariAnuala, rapIncasariMici, rapIncasariPTCT,
// rapFactIncasAnual, rapIncasariAnuale, rapCentralizatorIncasari,
// rapCentralizatorZilnicAsocPriv, rapCentralizatorZilnicPTCT,
// rapIncasariCasieri; nullptr for another name.
const ReportDesign* FindReportDesign(const QString& name);

// The report a chart of the window prints (group, item), "" for none.
QString ChartReportName(int group, int item);

class rapIncasariFamily : public report::Report
{
    Q_OBJECT
public:
    explicit rapIncasariFamily(const ReportDesign& design);
    const ReportDesign& design() const { return m_design; }
    // Binds the columns to the rows printed: the annual report's year
    // columns take the recordset's year fields in order (the last twelve),
    // captioned by the year; a "Data" column of rows that have none (the
    // cash desks and bank) takes their kind, `Tip`.
    void bindColumns(const db::Recordset& rs);

    // The balance boxes of the centraliser with balances.
    void setBalances(double soldAsoc, double majorariAsoc, const QString& dataAsoc, double soldPriv,
                     const QString& dataPriv);

private:
    void addDesignParts(int width, int captionsTop);
    void toolbarClicked(int tool);
    const ReportDesign& m_design;
};

// The single instance of a design, made on first use.
rapIncasariFamily* FamilyReport(const QString& name);

} // namespace kalvor::statistics
