#include "platform/ui/findbox.h"

#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace kalvor::ui
{

namespace
{
constexpr long kPage = 15;
}

FindBox::FindBox(QLineEdit* box, DataGrid* grid, int column)
    : QObject(box), m_box(box), m_grid(grid), m_column(column)
{
    connect(box, &QLineEdit::textChanged, this, &FindBox::search);
    box->installEventFilter(this);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

void FindBox::search(const QString& text)
{
    if (!m_grid) return;
    if (!text.isEmpty()) {
        const int row = m_grid->FindRow(text, m_grid->FixedRows(), m_column);
        if (row > 0) {
            m_grid->SetRow(row);
            m_grid->SetTopRow(row);
        }
        return;
    }
    const DataControl* control = m_grid->DataSource();
    if (control && control->HasCurrentRecord() && m_grid->Rows() > 1) {
        m_grid->SetRow(1);
        m_grid->ShowCell(1, m_grid->Col());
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
        m_box->clear();
        break;
    default:
        return false;
    }
    DataControl* control = m_grid ? m_grid->DataSource() : nullptr;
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
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
            return moveKey(key->key());
        }
        return false;
    }
    if (!m_grid || !m_box->isEnabled()) return false;
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        m_box->setFocus();
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            m_box->setFocus();
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(m_box, &copy);
            return true;
        }
    }
    return false;
}

} // namespace kalvor::ui
