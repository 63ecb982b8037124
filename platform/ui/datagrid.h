// The data grid of the module windows, bound to a data control: one row per
// record of its recordset and one column per field, in the recordset's
// order, headed by the field names. Row 0 is the fixed header row, so grid
// row r (r >= 1) is the r-th row shown; the first FixedCols columns are fixed
// ones (row numbers, or what the form writes there), the fields follow.
//
// The form lays the columns out by position after each load (the
// AfterDataRefresh signal): hidden, width in twips, alignment, format
// pattern. A column it gives no width holds its heading and the widest text
// of all its rows, measured when it is done and again once after writes to
// the rows (a save, a cell edited); one the user drags keeps that width. Subtotal and TOTAL rows are the grid's own: they sit between the
// data rows, are removed at every load, and the recordset (and so every
// report and export of it) never sees them. The current row follows the data
// control's current record and moves it.
//
// With FixedCols 1 and RowNumbers on, the fixed column numbers the data rows.
// Without a data control the grid is unbound: SetRows and SetCols size it
// and the form writes the cells.
#pragma once

#include "platform/ui/datagridmodel.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

namespace kalvor::ui
{

class DataControl;
class GridDelegate;

enum MergeCellsSettings : int {
    flexMergeNever = 0,
    flexMergeFree = 1, // equal neighbouring cells of a merging column merge
};

enum EditableSettings : int {
    flexEDNone = 0,
    flexEDKbd = 1,
    flexEDKbdMouse = 2,
};

class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Pixels between a cell's edge and its text on either side, headings
    // and fixed cells included: a column its text's width and twice this
    // shows the text whole.
    static constexpr int CellMargin = 2;

    // The data control the grid shows; the grid loads its rows at once and
    // again at each of its refreshes.
    void SetDataSource(DataControl* control);
    DataControl* DataSource() const { return m_control; }

    int Rows() const { return m_model->rowCount() + 1; }
    int Cols() const { return m_model->columnCount(); }
    // Unbound grids only: rows with the header row, columns with the fixed ones.
    void SetRows(int rows);
    void SetCols(int cols);
    int FixedRows() const { return 1; }
    int FixedCols() const { return m_model->fixedCols(); }
    void SetFixedCols(int cols);
    bool RowNumbers() const { return m_model->rowNumbers(); }
    void SetRowNumbers(bool on) { m_model->setRowNumbers(on); }

    // The current cell; -1 while the grid has no data row.
    int Row() const;
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    // The first data row in view; setting it scrolls that row to the top.
    int TopRow() const;
    void SetTopRow(int row);
    // Scrolls the cell into view.
    void ShowCell(int row, int col);

    QString TextMatrix(int row, int col) const;
    // Row 0 sets the heading. Into a data cell of an updatable recordset
    // the text is written to the record (VbError when it refuses it);
    // elsewhere it stays in the grid.
    void SetTextMatrix(int row, int col, const QString& text);
    QString Text() const { return TextMatrix(Row(), Col()); }
    // The cell's value: the field's, or the subtotal's number.
    Variant ValueMatrix(int row, int col) const;

    bool ColHidden(int col) const { return isColumnHidden(col); }
    void SetColHidden(int col, bool hidden);
    int ColWidth(int col) const; // twips, 15 to a pixel
    void SetColWidth(int col, int twips);
    int ColAlignment(int col) const { return m_model->colAlignment(col); }
    void SetColAlignment(int col, int alignment) { m_model->setColAlignment(col, alignment); }
    QString ColFormat(int col) const { return m_model->colFormat(col); }
    // A column the form gave no width is measured again in its new format.
    void SetColFormat(int col, const QString& format);
    // Fits the columns to their texts (col2 -1: just col1).
    void AutoSize(int col1, int col2 = -1);
    // Widens the column, when narrower, to its heading and its widest text;
    // a width that holds them stays.
    void WidenColToFit(int col);
    // The last visible column takes the rest of the width.
    void SetExtendLastCol(bool on);
    // Rows at least this high (twips), whatever the font.
    int RowHeightMin() const { return m_rowHeightMin; }
    void SetRowHeightMin(int twips);

