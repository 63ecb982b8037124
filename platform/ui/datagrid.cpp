#include "platform/ui/datagrid.h"

#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/enterkey.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kalvor::ui
{

namespace
{
constexpr int kTwipsPerPixel = 15;
constexpr int kSampleRows = 200; // rows measured before the form lays its columns out

// A cell's text in the painter's font and the pen given, CellMargin pixels
// in from either side; cut with "..." only where the column is narrower.
void DrawCellText(QPainter* painter, const QRect& cell, Qt::Alignment alignment, QString text,
                  const QColor& ink)
{
    if (text.isEmpty()) return;
    text = CellLine(std::move(text));
    const QRect box = cell.adjusted(DataGrid::CellMargin, 0, -DataGrid::CellMargin, 0);
    painter->setPen(ink);
    // Whole pixels, as a column's width is measured: a text that fits them
    // is not cut for a fraction.
    const QFontMetrics fm = painter->fontMetrics();
    if (fm.horizontalAdvance(text) > box.width()) text = fm.elidedText(text, Qt::ElideRight, box.width());
    painter->drawText(box, int(alignment) | Qt::TextSingleLine | Qt::TextDontClip, text);
}

// The contrast of text and ground, 1 to 21 (relative luminance), and
// whether it is enough for ordinary text.
double Contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

bool Reads(const QColor& text, const QColor& ground)
{
    return Contrast(text, ground) >= 4.5;
}
} // namespace

// Paints the fixed columns as the header is painted, and gives the field
// cells a plain line editor whose opening and keys the grid's signals decide.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QLineEdit* editor() const { return m_editor; }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected)) return;
        // The form's own selection colour, whatever the theme says; and text
        // that reads on the selection: a cell's own colour only where it
        // does, else the selection's text colour, else black or white.
        QPalette& p = option->palette;
        const QPalette::ColorGroup group =
            (option->state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        if (m_grid->m_backColorSel.isValid())
            for (auto g : {QPalette::Active, QPalette::Inactive}) p.setColor(g, QPalette::Highlight, m_grid->m_backColorSel);
        const QColor ground = p.color(group, QPalette::Highlight);
        QColor text = m_grid->m_foreColorSel.isValid() ? m_grid->m_foreColorSel : p.color(group, QPalette::HighlightedText);
        if (const QVariant own = index.data(Qt::ForegroundRole);
            m_grid->m_foreColorSel.isValid() && own.canConvert<QBrush>() && Reads(own.value<QBrush>().color(), ground))
            text = own.value<QBrush>().color();
        if (!Reads(text, ground))
            text = Contrast(Qt::black, ground) >= Contrast(Qt::white, ground) ? QColor(Qt::black) : QColor(Qt::white);
        for (auto g : {QPalette::Active, QPalette::Inactive}) p.setColor(g, QPalette::HighlightedText, text);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (const QVariant picture = index.data(Qt::DecorationRole); picture.isValid()) {
            paintPicture(painter, option, index, picture.value<QPixmap>());
            return;
        }
        if (const QVariant mark = index.data(Qt::CheckStateRole); mark.isValid()) {
            paintMark(painter, option, index, mark.toInt() == Qt::Checked);
            return;
        }
        if (!index.data(DataGridModel::FixedRole).toBool() ||
            index.data(Qt::BackgroundRole).isValid()) {
            paintText(painter, option, index);
            return;
        }
        QStyleOptionHeader header;
        header.initFrom(m_grid);
        header.rect = option.rect;
        header.position = QStyleOptionHeader::Middle;
        header.orientation = Qt::Vertical;
        header.state |= QStyle::State_Raised;
        if (index.row() == m_grid->currentIndex().row()) {
            // The current row shows in its fixed cell too.
            header.state |= QStyle::State_Sunken | QStyle::State_On;
            header.selectedPosition = QStyleOptionHeader::NotAdjacent;
        }
        painter->save();
        const QVariant font = index.data(Qt::FontRole);
        if (font.isValid()) painter->setFont(font.value<QFont>());
        m_grid->style()->drawControl(QStyle::CE_HeaderSection, &header, painter, m_grid);
        DrawCellText(painter, option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString(),
                     header.palette.color(QPalette::ButtonText));
        painter->restore();
    }

    // A text cell: the style draws the cell (background, selection, focus),
    // the text goes in with the grid's own margin.
    void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        m_grid->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, m_grid);
        if (text.isEmpty()) return;
        QPalette::ColorGroup group = QPalette::Disabled;
        if (cell.state & QStyle::State_Enabled)
            group = (cell.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
        painter->save();
        painter->setFont(cell.font);
        DrawCellText(painter, cell.rect, cell.displayAlignment, text,
                     cell.palette.color(group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QVariant text = index.data(Qt::DisplayRole);
        if (!index.data(Qt::DecorationRole).isValid() && !index.data(Qt::CheckStateRole).isValid() &&
            text.isValid()) {
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics fm(font.isValid() ? font.value<QFont>() : option.font);
            size.setWidth(fm.horizontalAdvance(CellLine(text.toString())) + 2 * DataGrid::CellMargin);
        }
        return size;
    }

    // A Yes/No cell: the cell as any other, and a box centred in it, ticked
    // when set. Drawn here, since a style may draw nothing for an item's
    // check indicator.
    void paintMark(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   bool marked) const
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        m_grid->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, m_grid);

        const qreal side = std::min<qreal>({13.0, cell.rect.height() - 4.0, cell.rect.width() - 4.0});
        if (side < 5) return;
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(cell.rect).center());
        const QColor ink = cell.palette.color(QPalette::Text);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ink, 1));
        painter->setBrush(cell.palette.brush(QPalette::Base));
        painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        if (marked) {
            painter->setPen(QPen(ink, std::max<qreal>(1.5, side / 6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF tick[] = {box.topLeft() + QPointF(side * 0.22, side * 0.52),
                                    box.topLeft() + QPointF(side * 0.42, side * 0.74),
                                    box.topLeft() + QPointF(side * 0.78, side * 0.26)};
            painter->drawPolyline(tick, 3);
        }
        painter->restore();
    }

    // A cell with a picture: the cell as any other, and the picture centred
    // in it, made smaller only when the cell is.
    void paintPicture(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QPixmap& picture) const
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        cell.icon = QIcon();
        m_grid->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, m_grid);
        if (picture.isNull()) return;
        QSizeF size = picture.deviceIndependentSize();
        const QSizeF room(std::max(0, cell.rect.width() - 2), std::max(0, cell.rect.height() - 2));
        if (size.width() > room.width() || size.height() > room.height())
            size.scale(room, Qt::KeepAspectRatio);
        if (size.isEmpty()) return;
        QRectF target(QPointF(), size);
        target.moveCenter(QRectF(cell.rect).center());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, picture, QRectF(picture.rect()));
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        if (!m_grid->editorRequested(index)) return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        m_editor = edit;
        m_opening = true;
        return edit;
    }

    // Called when the editor opens and again whenever its cell changes: the
    // text is taken once, so that a colour the form gives the cell meanwhile
    // does not undo the typing.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) return;
        if (m_opening) {
            m_opening = false;
            edit->setText(index.data(Qt::EditRole).toString());
            m_grid->m_editText = edit->text();
            Q_EMIT m_grid->StartEdit(m_grid->m_editRow, m_grid->m_editCol);
        }
        // The editor wears the colour the form gives the edited cell.
        const QVariant back = index.data(Qt::BackgroundRole);
        QPalette p = m_grid->palette();
        if (back.isValid()) p.setBrush(QPalette::Base, back.value<QBrush>());
        edit->setPalette(p);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && object == m_editor) {
            auto* key = static_cast<QKeyEvent*>(event);
            int ascii = 0;
            if (key->key() == Qt::Key_Backspace)
                ascii = 8;
            else if (IsEnterKey(key))
                ascii = 13;
            else if (!key->text().isEmpty() && key->text().at(0).isPrint())
                ascii = key->text().at(0).unicode();
            if (ascii != 0) {
                const int typed = ascii;
                Q_EMIT m_grid->KeyPressEdit(m_grid->m_editRow, m_grid->m_editCol, &ascii);
                if (ascii == 0) return true;
                if (ascii != typed && ascii > 31) {
                    m_editor->insert(QString(QChar(ascii)));
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataGrid* m_grid;
    mutable QPointer<QLineEdit> m_editor;
    mutable bool m_opening = false; // the editor has not had its text yet
};

// The header row: a cell the form colours is painted flat in its colour, as
// the data cells are; the others keep the style's look.
class GridHeader : public QHeaderView
{
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        if (!rect.isValid()) return;
        painter->save();
        const QVariant back = model()->headerData(section, orientation(), Qt::BackgroundRole);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, section);
        opt.rect = rect;
        if (back.isValid()) {
            painter->fillRect(rect, back.value<QBrush>());
            painter->setPen(palette().color(QPalette::Mid));
            painter->drawLine(rect.topRight(), rect.bottomRight());
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        } else {
            style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        }
        const QVariant fore = model()->headerData(section, orientation(), Qt::ForegroundRole);
        const QVariant font = model()->headerData(section, orientation(), Qt::FontRole);
        if (font.isValid()) painter->setFont(font.value<QFont>());
        // A heading is a cell of the fixed row: the same margin as the others.
        DrawCellText(painter, rect, defaultAlignment(),
                     model()->headerData(section, orientation(), Qt::DisplayRole).toString(),
                     fore.isValid() ? fore.value<QBrush>().color() : palette().color(QPalette::ButtonText));
        painter->restore();
    }
};

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), m_model(new DataGridModel(this)), m_delegate(new GridDelegate(this))
{
    setHorizontalHeader(new GridHeader(this));
    horizontalHeader()->setSectionsClickable(true);
    setModel(m_model);
    setItemDelegate(m_delegate);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    // The current row stays marked while the find box has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    p.setColor(QPalette::AlternateBase, QColor(246, 248, 251));
    setPalette(p);
    m_model->setBaseFont(font());
    updateRowHeight();

    auto spansChanged = [this] {
        if (m_mergeCells != flexMergeNever || m_model->hasSubtotals()) updateSpans();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, spansChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [spansChanged](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Colours and fonts merge nothing.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) spansChanged();
            });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { followRecord(); });
    // The widths follow what a save wrote into the rows.
    connect(m_model, &DataGridModel::recordsChanged, this, &DataGrid::refitLater);
    // A width the user drags a column to is theirs, as one the form gives.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int) {
        if (!m_sizing && col < Cols()) widthGiven(col);
    });
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &DataGrid::focusMoved);
}

