// Damaged, truncated and lying files: refusals or Null values, never a crash
// or a read outside the file.
#include "dbftest.h"

#include "platform/dbf/dbfcursor.h"
#include "platform/dbf/dbflayout.h"

#include <QRandomGenerator>

#include <ctime>

namespace kalvor::test {
// Damages tables byte by byte and checks what the engine makes of them. The fixture writes one
// good table with its memo file and keeps both as byte arrays; the tests change or cut a copy,
// write it back under the same name and open it. Structural faults stop the open with a message
// box, except a field size that can be corrected, while faults in records and memos let the open
// succeed and give null values. The replay at the end uses no fixture and feeds seeds and their
// random mutations to DbfFuzzOne.
int DbfFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> DbfFuzzSeeds();
} // namespace kalvor::test

using namespace kalvor;
using namespace kalvor::test;

namespace {

class DbfDamaged : public DbfTest {
protected:
    // ID N(5,0), DATA D, NOTA M; three records with memos.
    void SetUp() override
    {
        // The header comes to 32 + 3 * 32 + 1 = 129 bytes and a record to 1 + 5 + 8 + 10 = 24. The
        // offsets and the expected message texts in the tests depend on these figures, so changing
        // a field here means changing them too.
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path("T.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
        t.CreateField("ID", 0, Text("N"), 5, 0);
        t.CreateField("DATA", 8, 0);
        t.CreateField("NOTA", 12, 0);
        for (int i = 1; i <= 3; ++i) {
            t.AddNew();
            t.SetFieldValue("ID", i);
            t.SetFieldValue("NOTA", QStringLiteral("memo %1").arg(i));
            t.Update();
        }
        // Read while the table is still open, so this relies on Update having put the records and
        // memos on disk already.
        table = bytes("T.DBF");
        memo = bytes("T.fpt");
        hl = dbf::GetLE16(table.constData() + 8);
        rl = dbf::GetLE16(table.constData() + 10);
    }
    QByteArray table, memo;
    int hl = 0, rl = 0;
};

TEST_F(DbfDamaged, StructureFaultsAreRefused)
{
    // boxes is the complete list of expected texts, so a damage that raises a second message fails
    // too.
    struct Case { const char* what; std::function<void(QByteArray&)> damage; QStringList boxes; };
    const QString file = path("T.DBF");
    // The good file has its 0x0D at offset 128. A header length of 40000 points far past the end,
    // 20 bytes stop inside the fixed 32-byte header, and 70 bytes stop inside the second
    // descriptor, which covers 64 to 95.
    const Case cases[] = {
        {"record length", [](QByteArray& b) { dbf::PutLE16(b.data() + 10, 30); },
         {"Indicated in the title of file length of the record (30) it is differed from the the calculated (24) !\n\n"
          "Procedure is interrupted."}},
        {"no 0x0D", [&](QByteArray& b) { b[hl - 1] = ' '; }, {"File " + file + " it has the incorrect structure!"}},
        {"header too long", [](QByteArray& b) { dbf::PutLE16(b.data() + 8, 40000); },
         {"File " + file + " it has the incorrect structure!"}},
        {"header too short", [](QByteArray& b) { dbf::PutLE16(b.data() + 8, 0); },
         {"File " + file + " it has the incorrect structure!"}},
        {"type", [](QByteArray& b) { b[0] = 0x31; }, {"Type of the file " + file + " it is not identified!"}},
        {"short header", [](QByteArray& b) { b.truncate(20); }, {"File " + file + " it has the incorrect structure!"}},
        {"empty file", [](QByteArray& b) { b.clear(); }, {"Type of the file " + file + " it is not identified!"}},
        {"descriptors cut", [](QByteArray& b) { b.truncate(70); }, {"File " + file + " it has the incorrect structure!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = table;
        c.damage(b);
        write("T.DBF", b);
        // The recorder still holds the boxes of the round before.
        rec.clear();
        clsDBF t;
        EXPECT_FALSE(t.OpenFile(file, 0, true));
        EXPECT_EQ(texts(), c.boxes);
        EXPECT_FALSE(t.IsOpen());
        if (!rec.boxes().isEmpty() && c.boxes.first().startsWith("Indicated")) {
            EXPECT_EQ(rec.boxes()[0].title, "Monitoring of the structure of the file.");
        }
    }
}

TEST_F(DbfDamaged, WrongFieldSizeIsCorrectedAfterAWarning)
{
    // DATA claims 9 bytes; the header's record length agrees with 8.
    QByteArray b = table;
    // This is file offset 80, the size byte of the second descriptor. With 9 the fields would add
    // up to a record of 25 bytes against the 24 in the header.
    b[32 + 32 + 16] = 9;
    write("T.DBF", b);
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 0, true));
    EXPECT_EQ(texts(), QStringList{"For the field DATA it is indicated the incorrect size 9 it is byte.\n\n"
                                   "It is required 8 it is byte."});
    EXPECT_EQ(rec.boxes()[0].title, "Monitoring of the structure of the file.");
    EXPECT_EQ(t.GetFieldSize("DATA"), 8);
    EXPECT_EQ(t.GetFieldValue("ID"), Variant(1.0));
}

TEST_F(DbfDamaged, TruncatedAndLyingRecordCounts)
{
    // Two and a half records left; then a header claiming four billion.
    QByteArray b = table.left(hl + 2 * rl + rl / 2);
    // The cut falls at 129 + 48 + 12 = 189, so the third record keeps its flag, all of ID and six
    // of the eight bytes of DATA.
    write("T.DBF", b);
    {
        clsDBF t;
        ASSERT_TRUE(t.OpenFile(path("T.DBF"), 0, true));
        EXPECT_EQ(t.RecordCount(true), 3);
        EXPECT_EQ(t.RecordCount(false), 3) << "the cut record's flag is still in the file";
        t.GoToRecord(2);
        EXPECT_EQ(t.GetFieldValue("ID"), Variant(3.0));
        EXPECT_TRUE(t.GetFieldValue("DATA").isNull());
    }
    b = table.left(hl + 2 * rl);
    // The count becomes 4294967280 while two records, 48 bytes, are left and no end mark follows
    // them.
    dbf::PutLE32(b.data() + 4, 0xFFFFFFF0u);
    write("T.DBF", b);
    // Walking the records the header claims would take minutes of this
    // process's own processor time, which a busy machine does not stretch
    // as it stretches the wall clock.
    const std::clock_t start = std::clock();
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 0, true));
    EXPECT_EQ(t.RecordCount(false), 2);
    EXPECT_TRUE(t.MoveLast());
    // MoveLast stops at the last record the file really holds, but a step beyond it sets the
    // position to the count in the header, not to 2.
    EXPECT_EQ(t.AbsolutePosition(), 1);
    EXPECT_FALSE(t.MoveNext());
    EXPECT_EQ(t.AbsolutePosition(), 0xFFFFFFF0LL);
    // No record has ID 9, so the search has to stop where the file does instead of running up to
    // the claimed count.
    EXPECT_FALSE(t.FindFirst("ID", 9));
    DbfCursor cursor(t);
    int n = 0;
    while (cursor.next()) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 5.0);
    // The number is below the claimed count, and its offset of about 103 billion bytes does not
    // fit in 32 bits. A flag byte of zero counts as deleted.
    t.GoToRecord(0xFFFFFF00LL);
    EXPECT_TRUE(t.RecordIsDeleted()) << "a record past the end reads as zeros";
}

