// A program folder with "BazeDate\DB.mdb" (password as the start-up opens it)
// and a `Utilizatori` table of the given rows, opened as LocalDb.
#pragma once

#include "app/modGlobals.h"
#include "app/modMain.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/field.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "tests/common/testutil.h"

#include <QDir>

namespace kalvor::test {

// Builds a throwaway user database for a test and publishes it through program-wide globals. The
// constructor creates the file, fills it through its own handle, closes that, then reopens the
// file as the program does. The destructor resets the shared connection and current user, so one
// fixture should live at a time.
struct UserRow {
    Variant name, password;
    // Numbers from 1 to 25, each turning on the matching M column; others are ignored.
    QList<int> rights;
};

struct UsersFixture : ProgramFolderFixture {
    explicit UsersFixture(const QList<UserRow>& rows, bool withTable = true)
    {
        OptionsFilePath = path() + "\\Optiuni.ini";
        QDir().mkpath(file("BazeDate"));
        db::Database d = db::DBEngine::CreateDatabase(path() + "\\BazeDate\\DB.mdb",
                                                      QString::fromLatin1(db::dbLangGeneral) + ";pwd=pelnorvix");
        // Without the table, the rows are ignored and the database opens with no user table.
        if (withTable) {
            db::TableDef t = d.CreateTableDef("Utilizatori");
            t.Fields().Append(t.CreateField("cod", db::dbText, 7));
            t.Fields().Append(t.CreateField("Denumire", db::dbText, 50));
            t.Fields().Append(t.CreateField("parola", db::dbText, 50));
            t.Fields().Append(t.CreateField("Poza", db::dbLongBinary));
            for (int i = 1; i <= 25; ++i) t.Fields().Append(t.CreateField(QStringLiteral("M%1").arg(i), db::dbBoolean));
            d.TableDefs().Append(t);
            db::Recordset rs = d.OpenRecordset("Utilizatori", db::dbOpenDynaset);
            int n = 0;
            for (const UserRow& r : rows) {
                rs.AddNew();
                // Codes follow row order and fill the 7-character column exactly: the first row
                // gets A000001.
                rs("cod").SetValue(QStringLiteral("A%1").arg(++n, 6, 10, QLatin1Char('0')));
                rs("Denumire").SetValue(r.name);
                rs("parola").SetValue(r.password);
                for (int i = 1; i <= 25; ++i) rs(QStringLiteral("M%1").arg(i)).SetValue(r.rights.contains(i));
                rs.Update();
            }
            rs.Close();
        }
        d.Close();
        LocalDb = db::DBEngine::OpenDatabase(path() + "\\BazeDate\\DB.mdb", false, false, LocalDbConnect());
    }
    ~UsersFixture()
    {
        // An exception leaving a destructor would end the whole test run, so a failed close is
        // swallowed and the globals below are still reset.
        try {
            LocalDb.Close();
        } catch (...) {
        }
        LocalDb = db::Database();
        CurrentUserName.clear();
        CurrentUserPassword.clear();
    }
};

} // namespace kalvor::test
