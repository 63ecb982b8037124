// The layout engine behind Report::run and Report::step: walks the rows,
// opens and closes groups, keeps the summaries, raises the events and puts
// each section occurrence on the pages. Used only by Report.
#pragma once

#include "platform/report/page.h"

#include <unordered_map>
#include <vector>

namespace kalvor::report {

class Report;

class Layout {
public:
    explicit Layout(Report& report);
    ~Layout();

    void start();
    // Prints one row (the first call also opens the report); false once the
    // report has ended.
    bool step();
    bool done() const { return m_state == State::Done; }
    // Ends the layout where it stands (after an error).
    void abandon() { m_state = State::Done; }
    int pageNumber() const;

private:
    enum class State { Rows, Done };

    // A section occurrence laid out, in twips from the section's top.
    struct Laid {
        int height = 0;
        std::vector<PageItem> items;
    };
    struct Totals {
        double sum = 0;
        long long count = 0;
    };
    struct SummaryState {
        Control* control;
        int field; // index in the fields; -1 counts rows
        int level; // group level of a group scope
        Totals totals;
        Totals atKeep; // page totals when the kept block began
    };
    // A control that takes a field's value or a summary's total.
    struct Binding {
        Control* control;
        int field;
        int summary; // index in m_summaries, or -1
    };
    // Items since a group header that asked to keep its group together.
    struct KeepBlock {
        bool active = false;
        int level = 0;
        bool firstDetailOnly = false;
        int page = 0;
        size_t item = 0;
        int y = 0;
    };

    bool fetch();
    void bind(Section& s);
    bool prepare(Section& s, Laid& out);
    void layOut(Section& s, Laid& out) const;
    bool body(Section& s);
    void place(const Laid& laid);
    void append(const Laid& laid, int y);
    void openPage();
    void pageHeader();
    void newPage(int repeatBelowLevel);
    void finishPage();
    void moveKeptBlock();
    void printRow();
    void openGroup(int level);
    void closeGroup(int level);
    void end();
    void accumulate(bool pageScope);
    void resetTotals(SummaryScope scope, int level);

    Report& m_report;
    Document& m_doc;
    State m_state = State::Rows;
    bool m_fetched = false; // the row source has been moved to its first row
    // The field each source column fills: a query may repeat a column name,
    // and fields added before the source shift the indexes.
    std::vector<int> m_columns;
    bool m_first = true;    // no row printed yet
    std::vector<Variant> m_keys;
    QList<Variant> m_previous;
    std::vector<SummaryState> m_summaries;
    std::unordered_map<const Section*, std::vector<Binding>> m_bindings;
    int m_openLevels = 0; // groups whose header printed and footer not yet

    int m_page = -1;
    int m_y = 0;
    int m_bodyTop = 0;          // y below the page header and repeated group headers
    int m_bodyBottom = 0;       // y where the page footer begins
    bool m_pageHasBody = false; // anything below the page header and repeated headers
    size_t m_lastItem = 0;      // first item and top of the last section placed
    int m_lastY = 0;
    bool m_breakPending = false;
    bool m_newScopePending = false;
    int m_scope = 0;
    KeepBlock m_keep;
};

} // namespace kalvor::report
