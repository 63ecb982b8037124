// A small program folder for the account windows: DB.mdb holding the
// receipts, penalty receipts and names of the three customer classes as
// its own tables (the windows read them exactly as they read the links),
// opened as LocalDb, the clock fixed on 15.03.2024.
#pragma once

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/common/errorreporter.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QToolBar>

#include <gtest/gtest.h>

namespace kalvor::test
{

// A program folder of a window's own: the options file naming the export
// folder "C:\Export\" (made), and an empty "BazeDate\DB.mdb" open as LocalDb.
class CollectionsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsFilePath = folder.path() + QStringLiteral("\\Optiuni.ini");
        EnsureOptionsFile();
        WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), QStringLiteral("C:\\Export\\"));
        QDir().mkpath(folder.file(QStringLiteral("unitati/C/Export")));
        QDir().mkpath(folder.file(QStringLiteral("BazeDate")));
        LocalDb = db::DBEngine::CreateDatabase(folder.file(QStringLiteral("BazeDate/DB.mdb")),
                                               QString::fromLatin1(db::dbLangGeneral) + QStringLiteral(";pwd=") +
                                                   LocalDbPassword);
        InstallErrorReporter();
    }

    ProgramFolderFixture folder;
};

class ReceiptsFixture : public CollectionsFolder
{
protected:
    void SetUp() override
    {
        CollectionsFolder::SetUp();
        const char* energy = "(codpart DOUBLE, data_doc DATETIME, nr_doc DOUBLE, tip_doc TEXT(2) COLLATE NOCASE,"
                             " s_deb DOUBLE, nrpart DOUBLE, datapart DATETIME, Casier TEXT(20) COLLATE NOCASE,"
                             " Borderou DOUBLE)";
        const char* penalty = "(codpart DOUBLE, data_doc DATETIME, nr_doc DOUBLE, tip_doc TEXT(2) COLLATE NOCASE,"
                              " s_deb DOUBLE, nrpart DOUBLE, datapart DATETIME)";
        for (const char* c : {"Asoc", "Priv", "Loca"}) {
            LocalDb.connection().exec(QStringLiteral("CREATE TABLE Rulaj%1 %2; CREATE TABLE ChitanteMajorari%1 %3;"
                                                     "CREATE TABLE Nom%1 (Cod DOUBLE, Denumire TEXT(60) COLLATE NOCASE);")
                                          .arg(QLatin1String(c), QLatin1String(energy), QLatin1String(penalty)));
        }
        for (const char* sql : {
                 "INSERT INTO NomAsoc VALUES (101, 'Primaverii 3')",
                 "INSERT INTO NomAsoc VALUES (102, 'Unirii 7')",
                 "INSERT INTO NomPriv VALUES (201, 'Termo Serv SRL')",
                 "INSERT INTO NomLoca VALUES (301, 'Popescu Ion')",
                 // customer 101, March 2024: a receipt of two invoices, a bank
                 // payment, a note, a receipt summing 0; April and 2023 around it
                 "INSERT INTO RulajAsoc VALUES (101, #3/5/2024#, 500, 'CH', 100, 9001, #1/31/2024#, 'POP MARIA', 651)",
                 "INSERT INTO RulajAsoc VALUES (101, #3/5/2024#, 500, 'CH', 50.5, 9002, #2/29/2024#, 'POP MARIA', 651)",
                 "INSERT INTO RulajAsoc VALUES (101, #3/20/2024#, 501, 'OP', 200, 9003, #2/29/2024#, '-BANCA-', Null)",
                 "INSERT INTO RulajAsoc VALUES (101, #3/25/2024#, 502, 'NC', 30, 9003, #2/29/2024#, Null, Null)",
                 "INSERT INTO RulajAsoc VALUES (101, #3/28/2024#, 503, 'CH', 0, 9004, #2/29/2024#, 'POP MARIA', 870)",
                 "INSERT INTO RulajAsoc VALUES (101, #4/2/2024#, 510, 'CH', 75.25, 9005, #3/31/2024#, 'RUS ANA', 931)",
                 "INSERT INTO RulajAsoc VALUES (101, #12/10/2023#, 480, 'CH', 60, 8001, #11/30/2023#, 'RUS ANA', 3441)",
                 // one number, old lei on 30.06.2005 and new lei the day after
                 "INSERT INTO RulajAsoc VALUES (102, #6/30/2005#, 777, 'CH', 1234567, 501, #5/31/2005#, 'RUS ANA', 1811)",
                 "INSERT INTO RulajAsoc VALUES (102, #7/1/2005#, 777, 'CH', 88.4, 502, #6/30/2005#, 'RUS ANA', 1821)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (101, #3/12/2024#, 900, 'CH', 12.3, 7001, #2/29/2024#)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (101, #3/25/2024#, 901, 'NC', 5, 7002, #2/29/2024#)",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (101, #4/10/2024#, 905, 'CH', 3, 7003, #3/31/2024#)",
                 "INSERT INTO RulajPriv VALUES (201, #3/5/2024#, 500, 'CH', 999.99, 6001, #2/29/2024#, 'POP MARIA', 651)",
                 "INSERT INTO RulajLoca VALUES (301, #3/7/2024#, 42, 'CH', 45, 5001, #2/29/2024#, 'RUS ANA', 671)",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
    }
    void TearDown() override
    {
        LocalDb.Close();
        LocalDb = db::Database();
    }

    FixedClock clock{QDate(2024, 3, 15)};
    MessageRecorder boxes;
};

// A pivot grid as text: "Total|columns..." from column 5 on, then
// "Cod|Denumire|cells..." for each row that is not a subtotal.
inline QStringList PivotGridText(ui::DataGrid& g)
{
    QStringList out, head;
    for (int c = 5; c < g.Cols(); ++c)
        head << g.TextMatrix(0, c);
    out << head.join(u'|');
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.IsSubtotal(r)) continue;
        QStringList cells{g.TextMatrix(r, 0), g.TextMatrix(r, 2)};
        for (int c = 5; c < g.Cols(); ++c)
            cells << g.TextMatrix(r, c);
        out << cells.join(u'|');
    }
    return out;
}

// The report written as `pdf` by the PDF tool of its preview, read back
// with its lines trimmed; the file is removed. A PDF not written fails the
// test; without pdftotext the text is empty and the test is marked skipped.
inline QString PdfToolText(report::ReportPreview& preview, const QString& pdf)
{
    for (QAction* a : preview.toolBar()->actions())
        if (a->data().toInt() == 5001) a->trigger();
    const QStringList pages = PdfPages(pdf);
    QString got;
    for (const QString& line : pages.join(u'\f').split(u'\n'))
        got += line.trimmed() + u'\n';
    QFile::remove(pdf);
    return pages.isEmpty() ? QString() : got;
}

inline QString PdfToolText(report::Report& r, report::ReportPreview& preview, const QString& pdf)
{
    r.finish();
    return PdfToolText(preview, pdf);
}

// The text matches tests/collections/<name>; a differing one is written to
// the gallery folder.
inline void ExpectCollectionsReference(const QString& got, const QString& name)
{
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(MatchesReference(got.trimmed(), QStringLiteral(KALVOR_SOURCE_DIR "/tests/collections/") + name,
                                 QStringLiteral(KALVOR_GALLERY_DIR "/") + name));
}

} // namespace kalvor::test
