// What the module's windows share: a field's value as text, the entry
// dialogs' two toolbar buttons, and the release of a window's recordsets
// when it closes.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

#include <initializer_list>

class QWidget;

namespace kalvor::ui
{
class DataControl;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::technical
{

// The value as text; empty for Null and Empty.
QString ValueText(const Variant& v);

// The entry dialogs' "&Salvare" (1) and "&Reincarc" (2), captions beside
// their pictures.
void AddEntryButtons(ui::ToolBar* bar);

// A register's answer to a modify or delete on an empty list: "Nu exista
// nici o inregistrare de modificat." ("Modificare") or "... de sters."
// ("Stergere"), with the form's picture.
void TellEmptyList(QWidget* form, bool deleting);

// Detaches each control's recordset and closes it.
void CloseRecordsets(std::initializer_list<ui::DataControl*> controls);

} // namespace kalvor::technical