DataGrid::~DataGrid()
{
    // ~QWidget gives the focus away after this object has stopped being a
    // grid; the application's focus change must not reach focusMoved then.
    disconnect(m_focusConnection);
}

// ---- binding ----

void DataGrid::SetDataSource(DataControl* control)
{
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_control = control;
    if (!control) {
        m_model->setRecordset({});
        return;
    }
    m_connections << connect(control, &DataControl::Refreshed, this, &DataGrid::loaded)
                  << connect(control, &DataControl::Reposition, this, &DataGrid::followRecord)
                  << connect(control, &DataControl::RowsWritten, this,
                             [this] {
                                 m_model->recordsWritten();
                                 followRecord();
                             })
                  << connect(control, &DataControl::Released, this,
                             [this] { m_model->setRecordset({}); })
                  << connect(control, &QObject::destroyed, this,
                             [this] { m_model->setRecordset({}); });
    loaded();
}

void DataGrid::loaded()
{
    m_model->setRecordset(m_control ? m_control->Recordset() : db::Recordset());
    for (int c = 0; c < Cols(); ++c)
        SetColHidden(c, false);
    // The first rows give the columns a width the form's layout can read;
    // the columns it leaves without one are measured over every row after.
    m_refitPending = false;
    applyDefaultWidths(kSampleRows);
    if (m_mergeCells != flexMergeNever) updateSpans();
    followRecord();
    if (!currentIndex().isValid() && m_model->rowCount() > 0) {
        const QScopedValueRollback<bool> following(m_following, true);
        setCurrentIndex(cellIndex(1, Col()));
    }
    {
        const QScopedValueRollback<bool> laying(m_laying, true);
        Q_EMIT AfterDataRefresh();
    }
    // Every row now, in the formats and fonts the form gave.
    fitWidths();
}

