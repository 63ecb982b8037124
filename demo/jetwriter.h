// Writing the Jet files of the demo (SQLite files under their Jet names):
// a new file, its tables made through the table definitions with DAO
// field types, and rows inserted through one prepared statement per table
// inside a transaction.
#pragma once

#include "platform/db/database.h"
#include "platform/sys/variant.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace kalvor::demo {

struct JetColumn {
    const char* name;
    int type;       // db::dbText, db::dbLong ...
    long size = 0;  // text width
    bool autoNumber = false;
};
using JetColumns = std::vector<JetColumn>;

// A new Jet file at a Windows path (its folder is made), with a password
// when one is given. An existing file is replaced.
db::Database CreateJetFile(const QString& windowsPath, const QString& password = {});

// A local table with its fields; primaryKey names a field of a primary
// index, when given.
void CreateJetTable(db::Database& db, const QString& name, const JetColumns& columns,
                    const QString& primaryKey = {});

// An index over fields of a table made by CreateJetTable: the windows'
// filters and orders read through it rather than through every row.
void CreateJetIndex(db::Database& db, const QString& table, const QString& name, const QStringList& fields);

// Inserts rows into a table made by CreateJetTable: the values of every
// column but the autonumber ones, in column order.
class JetRows {
public:
    JetRows(db::Database& db, const QString& table, const JetColumns& columns);
    void add(std::initializer_list<Variant> values);
    void add(const std::vector<Variant>& values);

private:
    db::Database& m_db;
    QString m_sql;
    int m_count = 0;
};

// A date value; Null for an invalid date.
Variant JetDate(QDate date);
Variant JetDateTime(QDate date, int hour, int minute);
// Null when the text is empty.
Variant TextOrNull(const QString& text);

} // namespace kalvor::demo
