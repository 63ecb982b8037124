// A banded report. A report file derives from Report, declares its page
// set-up, sections and control tables in its constructor, and hooks its
// computations to the events. The opening form hands it a row source (or the
// report fetches its rows itself in onFetchData) and shows it; the layout runs
// in steps so the preview can show the first pages while the rest is made.
#pragma once

#include "platform/report/fields.h"
#include "platform/report/page.h"
#include "platform/report/reporttoolbar.h"
#include "platform/report/rowsource.h"
#include "platform/report/section.h"
#include "platform/db/recordset.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace kalvor::report {

class Layout;

// Zoom values besides percentages.
inline constexpr int ZoomPageWidth = -1;
inline constexpr int ZoomWholePage = -2;

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // ---- definition
    QString caption() const { return m_caption; } // the preview window's title
    void setCaption(const QString& caption) { m_caption = caption; }
    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }
    // The font of control rows that name none; Arial 9 unless changed first.
    QFont defaultFont() const { return m_defaultFont; }
    void setDefaultFont(const QFont& font) { m_defaultFont = font; }

    Section& reportHeader() { return m_reportHeader; }
    Section& pageHeader() { return m_pageHeader; }
    Section& detail() { return m_detail; }
    Section& pageFooter() { return m_pageFooter; }
    Section& reportFooter() { return m_reportFooter; }

    // Groups nest in the order they are added, the first outermost.
    Group& addGroup(const QString& name, const QString& field);
    Group& addGroup(const QString& name, Group::KeyFunction key);
    int groupCount() const { return int(m_groups.size()); }
    Group& group(int level) { return *m_groups[level]; }
    // Raises VbError 9 for an unknown name.
    Group& group(const QString& name);

    void addControls(Section& section, std::initializer_list<ControlRow> rows);
    void setSummaries(std::initializer_list<SummaryRow> rows);
    // Any section's control; raises VbError 9 for an unknown name.
    Control& control(const QString& name);

    // ---- data
    // The rows to print, all of them at every run; none: unbound.
    void setRowSource(std::shared_ptr<RowSource> source) { m_source = std::move(source); }
    RowSource* rowSource() const { return m_source.get(); }
    Fields& fields() { return m_fields; }
    // The rows a report that answers its "Export" tool hands to the export
    // dialog: the ones set here (the opening window's), else the row
    // source's own recordset. A report that does not answer the tool ignores it.
    void setExportRecordset(const db::Recordset& rs) { m_exportRecordset = rs; }
    db::Recordset exportRecordset() const;

    // Events of the whole report. onFetchData runs once per row: a bound
    // report gets eof false with the row's fields already copied (and may
    // compute calculated fields); an unbound one gets eof true and sets the
    // fields and eof false while it has a row.
    std::function<void()> onReportStart;
    std::function<void()> onDataInitialize; // add calculated fields here
    std::function<void(bool& eof)> onFetchData;
    std::function<void()> onReportEnd;

    // ---- running
    // Lays the report out afresh, to the end. A report without rows has no
    // pages. A VbError (or other exception) raised by the report's events
    // ends the layout with the pages made so far and reaches the caller.
    void run();
    // Begins a fresh layout; step continues it (starting one when none ran)
    // for about `milliseconds` and answers false once the report is complete.
    void start();
    bool step(int milliseconds);
    // Completes the layout (starting one when none ran).
    void finish();
    bool isRunning() const;
    const Document& document() const { return m_document; }
    // The page being filled, from 1, for the events.
    int pageNumber() const;

    // ---- preview
    ReportToolbar& toolbar() { return m_toolbar; }
    int zoom() const { return m_zoom; }
    void setZoom(int zoom) { m_zoom = zoom; }
    // Opens the preview window through the installed preview host.
    void show();
    // Closes every preview window of the report (its own frame in the main
    // window included); the report stays, ready to be shown again.
    void closePreview();
    // A key pressed in a preview window, before the window acts on it: the
    // key (Qt::Key_Escape ...) and the modifiers held. Setting key to 0
    // keeps the window from acting on it.
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> onKeyDown;

Q_SIGNALS:
    void toolbarClick(int toolId);
    void closeRequested();
    void pagesAdded(int finishedPages);
    void finished();

private:
    friend class Layout;

    void pauseSource();

    QString m_caption;
    PageSetup m_pageSetup;
    QFont m_defaultFont;
    Section m_reportHeader{SectionKind::ReportHeader, QStringLiteral("ReportHeader")};
    Section m_pageHeader{SectionKind::PageHeader, QStringLiteral("PageHeader")};
    Section m_detail{SectionKind::Detail, QStringLiteral("Detail")};
    Section m_pageFooter{SectionKind::PageFooter, QStringLiteral("PageFooter")};
    Section m_reportFooter{SectionKind::ReportFooter, QStringLiteral("ReportFooter")};
    std::vector<std::unique_ptr<Group>> m_groups;
    std::shared_ptr<RowSource> m_source;
    db::Recordset m_exportRecordset;
    Fields m_fields;
    Document m_document;
    std::unique_ptr<Layout> m_layout;
    ReportToolbar m_toolbar;
    int m_zoom = 100;
};

} // namespace kalvor::report