void DataGrid::followRecord()
{
    if (m_following || !m_control) return;
    const db::Recordset rs = m_control->Recordset();
    if (!rs) return;
    long position = -1;
    try {
        position = rs.AbsolutePosition();
    } catch (const VbError&) {
        return;
    }
    // The echo of the grid's own move: the row chosen stays (a total row too).
    if (position == m_moving) return;
    const int row = m_model->rowOfRecord(position);
    if (row < 0 || currentIndex().row() == row) return;
    const QScopedValueRollback<bool> following(m_following, true);
    setCurrentIndex(cellIndex(row + 1, Col()));
    scrollTo(cellIndex(row + 1, shownCol(Col())));
}

void DataGrid::SetRows(int rows)
{
    if (m_control) return;
    m_model->setUnboundSize(rows - 1, Cols());
}

void DataGrid::SetCols(int cols)
{
    if (m_control) return;
    m_model->setUnboundSize(m_model->rowCount(), cols);
    applyDefaultWidths(-1);
}

void DataGrid::SetFixedCols(int cols)
{
    m_model->setFixedCols(cols);
    applyDefaultWidths(-1);
}

// ---- the current cell ----

QModelIndex DataGrid::cellIndex(int row, int col) const
{
    return m_model->index(row - 1, std::clamp(col, 0, std::max(Cols() - 1, 0)));
}

int DataGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : -1;
}

void DataGrid::SetRow(int row)
{
    if (row < 1 || row >= Rows()) return;
    setCurrentIndex(cellIndex(row, Col()));
}

int DataGrid::Col() const
{
    const QModelIndex i = currentIndex();
    if (i.isValid()) return i.column();
    for (int c = FixedCols(); c < Cols(); ++c)
        if (!isColumnHidden(c)) return c;
    return FixedCols();
}

void DataGrid::SetCol(int col)
{
    if (col < 0 || col >= Cols()) return;
    const int row = Row() > 0 ? Row() : 1;
    if (row < Rows()) setCurrentIndex(cellIndex(row, col));
}

int DataGrid::TopRow() const
{
    const int row = rowAt(0);
    if (row >= 0) return row + 1;
    return Rows() > 1 ? 1 : -1;
}

void DataGrid::SetTopRow(int row)
{
    if (row < 1 || row >= Rows()) return;
    scrollTo(cellIndex(row, shownCol(Col())), PositionAtTop);
}

void DataGrid::ShowCell(int row, int col)
{
    if (row < 1 || row >= Rows()) return;
    scrollTo(cellIndex(row, shownCol(col)), EnsureVisible);
}

int DataGrid::shownCol(int col) const
{
    // The view scrolls to no cell of a hidden column: the row is reached
    // through a shown one.
    if (!isColumnHidden(col)) return col;
    for (int c = 0; c < Cols(); ++c)
        if (!isColumnHidden(c)) return c;
    return col;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The record moves first, so that whoever hears of the move reads the
    // row the user chose.
    if (!m_following && current.isValid() && current.row() != previous.row()) moveRecordTo(current.row());
    if (current.row() != previous.row() || current.column() != previous.column())
        Q_EMIT RowColChange();
}

void DataGrid::moveRecordTo(int modelRow)
{
    if (!m_control) return;
    const long record = m_model->recordOf(modelRow);
    const db::Recordset rs = m_control->Recordset();
    if (record < 0 || !rs) return;
    // Only this move's own echo is ignored: the record's handlers may let
    // events run, and a row chosen meanwhile moves the record again.
    const QScopedValueRollback<long> moving(m_moving, record);
    try {
        if (rs.AbsolutePosition() != record) {
            db::Recordset moving = rs;
            moving.SetAbsolutePosition(record);
        }
    } catch (const VbError&) {
        // The grid shows rows the recordset no longer has; the next load mends it.
    }
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    // While a cell is edited the row stays; moving along it is allowed.
    if (IsEditing() && next.row() != currentIndex().row()) return currentIndex();
    return next;
}

void DataGrid::mousePressEvent(QMouseEvent* e)
{
    m_pressed = indexAt(e->position().toPoint());
    m_pressedAt = e->timestamp();
    if (IsEditing()) {
        const QModelIndex target = indexAt(e->position().toPoint());
        if (target.isValid() && target.row() != currentIndex().row()) {
            e->accept();
            return;
        }
    }
    m_pressedFrom = e->globalPosition().toPoint();
    QTableView::mousePressEvent(e);
    // The press's own work (a panel hidden, the list grown) may have moved
    // the rows under the pointer before the view highlighted one.
    highlightCurrent();
}

// The pointer held where it was pressed: whatever row slid under it since,
// the click is on the row it pressed.
bool DataGrid::heldStill(const QMouseEvent* e) const
{
    return m_pressed.isValid() &&
           (e->globalPosition().toPoint() - m_pressedFrom).manhattanLength() < QApplication::startDragDistance();
}

