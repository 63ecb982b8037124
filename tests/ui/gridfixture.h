// A temporary database with the small tables the grid tests show: flats of
// two blocks (grouped rows for subtotals and merging) and a list of names.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/dao.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"

#include <QTemporaryDir>

namespace kalvor::ui::test
{

class GridDb
{
public:
    GridDb()
    {
        db = db::DBEngine::CreateDatabase(file());
        db.connection().exec("CREATE TABLE Apartamente (Bloc TEXT(10), Scara TEXT(5), Ap INTEGER, "
                             "Mp DOUBLE, Valabil BIT)");
        db.connection().exec("INSERT INTO Apartamente VALUES "
                             "('A1','1',1,52.5,-1), ('A1','1',2,60,-1), ('A1','2',3,45.25,0), "
                             "('B2','2',1,70,-1), ('B2','2',2,30,-1), ('B2','3',3,41,-1)");
        db.connection().exec("CREATE TABLE Persoane (Cod INTEGER, Nume TEXT(30))");
        for (int i = 1; i <= 40; ++i)
            db.connection().exec(QStringLiteral("INSERT INTO Persoane VALUES (%1, 'Nume%2')")
                                     .arg(i)
                                     .arg(i, 2, 10, QChar('0')));
    }
    QString file() const { return dir.filePath("DB.mdb"); }

    QTemporaryDir dir; // first in, last out: the file outlives the database
    db::Database db;
};

} // namespace kalvor::ui::test
