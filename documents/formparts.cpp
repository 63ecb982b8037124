#include "documents/formparts.h"

#include "app/modErrors.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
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

void AddEntryButtons(ui::ToolBar* bar)
{
    QStyle* s = QApplication::style();
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                   s->standardIcon(QStyle::SP_DialogSaveButton));
    bar->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                   s->standardIcon(QStyle::SP_BrowserReload));
}

bool SaveRow(db::Recordset rs, bool adding, const QString& form, const QString& procedure, const QString& record,
             const std::function<void(db::Recordset&)>& fill)
{
    if (!rs) return false;
    try {
        if (adding)
            rs.AddNew();
        else
            rs.Edit();
        try {
            fill(rs);
            rs.Update();
        } catch (...) {
            rs.CancelUpdate();
            throw;
        }
        const QByteArray saved = rs.LastModified();
        if (!saved.isEmpty()) rs.SetBookmark(saved);
    } catch (const VbError& e) {
        if (IsStaleWrite(e.number()))
            StaleWriteBox(record);
        else
            ReportError(form, procedure, e.number(), e.description());
        return false;
    }
    return true;
}

} // namespace kalvor::documents