void DataGrid::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::NoButton && heldStill(e)) {
        e->accept();
        return;
    }
    QTableView::mouseMoveEvent(e);
    if (e->buttons() != Qt::NoButton) highlightCurrent();
}

void DataGrid::mouseReleaseEvent(QMouseEvent* e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    if (heldStill(e) && (!at.isValid() || at.row() != m_pressed.row())) {
        const QRect pressed = visualRect(m_pressed);
        if (viewport()->rect().intersects(pressed)) {
            // Let go on the row pressed, where it stands now.
            const QPointF local(pressed.center());
            QMouseEvent release(e->type(), local, viewport()->mapToGlobal(local), e->button(), e->buttons(),
                                e->modifiers(), e->pointingDevice());
            release.setTimestamp(e->timestamp());
            QTableView::mouseReleaseEvent(&release);
            highlightCurrent();
            e->setAccepted(release.isAccepted());
            return;
        }
    }
    QTableView::mouseReleaseEvent(e);
    highlightCurrent();
}

void DataGrid::highlightCurrent()
{
    const QModelIndex current = currentIndex();
    QItemSelectionModel* selection = selectionModel();
    if (!current.isValid() || !selection || selectionMode() == NoSelection) return;
    const QModelIndexList selected = selection->selectedIndexes();
    const bool onlyCurrent = std::all_of(selected.cbegin(), selected.cend(),
                                         [&current](const QModelIndex& i) { return i.row() == current.row(); });
    if (onlyCurrent && selection->isRowSelected(current.row(), current.parent())) return;
    selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Its first click went to another row (the list moved under it, or was
    // read anew): only a press on this one, as Qt's views take it.
    const QModelIndex at = indexAt(e->position().toPoint());
    const bool itsFirst = m_pressedAt != 0 && m_pressedAt <= e->timestamp() &&
                          e->timestamp() - m_pressedAt < quint64(std::max(0, QApplication::doubleClickInterval()));
    if (itsFirst && (m_pressed.isValid() != at.isValid() || (at.isValid() && m_pressed.row() != at.row()))) {
        QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->scenePosition(), e->globalPosition(),
                          e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
        mousePressEvent(&press);
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    Q_EMIT DblClick();
}

// ---- cells ----

QString DataGrid::TextMatrix(int row, int col) const
{
    if (row == 0) return m_model->headerText(col);
    return m_model->text(row - 1, col);
}

void DataGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (row == 0)
        m_model->setHeaderText(col, text);
    else
        m_model->setText(row - 1, col, text);
}

Variant DataGrid::ValueMatrix(int row, int col) const
{
    return row == 0 ? Variant(m_model->headerText(col)) : m_model->value(row - 1, col);
}

QVariant DataGrid::Cell(int property, int row, int col) const
{
    if (row == 0)
        return property == flexcpText ? QVariant(m_model->headerText(col))
                                      : m_model->headerProperty(col, property);
    return m_model->cellProperty(row - 1, col, property);
}

void DataGrid::SetCell(int property, int row1, int col1, int row2, int col2, const QVariant& value)
{
    if (row2 < row1) std::swap(row1, row2);
    if (row1 == 0) {
        if (property == flexcpText) {
            for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c)
                m_model->setHeaderText(c, value.toString());
        } else {
            m_model->setHeaderProperty(col1, col2, property, value);
        }
    }
    row1 = std::max(row1, 1);
    if (row2 >= row1) m_model->setCellProperty(row1 - 1, col1, row2 - 1, col2, property, value);
}

void DataGrid::SetCells(int property, int col, const std::vector<std::pair<int, QVariant>>& rowValues)
{
    std::vector<std::pair<int, QVariant>> model;
    model.reserve(rowValues.size());
    for (const auto& [row, value] : rowValues) {
        if (row == 0) {
            SetCell(property, row, col, value);
            continue;
        }
        model.emplace_back(row - 1, value);
    }
    m_model->setCellProperties(col, property, model);
}

// ---- columns ----

void DataGrid::SetColHidden(int col, bool hidden)
{
    if (col < 0 || col >= Cols()) return;
    {
        // Hiding a column gives it no width of its own.
        const QScopedValueRollback<bool> sizing(m_sizing, true);
        setColumnHidden(col, hidden);
    }
    m_model->setColHidden(col, hidden);
}

int DataGrid::ColWidth(int col) const
{
    return horizontalHeader()->sectionSize(col) * kTwipsPerPixel;
}

