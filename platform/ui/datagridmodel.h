// The rows a DataGrid shows: the records of its recordset, read only when
// the view asks for them, and the grid's own rows between them (subtotal and
// TOTAL rows), which never reach the recordset.
//
// The recordset has its rows in memory already, so the row count is known at
// once and the model reads values where the recordset keeps them, through a
// clone of it (the form's current record stays where it is); after rows were
// deleted, in blocks around the rows asked for, keeping the last few blocks.
// Without subtotals a view row is a record; with them a map says which view
// row is which record or which subtotal row.
//
// Columns are the grid's: the fixed columns first (row numbers, or texts the
// form writes), then one per field. Texts a form writes into cells it does not
// own (a fixed column, a subtotal row, a read-only recordset) live in the
// model only; into a data cell of an updatable recordset they are written
// through to the record.
#pragma once

#include "platform/db/recordset.h"
#include "platform/sys/variant.h"
#include "platform/sys/vberror.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>

#include <array>
#include <functional>
#include <vector>

namespace kalvor::ui
{

// Subtotal functions; flexSTClear removes every subtotal row.
enum SubtotalSettings : int {
    flexSTNone = 0, // a group row with its caption only
    flexSTClear = 1,
    flexSTSum = 2,
    flexSTCount = 4, // cells that are not empty
    flexSTAverage = 5,
    flexSTMax = 6,
    flexSTMin = 7,
};

enum SubtotalPositionSettings : int {
    flexSTBelow = 0,
    flexSTAbove = 1,
};

enum AlignmentSettings : int {
    flexAlignLeftCenter = 1,
    flexAlignCenterCenter = 4,
    flexAlignRightCenter = 7,
    flexAlignGeneral = 9, // numbers right, the rest left
};

enum CellPropertySettings : int {
    flexcpText = 0,
    flexcpPicture = 3, // a QPixmap drawn centred in the cell; none when invalid or null
    flexcpBackColor = 6,
    flexcpForeColor = 7,
    flexcpFontBold = 13,
    flexcpFontStrikethru = 16,
};

// A cell's text as the grid draws it, on one line: a tab or a line break
// is drawn as a space (Qt would lay a tab out to its next stop, a line
// break as a second line).
QString CellLine(QString text);

class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Role of the data rows' record index (-1 on other rows).
    static constexpr int RecordRole = Qt::UserRole + 1;
    // Role answering true on the fixed columns' cells.
    static constexpr int FixedRole = Qt::UserRole + 2;

    explicit DataGridModel(QObject* parent = nullptr);

    // Binds the records of a recordset (Nothing: no records); drops subtotal
    // rows, written texts, cell settings and column settings.
    void setRecordset(const db::Recordset& recordset);
    db::Recordset recordset() const { return m_source; }
    // Rows were written through the bound cursor: values may have changed,
    // rows may have been added or deleted.
    void recordsWritten();
    // Without a recordset: the number of data rows and of columns.
    void setUnboundSize(int dataRows, int columns);

    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);
    bool rowNumbers() const { return m_rowNumbers; }
    void setRowNumbers(bool on);
    void setBaseFont(const QFont& font) { m_font = font; }

    long recordCount() const;
    int fieldCount() const;
    // Record index of a model row, -1 for a subtotal row.
    long recordOf(int row) const;
    // Model row of a record index (-1 out of range).
    int rowOfRecord(long record) const;
    bool isSubtotal(int row) const;
    bool hasSubtotals() const { return !m_subRows.empty(); }
    // Whether a cell of the column may be drawn bold (a property of its
    // own, a bold subtotal row): its text takes more room than in the grid's
    // font.
    bool colHasBold(int col) const;

    // The cell as the grid shows it; the header row through headerText.
    QString text(int row, int col) const;
    // The pixels the widest text of each column takes among the first
    // `rows` rows (-1: all) as shown, a bold cell in bold, margins aside;
    // the columns measured in one pass over the rows.
    std::vector<int> widestTexts(const std::vector<int>& cols, int rows) const;
    // The cell's value: the record's field, the subtotal's number, or the
    // text written into it.
    Variant value(int row, int col) const;
    // Writes a cell; VbError when the record refuses the value.
    void setText(int row, int col, const QString& text);
    QString headerText(int col) const;
    void setHeaderText(int col, const QString& text);

    // Per column: number or date pattern, alignment, whether equal
    // neighbouring cells merge, hidden (the model needs it for captions).
    QString colFormat(int col) const { return column(col).format; }
    void setColFormat(int col, const QString& format);
    int colAlignment(int col) const { return column(col).alignment; }
    void setColAlignment(int col, int alignment);
    bool mergeCol(int col) const { return column(col).merge; }
    void setMergeCol(int col, bool on) { columnRef(col).merge = on; }
    void setColHidden(int col, bool hidden);

    // A cell property over a block of cells (rows and columns of the model).
    void setCellProperty(int row1, int col1, int row2, int col2, int property,
                         const QVariant& value);
    // One cell of each of many rows (not the text), each its own value,
    // told to the view once.
    void setCellProperties(int col, int property, const std::vector<std::pair<int, QVariant>>& rowValues);
    QVariant cellProperty(int row, int col, int property) const;
    // The same for the header row's cells (colours and bold).
    void setHeaderProperty(int col1, int col2, int property, const QVariant& value);
    QVariant headerProperty(int col, int property) const;

    // Adds subtotal rows (see DataGrid::Subtotal) or, with flexSTClear,
    // removes them all. Rebuilds the row map.
    void subtotal(int function, int groupOn, int totalOn, const QString& format,
                  const QColor& backColor, const QColor& foreColor, bool fontBold,
                  const QString& caption, int matchFrom, bool above);
    // The same function over several columns, the rows rebuilt once.
    void subtotals(int function, int groupOn, const std::vector<int>& totalOn,
                   const QString& format, const QColor& backColor, const QColor& foreColor,
                   bool fontBold, const QString& caption, int matchFrom, bool above);

    // The first row from start whose cell begins with (or is) item.
    int findRow(const QString& item, int start, int col, bool caseSensitive, bool fullMatch) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void setEditable(bool on) { m_editable = on; }
    // Where an edit the record refuses is told; without it a box says why.
    using WriteRefused = std::function<void(const VbError& error)>;
    void setWriteRefused(WriteRefused handler) { m_writeRefused = std::move(handler); }

