/*
 * Small helpers for windows bound to data controls: field text, toolbar setup, the empty-list
 * answer and the release of recordsets. They keep no state of their own; the caller passes the
 * widgets or values they work on.
 */
#include "technical/formparts.h"

#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QStyle>

namespace kalvor::technical
{

QString ValueText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

void AddEntryButtons(ui::ToolBar* bar)
{
    QStyle* st = bar->style();
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                   st->standardIcon(QStyle::SP_DialogSaveButton));
    bar->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                   st->standardIcon(QStyle::SP_BrowserReload));
}

void TellEmptyList(QWidget* form, bool deleting)
{
    ui::FormMsgBox(form,
                   deleting ? QStringLiteral("Nu exista nici o inregistrare de sters.")
                            : QStringLiteral("Nu exista nici o inregistrare de modificat."),
                   vbOKOnly, deleting ? QStringLiteral("Stergere") : QStringLiteral("Modificare"));
}

// The handle is copied before the control is emptied, since afterwards the control could no longer
// supply it. Detaching comes first, so the control no longer holds the recordset when Close runs;
// a control without one is passed over.
void CloseRecordsets(std::initializer_list<ui::DataControl*> controls)
{
    for (ui::DataControl* c : controls) {
        db::Recordset rs = c->Recordset();
        c->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::technical
