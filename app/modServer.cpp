/*
 * Fetches one value from a database server by having it run procDLookUp. The two public functions
 * differ only in the global connection they pass to lookupOn, which builds the call, reads the
 * first row and turns a database error into Empty.
 */
#include "app/modServer.h"

#include "app/modGlobals.h"
#include "platform/db/recordset.h"
#include "platform/sys/vberror.h"

namespace kalvor {
namespace {

// "EXEC procDLookUp @ColumnName='..',@TableOrViewName='..',@Criteria='..'".
QString lookupSql(const QString& column, const QString& tableOrView, const QString& criteria)
{
    return QStringLiteral("EXEC procDLookUp ") + QStringLiteral("@ColumnName='") + column +
           QStringLiteral("',") + QStringLiteral("@TableOrViewName='") + tableOrView +
           QStringLiteral("',") + QStringLiteral("@Criteria='") + criteria + u'\'';
}

Variant lookupOn(db::Database& server, const QString& column, const QString& tableOrView,
                 const QString& criteria)
{
    // A connection that is not open gives the same Empty as an error, without a call being tried.
    if (server.IsNothing()) return Variant();
    try {
        // Pass-through sends the text to the server as it stands, without the local engine parsing
        // it.
        db::Recordset rs = server.OpenRecordset(lookupSql(column, tableOrView, criteria),
                                                db::dbOpenSnapshot, db::dbSQLPassThrough);
        // The value is copied out before the recordset is closed.
        const Variant value =
            rs.IsEOF() ? Variant::Null() : rs.Fields(QStringLiteral("DataReturnate")).Value();
        rs.Close();
        return value;
    } catch (const VbError&) {
        return Variant(); // the look-ups stay silent; Empty tells the caller
    }
}

} // namespace

Variant ServerDLookup(const QString& column, const QString& tableOrView, const QString& criteria)
{
    return lookupOn(SqlDb, column, tableOrView, criteria);
}

Variant DbfServerDLookup(const QString& column, const QString& tableOrView, const QString& criteria)
{
    return lookupOn(DbfServerDb, column, tableOrView, criteria);
}

} // namespace kalvor
