/*
 * Lets a line edit steer a grid, by its text signal and by event filters on the box, the grid and
 * the grid's viewport. A text change runs a search that sets the grid's row directly, while the
 * movement keys act on the recordset behind the grid. A character typed in the grid is sent on to
 * the box, where it passes this same filter and, if it alters the text, starts a search.
 */
#include "platform/ui/findbox.h"

#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/owndoing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace kalvor::ui
{

namespace
{
constexpr long kPage = 15;
}

// The box is the parent and so deletes this object. Both grid and viewport are filtered because a
// scrolling widget gets its mouse events on the viewport and its keys on itself.
FindBox::FindBox(QLineEdit* box, DataGrid* grid, int column)
    : QObject(box), m_box(box), m_grid(grid), m_viewport(grid->viewport()), m_column(column)
{
    connect(box, &QLineEdit::textChanged, this, &FindBox::search);
    box->installEventFilter(this);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    SteersList(box, grid);
}

DataGrid* FindBox::grid() const
{
    // qobject_cast asks the object its type now, so a grid half destroyed
    // answers as the QWidget it has become.
    return qobject_cast<DataGrid*>(m_grid.data());
}

void FindBox::search(const QString& text)
{
    DataGrid* const g = grid();
    if (!g) return;
    if (!text.isEmpty()) {
        const int row = g->FindRow(text, g->FixedRows(), m_column);
        // Row 0 is turned down along with a negative answer, so the header never becomes the
        // current row.
        if (row > 0) {
            g->SetRow(row);
            g->SetTopRow(row);
        }
        return;
    }
    const DataControl* control = g->DataSource();
    if (control && control->HasCurrentRecord() && g->Rows() > 1) {
        g->SetRow(1);
        g->ShowCell(1, g->Col());
    }
}

bool FindBox::moveKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Clearing a box that holds text runs search at once, which may set the grid to row 1
        // before the recordset moves below.
        m_box->clear();
        break;
    default:
        return false;
    }
    DataGrid* const g = grid();
    DataControl* control = g ? g->DataSource() : nullptr;
    // The key counts as handled even with nothing to move, which keeps it from the box.
    if (!control || !control->HasCurrentRecord()) return true;
    db::Recordset rs = control->Recordset();
    try {
        switch (key) {
        case Qt::Key_Down:
            rs.MoveNext();
            if (rs.IsEOF()) rs.MoveLast();
            break;
        case Qt::Key_Up:
            rs.MovePrevious();
            if (rs.IsBOF()) rs.MoveFirst();
            break;
        case Qt::Key_PageDown:
            rs.Move(kPage);
            // A long move can pass the end: from the 10th of 20 records, 15 further is beyond the
            // last, so MoveLast settles on the 20th. The other moves are pulled back in the same
            // way.
            if (rs.IsEOF()) rs.MoveLast();
            break;
        case Qt::Key_PageUp:
            rs.Move(-kPage);
            if (rs.IsBOF()) rs.MoveFirst();
            break;
        case Qt::Key_Home:
            rs.MoveFirst();
            break;
        case Qt::Key_End:
            rs.MoveLast();
            break;
        }
    } catch (const VbError&) {
        // A list emptied under the box: nothing to move to.
    }
    return true;
}

bool FindBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Shift is not tested here, so Shift+Home moves the list as Home does.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
            return moveKey(key->key());
        }
        return false;
    }
    if (!grid() || !m_box->isEnabled()) return false;
    if (watched == m_viewport && event->type() == QEvent::MouseButtonRelease) {
        // Only the focus moves; the release still goes on to the grid, because the filter answers
        // false.
        m_box->setFocus();
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            m_box->setFocus();
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            // sendEvent returns after delivery, so an event on the stack is enough. Answering true
            // then keeps the grid from handling the character as well.
            QApplication::sendEvent(m_box, &copy);
            return true;
        }
    }
    return false;
}

} // namespace kalvor::ui