Q_SIGNALS:
    // Records were written, through the bound cursor or a cell of the grid:
    // what the rows show may have changed.
    void recordsChanged();

private:
    struct Column {
        QString format;
        int alignment = flexAlignGeneral;
        bool merge = false;
        bool hidden = false;
        QString caption;
        bool captionSet = false;
    };
    struct Total {
        int col;
        int function;
        QString format;
    };
    // One kind of subtotal row: a group column (-1 for the grand total), the
    // first column of its key, a place, a look and the columns it totals.
    struct Level {
        int groupOn, matchFrom;
        bool above;
        QColor back, fore;
        bool bold;
        QString caption;
        std::vector<Total> totals;
    };
    struct SubRow {
        int level;
        int ordinal; // the group's number within its level
        QString groupText;
        std::vector<Variant> values; // by the level's totals
    };
    struct Span {
        int col1, col2, property;
        QVariant value;
    };
    // Records read in blocks through a cursor of their own.
    struct Block {
        long first = -1;
        std::vector<std::vector<Variant>> cols; // [field][row]
    };

    const Column& column(int col) const;
    Column& columnRef(int col);
    const Variant& recordValue(long record, int field) const;
    void dropCache() const;
    QString dataText(long record, int col) const;
    qint64 rowKey(int row) const;
    static qint64 cellKey(qint64 rowKey, int col) { return (rowKey << 12) | col; }
    // Removes every row and inserts them again, over `records` records
    // (-1: as many as before).
    void rebuildRows(long records = -1);
    void buildMap();
    void resetAll();
    int captionCol(const Level& level) const;
    // The rows among the first `rows` whose cell of the column is bold.
    std::vector<int> boldRows(int col, int rows) const;
    const std::vector<Span>* stylesOf(qint64 rowKey) const;
    std::vector<Span>& stylesRef(qint64 rowKey);
    void clearStyles();
    void noteBold(int col1, int col2, int property, const QVariant& value);

    db::Recordset m_source; // the bound cursor
    mutable db::Recordset m_reader;
    mutable long m_readerAt = -1; // the record the reader stands on, -1 unknown
    mutable std::array<Block, 4> m_blocks;
    mutable size_t m_victim = 0;
    int m_fields = 0;
    long m_count = 0;          // records, or data rows without a recordset
    bool m_rowsHidden = false; // while the row map is rebuilt
    int m_unboundCols = 0;
    bool m_bound = false;

    int m_fixedCols = 0;
    bool m_rowNumbers = false;
    bool m_editable = false;
    WriteRefused m_writeRefused;
    QFont m_font;
    std::vector<Column> m_columns;
    Column m_noColumn;

    std::vector<Level> m_levels;
    std::vector<SubRow> m_subRows;
    std::vector<qint32> m_map;         // row -> record, or -(subrow + 1); empty: row == record
    std::vector<qint32> m_rowOfRecord; // with a map: record -> row

    QHash<qint64, QString> m_texts;            // written texts by cellKey
    mutable int m_findCol = -1;                // the column findRow keeps the texts of
    mutable std::vector<QString> m_findTexts;  // by record
    // Cell properties: a record's row by its record, a subtotal row (or a
    // key no record has) by its key.
    std::vector<std::vector<Span>> m_recordStyles;
    QHash<qint64, std::vector<Span>> m_subRowStyles;
    // The columns of every bold span set since the styles were cleared: a
    // column none of them covers has no bold cell.
    std::vector<std::pair<int, int>> m_boldCols;
    std::vector<Span> m_headerStyles;
};

} // namespace kalvor::ui
