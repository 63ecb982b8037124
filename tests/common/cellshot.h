// What a grid's cell shows, as the user sees it.
#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QImage>
#include <QString>
#include <QTableView>

namespace kalvor::test
{

// A text as a grid's cell draws it: a tab or a line break is a space.
inline QString DrawnText(QString text)
{
    for (QChar& ch : text)
        if (ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = u' ';
    return text;
}

// Whether the cell shows its text whole: the same pixels as with room to
// spare in its column (a text cut or run over the edge would show more).
// The view must be on screen.
inline bool ShowsWhole(QTableView& view, const QModelIndex& cell)
{
    view.scrollTo(cell);
    const int col = cell.column();
    const int width = view.columnWidth(col);
    const auto shot = [&] {
        QRect r = view.visualRect(cell);
        r.setWidth(width - 1); // the grid line aside
        return view.viewport()->grab(r).toImage();
    };
    const QImage tight = shot();
    view.setColumnWidth(col, width + 60);
    const QImage roomy = shot();
    view.setColumnWidth(col, width);
    return !tight.isNull() && tight == roomy;
}

} // namespace kalvor::test