TEST_F(DbfDamaged, MemoPointersAndLengthsThatLieGiveNull)
{
    // The deletion flag, ID and DATA come before NOTA, whose block pointer is stored as ten
    // characters of decimal text.
    const int notaOffset = 1 + 5 + 8;
    struct Case { const char* what; std::function<void(QByteArray&, QByteArray&)> damage; int record; };
    // record names the row whose memo the damage reaches. The first memo block starts at 512 with
    // a four-byte type followed by its big-endian length, hence 512 + 4. The pointer 9999999999 is
    // also too large for 32 bits.
    const Case cases[] = {
        {"pointer past the end", [&](QByteArray& t, QByteArray&) { t.replace(hl + notaOffset, 10, "     99999"); }, 0},
        {"huge pointer", [&](QByteArray& t, QByteArray&) { t.replace(hl + notaOffset, 10, "9999999999"); }, 0},
        {"length past the end", [](QByteArray&, QByteArray& m) { dbf::PutBE32(m.data() + 512 + 4, 0x7FFFFFFF); }, 0},
        {"huge block size", [](QByteArray&, QByteArray& m) { dbf::PutBE32(m.data() + 4, 0xFFFFFFFF); }, 1},
        {"memo cut", [](QByteArray&, QByteArray& m) { m.truncate(512 + 70); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray t = table, m = memo;
        c.damage(t, m);
        write("T.DBF", t);
        write("T.fpt", m);
        clsDBF db;
        ASSERT_TRUE(db.OpenFile(path("T.DBF"), 0, false));
        db.GoToRecord(c.record);
        EXPECT_TRUE(db.GetFieldValue("NOTA").isNull());
        EXPECT_EQ(db.GetMemoDataSize("NOTA"), 0);
    }
    // Writing into a memo file whose header cannot be right is refused and
    // leaves it as it was.
    QByteArray m = memo;
    // An FPT header begins with the number of the next free block, which now lies far past the
    // end. The new text has 200 characters against the six of the old memo.
    dbf::PutBE32(m.data(), 0x7FFFFFFF);
    write("T.DBF", table);
    write("T.fpt", m);
    clsDBF db;
    ASSERT_TRUE(db.OpenFile(path("T.DBF"), 0, false));
    db.Edit();
    db.SetFieldValue("NOTA", QString(200, 'x'));
    db.Update();
    EXPECT_EQ(bytes("T.fpt"), m);
    EXPECT_EQ(texts().last(), "The memo file " + path("T.fpt") + " is damaged!");
}

TEST_F(DbfDamaged, DbaseThreeMemoWithoutEndMarkRunsToTheEndOfTheFile)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("D.DBF"), clsDBF::xDBFType_dBASE_III, 3, true));
    t.CreateField("NOTA", 12, 0);
    t.AddNew();
    t.SetFieldValue("NOTA", Text("abc"));
    t.Update();
    QByteArray m = bytes("D.dbt");
    // dBASE III closes a memo text with two 0x1A bytes; without them the reader has the end of the
    // file as its one limit.
    m.chop(2);
    write("D.dbt", m);
    t.CloseFile();
    ASSERT_TRUE(t.OpenFile(path("D.DBF"), 3, true));
    EXPECT_EQ(t.GetFieldValue("NOTA"), Text("abc"));
}

