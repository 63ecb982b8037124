// Look-ups on the local database.
#include "app/modDB.h"

#include "app/modGlobals.h"
#include "platform/db/database.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"

namespace kalvor
{

namespace
{

// Only a comparison that comes out Equal counts as a yes. One that raises VbError is a no, so an
// odd showStatement costs the message box and not the look-up.
bool isTrue(const Variant& flag)
{
    try {
        return VarCmp(flag, Variant(true)) == CmpResult::Equal;
    } catch (const VbError&) {
        return false;
    }
}

QString errorText(const VbError& e)
{
    return QStringLiteral("Eroare: ") + QString::number(e.number()) + QStringLiteral(". \r\n") +
           e.description();
}

} // namespace

Variant DLookup(const QString& expression, const QString& domain, const QString& criteria,
                const Variant& showStatement, const db::Params& params)
{
    // The alias gives the value a fixed field name to be read back by, whatever the expression is.
    QString sql = QStringLiteral("SELECT ") + expression + QStringLiteral(" AS DataReturnate ") +
                  QStringLiteral("FROM ") + domain + QStringLiteral(" ");
    sql += criteria.isEmpty() ? QStringLiteral(";") : QStringLiteral("WHERE ") + criteria;
    try {
        if (isTrue(showStatement)) MsgBox(sql, vbOKOnly);
        db::Recordset rs = LocalDb.OpenRecordset(sql, 0, 0, params);
        Variant result = Variant::Null();
        // Right after opening, BOF holds only for a recordset without rows, so the Null set above
        // stays the answer when nothing matched.
        if (!rs.IsBOF()) result = rs(QStringLiteral("DataReturnate")).Value();
        rs.Close();
        return result;
    } catch (const VbError& e) {
        // The statement is built before the try so that it can still be shown here.
        MsgBox(errorText(e) + QStringLiteral("\r\n") + sql, vbOKOnly, QStringLiteral("DLookup"));
        return Variant();
    }
}

QString CodeName(const QString& table, double code)
{
    // Fifteen significant digits keep a long code whole: with the default of six, 1234567 would be
    // written 1.23457e+06.
    const Variant name = DLookup(QStringLiteral("Denumire"), table, QStringLiteral("Cod=") + QString::number(code, 'g', 15));
    // Null comes from a missing row or a Null name, Empty from a failed look-up; neither reaches
    // CStr.
    return name.isNull() || name.isEmpty() ? QString() : CStr(name);
}

void GetMonthRange(const QString& column, const QString& table, const QString& criteria)
{
    QString sql = QStringLiteral("SELECT DISTINCT [") + column + QStringLiteral("] ") +
                  QStringLiteral("FROM [") + table + QStringLiteral("] ");
    sql += criteria.isEmpty() ? QStringLiteral(";") : QStringLiteral("WHERE ") + criteria;
    try {
        db::Recordset rs = LocalDb.OpenRecordset(sql);
        if (!rs.IsEOF()) {
            rs.MoveFirst();
            FirstMonth = CInt(rs(QStringLiteral("luna")).Value());
            rs.MoveLast();
            LastMonth = CInt(rs(QStringLiteral("luna")).Value());
        }
        rs.Close();
    } catch (const VbError& e) {
        MsgBox(errorText(e), vbOKOnly, QStringLiteral("Interval"));
    }
}

} // namespace kalvor
