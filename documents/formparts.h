// What the module's windows share: a field's value as text, the entry
// dialogs' two toolbar buttons, and the save of one row through a register's
// recordset.
#pragma once

#include "platform/db/recordset.h"
#include "platform/sys/variant.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QWidget;

namespace kalvor::ui
{
class DataControl;
class HeldRecord;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::documents
{

// The value as text; empty for Null and Empty.
QString TextOf(const Variant& v);

// A register's "Adauga" (1), "Modifica" (2) and "Sterge" (3) with their tips,
// captions beside small pictures.
void AddRecordButtons(ui::ToolBar* bar, const QString& addTip, const QString& modifyTip, const QString& deleteTip);

// The entry dialogs' "&Salvare" (1) and "&Reincarc" (2).
void AddEntryButtons(ui::ToolBar* bar);

// Adds a row to the rows the dialog holds (`adding`) or edits the record it
// holds: `fill` sets the fields, the row is saved and becomes the register's
// current one (once the register closed, the dialog's own cursor takes the
// write). Any failure cancels the edit, is told (the record changed or
// deleted meanwhile has its own box) and answers false.
bool SaveRow(ui::HeldRecord& held, bool adding, const QString& form, const QString& procedure,
             const QString& record, const std::function<void(db::Recordset&)>& fill);

// The entry dialogs' customer code and name: shown in bold, not typed.
void ShownOnly(std::initializer_list<QLineEdit*> boxes);

// An entry dialog's opening by the mode it was handed (EditMode): 1 adds
// ("Adauga inregistrare noua"), 2 modifies ("Modifica o inregistrare"); the
// caption first.
void OpenByEditMode(QWidget* dialog, int mode, const std::function<void()>& add,
                    const std::function<void()>& modify);

// An entry dialog for a user without the editing right: both toolbar
// buttons off, the caption "Vizualizare inregistrari", the row loaded again
// and the text boxes locked.
void EnterViewOnly(QWidget* dialog, ui::ToolBar* bar, const std::function<void()>& load,
                   const QList<QLineEdit*>& boxes);

// The register's bold title over its rows (the current customer's name).
QLabel* RegisterTitle(const QString& text, QWidget* parent);

// Opens a form the module registered by name: the registers find their
// dialogs and viewers so.
void OpenNamedForm(const QString& name);

// Modify and delete need a current row: without one the register's box
// says so ("Modificare" or "Stergere") and the answer is false.
bool HasRowToChange(QWidget* form, ui::DataControl* rows, bool modifying);

// Asks before deleting the current row (No preselected); on Yes deletes it
// (a failure told as every write's is) and reloads the rows.
void DeleteCurrentRow(const QString& form, ui::DataControl* rows, const QString& record);

// A register's unload: each control lets go of its recordset, then closes it.
void CloseSources(std::initializer_list<ui::DataControl*> controls);

} // namespace kalvor::documents
