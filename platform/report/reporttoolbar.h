// The preview window's toolbar as a list of tools the report carries, so
// that code can rework it (hide, relabel, insert) before the report is shown.
// The preview builds its buttons from this list; clicking a tool raises the
// report's toolbarClick with the tool's id, and the viewer's own tools then do
// their own work.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace kalvor::report {

// The viewer's own tools, positions 0 to 20 of a fresh toolbar.
enum ViewerTool : int {
    ToolSeparator = 0,
    ToolContents = 1,
    ToolPrint = 2,
    ToolCopy = 3,
    ToolFind = 4,
    ToolSinglePage = 5,
    ToolMultiplePages = 6,
    ToolZoomOut = 7,
    ToolZoomIn = 8,
    ToolZoom = 9, // the zoom box
    ToolPreviousPage = 10,
    ToolNextPage = 11,
    ToolPageNumber = 12, // the page box
    ToolBack = 13,
    ToolForward = 14,
};

struct ReportTool {
    enum class Kind { Button, Separator, ZoomBox, PageBox };
    enum Style : int { PictureOnly = 0, PictureAndCaption = 1 };

    int id = 0;
    Kind kind = Kind::Button;
    QString caption;
    QString tooltip;
    QImage picture;
    bool visible = true;
    int style = PictureOnly;
};

class ReportToolbar {
public:
    // The viewer's fresh toolbar.
    ReportToolbar();

    int count() const { return int(m_tools.size()); }
    ReportTool& tool(int position) { return m_tools[position]; }
    const ReportTool& tool(int position) const { return m_tools[position]; }
    // Inserts a button with a caption at a position (count() appends).
    ReportTool& insert(int position, const QString& caption);
    const QList<ReportTool>& tools() const { return m_tools; }

private:
    QList<ReportTool> m_tools;
};

} // namespace kalvor::report
