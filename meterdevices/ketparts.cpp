/*
 * Looks up names for stored codes, writes single rows for the editors and builds their toolbar and
 * message boxes. A name lookup goes from the code to its table, then to a numeric criterion
 * through NameIn and CodeText. WriteRow handles database errors itself and answers only true or
 * false.
 */
#include "meterdevices/ketparts.h"

#include "app/cMsgBox.h"
#include "app/modDB.h"
#include "app/modErrors.h"
#include "platform/db/recordset.h"
#include "platform/sys/vberror.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/toolbar.h"

#include <QStyle>
#include <QWidget>

#include <cmath>
#include <memory>

namespace kalvor::meterdevices
{

QString ValueText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// Blanks are trimmed before the first digit is read: " 5000001" gives NomAsoc and "4123" gives
// NomPriv.
QString CustomerTable(const QString& code)
{
    const QString t = code.trimmed();
    return !t.isEmpty() && t.at(0) >= u'5' && t.at(0) <= u'9' ? QStringLiteral("NomAsoc")
                                                                : QStringLiteral("NomPriv");
}

// Whole codes are printed as integers, so 5000001 never turns into exponent form as it would with
// Qt's default six digits. The bound of 1e15 keeps the conversion to qint64 in range; 12.5 takes
// the second path.
QString CodeText(double code)
{
    if (std::abs(code) < 1e15 && code == std::floor(code)) return QString::number(qint64(code));
    return QString::number(code, 'g', 15);
}

namespace
{

// A code that is not a number, the empty one included, gives an empty name without any query.
QString NameIn(const QString& table, const QString& code)
{
    bool ok = false;
    const double c = code.trimmed().toDouble(&ok);
    if (!ok) return {};
    return ValueText(DLookup(QStringLiteral("denumire"), table, QStringLiteral("cod=") + CodeText(c)));
}

int Show(QWidget* owner, const QString& text, const QString& title, bool question)
{
    // A new box for each message, as the shared slot takes one.
    auto box = std::make_unique<cMsgBox>();
    box->sethWndOwner(owner);
    if (question) {
        box->setButtonYes(QStringLiteral("DA"));
        box->setButtonNo(QStringLiteral("NU"));
        return box->Show(text, title, vbYesNo, vbDefaultButton2, vbQuestion);
    }
    box->setButtonOK(QStringLiteral("OK"));
    return box->Show(text, title, vbOKOnly, vbDefaultButton1, vbExclamation);
}

} // namespace

QString CustomerName(const QString& code)
{
    return NameIn(CustomerTable(code), code);
}

QString PlantName(const QString& code)
{
    return NameIn(QStringLiteral("NomPTCT"), code);
}

bool WriteRow(const std::function<db::Recordset()>& target, bool adding,
              const std::vector<std::pair<QString, Variant>>& values, const QString& record, const QString& notSaved)
{
    db::Recordset rs;
    try {
        // Called inside the try so that an error while fetching the recordset is reported like one
        // from the write.
        rs = target();
        if (!rs) {
            NothingToSaveBox();
            return false;
        }
        if (adding)
            rs.AddNew();
        else
            rs.Edit();
        for (const auto& [name, v] : values) rs(name).SetValue(v);
        rs.Update();
        // After AddNew and Update, DAO stays on the row that was current before, so the bookmark
        // moves to the new one.
        rs.SetBookmark(rs.LastModified());
        return true;
    } catch (const VbError& e) {
        // The recordset is null if target itself failed, and a zero EditMode means no row is
        // pending to cancel.
        if (rs && rs.EditMode() != 0) {
            try {
                rs.CancelUpdate();
            } catch (const VbError&) {
                // the row was never begun
            }
        }
        if (IsStaleWrite(e.number()))
            StaleWriteBox(record, e.number());
        else
            ReportError(QStringLiteral("ketparts"), QStringLiteral("WriteRow"), e.number(),
                        notSaved + u'\n' + e.description());
        return false;
    }
}

ui::ToolBar* EditorToolBar(QWidget* editor)
{
    QStyle* st = editor->style();
    auto* bar = new ui::ToolBar(editor);
    bar->setObjectName(QStringLiteral("ctToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                   st->standardIcon(QStyle::SP_DialogSaveButton));
    bar->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                   st->standardIcon(QStyle::SP_BrowserReload));
    // The separator takes position 3, which is why btnIesire is 4 in the editor's enum.
    bar->AddSeparator();
    bar->AddButton(QStringLiteral("&Iesire"), QStringLiteral("Paraseste aceasta forma"),
                   st->standardIcon(QStyle::SP_DialogCloseButton));
    return bar;
}

int KetNotice(QWidget* owner, const QString& text, const QString& title)
{
    return Show(owner, text, title, false);
}

bool KetQuestion(QWidget* owner, const QString& text, const QString& title)
{
    return Show(owner, text, title, true) == vbYes;
}

} // namespace kalvor::meterdevices
