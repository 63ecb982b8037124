#include "app/ribbonCommands.h"

#include "app/frmAbout.h"
#include "app/frmOptiuni.h"
#include "app/frmUtilizatori.h"
#include "app/modules.h"

#include <QHash>

#include <utility>
#include <vector>

namespace kalvor {
namespace {

using A = CommandAction;
using S = ServerGate;
constexpr bool Off = true; // created disabled

std::vector<CommandEntry>& Table()
{
    static std::vector<CommandEntry> table = {
        {300, A::MinimiseRibbon, 0, S::None, false},
        {301, A::ExpandRibbon, 0, S::None, false},
        {2890, A::Theme, 0, S::None, false},
        {2894, A::Theme, 0, S::None, false},
        {2896, A::Theme, 0, S::None, false},
        {4000, A::Help, 0, S::None, false},
        {4001, A::Exit, 0, S::None, false},
        {4002, A::OpenForm, 0, S::None, false, "frmAbout", "app", &FormOf<frmAbout>},
        {9604, A::Nothing, 0, S::None, false},
        {9607, A::Nothing, 0, S::None, false},
        {10011, A::OpenForm, 1, S::Dbf, false, "frmIncasari", "collections"},
        {10012, A::OpenForm, 1, S::Dbf, false, "frmIncasariLunare", "collections"},
        {10013, A::OpenForm, 1, S::Dbf, false, "frmIncasariSaptamanale", "collections"},
        {10014, A::OpenForm, 1, S::Dbf, false, "frmGraficeIncasari", "statistics"},
        {10021, A::OpenForm, 1, S::Dbf, false, "frmMajorari", "collections"},
        {10022, A::OpenForm, 1, S::Dbf, false, "frmSoldAnalitic", "collections"},
        {10023, A::OpenForm, 1, S::Dbf, false, "frmFacturi", "invoicing"},
        {10024, A::OpenForm, 1, S::Dbf, false, "frmFisaAnalitica", "collections"},
        {10025, A::OpenForm, 1, S::Dbf, false, "frmRegularizari", "invoicing"},
        {10026, A::OpenForm, 1, S::Dbf, false, "frmExtrasCont", "collections"},
        {10031, A::OpenForm, 1, S::Dbf, false, "frmOre", "production"},
        {10032, A::OpenForm, 1, S::Dbf, false, "frmRegularizariFacturare", "invoicing"},
        {10033, A::OpenForm, 1, S::Dbf, false, "frmCoeficienti", "metering"},
        {10034, A::OpenForm, 8, S::Sql, false, "frmLocatari", "invoicing"},
        {10035, A::OpenForm, 1, S::Dbf, false, "frmMamePui", "metering"},
        {10041, A::OpenForm, 8, S::Sql, false, "frmContracte", "documents"},
        {10042, A::OpenForm, 1, S::Sql, false, "frmAjutoare", "collections"},
        {10043, A::OpenForm, 1, S::Sql, false, "frmDateMicro", "disconnections"},
        {10044, A::OpenForm, 1, S::Dbf, false, "frmRapoarteIncasari", "collections"},
        {10046, A::OpenForm, 1, S::Dbf, false, "frmNotificari", "documents"},
        {20011, A::OpenForm, 3, S::Sql, false, "frmContoriPTCT", "metering"},
        {20012, A::OpenForm, 3, S::Sql, false, "frmIstoricContor", "metering"},
        {20021, A::OpenForm, 3, S::Sql, false, "frmCitiri", "meterdevices"},
        {20022, A::OpenForm, 3, S::Sql, Off, "frmKet", "meterdevices"},
        {20023, A::Nothing, 0, S::None, Off},
        {30011, A::OpenForm, 0, S::None, false, "frmPierderi", "production"},
        {30012, A::OpenForm, 0, S::None, false, "frmProductie", "production"},
        {30013, A::OpenForm, 0, S::None, false, "frmBloc", "disconnections"},
        {30014, A::OpenForm, 16, S::Sql, false, "frmAvarii", "technical"},
        {30015, A::Nothing, 0, S::None, Off},
        {30016, A::OpenForm, 0, S::None, false, "frmIstoricVreme", "production"},
        {30021, A::OpenForm, 0, S::None, false, "frmLocalizare", "technical"},
        {30031, A::Nothing, 18, S::Sql, Off},
        {30032, A::Nothing, 19, S::Sql, Off},
        {30033, A::Nothing, 19, S::Sql, Off},
        {30034, A::OpenForm, 22, S::None, false, "frmPing", "technical"},
        {30041, A::OpenForm, 20, S::Sql, false, "frmCU", "technical"},
        {30042, A::OpenForm, 24, S::Sql, false, "frmDebransari", "disconnections"},
        {40001, A::Help, 0, S::None, false},
        {40011, A::OpenForm, 0, S::None, false, "frmPlatformaNom", "masterdata"},
        {40012, A::Unassigned, 0, S::None, Off},
        {40013, A::OpenForm, 0, S::None, false, "frmArhivaFacturi", "invoicing"},
        {40021, A::OpenForm, 0, S::None, false, "frmAbout", "app", &FormOf<frmAbout>},
        {40022, A::Site, 0, S::None, false},
        {40023, A::Site, 0, S::None, false},
        {60011, A::OpenForm, 10, S::Sql, false, "frmMembri", "personnel"},
        {60021, A::Nothing, 10, S::Sql, Off},
        {60022, A::Nothing, 10, S::Sql, Off},
        {70011, A::OpenForm, 15, S::Sql, false, "frmRegistratura", "documents"},
        {80011, A::Nothing, 0, S::None, false},
        {80012, A::Nothing, 0, S::None, false},
        {80013, A::Nothing, 0, S::None, false},
        {80021, A::OpenForm, 12, S::None, false, "frmOptiuni", "app", &FormOf<frmOptiuni>},
        {80022, A::OpenForm, 12, S::None, false, "frmUtilizatori", "app", &FormOf<frmUtilizatori>},
        {90011, A::OpenForm, 17, S::Sql, false, "frmIpCam", "technical"},
        {90021, A::OpenForm, 0, S::None, false, "frmStatistica", "statistics"},
        {400111, A::Exit, 0, S::None, false},
    };
    return table;
}

} // namespace

std::span<const CommandEntry> CommandTable() { return Table(); }

const CommandEntry* FindCommand(int id)
{
    for (const CommandEntry& c : Table())
        if (c.id == id) return &c;
    return nullptr;
}

FormFactory SetCommandForm(int id, FormFactory form)
{
    for (CommandEntry& c : Table())
        if (c.id == id && c.action == CommandAction::OpenForm) return std::exchange(c.form, form);
    return nullptr;
}

namespace
{
QHash<QString, FormFactory>& NamedForms()
{
    static QHash<QString, FormFactory> forms;
    return forms;
}
} // namespace

FormFactory SetNamedForm(const QString& name, FormFactory form)
{
    const FormFactory held = NamedForms().value(name);
    if (form)
        NamedForms().insert(name, form);
    else
        NamedForms().remove(name);
    return held;
}

FormFactory NamedForm(const QString& name)
{
    return NamedForms().value(name);
}

QStringList NamedFormNames()
{
    return NamedForms().keys();
}

bool HasRight(const Variant& value)
{
    if (value.isIntegral()) return value.intValue() != 0;
    if (value.type() == VarType::Single || value.type() == VarType::Double) return value.doubleValue() != 0.0;
    return false;
}

std::optional<bool> CommandEnabled(const CommandEntry& c, const RightsLookup& rights, OnlineFlags online)
{
    if (!HasForm(c)) return false;
    if (c.server == ServerGate::Sql && !online.sqlServer) return false;
    if (c.server == ServerGate::Dbf && !online.dbfServer) return false;
    if (c.right > 0) return rights && HasRight(rights(c.right));
    return std::nullopt;
}

} // namespace kalvor
