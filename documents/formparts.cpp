/*
 * Collects the steps that the register windows and their entry dialogs have in common. A register
 * asks HasRowToChange before it modifies or deletes, and DeleteCurrentRow confirms, deletes and
 * reloads. A dialog is opened through OpenByEditMode or EnterViewOnly and writes through SaveRow,
 * which takes the field assignments as a callback. The functions keep no state of their own; they
 * work on the controls and records handed to them.
 */
#include "documents/formparts.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modules.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/messagebox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace kalvor::documents
{

QString TextOf(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

void AddRecordButtons(ui::ToolBar* bar, const QString& addTip, const QString& modifyTip, const QString& deleteTip)
{
    QStyle* s = QApplication::style();
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    bar->AddButton(QStringLiteral("Adauga"), addTip, s->standardIcon(QStyle::SP_FileDialogNewFolder));
    bar->AddButton(QStringLiteral("Modifica"), modifyTip, s->standardIcon(QStyle::SP_FileDialogDetailedView));
    bar->AddButton(QStringLiteral("Sterge"), deleteTip, s->standardIcon(QStyle::SP_TrashIcon));
}

// EnterViewOnly switches buttons off by position, so the order in which they are added here
// counts.
void AddEntryButtons(ui::ToolBar* bar)
{
    QStyle* s = QApplication::style();
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                   s->standardIcon(QStyle::SP_DialogSaveButton));
    bar->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                   s->standardIcon(QStyle::SP_BrowserReload));
}

// Opens a new row or the held one, lets fill set the fields, and writes it. Answers false once a
// VbError has been shown to the user, so the caller can keep its dialog open; other exceptions
// pass through.
bool SaveRow(ui::HeldRecord& held, bool adding, const QString& form, const QString& procedure,
             const QString& record, const std::function<void(db::Recordset&)>& fill)
{
    db::Recordset rs;
    try {
        rs = adding ? held.Add() : held.Place();
        if (adding)
            rs.AddNew();
        else
            rs.Edit();
        try {
            fill(rs);
            rs.Update();
        } catch (...) {
            // Drops the pending edit before the error travels on to the outer handler, so the
            // recordset is not left in the middle of an add or edit.
            rs.CancelUpdate();
            throw;
        }
        // After an add, Update does not by itself make the new row current; the bookmark moves
        // there. An empty bookmark leaves the position as it is.
        const QByteArray saved = rs.LastModified();
        if (!saved.isEmpty()) rs.SetBookmark(saved);
    } catch (const VbError& e) {
        // A stale write gets its own box, which names the record; other errors go to the general
        // report.
        if (IsStaleWrite(e.number()))
            StaleWriteBox(record, e.number());
        else
            ReportError(form, procedure, e.number(), e.description());
        return false;
    }
    return true;
}

void ShownOnly(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes) {
        box->setReadOnly(true);
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        box->setStyleSheet(QStringLiteral("background-color: #FFFFE1"));
        box->setFocusPolicy(Qt::NoFocus);
    }
}

// Mode 1 adds and mode 2 modifies; with another value neither the title nor the data is touched.
void OpenByEditMode(QWidget* dialog, int mode, const std::function<void()>& add,
                    const std::function<void()>& modify)
{
    ui::WaitCursor wait;
    if (mode == 1) {
        dialog->setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
        add();
    } else if (mode == 2) {
        dialog->setWindowTitle(QStringLiteral("Modifica o inregistrare"));
        modify();
    }
}

// Both buttons are disabled before load fills the dialog, and the boxes are locked once it has.
void EnterViewOnly(QWidget* dialog, ui::ToolBar* bar, const std::function<void()>& load,
                   const QList<QLineEdit*>& boxes)
{
    bar->SetButtonEnabled(1, false);
    bar->SetButtonEnabled(2, false);
    dialog->setWindowTitle(QStringLiteral("Vizualizare inregistrari"));
    load();
    for (QLineEdit* box : boxes)
        box->setReadOnly(true);
}

QLabel* RegisterTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblTitlu"));
    QFont big = label->font();
    big.setPointSize(11);
    big.setBold(true);
    label->setFont(big);
    label->setStyleSheet(QStringLiteral("color: #1F3B63"));
    return label;
}

// Does nothing if the name has no factory or the factory yields no form.
void OpenNamedForm(const QString& name)
{
    if (FormFactory f = NamedForm(name))
        if (ui::KalvorForm* form = f()) form->Run();
}

bool HasRowToChange(QWidget* form, ui::DataControl* rows, bool modifying)
{
    if (rows->HasCurrentRecord()) return true;
    if (modifying)
        ui::FormMsgBox(form, QStringLiteral("Nu exista nici o inregistrare de modificat."), vbOKOnly,
                       QStringLiteral("Modificare"));
    else
        ui::FormMsgBox(form, QStringLiteral("Nu exista nici o inregistrare de sters."), vbOKOnly,
                       QStringLiteral("Stergere"));
    return false;
}

// Expects a current row, which HasRowToChange can check beforehand. The second button, No, is the
// default, so a stray Enter deletes nothing.
void DeleteCurrentRow(const QString& form, ui::DataControl* rows, const QString& record)
{
    if (MsgBox(QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"), vbYesNo | vbQuestion | vbDefaultButton2,
               QStringLiteral("Stergere Inregistare")) != vbYes)
        return;
    GuardedWrite(form, QStringLiteral("Sterge"), record, [&]() -> long {
        db::Recordset rs = rows->Recordset();
        rs.Delete();
        return 1;
    });
    // The reload has its own error trap and does not depend on the result of the write, which is
    // not looked at.
    ui::Trap(form, QStringLiteral("Sterge"), [&] { rows->Refresh(); });
}

// Each control lets go of its recordset before that is closed, so none is left holding a closed
// one. Controls without a recordset are passed over.
void CloseSources(std::initializer_list<ui::DataControl*> controls)
{
    for (ui::DataControl* c : controls) {
        db::Recordset rs = c->Recordset();
        c->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::documents
