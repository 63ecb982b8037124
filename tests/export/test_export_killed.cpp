// Exports killed at random moments: the file (a DBF table with its memo file
// taken together) is the old export or the new one, whole, never a mixture;
// a full disk is a failure that leaves the old file.
#include "tests/export/exportfixture.h"

#include "platform/dbf/clsDBF.h"
#include "platform/db/connection.h"
#include "platform/db/dao.h"
#include "platform/db/schema.h"
#include "tests/common/killtest.h"
#include "tests/common/otherprocess.h"

#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <sys/resource.h>

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Kills exports of a table whose contents say which round they came from, then reads the files
// back to see which export they hold. rows() fills the table, a reader for each format turns the
// file into a row count or -1, and judge() compares that count with the round being written and
// the last one that landed. m_landed links the rounds, so they must be judged in order and it must
// start at 0 for each kind of file.
class ExportKilled : public ExportTest {
protected:
    // Round r exports 800 + r rows, each with a memo naming its round's size,
    // so that a table read with another export's memo file shows.
    db::Recordset rows(int round)
    {
        // The table is made once per test; later rounds only replace its rows.
        if (!m_made) {
            db::TableDef td = database().CreateTableDef(QStringLiteral("Rand"));
            td.Fields().Append(td.CreateField(QStringLiteral("ID"), db::dbLong));
            td.Fields().Append(td.CreateField(QStringLiteral("NOTA"), db::dbMemo));
            database().TableDefs().Append(td);
            m_made = true;
        }
        const int n = 800 + round;
        // Each memo holds its row number and the round's size. In round 3, row 27 reads
        // "nota-27-803 a": 803 rows, and 27 % 26 = 1 letter. The tail varies from 0 to 25 letters,
        // so memo lengths differ.
        database().connection().exec(
            QStringLiteral("DELETE FROM Rand; WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                           "WHERE i < %1) INSERT INTO Rand SELECT i, 'nota-' || i || '-%1 ' || "
                           "substr('abcdefghijklmnopqrstuvwxyz', 1, i % 26) FROM k;")
                .arg(n));
        return database().OpenRecordset(QStringLiteral("SELECT * FROM Rand ORDER BY ID"), db::dbOpenSnapshot);
    }
    // The sizes named by the memo texts of a file's bytes: one size when the
    // file is one export, whole.
    static QList<int> Sizes(const QString& text)
    {
        static const QRegularExpression memo(QStringLiteral("nota-(\\d+)-(\\d+)"));
        QList<int> sizes;
        int count = 0;
        for (auto it = memo.globalMatch(text); it.hasNext();) {
            const int size = it.next().captured(2).toInt();
            if (!sizes.contains(size)) sizes << size;
            ++count;
        }
        // One size is not enough, as a file cut short names one size too: 500 memos that all say
        // 803 give -1. Without any memo the list is empty, and the callers turn that into -1.
        if (sizes.size() == 1 && count != sizes[0]) return {-1};
        return sizes;
    }
    // Old or new, by the round a whole file belongs to.
    Found judge(int size, int round)
    {
        // With round 2 landed and round 3 running, 803 is New and becomes the next Old, 802 is
        // Old, and 801 or -1 is Broken.
        if (size == 800 + round) {
            m_landed = round;
            return Found::New;
        }
        return size == 800 + m_landed ? Found::Old : Found::Broken;
    }
    int tableSize()
    {
        clsDBF t;
        t.SetSilent(true);
        if (!t.OpenFile(exported("Export.dbf"), 1, true)) return -1;
        const std::int64_t n = t.RecordCount(true);
        const QByteArray bytes = readExported("Export.dbf");
        // Header, records and one closing byte must account for the whole file, so a truncated
        // table or leftover bytes at the end are refused before the records are read.
        if (bytes.size() != t.HeaderLength() + n * t.RecordLength() + 1) return -1;
        for (bool on = t.MoveFirst(true); on; on = t.MoveNext(true)) {
            const Variant id_ = t.GetFieldValue("ID"), text = t.GetFieldValue("NOTA");
            if (id_.type() != VarType::Double || text.type() != VarType::String) return -1;
            const int id = int(id_.doubleValue());
            const QString memo = text.stringValue();
            // The row number shows that the memo belongs to this record, and n that the memo file
            // comes from the same export as the table.
            if (!memo.startsWith(QStringLiteral("nota-%1-%2").arg(id).arg(n))) return -1;
        }
        // A read error can end the loop just as the last record does, so the error text decides
        // whether the walk was complete.
        return t.ErrorDescription().isEmpty() ? int(n) : -1;
    }
    int fileSize(const QString& name, const char* end)
    {
        const QByteArray bytes = readExported(name);
        // The closing mark catches a cut-off file: a quote after the last CSV field, the end tag
        // in HTML. Trimming drops the final line end, and lower case lets either spelling of the
        // tag match.
        if (!bytes.trimmed().toLower().endsWith(end)) return -1;
        const QList<int> sizes = Sizes(QString::fromLatin1(bytes));
        return sizes.size() == 1 ? sizes[0] : -1;
    }
    int workbookSize()
    {
        // testzip() reads every member and checks its CRC. The assertion comes before any
        // printing, so a damaged archive yields no memo text and counts as -1.
        const QString out = python(QStringLiteral("import sys, zipfile\n"
                                                  "z = zipfile.ZipFile(sys.argv[1])\n"
                                                  "assert z.testzip() is None\n"
                                                  "for n in z.namelist():\n"
                                                  "    if n.startswith('xl/') and n.endswith('.xml'):\n"
                                                  "        print(z.read(n).decode())\n"),
                                   {exported("Export.xlsx")});
        const QList<int> sizes = Sizes(out);
        return sizes.size() == 1 ? sizes[0] : -1;
    }

    // Filled by the preparing step and used by the export that follows it.
    db::Recordset m_rs;
    bool m_made = false;
    int m_landed = 0;
};

