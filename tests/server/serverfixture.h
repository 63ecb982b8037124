// A program folder with the built-in server of host "localhost" open on it,
// and helpers that make the Jet files and dBase folders its linked servers
// read.
#pragma once

#include "platform/dbf/clsDBF.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/sys/vberror.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

#include <functional>

namespace kalvor::db::test
{

// The connect text the start-up builds for a driver connection.
inline QString KalvorConnect(const QString& host = QStringLiteral("localhost"))
{
    return QStringLiteral("ODBC;driver={Kalvor};server=%1\\KALVOR;uid=vorm;pwd=583926;"
                          "database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;")
        .arg(host);
}

struct DbfColumn {
    const char* name;
    int daoType;
    int size;
    int decimals;
};

class ServerTest : public ::testing::Test
{
protected:
    Database open(const QString& host = QStringLiteral("localhost"))
    {
        return DBEngine::OpenDatabase({}, dbDriverNoPrompt, false, KalvorConnect(host));
    }

    // The first field of the first row, Null without rows.
    Variant value(const QString& sql)
    {
        Recordset rs = server.OpenRecordset(sql, dbOpenSnapshot, dbSQLPassThrough);
        return rs.IsEOF() ? Variant::Null() : rs.Fields(0).Value();
    }

    // The server's own error number of a failing call (the entry before the
    // engine's 3146), 0 when the call succeeds.
    static int ServerErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const VbError& e) {
            const Errors& errors = DBEngine::Errors();
            EXPECT_EQ(e.number(), daoerr::OdbcCallFailed);
            EXPECT_EQ(errors.Count(), 2);
            return errors.Count() > 1 ? errors[0].Number() : -1;
        }
        return 0;
    }

    // A dBase table at a Windows path, its text in the given character set.
    static void WriteDbf(const QString& path, const std::vector<DbfColumn>& columns,
                         const std::vector<std::vector<Variant>>& rows, int charset = 3)
    {
        clsDBF t;
        t.SetSilent(true);
        ASSERT_TRUE(t.CreateNewFile(path, clsDBF::xDBFType_dBASE_III, charset, true))
            << path.toStdString();
        for (const DbfColumn& c : columns)
            t.CreateField(QString::fromLatin1(c.name), c.daoType, 0, c.size, c.decimals);
        ASSERT_TRUE(t.SaveNewFile());
        for (const auto& row : rows) {
            t.AddNew();
            for (size_t i = 0; i < row.size(); ++i)
                t.SetFieldValue(QString::fromLatin1(columns[i].name), row[i]);
            t.Update();
        }
        t.CloseFile();
    }

    kalvor::test::ProgramFolderFixture folder;
    Database server = open();
};

} // namespace kalvor::db::test