void DataGrid::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols()) return;
    setColumnWidth(col, std::max(0, (twips + kTwipsPerPixel / 2) / kTwipsPerPixel));
    widthGiven(col); // when the width was the same already
}

void DataGrid::widthGiven(int col)
{
    if (m_widthGiven.size() < Cols()) m_widthGiven.resize(Cols(), false);
    if (m_widened.size() < Cols()) m_widened.resize(Cols(), false);
    m_widthGiven[col] = true;
    m_widened[col] = false;
}

void DataGrid::fitCol(int col, int width)
{
    const QScopedValueRollback<bool> sizing(m_sizing, true);
    setColumnWidth(col, width);
}

void DataGrid::SetColFormat(int col, const QString& format)
{
    m_model->setColFormat(col, format);
    if (col < FixedCols() || col >= Cols() || m_widthGiven.value(col)) return;
    // While the form lays the columns out after a load, the columns it
    // leaves without a width are measured over every row once, when it is done.
    const int rows = m_laying ? kSampleRows : -1;
    fitCol(col, std::max(textWidth(col, rows), QFontMetrics(font()).averageCharWidth() * 3));
}

void DataGrid::WidenColToFit(int col)
{
    if (col < 0 || col >= Cols()) return;
    if (m_widened.size() < Cols()) m_widened.resize(Cols(), false);
    m_widened[col] = true;
    // The same: the first rows while the form lays the columns out.
    const int width = textWidth(col, m_laying ? kSampleRows : -1);
    if (columnWidth(col) < width) fitCol(col, width);
}

int DataGrid::textWidth(int col, int rows) const
{
    return textWidths({col}, rows).front();
}

std::vector<int> DataGrid::textWidths(const std::vector<int>& cols, int rows) const
{
    std::vector<int> widths = m_model->widestTexts(cols, rows);
    // A heading's cell is its section; a data cell leaves a pixel to the grid line.
    const int margins = 2 * CellMargin + (showGrid() ? 1 : 0);
    for (size_t k = 0; k < cols.size(); ++k) {
        const QVariant font = m_model->headerData(cols[k], Qt::Horizontal, Qt::FontRole);
        const int heading = QFontMetrics(font.isValid() ? font.value<QFont>() : this->font())
                                .horizontalAdvance(CellLine(m_model->headerText(cols[k]))) +
                            2 * CellMargin;
        widths[k] = std::max(heading, widths[k] > 0 ? widths[k] + margins : 0);
    }
    return widths;
}

void DataGrid::AutoSize(int col1, int col2)
{
    if (col2 < 0) col2 = col1;
    // As wide as the heading's section and every row's text, the rows read
    // through the model in one pass: the view would ask the delegate for
    // each cell of each row (every row while the grid is not yet shown).
    std::vector<int> cols;
    for (int c = std::max(col1, 0); c <= std::min(col2, Cols() - 1); ++c)
        if (!isColumnHidden(c)) cols.push_back(c);
    if (cols.empty()) return;
    const std::vector<int> widest = m_model->widestTexts(cols, -1);
    const int line = showGrid() ? 1 : 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (size_t k = 0; k < cols.size(); ++k) {
        const int c = cols[k];
        int width = widest[k] + 2 * CellMargin + line;
        // A Yes/No column shows marks, all of one size, not its texts.
        const QModelIndex first = m_model->index(0, c);
        if (first.isValid() && first.data(Qt::CheckStateRole).isValid())
            width = itemDelegate()->sizeHint(option, first).width() + line;
        if (!horizontalHeader()->isHidden()) width = std::max(width, horizontalHeader()->sectionSizeHint(c));
        horizontalHeader()->resizeSection(c, width);
    }
}

void DataGrid::SetExtendLastCol(bool on)
{
    horizontalHeader()->setStretchLastSection(on);
}

int DataGrid::rowNumbersWidth() const
{
    if (!RowNumbers()) return 18;
    const QString widest = QString::number(std::max<long>(m_model->recordCount(), 9));
    return QFontMetrics(font()).horizontalAdvance(widest) + 2 * CellMargin + 2;
}

void DataGrid::applyDefaultWidths(int rows)
{
    m_widthGiven.fill(false, Cols());
    m_widened.fill(false, Cols());
    std::vector<int> cols;
    for (int c = 0; c < Cols(); ++c)
        cols.push_back(c);
    fitCols(cols, rows);
}

