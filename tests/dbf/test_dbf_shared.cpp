// Two programs writing one shared table at once: the header's lock keeps
// their appends apart, a record's lock their rewrites.
#include "dbfread.h"
#include "dbftest.h"
#include "platform/dbf/dbflayout.h"
#include "tests/common/killtest.h"
#include "tests/common/otherprocess.h"

#include <QJsonArray>

#include "platform/sys/vbruntime.h"

#include <cstdlib>
#include <map>
#include <set>

using namespace kalvor;
using namespace kalvor::test;

namespace {

class DbfShared : public DbfTest {
protected:
    void SetUp() override
    {
        clsDBF t;
        t.SetSilent(true);
        ASSERT_TRUE(t.CreateNewFile(table(), clsDBF::xDBFType_dBASE_III));
        ASSERT_GE(t.CreateField("SCRIITOR", 10, Variant(0), 1), 0);
        ASSERT_GE(t.CreateField("NR", 0, Text("N"), 6, 0), 0);
        ASSERT_GE(t.CreateField("TEXT", 10, Variant(0), 24), 0);
        t.AddNew();
        t.SetFieldValue("SCRIITOR", Text("-"));
        t.SetFieldValue("NR", Variant(0));
        t.SetFieldValue("TEXT", Text("primul"));
        t.Update();
        ASSERT_TRUE(t.ErrorDescription().isEmpty()) << t.ErrorDescription().toStdString();
        t.CloseFile();
    }
    QString table() const { return path("COMUN.DBF"); }

    // Appends count records as writer (one letter); answers the failures.
    static int Append(const QString& file, const char* writer, int count, bool buffered)
    {
        clsDBF t;
        t.SetSilent(true);
        if (!t.OpenFile(file)) return count;
        t.SetAppendBuffering(buffered);
        int failures = 0;
        for (int i = 0; i < count; ++i) {
            t.AddNew();
            t.SetFieldValue("SCRIITOR", Text(writer));
            t.SetFieldValue("NR", Variant(i));
            t.SetFieldValue("TEXT", Variant(Whole(writer, i)));
            t.Update();
            if (!t.ErrorDescription().isEmpty()) {
                ++failures;
                t.ErrorClear();
            }
            // Buffered appends go out a few at a time, as an export's do.
            if (buffered && i % 50 == 49 && !t.FlushAppends()) ++failures;
        }
        t.CloseFile();
        return failures + (t.ErrorDescription().isEmpty() ? 0 : 1);
    }
    static QString Whole(const char* writer, int i)
    {
        return QStringLiteral("%1-%2-inregistrare").arg(QLatin1String(writer)).arg(i, 5, 10, QLatin1Char('0'));
    }
};

TEST_F(DbfShared, TwoWritersAppendingAtOnceLoseAndMixNoRecord)
{
    constexpr int kEach = 2000;
    for (const bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "one by one");
        QFile::remove(table());
        SetUp();
        StartLine start;
        const QString file = table();
        ConcurrentProcess other([&] {
            start.wait();
            return Append(file, "B", kEach, buffered);
        });
        start.open();
        EXPECT_EQ(Append(file, "A", kEach, buffered), 0);
        EXPECT_EQ(other.wait(), 0);

        // The header counts every record; each is whole and there once.
        const QByteArray b = bytes("COMUN.DBF");
        const std::uint32_t count = std::uint32_t(byteAt(b, 4)) | std::uint32_t(byteAt(b, 5)) << 8 |
                                    std::uint32_t(byteAt(b, 6)) << 16 | std::uint32_t(byteAt(b, 7)) << 24;
        EXPECT_EQ(count, 2u * kEach + 1);
        clsDBF t;
        t.SetSilent(true);
        ASSERT_TRUE(t.OpenFile(file, 0, true));
        ASSERT_EQ(t.RecordCount(), 2 * kEach + 1);
        EXPECT_EQ(b.size(), t.HeaderLength() + (2 * kEach + 1) * t.RecordLength() + 1);
        std::map<QString, std::set<int>> seen;
        int broken = 0;
        for (bool more = t.MoveFirst(); more; more = t.MoveNext()) {
            const QString writer = CStr(t.GetFieldValue("SCRIITOR")).trimmed();
            const int nr = int(CDbl(t.GetFieldValue("NR")));
            if (writer == "-") continue;
            if (CStr(t.GetFieldValue("TEXT")).trimmed() != Whole(writer.toLatin1().constData(), nr)) ++broken;
            seen[writer].insert(nr);
        }
        EXPECT_EQ(broken, 0);
        EXPECT_EQ(seen["A"].size(), size_t(kEach));
        EXPECT_EQ(seen["B"].size(), size_t(kEach));

        if (PythonWithDbfread().isEmpty()) MarkNotInstalled(QStringLiteral("python3-dbfread"));
        else EXPECT_EQ(DbfRecords(file, QStringLiteral("cp866")).size(), 2 * kEach + 1);
    }
}

