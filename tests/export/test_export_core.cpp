// The export service in a program without widgets (a tool, a bench): under a
// plain QCoreApplication the DBF export's hourglass and the text exports'
// yields while they run must neither reach for widgets nor cut a file short.
#include "tests/export/exportfixture.h"

#include "platform/dbf/clsDBF.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QtEndian>

#include <functional>

using namespace kalvor;
using namespace kalvor::test;

namespace {

class ExportWithoutWidgets : public ExportTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"))
            << "these cases are about a program without widgets";
    }
    // What the export folder holds: no temporary file may stay behind.
    QStringList exportFolder() const { return QDir(exported({})).entryList(QDir::Files | QDir::Hidden); }
};

// Rows of ExportTest::generated(): CODPART 1000000 + i % 2500, S_DEB (i % 100000) / 100.
constexpr int kRows = 1000;

TEST_F(ExportWithoutWidgets, DbfTableIsWholeAfterItsHourglass)
{
    clsDatabaseExport ex;
    ex.setDAORecordset(generated(kRows));
    ex.setFilePath("C:\\Export\\Export.dbf");
    ex.ExportToDBF();

    EXPECT_EQ(exportFolder(), QStringList{"Export.dbf"});
    const QByteArray file = readExported("Export.dbf");
    ASSERT_GT(file.size(), 32);
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(file.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    EXPECT_EQ(u32(4), quint32(kRows));
    // Header, every record, the end-of-file mark.
    EXPECT_EQ(file.size(), qint64(u16(8)) + qint64(kRows) * u16(10) + 1);
    EXPECT_EQ(file.back(), '\x1A');

    clsDBF t;
    ASSERT_TRUE(t.OpenFile(exported("Export.dbf"), 0, true));
    EXPECT_EQ(t.RecordCount(), kRows);
    ASSERT_TRUE(t.MoveLast());
    EXPECT_EQ(CLng(t.GetFieldValue(Variant("CODPART"))), 1000000 + kRows % 2500);
    EXPECT_DOUBLE_EQ(CDbl(t.GetFieldValue(Variant("S_DEB"))), (kRows % 100000) / 100.0);
    t.CloseFile();
}

// Each text export is made to yield part way (a slow listener of its start
// spends the export's first tens of milliseconds): a call queued at the start
// runs in that yield, before the export completes, and the file is whole.
TEST_F(ExportWithoutWidgets, TextExportsYieldingPartWayEndWhole)
{
    struct Case {
        const char* file;
        std::function<void(clsDatabaseExport&)> run;
        std::function<void(const QByteArray&)> whole;
        int format;
    } cases[] = {
        {"Export.csv", [](clsDatabaseExport& ex) { ex.ExportToCSV(true, false); },
         [](const QByteArray& f) {
             const QList<QByteArray> lines = f.split('\n');
             ASSERT_EQ(lines.size(), kRows + 2); // heading, rows, empty after the last break
             EXPECT_TRUE(lines.front().startsWith("CODPART,DATA_DOC,S_DEB"));
             EXPECT_TRUE(lines[kRows].startsWith(QByteArray::number(1000000 + kRows % 2500) + ','));
             EXPECT_TRUE(lines.back().isEmpty());
         },
         clsDatabaseExport::FormatCSV},
        {"Export.html",
         [](clsDatabaseExport& ex) {
             ex.ExportToHTML("Kalvor - export date", "Tahoma", "Tahoma", 5, 2, 0, 0, 5, "3366CC", "800000", "FFFFFF",
                             "FFFFEF", "111111", "maroon", "FFFFEF", "111111", "111111");
         },
         [](const QByteArray& f) {
             // The title's row, the headings' row and one row a record.
             EXPECT_EQ(f.count("<TR>"), kRows + 2);
             EXPECT_TRUE(f.endsWith("</TABLE></BODY></HTML>\r\n"));
         },
         clsDatabaseExport::FormatHTML},
        {"Export.xlsx", [](clsDatabaseExport& ex) { ex.ExportToExcel(true, false, {}, {}, false, "Tahoma", 9); },
         [](const QByteArray& f) {
             // A zip archive with its closing directory.
             EXPECT_TRUE(f.startsWith("PK\x03\x04"));
             const qsizetype end = f.lastIndexOf("PK\x05\x06");
             ASSERT_GE(end, 0);
             EXPECT_EQ(f.size(), end + 22 + qFromLittleEndian<quint16>(f.constData() + end + 20));
         },
         clsDatabaseExport::FormatExcel},
    };
    const db::Recordset rs = generated(kRows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        clsDatabaseExport ex;
        SignalLog log(ex);
        QObject::connect(&ex, &clsDatabaseExport::ExportStarted, &ex, [&] {
            QMetaObject::invokeMethod(&ex, [&] { log.events << "yield"; }, Qt::QueuedConnection);
            QThread::msleep(40);
        });
        ex.setDAORecordset(rs);
        ex.setFilePath(QStringLiteral("C:\\Export\\") + c.file);
        c.run(ex);
        EXPECT_EQ(log.events, QStringList({QStringLiteral("started %1").arg(c.format), "yield",
                                           QStringLiteral("complete 1 %1").arg(c.format)}));
        EXPECT_EQ(exportFolder(), QStringList{c.file});
        c.whole(readExported(c.file));
        QFile::remove(exported(c.file));
    }
}

} // namespace
