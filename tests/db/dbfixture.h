// A temporary folder for database files, and helpers that build the small
// tables the tests need.
#pragma once

#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/sys/vberror.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <functional>

namespace kalvor::db::test
{

class DbTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    Database create(const QString& name = QStringLiteral("DB.mdb"), const QString& password = {})
    {
        const QString locale = password.isEmpty()
                                   ? QString::fromLatin1(dbLangGeneral)
                                   : QString::fromLatin1(dbLangGeneral) + ";pwd=" + password;
        return DBEngine::CreateDatabase(path(name), locale);
    }
    // Persoane(ID autonumber, Nume text 30 required, Varsta integer, Activ yes/no,
    // DataNasterii date) with a unique index on Nume, and three rows.
    Database people()
    {
        Database db = create();
        TableDef td = db.CreateTableDef("Persoane");
        Field id = td.CreateField("ID", dbLong);
        id.SetAttributes(dbAutoIncrField);
        td.Fields().Append(id);
        Field nume = td.CreateField("Nume", dbText, 30);
        nume.SetRequired(true);
        td.Fields().Append(nume);
        td.Fields().Append(td.CreateField("Varsta", dbInteger));
        td.Fields().Append(td.CreateField("Activ", dbBoolean));
        td.Fields().Append(td.CreateField("DataNasterii", dbDate));
        Index ix = td.CreateIndex("ixNume");
        ix.SetUnique(true);
        ix.Fields().Append(ix.CreateField("Nume"));
        td.Indexes().Append(ix);
        db.TableDefs().Append(td);
        for (const char* row : {"'Ionescu', 40, True, #5/1/1984#", "'Popescu', 25, False, Null",
                                "'Avram', 61, True, #12/31/1899#"})
            db.Execute(QStringLiteral("INSERT INTO Persoane(Nume, Varsta, Activ, DataNasterii) "
                                      "VALUES (%1)")
                           .arg(QLatin1String(row)));
        return db;
    }

private:
    QTemporaryDir m_dir;
};

// SQLite's own SQL in place of Jet SQL while it lives: for the tests that look
// at the stored forms themselves.
class RawSqlite
{
public:
    RawSqlite()
        : m_previous(
              DBEngine::SetSqlTranslator([](const QString& sql, Connection&) { return sql; }))
    {
    }
    ~RawSqlite() { DBEngine::SetSqlTranslator(m_previous); }

private:
    DBEngine::SqlTranslator m_previous;
};

// The number of the VbError the call raises, 0 when it raises none.
inline int ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

} // namespace kalvor::db::test
