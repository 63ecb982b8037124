// The program's command table: what each ribbon command does, which right of
// the current user and which server it needs, whether the ribbon makes it
// disabled, and the module form it opens. CommandEnabled is the enabling
// rule every update request applies.
//
// A module wires its form by filling the form slot of its rows:
//   {10011, OpenForm, 1, Dbf, false, "frmIncasari", "collections", &FormOf<frmIncasari>},
#pragma once

#include "platform/sys/variant.h"
#include "platform/ui/kalvorform.h"

#include <functional>
#include <optional>
#include <span>

namespace kalvor {

enum class CommandAction {
    OpenForm,       // show the form's shared instance through the main window
    MinimiseRibbon, // toggle, then RibonMinimizat = "Da"
    ExpandRibbon,   // toggle, then RibonMinimizat = "Nu"
    Theme,
    Help,
    Exit,
    Site,
    Nothing,
    Unassigned, // the "BUTON APASAT" box
};

// The server whose online flag a command needs.
enum class ServerGate { None, Sql, Dbf };

using FormFactory = ui::KalvorForm* (*)();
template <class F> ui::KalvorForm* FormOf() { return ui::SharedForm<F>(); }

struct CommandEntry {
    int id;
    CommandAction action;
    int right; // n of the rights column Mn; 0 for none
    ServerGate server;
    bool createdDisabled;
    const char* formName = nullptr; // the form it opens
    const char* module = nullptr;   // the folder that builds that form
    FormFactory form = nullptr;     // empty until that module is built
};

std::span<const CommandEntry> CommandTable();
const CommandEntry* FindCommand(int id);
// Puts a form into the slot of a form command and answers the one it held
// (tests stand their own forms in).
FormFactory SetCommandForm(int id, FormFactory form);

// Whether a form command can open anything yet.
inline bool HasForm(const CommandEntry& c) { return c.action != CommandAction::OpenForm || c.form; }

// The value of rights column Mn in the current user's row: a Yes/No value,
// Null when there is no such row, Empty after a failed look-up.
using RightsLookup = std::function<Variant(int right)>;

// Only a true Yes/No (or non-zero number) is a right; Null, Empty and
// anything else are not.
bool HasRight(const Variant& value);

struct OnlineFlags {
    bool sqlServer = false;
    bool dbfServer = false;
};

// The enabled flag an update request gives a command, or nothing when the
// command keeps the state it was built with. A form command whose form is
// not built yet is disabled.
std::optional<bool> CommandEnabled(const CommandEntry& c, const RightsLookup& rights, OnlineFlags online);

} // namespace kalvor