void DataGrid::fitWidths()
{
    // Every column that holds its texts, measured in one pass over the rows.
    std::vector<int> cols;
    for (int c = 0; c < Cols(); ++c)
        if (!isColumnHidden(c) && (!m_widthGiven.value(c) || m_widened.value(c))) cols.push_back(c);
    fitCols(cols, -1);
}

void DataGrid::fitCols(const std::vector<int>& cols, int rows)
{
    // A fixed column left to the grid numbers the rows.
    const auto numbers = [this](int c) { return c < FixedCols() && !m_widthGiven.value(c); };
    std::vector<int> measured;
    for (const int c : cols)
        if (!numbers(c)) measured.push_back(c);
    const std::vector<int> widths = textWidths(measured, rows);
    const int least = QFontMetrics(font()).averageCharWidth() * 3;
    size_t k = 0;
    for (const int c : cols) {
        if (numbers(c)) {
            fitCol(c, rowNumbersWidth());
            continue;
        }
        const int width = widths[k++];
        if (!m_widthGiven.value(c))
            fitCol(c, std::max(width, least)); // a column the form gives no width keeps room for its widest text
        else if (columnWidth(c) < width)
            fitCol(c, width);
    }
}

void DataGrid::refitLater()
{
    if (m_refitPending) return;
    m_refitPending = true;
    // Once for a run of writes: a loop that saves many rows measures once.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_refitPending) return;
            m_refitPending = false;
            fitWidths();
        },
        Qt::QueuedConnection);
}

void DataGrid::SetRowHeightMin(int twips)
{
    m_rowHeightMin = std::max(0, twips);
    updateRowHeight();
}

void DataGrid::updateRowHeight()
{
    verticalHeader()->setDefaultSectionSize(
        std::max(QFontMetrics(font()).height() + 6, m_rowHeightMin / kTwipsPerPixel));
}

void DataGrid::focusMoved(QWidget* from, QWidget* to)
{
    // The cell editor is part of the grid: going to it and back is no leaving.
    const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    if (inside(from) == inside(to)) return;
    if (inside(to))
        Q_EMIT GotFocus();
    else
        Q_EMIT LostFocus();
}

void DataGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        m_model->setBaseFont(font());
        updateRowHeight();
    }
}

// ---- drawing ----

void DataGrid::SetRedraw(bool on)
{
    m_redraw = on;
    viewport()->setUpdatesEnabled(on);
    horizontalHeader()->setUpdatesEnabled(on);
    if (on) {
        if (m_spansDirty) updateSpans();
        viewport()->update();
    }
}

QColor DataGrid::BackColorAlternate() const
{
    return alternatingRowColors() ? palette().color(QPalette::AlternateBase) : QColor();
}

void DataGrid::SetBackColorAlternate(const QColor& colour)
{
    setAlternatingRowColors(colour.isValid());
    if (!colour.isValid()) return;
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, colour);
    setPalette(p);
}

QColor DataGrid::BackColorSel() const
{
    return m_backColorSel.isValid() ? m_backColorSel : palette().color(QPalette::Active, QPalette::Highlight);
}

void DataGrid::SetBackColorSel(const QColor& colour)
{
    m_backColorSel = colour;
    viewport()->update();
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Highlight, colour);
    p.setColor(QPalette::Inactive, QPalette::Highlight, colour);
    setPalette(p);
}

void DataGrid::SetForeColorSel(const QColor& colour)
{
    m_foreColorSel = colour;
    viewport()->update();
}

// ---- subtotals and merging ----

void DataGrid::Subtotal(int function, int groupOn, int totalOn, const QString& format,
                        const QColor& backColor, const QColor& foreColor, bool fontBold,
                        const QString& caption, int matchFrom)
{
    m_model->subtotal(function, groupOn, totalOn, format, backColor, foreColor, fontBold, caption,
                      matchFrom, m_subtotalPosition == flexSTAbove);
    updateSpans();
}

void DataGrid::Subtotals(int function, int groupOn, const std::vector<int>& totalOn,
                         const QString& format, const QColor& backColor, const QColor& foreColor)
{
    m_model->subtotals(function, groupOn, totalOn, format, backColor, foreColor, false, {}, -1,
                       m_subtotalPosition == flexSTAbove);
    updateSpans();
}

void DataGrid::SetMergeCells(int setting)
{
    m_mergeCells = setting;
    updateSpans();
}

