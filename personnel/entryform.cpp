/*
 * Gives the staff entry forms their shared behaviour: the save and reload toolbar, the hold on the
 * register's current rows, the choice of recordset to write to, and the keyboard handling. A
 * derived form calls takeHandedValues first, since saveTarget relies on the mode and rows stored
 * there, and prepareBoxes once its controls exist, since only boxes found then get the event
 * filter. The save button runs the form's own Save and closes the form only on success; AfterClose
 * then follows from the close event.
 */
#include "personnel/entryform.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"
#include "platform/db/dao.h"
#include "platform/db/field.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/toolbar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>

#include <algorithm>

namespace kalvor::personnel
{

namespace
{
const QColor kFocusColour(255, 234, 172);
}

StaffEntryForm::StaffEntryForm(int widthTwips, int heightTwips) : KalvorForm(widthTwips, heightTwips)
{
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ctToolBar1->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                          style()->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                          style()->standardIcon(QStyle::SP_BrowserReload));
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &StaffEntryForm::toolbarClick);
}

frmMembri* StaffEntryForm::Register()
{
    return ui::ExistingForm<frmMembri>();
}

void StaffEntryForm::takeHandedValues(ui::DataControl* (frmMembri::*rows))
{
    m_mode = TakeHandedValues().editMode;
    m_employeeId = CurrentEmployeeId;
    // Cleared before the register is looked up, so a form loaded again without one does not go on
    // holding the rows of its previous load.
    m_employee = {};
    m_record = {};
    if (frmMembri* reg = Register()) {
        m_employee.Take(reg->DataControl);
        // Held in every mode: without the right to change, the form shows
        // the current row read-only whatever mode it was opened in.
        m_record.Take(reg->*rows);
    }
}

db::Recordset StaffEntryForm::saveTarget(bool onEmployee)
{
    // This must come before Add: a new row goes in through the register's list, which has to be
    // showing the held employee's records by then.
    if (onEmployee && m_employee.IsHeld()) m_employee.Stand();
    return m_mode == 1 ? m_record.Add() : m_record.Place();
}

void StaffEntryForm::saveFailed(db::Recordset& rs, const VbError& e, const QString& record, const QString& procedure)
{
    // The row stays as it was and the form keeps what was typed.
    if (rs && rs.EditMode() != 0) rs.CancelUpdate();
    if (IsStaleWrite(e.number()))
        StaleWriteBox(record, e.number());
    else
        ReportError(objectName(), procedure, e.number(), e.description());
}

void StaffEntryForm::prepareBoxes(const QSet<QWidget*>& exempt)
{
    m_exempt = exempt;
    // The search is recursive, so boxes inside frames and other containers are included.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
    }
}

void StaffEntryForm::toolbarClick(int button)
{
    ui::Trap(objectName(), QStringLiteral("ctToolBar1_ButtonClick"), [&] {
        if (button == btnSalvare) {
            if (!Save()) return;
            m_saved = true;
            close();
        } else if (button == btnReincarc) {
            Reload();
        }
    });
}

void StaffEntryForm::limitToFields(const db::Recordset& rs,
                                   const std::vector<std::pair<QWidget*, const char*>>& boxes)
{
    if (!rs) return;
    for (const auto& [box, name] : boxes) {
        const db::Field field = rs(QString::fromLatin1(name));
        // Only text columns with a positive size set a limit; boxes on other field types stay as
        // they are.
        if (field.Type() != db::dbText || field.Size() <= 0) continue;
        const int size = int(field.Size());
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->setMaxLength(size);
        } else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit()) {
            combo->lineEdit()->setMaxLength(size);
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(box)) {
            // QPlainTextEdit has no maximum length, so the text is cut after the change. With a
            // size of 50 and 53 characters pasted, the first 50 stay and a cursor at 53 goes to
            // 50. setPlainText fires textChanged again, but that nested call stops at the size
            // test.
            connect(lines, &QPlainTextEdit::textChanged, lines, [lines, size] {
                const QString text = lines->toPlainText();
                if (text.size() <= size) return;
                QTextCursor cursor = lines->textCursor();
                const int at = std::min(cursor.position(), size);
                lines->setPlainText(text.left(size));
                cursor = lines->textCursor();
                cursor.setPosition(at);
                lines->setTextCursor(cursor);
            });
        }
    }
}

void StaffEntryForm::ShowDate(ui::DateEdit* box, const Variant& value)
{
    // The conversion to int drops the time of day: 45000.75 is shown as day 45000.
    box->SetValue(value.isNull() || value.isEmpty() ? ui::DateEdit::kEmpty : int(CDbl(value)));
}

Variant StaffEntryForm::DateValue(const ui::DateEdit* box)
{
    const int day = box->Value();
    return day == ui::DateEdit::kEmpty ? Variant::Null() : Variant(VbDate{double(day)});
}

QString StaffEntryForm::BoxText(const Variant& value)
{
    return value.isNull() || value.isEmpty() ? QString() : CStr(value);
}

bool StaffEntryForm::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // Through the palette, and not for a list dropping down: restyling a
    // combo while its list opens would pull the list from under it.
    if (w && m_focusColour && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        QPalette p = w->palette();
        // On leaving, the application's colour for that kind of widget is restored, not a
        // remembered one, so a box's own base colour would not last while the focus colour is on.
        p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? kFocusColour
                                                                 : QApplication::palette(w).color(QPalette::Base));
        w->setPalette(p);
    }
    if (w && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = ui::IsEnterKey(k);
        if (enter) {
            // A combo whose list is down takes its Enter itself.
            if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible()) return false;
            // Returning true below keeps the key from the box, so the line break has to be
            // inserted here by hand.
            if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && m_enterBreaks && !t->isReadOnly())
                t->insertPlainText(QStringLiteral("\n"));
            focusNextChild();
            return true;
        }
        const QString text = k->text();
        // Only a to z are replaced; digits and accented letters pass unchanged, and Ctrl or Alt
        // combinations keep working as shortcuts. The substitute event comes through this filter
        // too, but its "A" is outside the range, so it is not sent again.
        if (!m_exempt.contains(w) && text.size() == 1 && text[0] >= u'a' && text[0] <= u'z' &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QKeyEvent upper(QEvent::KeyPress, k->key(), k->modifiers() | Qt::ShiftModifier, text.toUpper(),
                            k->isAutoRepeat(), ushort(k->count()));
            QApplication::sendEvent(w, &upper);
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

void StaffEntryForm::closeEvent(QCloseEvent* e)
{
    KalvorForm::closeEvent(e);
    // A close that the base class refused leaves the form open, so the focus must not be moved
    // elsewhere.
    if (e->isAccepted()) AfterClose();
}

} // namespace kalvor::personnel
