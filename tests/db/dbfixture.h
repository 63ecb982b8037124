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
        db.Execute("INSERT INTO Persoane(Nume, Varsta, Activ, DataNasterii) VALUES"
                   "('Ionescu', 40, -1, '1984-05-01'), ('Popescu', 25, 0, NULL), "
                   "('Avram', 61, -1, '1899-12-31')");
        return db;
    }

private:
    QTemporaryDir m_dir;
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