void DataGrid::SetMergeCol(int col, bool on)
{
    m_model->setMergeCol(col, on);
    updateSpans();
}

void DataGrid::updateSpans()
{
    if (!m_redraw) {
        m_spansDirty = true;
        return;
    }
    m_spansDirty = false;
    clearSpans();
    const int n = m_model->rowCount();
    const int cols = Cols();
    // A caption of a subtotal row reads on over the empty cells after it.
    if (m_model->hasSubtotals()) {
        for (int r = 0; r < n; ++r) {
            if (!m_model->isSubtotal(r)) continue;
            for (int c = FixedCols(); c < cols; ++c) {
                if (m_model->text(r, c).isEmpty() || m_model->value(r, c).isNumeric()) continue;
                int end = c;
                while (end + 1 < cols && m_model->text(r, end + 1).isEmpty())
                    ++end;
                if (end > c) setSpan(r, c, 1, end - c + 1);
                c = end;
            }
        }
    }
    if (m_mergeCells == flexMergeNever) return;
    for (int c = 0; c < cols; ++c) {
        if (!m_model->mergeCol(c)) continue;
        // Runs of equal, non-empty texts among data rows; a subtotal row
        // ends a run.
        int start = 0;
        QString run;
        for (int r = 0; r <= n; ++r) {
            const bool data = r < n && !m_model->isSubtotal(r);
            const QString t = data ? m_model->text(r, c) : QString();
            if (data && r > start && !run.isEmpty() && t == run) continue;
            if (r - start > 1 && !run.isEmpty()) setSpan(start, c, r - start, 1);
            start = r;
            run = t;
        }
    }
}

int DataGrid::FindRow(const QString& item, int row, int col, bool caseSensitive,
                      bool fullMatch) const
{
    const int found = m_model->findRow(item, row < 1 ? 0 : row - 1, col, caseSensitive, fullMatch);
    return found < 0 ? -1 : found + 1;
}

// ---- editing ----

void DataGrid::SetEditable(int setting)
{
    m_editable = setting;
    m_model->setEditable(setting != flexEDNone);
    EditTriggers triggers = NoEditTriggers;
    if (setting == flexEDKbd) triggers = AnyKeyPressed | EditKeyPressed;
    if (setting == flexEDKbdMouse)
        triggers = AnyKeyPressed | EditKeyPressed | DoubleClicked | SelectedClicked;
    setEditTriggers(triggers);
    // An editing grid marks the current cell, a list the current row.
    setSelectionBehavior(setting == flexEDNone ? SelectRows : SelectItems);
}

bool DataGrid::editorRequested(const QModelIndex& index)
{
    bool cancel = false;
    Q_EMIT BeforeEdit(index.row() + 1, index.column(), &cancel);
    if (cancel) return false;
    m_editRow = index.row() + 1;
    m_editCol = index.column();
    return true;
}

QString DataGrid::EditText() const
{
    if (IsEditing() && m_delegate->editor()) return m_delegate->editor()->text();
    return m_editText;
}

void DataGrid::SetEditText(const QString& text)
{
    m_editText = text;
    if (IsEditing() && m_delegate->editor()) m_delegate->editor()->setText(text);
}

void DataGrid::commitData(QWidget* editor)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) {
        QTableView::commitData(editor);
        return;
    }
    m_editText = edit->text();
    bool cancel = false;
    Q_EMIT ValidateEdit(m_editRow, m_editCol, &cancel);
    if (edit->text() != m_editText) edit->setText(m_editText);
    if (cancel) {
        m_keepEditor = true;
        return;
    }
    QTableView::commitData(editor);
    m_editWritten = true;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_keepEditor) {
        m_keepEditor = false;
        editor->setFocus();
        return;
    }
    const bool written = m_editWritten;
    m_editWritten = false;
    const int row = m_editRow, col = m_editCol;
    // Tab would open the next cell's editor before AfterEdit has run: the
    // grid closes this one and moves on itself.
    const int step = hint == QAbstractItemDelegate::EditNextItem       ? 1
                     : hint == QAbstractItemDelegate::EditPreviousItem ? -1
                                                                       : 0;
    QTableView::closeEditor(editor, step ? QAbstractItemDelegate::NoHint : hint);
    if (written) Q_EMIT AfterEdit(row, col);
    if (step) SetCol(Col() + step);
}

} // namespace kalvor::ui