    // Drawing suspended while false; setting it true draws everything again.
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);
    // Every second data row in this colour; an invalid colour: all rows in
    // the grid's background.
    QColor BackColorAlternate() const;
    void SetBackColorAlternate(const QColor& colour);
    // The background of the selected cells, kept under any theme. Invalid
    // (the default): the style's.
    QColor BackColorSel() const;
    void SetBackColorSel(const QColor& colour);
    // The text colour of the selected cells; a cell with a text colour of its
    // own keeps it when selected, where it reads on the selection. Invalid
    // (the default): the style's. Selected text that would not read on the
    // selection is drawn black or white.
    QColor ForeColorSel() const { return m_foreColorSel; }
    void SetForeColorSel(const QColor& colour);

    // A property of one cell, or of a block of cells (text, colours, bold,
    // strike-through, a picture); row 0 is the header row. An invalid colour
    // gives the cell its default back.
    QVariant Cell(int property, int row, int col) const;
    void SetCell(int property, int row1, int col1, int row2, int col2, const QVariant& value);
    void SetCell(int property, int row, int col, const QVariant& value)
    {
        SetCell(property, row, col, row, col, value);
    }
    // One cell of each of many data rows, each its own value, as SetCell of
    // each would: a form colouring every row of a long list.
    void SetCells(int property, int col, const std::vector<std::pair<int, QVariant>>& rowValues);

    // Adds subtotal rows over the runs of rows whose cells in columns
    // matchFrom..groupOn are equal (groupOn -1: one grand total over all
    // rows; matchFrom -1: groupOn alone), at SubtotalPosition. Each row shows
    // the function of column totalOn over its group, in format (or the
    // column's own), and the caption, "%s" taking the group's value, in
    // column groupOn (the first visible column for a grand total). Totals
    // of the same group and place share one row; inner groups end where
    // outer ones do. flexSTClear removes every subtotal row.
    void Subtotal(int function, int groupOn = -1, int totalOn = 0, const QString& format = {},
                  const QColor& backColor = {}, const QColor& foreColor = {}, bool fontBold = false,
                  const QString& caption = {}, int matchFrom = -1);
    // Subtotal of one function over several columns at once.
    void Subtotals(int function, int groupOn, const std::vector<int>& totalOn,
                   const QString& format = {}, const QColor& backColor = {},
                   const QColor& foreColor = {});
    int SubtotalPosition() const { return m_subtotalPosition; }
    void SetSubtotalPosition(int position) { m_subtotalPosition = position; }
    bool IsSubtotal(int row) const { return m_model->isSubtotal(row - 1); }

    int MergeCells() const { return m_mergeCells; }
    void SetMergeCells(int setting);
    bool MergeCol(int col) const { return m_model->mergeCol(col); }
    void SetMergeCol(int col, bool on);

    // The first row from row (-1: the first data row) whose text in col
    // begins with item (is item, with fullMatch); -1 when none.
    int FindRow(const QString& item, int row = -1, int col = 0, bool caseSensitive = false,
                bool fullMatch = false) const;

    // Editing: cells of the field columns open an editor by keyboard (and
    // mouse); the signals below may refuse it, filter its keys and check
    // the text before it is written.
    int Editable() const { return m_editable; }
    void SetEditable(int setting);
    // The editor's text while a cell is edited (ValidateEdit may change it).
    QString EditText() const;
    void SetEditText(const QString& text);
    bool IsEditing() const { return state() == EditingState; }

    DataGridModel* gridModel() const { return m_model; }

Q_SIGNALS:
    // The grid has loaded its rows from its data control.
    void AfterDataRefresh();
    // The current cell moved; a new row's record is current by then.
    void RowColChange();
    void DblClick();
    // The grid (its cell editor included) got or lost the focus.
    void GotFocus();
    void LostFocus();
    // Before an editor opens; setting *cancel refuses it.
    void BeforeEdit(int row, int col, bool* cancel);
    // The editor is open.
    void StartEdit(int row, int col);
    // A character typed into the editor (8 Backspace, 13 Enter); setting
    // *keyAscii to 0 drops it.
    void KeyPressEdit(int row, int col, int* keyAscii);
    // Before the text is written; setting *cancel keeps the editor open.
    void ValidateEdit(int row, int col, bool* cancel);
    // The text was written and the editor closed.
    void AfterEdit(int row, int col);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void changeEvent(QEvent* e) override;

private:
    friend class GridDelegate;
    void loaded();
    void followRecord();
    void moveRecordTo(int modelRow);
    void focusMoved(QWidget* from, QWidget* to);
    void updateSpans();
    // The widths given are forgotten, and every column takes its texts' (the
    // first `rows` rows', -1: all).
    void applyDefaultWidths(int rows);
    // Over every row: the shown columns without a width given fit their
    // texts, those widened to fit them widen again.
    void fitWidths();
    void refitLater();
    // The columns fit the texts of the first `rows` rows: those without a
    // width given take their width, the others only widen.
    void fitCols(const std::vector<int>& cols, int rows);
    int rowNumbersWidth() const;
    void widthGiven(int col);
    void fitCol(int col, int width);
    // Pixels the heading and the texts of the first `rows` rows (-1: all)
    // take in each column, margins included; the columns in one pass.
    std::vector<int> textWidths(const std::vector<int>& cols, int rows) const;
    int textWidth(int col, int rows = -1) const;
    void updateRowHeight();
    QModelIndex cellIndex(int row, int col) const;
    int shownCol(int col) const;
    bool editorRequested(const QModelIndex& index);
    bool heldStill(const QMouseEvent* e) const;
    // The highlighted row is the current one.
    void highlightCurrent();

    DataGridModel* m_model;
    GridDelegate* m_delegate;
    // The row the last press went to, and when: a double click acts only
    // on the row its first click went to.
    QPersistentModelIndex m_pressed;
    quint64 m_pressedAt = 0;
    QPoint m_pressedFrom; // where on the screen
    QPointer<DataControl> m_control;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_focusConnection;
    int m_subtotalPosition = flexSTBelow;
    int m_mergeCells = flexMergeNever;
    int m_editable = flexEDNone;
    bool m_redraw = true;
    bool m_spansDirty = false;
    bool m_following = false;   // moving the grid to the record's row
    long m_moving = -1;         // the record the grid is moving the recordset to
    bool m_laying = false;      // the form lays the columns out after a load
    bool m_keepEditor = false;  // the text was refused: the editor stays
    bool m_editWritten = false; // the text was written
    int m_rowHeightMin = 0;
    bool m_sizing = false;       // the grid sets a width of its own choice
    bool m_refitPending = false; // the rows were written: the widths follow
    QList<bool> m_widthGiven;    // by the form (SetColWidth) or the user since the last load
    QList<bool> m_widened;       // given, then widened to the texts (WidenColToFit)
    QColor m_foreColorSel;
    QColor m_backColorSel;
    QString m_editText;
    int m_editRow = -1, m_editCol = -1;
};

} // namespace kalvor::ui