TEST(DbfFuzzReplay, FixturesAndTheirMutationsReadCleanly)
{
    const std::vector<QByteArray> seeds = DbfFuzzSeeds();
    ASSERT_EQ(seeds.size(), 7u);
    // The fixed seed gives the same mutations on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (const QByteArray& seed : seeds) {
        DbfFuzzOne(reinterpret_cast<const std::uint8_t*>(seed.constData()), size_t(seed.size()));
        for (int round = 0; round < 150; ++round) {
            QByteArray m = seed;
            // One to eight bytes change, at offsets from 4 up, so the first four bytes keep their
            // values. A seed must be longer than four bytes, because bounded() needs a positive
            // limit.
            const int flips = 1 + int(random.bounded(8));
            for (int i = 0; i < flips; ++i) {
                const int at = 4 + int(random.bounded(m.size() - 4));
                m[at] = static_cast<char>(random.bounded(3) == 0 ? 0xFF : random.bounded(256));
            }
            // About one round in five also shortens the data, to a length from 4 up to one byte
            // less than before.
            if (random.bounded(5) == 0) m.truncate(4 + int(random.bounded(m.size() - 4)));
            // The check is that the call returns; a crash or a hang is the failure.
            DbfFuzzOne(reinterpret_cast<const std::uint8_t*>(m.constData()), size_t(m.size()));
        }
    }
}

} // namespace
