// The laid-out report: pages of positioned drawing items in twips from the
// paper's top left corner. The preview, the printer, PDF and the spreadsheet
// all draw from the same pages.
#pragma once

#include "platform/report/control.h"
#include "platform/report/section.h"

#include <QLine>
#include <QRect>
#include <QSize>

#include <vector>

namespace kalvor::report {

enum class Paper { A4, A3 };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    // Twips; 567 is one centimetre.
    int leftMargin = 567, topMargin = 567, rightMargin = 567, bottomMargin = 567;

    // The paper's size in twips, turned for landscape.
    QSize size() const;
    int printWidth() const { return size().width() - leftMargin - rightMargin; }
};

struct PageItem {
    enum class Kind : std::uint8_t { Text, CheckBox, Picture, Line, Box };

    Kind kind = Kind::Text;
    QString name; // the control's
    SectionKind band = SectionKind::Detail;
    bool wrap = false;
    bool pageFields = false; // the text holds {PageNumber} or {PageCount}
    bool checked = false;
    bool middle = false; // text centred vertically
    Align align = Align::Left;
    QRect rect; // twips on the page
    QLine line; // Kind::Line
    QString text;
    QFont font; // point sizes, as declared
    QColor foreColor = Qt::black;
    QColor backColor = Qt::transparent;
    Border border;
    double lineWidth = 1.0; // points
    QImage picture;
    PictureSizing sizing = PictureSizing::Zoom;
    Variant value; // a text box's value, for the spreadsheet's typed cells
    QString format;
};

struct Page {
    QSize size;    // twips
    int scope = 0; // page-numbering scope (a group may restart the numbers)
    int numberInScope = 1;
    std::vector<PageItem> items;
};

class Document {
public:
    std::vector<Page>& pages() { return m_pages; }
    const std::vector<Page>& pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    // Pages laid out to the end (the last page may still be filling).
    int finishedPages() const { return m_finished; }
    void setFinishedPages(int n) { m_finished = n; }

    // Pages counted so far in a numbering scope; final once the report ends.
    int scopePageCount(int scope) const;
    void setScopePageCount(int scope, int count);

    // An item's text with {PageNumber} and {PageCount} filled in for its page.
    QString resolveText(const Page& page, const PageItem& item) const;

    void clear();

    // The report the pages are of (its object name).
    const QString& reportName() const { return m_reportName; }
    void setReportName(const QString& name) { m_reportName = name; }

private:
    QString m_reportName;
    std::vector<Page> m_pages;
    std::vector<int> m_scopeCounts;
    int m_finished = 0;
};

} // namespace kalvor::report
