// The preview window of a report: its toolbar (built from the report's tool
// list), one page at a time with zoom and paging, and printing. The layout
// runs in the event loop, so the first page shows while later ones are made.
// The main window places previews in its MDI area through the preview host.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QComboBox;
class QScrollArea;
class QTimer;
class QToolBar;

namespace kalvor::report {

class Report;
class PageView;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // Lays the report out afresh (unless a layout of it is under way).
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    Report* report() const { return m_report; }
    QToolBar* toolBar() const { return m_toolBar; }

    // From 1; pages not laid out yet are reached once they are.
    int currentPage() const { return m_current + 1; }
    void setCurrentPage(int page);
    // A percentage, ZoomPageWidth or ZoomWholePage.
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    // The percentage in effect (fit settings computed for the window's size).
    double effectiveZoom() const;

    // The print dialog, then every chosen page to the printer.
    void print();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void toolClicked(int id);
    void layOutSome();
    void refresh();
    void stepZoom(int direction);
    // The report's key handler sees the key first; true when it took it.
    bool reportTookKey(QKeyEvent* event);
    void closeWindow();

    QPointer<Report> m_report;
    QToolBar* m_toolBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QTimer* m_pump = nullptr;
    bool m_delivering = false; // a key the report has seen is on its way
    int m_current = 0;
    int m_zoom = 100;
};

// What shows a preview window: the main window puts it in its MDI area; by
// default it opens as a window of its own, deleted when closed.
using PreviewHost = std::function<void(ReportPreview*)>;
PreviewHost SetPreviewHost(PreviewHost host);

// The program's preview host: a child window of the main window over the
// whole work area (a window of its own when there is no main window).
void ShowInMainWindow(ReportPreview* preview);

// A new preview of the report, handed to the preview host.
ReportPreview* ShowReport(Report& report);

} // namespace kalvor::report