TEST_F(ExportKilled, EachKindKilledAtAnyMomentLeavesTheOldFileOrTheNew)
{
    struct Kind {
        const char* name;
        std::function<void(clsDatabaseExport&)> run;
        std::function<int()> size;
    };
    const Kind kinds[] = {
        {"Export.dbf", [](clsDatabaseExport& ex) { ex.ExportToDBF(); }, [&] { return tableSize(); }},
        {"Export.csv", [](clsDatabaseExport& ex) { ex.ExportToCSV(true, true); },
         [&] { return fileSize("Export.csv", "\""); }},
        {"Export.html",
         [](clsDatabaseExport& ex) {
             ex.ExportToHTML("Titlu", "Arial", "Arial", 12, 10, 1, 1, 1, "FFFFFF", "000080", "FFFFFF", "C0C0C0",
                             "000000", "000000", "FFFFFF", "000000", "000000");
         },
         [&] { return fileSize("Export.html", "</html>"); }},
        {"Export.xlsx", [](clsDatabaseExport& ex) { ex.ExportToExcel(true, false, {}, {}, false, "Arial", 10); },
         [&] { return workbookSize(); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Each kind has its own file, so what landed for the previous kind must not count as Old
        // here.
        m_landed = 0;
        const KillReport r = KillWhileWriting([&](int round) { m_rs = rows(round); },
                                              [&](int) {
                                                  clsDatabaseExport ex;
                                                  ex.setDAORecordset(m_rs);
                                                  ex.setFilePath(QStringLiteral("C:\\Export\\") +
                                                                 QString::fromLatin1(k.name));
                                                  k.run(ex);
                                              },
                                              [&](int round) { return judge(k.size(), round); }, 6);
        // The seed is printed so that a failing series of kill moments can be traced.
        EXPECT_EQ(r.broken, 0) << "seed " << r.seed;
        // Guards against a pass in which too few rounds were run to find anything.
        EXPECT_EQ(r.rounds, KillRounds(6));
    }
}

// A disk that fills during the export (a child's file size limit) is a
// failure; the old table and its memo file stay as they were.
TEST_F(ExportKilled, AFullDiskIsAFailureAndTheOldTableStays)
{
    m_rs = rows(0);
    {
        clsDatabaseExport ex;
        ex.setDAORecordset(m_rs);
        ex.setFilePath(QStringLiteral("C:\\Export\\Export.dbf"));
        ex.ExportToDBF();
    }
    const QByteArray table = readExported("Export.dbf"), memo = readExported("Export.fpt");
    // An empty memo file would make the final comparison meaningless.
    ASSERT_FALSE(memo.isEmpty());
    // 840 rows against the 800 on disk, so the new table is larger than the old one and cannot fit
    // in half its size.
    m_rs = rows(40);
    OtherProcess child([&] {
        // By default this signal ends the process. Ignored, it makes the write past the limit fail
        // with an error, as on a full disk, and the export has to report it.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small {};
        // The limit is set in the child alone, so the parent can still read and write files of
        // full size.
        small.rlim_cur = small.rlim_max = rlim_t(table.size() / 2);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return -2;
        clsDatabaseExport ex;
        ex.setDAORecordset(m_rs);
        ex.setFilePath(QStringLiteral("C:\\Export\\Export.dbf"));
        try {
            ex.ExportToDBF();
        } catch (const VbError& e) {
            // The error number becomes the child's result; 0 is left for an export that reported
            // no failure.
            return e.number();
        }
        return 0;
    });
    EXPECT_NE(child.result(), 0);
    EXPECT_EQ(readExported("Export.dbf"), table);
    EXPECT_EQ(readExported("Export.fpt"), memo);
}

} // namespace