// Rewrites of different records by two writers at once all land.
TEST_F(DbfShared, TwoWritersRewritingTheirOwnRecordsBothLand)
{
    constexpr int kEach = 300;
    ASSERT_EQ(Append(table(), "X", 2 * kEach, false), 0);
    StartLine start;
    const QString file = table();
    auto rewrite = [file](int parity) {
        clsDBF t;
        t.SetSilent(true);
        if (!t.OpenFile(file)) return -1;
        int failures = 0;
        for (std::int64_t i = 1; i <= 2 * kEach; ++i) {
            if (i % 2 != parity) continue;
            t.GoToRecord(i);
            t.Edit();
            t.SetFieldValue("TEXT", Variant(QStringLiteral("rescris de %1").arg(parity)));
            t.Update();
            if (!t.ErrorDescription().isEmpty()) ++failures;
        }
        return failures;
    };
    ConcurrentProcess other([&] {
        start.wait();
        return rewrite(1);
    });
    start.open();
    EXPECT_EQ(rewrite(0), 0);
    EXPECT_EQ(other.wait(), 0);
    clsDBF t;
    t.SetSilent(true);
    ASSERT_TRUE(t.OpenFile(file, 0, true));
    for (std::int64_t i = 1; i <= 2 * kEach; ++i) {
        t.GoToRecord(i);
        ASSERT_EQ(CStr(t.GetFieldValue("TEXT")).trimmed(), QStringLiteral("rescris de %1").arg(i % 2)) << i;
    }
}

// A header held by another program beyond the wait is a refusal with its
// box, not a hang; the table stays as it was.
TEST_F(DbfShared, AHeaderHeldBeyondTheWaitIsARefusal)
{
    const QString file = table();
    OtherProcess holder([&] {
        auto* io = new dbf::FileIo; // kept until the child goes
        return io->open(file, true) && io->lock(0, 32) ? 0 : 1;
    });
    ASSERT_EQ(holder.result(), 0);
    const int wait = dbf::FileIo::lockWaitMs;
    dbf::FileIo::lockWaitMs = 200;
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(file));
    t.AddNew();
    t.SetFieldValue("TEXT", Text("nu ajunge"));
    t.Update();
    dbf::FileIo::lockWaitMs = wait;
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains("File is locked by another user")) << texts()[0].toStdString();
    t.CloseFile();
    ASSERT_TRUE(t.OpenFile(file, 0, true));
    EXPECT_EQ(t.RecordCount(), 1);
}

} // namespace

namespace {

// A compaction killed at any moment: the table and its memo file are the old
// pair (deleted records still there) or the compacted pair, each record with
// its own memo, never one with the other's.
class DbfKilled : public DbfTest {
protected:
    static QString Memo(int id) { return QStringLiteral("nota %1 ").arg(id).repeated(30 + std::abs(id) % 40).trimmed(); }
    // Two records more, the first of them deleted: the next compaction's work.
    void prepare(int round)
    {
        clsDBF t;
        t.SetSilent(true);
        if (round == 0) {
            ASSERT_TRUE(t.CreateNewFile(path("T.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
            t.CreateField("ID", 4, 0);
            t.CreateField("NOTA", 12, 0);
            // A table worth compacting: a few hundred records with memos.
            for (int id = 1; id <= 400; ++id) append(t, -id);
        } else {
            ASSERT_TRUE(t.OpenFile(path("T.DBF"), 1, false));
        }
        append(t, 2 * round);
        t.Delete();
        append(t, 2 * round + 1);
        ASSERT_TRUE(t.ErrorDescription().isEmpty()) << t.ErrorDescription().toStdString();
        m_live.insert(2 * round + 1);
        ++m_deleted;
    }
    static void append(clsDBF& t, int id)
    {
        t.AddNew();
        t.SetFieldValue("ID", id);
        t.SetFieldValue("NOTA", Memo(id));
        t.Update();
    }
    Found check()
    {
        clsDBF t;
        t.SetSilent(true);
        if (!t.OpenFile(path("T.DBF"), 1, true)) return Found::Broken;
        int deleted = 0;
        std::set<int> live;
        for (bool on = t.MoveFirst(true); on; on = t.MoveNext(true)) {
            const Variant id_ = t.GetFieldValue("ID"), memo = t.GetFieldValue("NOTA");
            if (id_.type() != VarType::Double || memo.type() != VarType::String) return Found::Broken;
            const int id = int(id_.doubleValue());
            if (memo.stringValue() != Memo(id)) return Found::Broken;
            if (t.RecordIsDeleted()) ++deleted;
            else if (id > 0) live.insert(id);
        }
        if (live != m_live || !t.ErrorDescription().isEmpty()) return Found::Broken;
        if (deleted == 0) {
            m_deleted = 0;
            return Found::New;
        }
        return deleted == m_deleted ? Found::Old : Found::Broken;
    }
    std::set<int> m_live;
    int m_deleted = 0; // in the old pair
};

TEST_F(DbfKilled, ACompactionKilledAtAnyMomentLeavesTheOldPairOrTheNew)
{
    const KillReport r = KillWhileWriting([&](int round) { prepare(round); },
                                          [&](int) {
                                              clsDBF t;
                                              t.SetSilent(true);
                                              if (t.OpenFile(path("T.DBF"), 1, false)) t.CompactDBF();
                                          },
                                          [&](int) { return check(); }, 10);
    EXPECT_EQ(r.broken, 0) << "seed " << r.seed;
    EXPECT_EQ(r.rounds, KillRounds(10));
}

} // namespace
