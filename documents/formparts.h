// What the module's windows share: a field's value as text, the entry
// dialogs' two toolbar buttons, and the save of one row through a register's
// recordset.
#pragma once

#include "platform/db/recordset.h"
#include "platform/sys/variant.h"

#include <QString>

#include <functional>

namespace kalvor::ui
{
class ToolBar;
}

namespace kalvor::documents
{

// The value as text; empty for Null and Empty.
QString TextOf(const Variant& v);

// A register's "Adauga" (1), "Modifica" (2) and "Sterge" (3) with their tips,
// captions beside small pictures.
void AddRecordButtons(ui::ToolBar* bar, const QString& addTip, const QString& modifyTip, const QString& deleteTip);

// The entry dialogs' "&Salvare" (1) and "&Reincarc" (2).
void AddEntryButtons(ui::ToolBar* bar);

// Adds (adding) or edits the recordset's current row: `fill` sets the
// fields, the row is saved and becomes the current one. Any failure cancels
// the edit, is told (the row changed by another workstation has its own
// box) and answers false.
bool SaveRow(db::Recordset rs, bool adding, const QString& form, const QString& procedure, const QString& record,
             const std::function<void(db::Recordset&)>& fill);

} // namespace kalvor::documents
