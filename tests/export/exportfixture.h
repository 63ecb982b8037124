// The export tests' fixture: a program folder whose options file points the
// export folder at "C:\Export\" (with blanks around it), a database with the
// table Probe (every field type the exporter meets, Nulls, texts with commas,
// quotes, "<", "&", blanks around them and Romanian letters, a memo, two long
// names alike in their first ten characters), and a desktop opener that
// records what it is handed.
#pragma once

#include "export/clsDatabaseExport.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kalvor::test {

class ExportTest : public ::testing::Test {
protected:
    ExportTest();
    ~ExportTest() override;

    // Probe: ID, Activ, Octet, Intreg, Lung, Suma, Simplu, Dublu, Data,
    // Nume (text 40), Nota (memo), DenumireAsociatie1/2 (text 30), Zecimal.
    // Rows: 1 plain values and a comma, 2 the awkward ones, 3 Nulls.
    db::Recordset probe();
    // A table of the columns holding the rows (values in column order).
    struct Column {
        const char* name;
        int type;
        long size;
    };
    void makeTable(const QString& name, std::initializer_list<Column> columns,
                   std::initializer_list<std::initializer_list<Variant>> rows);
    // Binare: ID, Cod (binary 4), Poza (long binary); one row.
    db::Recordset binaries();
    // Rulaj-like rows made by SQL: n rows of CODPART, DATA_DOC, S_DEB.
    db::Recordset generated(int rows);
    db::Database& database() { return m_db; }

    // The host path of a file in the export folder.
    QString exported(const QString& name) const;
    QByteArray readExported(const QString& name) const;
    // A reference file of tests/export/data.
    static QByteArray reference(const QString& name);
    // Runs python3 with a script and arguments; its standard output.
    static QString python(const QString& script, const QStringList& args);

    ProgramFolderFixture m_folder;
    db::Database m_db;
    QStringList m_opened;      // files handed to the desktop
    bool m_hasProgram = true;  // whether a spreadsheet program is "installed"
    // The program's own opener in place of the recording one.
    void useTheDesktop() { SetDesktopOpener(m_previousOpener); }

private:
    DesktopOpener m_previousOpener;
};

// Records each export signal of an exporter; optionally clears every error.
struct SignalLog {
    explicit SignalLog(clsDatabaseExport& ex, bool clearErrors = false);
    QStringList events; // "started 0", "error 13 0", "complete 1 0"
};

} // namespace kalvor::test
