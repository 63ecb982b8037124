/*
 * Checks a login against the users table, reads the current user's rights and numbers new users.
 * Get_User leaves the pair in globals that UserRight binds into the same criteria, so rights
 * follow the last pair given, even a refused one.
 */
#include "app/modUsers.h"

#include "app/CJetLinkedTables.h"
#include "app/modDB.h"
#include "app/modGlobals.h"
#include "platform/sys/vbruntime.h"

#include <exception>

namespace kalvor {
namespace {
// The row of the current user; the values are bound, so a quote in a name or
// a password is part of the value.
const QString kUserCriteria = QStringLiteral("Denumire = :usr AND parola = :pwd");

db::Params userParams(const QString& user, const QString& pass)
{
    return {{QStringLiteral("usr"), Variant(user)}, {QStringLiteral("pwd"), Variant(pass)}};
}
} // namespace

bool Get_User(const QString& p_user, const QString& p_pass)
{
    CurrentUserName = p_user;
    CurrentUserPassword = p_pass;
    try {
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT Denumire FROM Utilizatori WHERE ") + kUserCriteria, db::dbOpenSnapshot,
            0, userParams(p_user, p_pass));
        const bool found = !rs.IsEOF();
        rs.Close();
        return found;
    } catch (const std::exception&) {
        return false;
    }
}

Variant UserRight(int n)
{
    // The number becomes part of a column name, so only M1 to M25 can be asked for.
    if (n < 1 || n > RightCount) return Variant::Null();
    return DLookup(QStringLiteral("M%1").arg(n), QStringLiteral("Utilizatori"), kUserCriteria, false,
                   userParams(CurrentUserName, CurrentUserPassword));
}

bool HasUserRight(int n)
{
    const Variant v = UserRight(n);
    // The numeric test comes first because CDbl raises an error on Null.
    return v.isNumeric() && CDbl(v) != 0.0;
}

QString NewUserCode()
{
    // This replaces the shared link manager, so a reference read from the global earlier no longer
    // matches it.
    LinkedTables = std::make_shared<CJetLinkedTables>();
    LinkedTables->SetDatabase(LocalDb);
    Variant largest;
    try {
        largest = LinkedTables->DomainMax(QStringLiteral("Cod"), QStringLiteral("Utilizatori"), QString());
    } catch (const std::exception&) {
        largest = Variant::Null();
    }
    LinkedTables->CloseDatabase();
    // Stays 0 after a Null, a failed read or text that does not parse, which yields "A000001".
    qint64 n = 0;
    if (largest.type() == VarType::String) {
        bool ok = false;
        const qint64 v = largest.stringValue().mid(1).toLongLong(&ok);
        if (ok && v >= 0) n = v;
    }
    return u'A' + QStringLiteral("%1").arg(n + 1, 6, 10, QLatin1Char('0'));
}

} // namespace kalvor
