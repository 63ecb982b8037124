#include "platform/report/reporttoolbar.h"

namespace kalvor::report {
namespace {

ReportTool button(int id, const char* caption, const char* tooltip,
                  int style = ReportTool::PictureOnly)
{
    ReportTool t;
    t.id = id;
    t.caption = QString::fromUtf8(caption);
    t.tooltip = QString::fromUtf8(tooltip);
    t.style = style;
    return t;
}

ReportTool separator()
{
    ReportTool t;
    t.kind = ReportTool::Kind::Separator;
    return t;
}

ReportTool box(int id, ReportTool::Kind kind, const char* tooltip)
{
    ReportTool t = button(id, "", tooltip);
    t.kind = kind;
    return t;
}

} // namespace

ReportToolbar::ReportToolbar()
{
    m_tools = {
        button(ToolContents, "Contents", "Table of Contents"),
        separator(),
        button(ToolPrint, "Print...", "Print", ReportTool::PictureAndCaption),
        separator(),
        button(ToolCopy, "Copy", "Copy"),
        separator(),
        button(ToolFind, "Find", "Find"),
        separator(),
        button(ToolSinglePage, "Single Page", "Single Page"),
        button(ToolMultiplePages, "Multiple Pages", "Multiple Pages"),
        separator(),
        button(ToolZoomOut, "Zoom Out", "Zoom Out"),
        button(ToolZoomIn, "Zoom In", "Zoom In"),
        box(ToolZoom, ReportTool::Kind::ZoomBox, "Zoom"),
        separator(),
        button(ToolPreviousPage, "Previous Page", "Previous Page"),
        button(ToolNextPage, "Next Page", "Next Page"),
        box(ToolPageNumber, ReportTool::Kind::PageBox, "Page"),
        separator(),
        button(ToolBack, "Back", "Back"),
        button(ToolForward, "Forward", "Forward"),
    };
}

ReportTool& ReportToolbar::insert(int position, const QString& caption)
{
    ReportTool t;
    t.caption = caption;
    position = qBound(0, position, count());
    m_tools.insert(position, t);
    return m_tools[position];
}

} // namespace kalvor::report
