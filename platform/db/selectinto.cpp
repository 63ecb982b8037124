// SELECT ... INTO a table outside the database: a new dBase table written
// through the DBF engine from a query's rows.
#include "platform/dbf/clsDBF.h"
#include "platform/db/dbaselink.h"
#include "platform/db/impl.h"
#include "platform/db/linkvtab.h"
#include "platform/db/sqlvalue.h"
#include "platform/sys/winpath.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <cmath>

namespace kalvor::db
{
namespace
{

// Copies the result of a select into a new dBase file. The three entry points end in the
// SelectIntoDbase that takes a Connection. It reads every row into memory, settles a type and
// width for each column, creates the fields, saves the new file and then adds the rows one by one.
// Columns with a declared type keep it, while expressions take theirs from the values read. A
// failure once the file has been created goes through one clean-up path that closes and removes it
// before the error is raised.
constexpr const char* srcSelectInto = "DAO.Database";
// The widest text kept as a character field: a width of 254 still fits, 255 becomes a memo.
constexpr int kMaxCharField = 254;

struct OutColumn {
    QString name;
    int dao = 0; // from the declared type; 0 for an expression until its values tell
    long size = 0;
    // True when the declaration gave a width. Text without one is measured from the rows instead.
    bool sized = false;
};

// dBase field names have at most 10 characters; repeats get a number at the end.
QString fieldName(const QString& name, QSet<QString>& used)
{
    QString base = name.trimmed().left(10);
    if (base.isEmpty()) base = QStringLiteral("Expr");
    QString out = base;
    // Names are compared in lower case, so Total and TOTAL clash. CustomerName and CustomerNarrow
    // are both cut to CustomerNa; the second gives up its last letter to the number and becomes
    // CustomerN1, which keeps it within 10 characters.
    for (int n = 1; used.contains(out.toLower()); ++n) {
        const QString suffix = QString::number(n);
        out = base.left(10 - suffix.size()) + suffix;
    }
    used.insert(out.toLower());
    return out;
}

// The field type an expression's values ask for: numbers, dates or text.
int typeFromValues(const std::vector<std::vector<Variant>>& rows, size_t column)
{
    int type = 0;
    for (const auto& row : rows) {
        const Variant& v = row[column];
        int t = 0;
        switch (v.type()) {
        case VarType::Null:
        case VarType::Empty:
            // This continues the loop over the rows, so a null has no say in the type.
            continue;
        case VarType::Boolean:
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long:
            t = dbLong;
            break;
        case VarType::Single:
        case VarType::Double:
        case VarType::Currency:
            t = dbDouble;
            break;
        case VarType::Date:
            t = dbDate;
            break;
        case VarType::Binary:
            t = dbLongBinary;
            break;
        default:
            t = dbText;
            break;
        }
        // Whole numbers and doubles merge to double, so 1 and 2.5 give dbDouble. Any other mix,
        // such as a number and a date, gives text, and once text the type stays text whatever
        // follows.
        if (type == 0 || type == t)
            type = t;
        else if ((type == dbLong && t == dbDouble) || (type == dbDouble && t == dbLong))
            type = dbDouble;
        else
            type = dbText;
    }
    // A column without a single value still needs a type, and text is taken.
    return type ? type : dbText;
}

long longestText(const std::vector<std::vector<Variant>>& rows, size_t column)
{
    // Starting at 1 keeps the width usable when the column holds no text or only empty ones.
    long longest = 1;
    for (const auto& row : rows)
        if (row[column].type() == VarType::String)
            longest = std::max<long>(longest, long(row[column].stringValue().size()));
    return longest;
}

// Adds the field; false when the engine refuses it.
bool addField(clsDBF& table, const QString& name, const OutColumn& c)
{
    // The engine answers with a negative number when it refuses a field. Types without a case of
    // their own are passed on unchanged.
    switch (c.dao) {
    case dbText:
        if (c.size > kMaxCharField) return table.CreateField(name, dbMemo, Variant()) >= 0;
        return table.CreateField(name, dbText, Variant(), int(std::max<long>(1, c.size))) >= 0;
    case dbGUID:
        return table.CreateField(name, dbText, Variant(), 38) >= 0;
    case dbBigInt:
        return table.CreateField(name, dbDouble, Variant(), 19, 0) >= 0;
    case dbBinary:
        return table.CreateField(name, dbLongBinary, Variant()) >= 0;
    default:
        return table.CreateField(name, c.dao, Variant()) >= 0;
    }
}

void removeTable(const QString& hostPath)
{
    QFile::remove(hostPath);
    const QFileInfo info(hostPath);
    // The memo file sits beside the table under the same base name. Both spellings are tried
    // because they are different files where the file system respects case; removing one that is
    // not there does nothing.
    for (const char* ext : {".dbt", ".DBT"})
        QFile::remove(info.path() + u'/' + info.completeBaseName() + QLatin1String(ext));
}

} // namespace

long SelectIntoDbase(Connection& connection, const QString& selectSql, const QString& folder,
                     const QString& name, const Params& params, const QStringList& parameterNames)
{
    if (!QFileInfo(sys::MapPath(folder)).isDir())
        RaiseDao(daoerr::InvalidPath, DaoErrorText(daoerr::InvalidPath, folder), srcSelectInto);
    const QString path = DbaseTablePath(folder, name);
    const QString hostPath = sys::MapPath(path);
    // An existing table is not overwritten. It also means that the clean-up below deletes a table
    // begun here and not one that stood there before.
    if (QFileInfo::exists(hostPath))
        RaiseDao(daoerr::TableExists, DaoErrorText(daoerr::TableExists, name), srcSelectInto);

    // The rows first: the widths of text expressions come from their values.
    Statement st = connection.prepare(selectSql);
    st.bind(params, parameterNames);
    std::vector<OutColumn> columns(size_t(st.columnCount()));
    for (size_t i = 0; i < columns.size(); ++i) {
        OutColumn& c = columns[i];
        c.name = QString::fromUtf8(sqlite3_column_name(st.get(), int(i)));
        // SQLite reports a declared type only for a result column taken straight from a table
        // column. For an expression the pointer is null and an empty text stands in for it.
        const char* declared = sqlite3_column_decltype(st.get(), int(i));
        const ColumnType type = TypeFromDeclared(QString::fromUtf8(declared ? declared : ""));
        c.dao = type.type;
        c.size = type.size;
        c.sized = type.sized;
    }
    std::vector<std::vector<Variant>> rows;
    // No file exists yet at this point, so a query that fails halfway leaves nothing to clean up.
    while (st.step()) {
        std::vector<Variant> row(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            row[i] = st.value(int(i), columns[i].dao);
        rows.push_back(std::move(row));
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        OutColumn& c = columns[i];
        // The type has to be settled before the width, because an expression found to be text here
        // is measured on the next line.
        if (c.dao == 0) c.dao = typeFromValues(rows, i);
        if (c.dao == dbText && !c.sized) c.size = longestText(rows, i);
    }

    clsDBF table;
    table.SetSilent(true);
    // The table is closed before its files are removed, since Windows does not delete a file that
    // is still open in the usual way.
    auto fail = [&](int number, const QString& text) {
        table.CloseFile();
        removeTable(hostPath);
        RaiseDao(number, text, srcSelectInto);
    };
    if (!table.CreateNewFile(path, clsDBF::xDBFType_dBASE_IV_V, 0, false))
        RaiseDao(daoerr::DiskError, table.ErrorDescription(), srcSelectInto);
    QSet<QString> used;
    std::vector<int> fields;
    for (const OutColumn& c : columns) {
        if (!addField(table, fieldName(c.name, used), c))
            fail(daoerr::InvalidFieldType, DaoErrorText(daoerr::InvalidFieldType));
        // The field just added is the last one, so this keeps the engine's index for each column,
        // in column order.
        fields.push_back(table.FieldsCount() - 1);
    }
    if (!table.SaveNewFile()) fail(daoerr::DiskError, table.ErrorDescription());
    for (const auto& row : rows) {
        table.AddNew();
        // Nulls are not written; the field stays as AddNew left it.
        for (size_t i = 0; i < row.size(); ++i)
            if (!row[i].isNull()) table.SetFieldValue(fields[i], row[i]);
        table.Update();
        // Success is judged by the error text alone: an empty one means the row was accepted.
        if (!table.ErrorDescription().isEmpty()) {
            const QString text = table.ErrorDescription();
            const int number = DbfRefusalNumber(text);
            // A disk error keeps the engine's own words, while other refusals get the standard
            // text of their number.
            fail(number, number == daoerr::DiskError ? text : DaoErrorText(number));
        }
    }
    table.CloseFile();
    return long(rows.size());
}

long SelectIntoDbase(const Database& db, const QString& selectSql, const QString& folder,
                     const QString& name, const Params& params)
{
    if (!db) RaiseDao(daoerr::ObjectNotSet, DaoErrorText(daoerr::ObjectNotSet), srcSelectInto);
    return SelectIntoDbase(db.connection(), selectSql, folder, name, params);
}

long SelectIntoConnect(Connection& connection, const QString& selectSql, const QString& connect,
                       const QString& name, const Params& params, const QStringList& parameterNames)
{
    // The connect string must name dBase; its DATABASE part then serves as the folder.
    if (!IsDbaseConnect(connect)) RaiseDao(daoerr::NoInstallableIsam, srcSelectInto);
    return SelectIntoDbase(connection, selectSql, ConnectValue(connect, "DATABASE"), name, params,
                           parameterNames);
}

} // namespace kalvor::db
