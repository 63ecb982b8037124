// What the connections register and its editors share: the customer a
// connection's code names, the texts of stored values, and the register's
// message box with its "DA"/"NU" buttons.
#pragma once

#include "platform/db/recordset.h"
#include "platform/sys/variant.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace kalvor::ui
{
class ToolBar;
}

namespace kalvor::meterdevices
{

// A stored value as a box shows it: empty for Null.
QString ValueText(const Variant& v);

// The table of a customer code: an association (NomAsoc) when its first
// digit is 5 or more, else a private customer (NomPriv).
QString CustomerTable(const QString& code);
// The customer's name, empty when no row has that code.
QString CustomerName(const QString& code);
// The name of a PT/CT, empty for none.
QString PlantName(const QString& code);

// Writes one row through the updatable recordset `target` answers (a new row
// when adding, else the one it stands on) and makes it current. On a failure,
// `target`'s own included, the pending row is dropped; another workstation's
// change has the stale-write box ("Bransamentul", "Operatia": the record's
// name), any other error goes to the error report after `notSaved`, the
// sentence. Answers whether it was written.
bool WriteRow(const std::function<db::Recordset()>& target, bool adding,
              const std::vector<std::pair<QString, Variant>>& values, const QString& record, const QString& notSaved);

// The editors' toolbar: "&Salvare", "&Reincarc", a separator, "&Iesire".
ui::ToolBar* EditorToolBar(QWidget* editor);

// A code written plainly for a criterion (12, 5000001).
QString CodeText(double code);

// The register's boxes: a notice with "OK" and the exclamation icon, or a
// question with "DA" and "NU", "NU" the default; answers the button.
int KetNotice(QWidget* owner, const QString& text, const QString& title);
bool KetQuestion(QWidget* owner, const QString& text, const QString& title);

} // namespace kalvor::meterdevices
