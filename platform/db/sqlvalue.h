// How Jet values are kept in SQLite and read back, in one place, so that the
// recordsets, the dialect translator, the SQL functions and the links all
// store and compare values alike:
//   Yes/No     -1 and 0
//   dates      ISO text: "2024-03-31" at midnight, else "2024-03-31 14:05:00";
//              30.12.1899 with a time is "1899-12-30 14:05:00"
//   currency   a number (value, not scaled)
//   texts      UTF-8, compared with COLLATE NOCASE in table columns
// A value of a column without a declared type (an expression) is read by
// its storage class; text shaped exactly like an ISO date is read as a date.
#pragma once

#include "platform/sys/variant.h"

#include <QString>
#include <QStringView>

#include <optional>

struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace kalvor::db
{

QString DateToIso(VbDate date);
std::optional<VbDate> IsoToDate(const char* text, int length);
// The year, month and day of the date that begins such a text (its time,
// if any, unread); false when there is none.
bool IsoDay(const char* text, int length, int& year, int& month, int& day);
std::optional<VbDate> IsoToDate(QStringView text);

void BindValue(sqlite3_stmt* statement, int index, const Variant& value);
void ResultValue(sqlite3_context* context, const Variant& value);
// UTF-8 text of n bytes as a result, handed over with its terminating nul:
// SQLite reallocates a value without one each time it is read as C text,
// which functions and callers reading the row do for every row.
void ResultText(sqlite3_context* context, const char* text, int n);
// daoType 0 reads by storage class.
Variant ReadValue(sqlite3_value* value, int daoType = 0);
Variant ReadColumn(sqlite3_stmt* statement, int column, int daoType = 0);

// The declared type written for a field (e.g. "TEXT(50)", "DATETIME").
QString DeclaredType(int daoType, long size);
// A field's type and size from a declared column type; also understands
// the names of Jet DDL ("COUNTER", "YESNO", "MEMO") and of plain SQLite.
// An empty declaration gives type 0.
struct ColumnType {
    int type = 0;
    long size = 0;
    bool sized = false; // the declaration gave the size
};
ColumnType TypeFromDeclared(QStringView declared);
// The size the engine reports for a type without a declared size.
long DefaultSize(int daoType);

// Text written as an SQL literal of the layer's storage ('...' with quotes doubled).
QString SqlLiteral(const Variant& value);
// A name quoted for SQLite ("..." with quotes doubled).
QString QuoteName(const QString& name);

} // namespace kalvor::db
