// Memo files: the bytes of each layout, block reuse and growth, chunked
// reading and writing, binary blocks.
#include "dbftest.h"

#include "platform/dbf/dbflayout.h"

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Writes memos through clsDBF and then checks the raw memo file as well as the values the class
// reads back. makeTable builds a two-record table whose object is gone when the helper returns, so
// a test can reopen the same path, read the files or delete the memo file. pointer() takes the
// memo pointer from the table file on disk, which means a pending edit has to be stored with
// Update() before it is called. Expected block numbers follow from the layout: header size first,
// then the blocks taken by the first and second memo.
class DbfMemo : public DbfTest {
protected:
    // A table of the given type with two records, each with a memo.
    void makeTable(int type, const QString& name, const QByteArray& first, const QByteArray& second)
    {
        // A fatal assertion in a helper returns from the helper, not from the test that called it.
        // The expected results 0 and 1 are the field numbers, and pointer() relies on NOTA being
        // number 1.
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path(name), type, 3, true));
        ASSERT_EQ(t.CreateField("ID", 4, 0), 0);
        ASSERT_EQ(t.CreateField("NOTA", 12, 0), 1);
        for (const QByteArray& text : {first, second}) {
            t.AddNew();
            t.SetFieldValue("NOTA", QString::fromLatin1(text));
            t.Update();
        }
    }
    // The memo pointer of the current record, as the file holds it.
    static std::int64_t pointer(const clsDBF& t)
    {
        // The file is opened a second time beside the table object, so what counts here is what
        // has reached the file, not what the object holds in memory.
        QFile file(t.HostPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray b = file.readAll();
        const auto& f = t.Fields()[1];
        // The record starts at header length plus position times record length. The field offset
        // is counted from that start and already includes the deletion byte, so no extra 1 is
        // added.
        return dbf::DecodeMemoPointer(b.constData() + t.HeaderLength() + t.AbsolutePosition() * t.RecordLength() +
                                          f.offset,
                                      f.size, t.TypeByte());
    }
};

TEST_F(DbfMemo, LayoutsWriteTheirHeadersAndBlocks)
{
    // dBASE III: 512-byte blocks, data then 1A 1A, next free block LE.
    makeTable(clsDBF::xDBFType_dBASE_III, "D3.DBF", "abc", "de");
    QByteArray m = bytes("D3.dbt");
    // Block 0 is the header, "abc" takes block 1 and "de" block 2, so the next free block is 3.
    EXPECT_EQ(dbf::GetLE32(m.constData()), 3u);
    EXPECT_EQ(m.mid(4, 508), QByteArray(508, '\0'));
    EXPECT_EQ(m.mid(512, 5), QByteArray("abc\x1A\x1A"));
    // Reading from 1024 to the end of the file also proves that the last block is not padded to
    // 512 bytes.
    EXPECT_EQ(m.mid(1024), QByteArray("de\x1A\x1A"));

    // dBASE IV: block header FF FF 08 00 and the length with it.
    makeTable(clsDBF::xDBFType_dBASE_IV_V, "D4.DBF", "abc", "de");
    m = bytes("D4.dbt");
    EXPECT_EQ(dbf::GetLE32(m.constData()), 3u);
    EXPECT_EQ(m.mid(18, 4), QByteArray("\x02\x01\x00\x02", 4));
    // The stored length is 0x0B = 11, the 8 bytes of block header plus the 3 of "abc". The FoxPro
    // layout below stores 3 for the same text.
    EXPECT_EQ(m.mid(512, 11), QByteArray("\xFF\xFF\x08\x00\x0B\x00\x00\x00" "abc", 11));
    EXPECT_EQ(m.size(), 1024 + 8 + 2);

    // FoxPro: big-endian, 64-byte blocks, first memo at block 8.
    makeTable(clsDBF::xDBFType_FoxPro2x, "FP.DBF", "abc", "de");
    m = bytes("FP.fpt");
    // The header fills 512 bytes, or 8 blocks of 64. The memos take blocks 8 and 9, so the next
    // free block is 0x0A = 10, followed by the block size 0x40 = 64.
    EXPECT_EQ(m.left(8), QByteArray("\x00\x00\x00\x0A\x00\x00\x00\x40", 8));
    EXPECT_EQ(m.mid(512, 11), QByteArray("\x00\x00\x00\x01\x00\x00\x00\x03" "abc", 11));
    EXPECT_EQ(m.mid(576, 10), QByteArray("\x00\x00\x00\x01\x00\x00\x00\x02" "de", 10));
    EXPECT_EQ(m.size(), 586);
    const QByteArray t = bytes("FP.DBF");
    const int hl = dbf::GetLE16(t.constData() + 8);
    // Skips the deletion byte and the 11 characters of ID. The pointer is ten characters of
    // right-aligned decimal text, unlike the binary pointers of the next two tables.
    EXPECT_EQ(t.mid(hl + 1 + 11, 10), QByteArray("         8"));

    // Import/Export Special: a 64-byte header, first memo at block 1, binary pointers.
    makeTable(clsDBF::xDBFType_ImpExpSpec, "IE.DBF", "abc", "de");
    m = bytes("IE.dbt");
    EXPECT_EQ(m.left(8), QByteArray("\x00\x00\x00\x03\x00\x00\x00\x40", 8));
    EXPECT_EQ(m.mid(64, 11), QByteArray("\x00\x00\x00\x01\x00\x00\x00\x03" "abc", 11));
    const QByteArray ie = bytes("IE.DBF");
    // ID takes 4 bytes in this kind of table, so the pointer lies at 1 + 4 in the record rather
    // than at 1 + 11.
    EXPECT_EQ(dbf::GetLE32(ie.constData() + dbf::GetLE16(ie.constData() + 8) + 1 + 4), 1u);

    // Visual FoxPro: 4-byte pointers.
    makeTable(clsDBF::xDBFType_FoxPro30, "VF.DBF", "abc", "de");
    const QByteArray vf = bytes("VF.DBF");
    EXPECT_EQ(dbf::GetLE32(vf.constData() + dbf::GetLE16(vf.constData() + 8) + 1 + 4), 8u);
    EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DbfMemo, RewrittenMemoStaysInItsBlocksOrMovesToTheEnd)
{
    for (int type : {clsDBF::xDBFType_FoxPro2x, clsDBF::xDBFType_dBASE_III, clsDBF::xDBFType_dBASE_IV_V}) {
        SCOPED_TRACE(type);
        const bool fox = type == clsDBF::xDBFType_FoxPro2x;
        const int bs = fox ? 64 : 512;
        const QString memoName = fox ? "M.fpt" : "M.dbt";
        makeTable(type, "M.DBF", "first memo", "second memo");
        // The 512-byte header covers eight 64-byte blocks but a single 512-byte one, so the first
        // memo is at block 8 or at block 1.
        const std::uint32_t firstBlock = fox ? 8 : 1;
        auto nextFree = [&] {
            const QByteArray m = bytes(memoName);
            return fox ? dbf::GetBE32(m.constData()) : dbf::GetLE32(m.constData());
        };
        // With two one-block memos this is 10 for FoxPro and 3 for the others. It is also the
        // block to which the grown memo must move further down.
        const auto freeBefore = nextFree();

        clsDBF t;
        ASSERT_TRUE(t.OpenFile(path("M.DBF"), 3, false));
        // Shorter text: same block, the old bytes zeroed.
        t.Edit();
        t.SetFieldValue("NOTA", Text("short"));
        t.Update();
        EXPECT_EQ(pointer(t), firstBlock);
        EXPECT_EQ(t.GetFieldValue("NOTA"), Text("short"));
        QByteArray m = bytes(memoName);
        const int hdr = type == clsDBF::xDBFType_dBASE_III ? 0 : 8;
        const int mark = type == clsDBF::xDBFType_dBASE_III ? 2 : 0;
        // The old text had 10 bytes and the new one has 5. In FoxPro the data starts at 512 + 8,
        // so bytes 525 to 529 must be zero. In dBASE III the two end marks follow the text, so the
        // check starts at 512 + 5 + 2 = 519 and ends at the old marks.
        EXPECT_EQ(m.mid(firstBlock * bs + hdr + 5 + mark, 5), QByteArray(5, '\0')) << "old tail zeroed";
        EXPECT_EQ(nextFree(), freeBefore);

        // Longer than its blocks and not the last memo: moves to the end.
        const QString longText = QString(bs + 10, 'L');
        // In FoxPro 74 characters plus 8 bytes of header need two 64-byte blocks, but the second
        // record's memo sits right behind the first. Growing in place would overwrite it.
        t.Edit();
        t.SetFieldValue("NOTA", longText);
        t.Update();
        EXPECT_EQ(pointer(t), freeBefore);
        EXPECT_EQ(t.GetFieldValue("NOTA"), Variant(longText));
        m = bytes(memoName);
        EXPECT_EQ(m.mid(firstBlock * bs + hdr, 5), QByteArray(5, '\0')) << "old data zeroed";
        const auto grown = nextFree();
        EXPECT_GT(grown, freeBefore);

        // The last memo grows in place; the next free block never moves back.
        t.Edit();
        // The memo now lies last in the file, so nothing stands behind it and its pointer must
        // stay the same while it grows to three blocks of text and more.
        t.SetFieldValue("NOTA", QString(3 * bs, 'G'));
        t.Update();
        EXPECT_EQ(pointer(t), freeBefore);
        EXPECT_GE(nextFree(), grown);
        t.Edit();
        // One character needs a single block again, yet the blocks released by the shorter text
        // are not given back to the next-free counter.
        t.SetFieldValue("NOTA", Text("x"));
        t.Update();
        EXPECT_EQ(pointer(t), freeBefore);
        EXPECT_GE(nextFree(), grown);

        // The other record's memo is untouched; a Null clears the pointer.
        t.MoveLast();
        EXPECT_EQ(t.GetFieldValue("NOTA"), Text("second memo"));
        t.Edit();
        // Null is stored as pointer 0, which cannot be a real memo because block 0 belongs to the
        // file header.
        t.SetFieldValue("NOTA", Variant::Null());
        t.Update();
        EXPECT_EQ(pointer(t), 0);
        EXPECT_TRUE(t.GetFieldValue("NOTA").isNull());
        EXPECT_EQ(t.GetMemoDataSize("NOTA"), 0);
    }
    EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DbfMemo, ChunkedWritingAndReading)
{
    QByteArray data(20000, '\0');
    // The letters repeat every 26 bytes and 7000 is no multiple of 26, so the second piece starts
    // with 'g'. A lost, doubled or swapped piece would change the joined text.
    for (int i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
    for (int type : {clsDBF::xDBFType_FoxPro2x, clsDBF::xDBFType_dBASE_III}) {
        SCOPED_TRACE(type);
        makeTable(type, "C.DBF", "one", "two");
        clsDBF t;
        ASSERT_TRUE(t.OpenFile(path("C.DBF"), 3, false));
        t.Edit();
        // Sends pieces of 7000, 7000 and 6000 bytes within one Edit. The first piece must replace
        // the old "one" and the later ones must be appended, or the size would not be exactly
        // 20000.
        for (int at = 0; at < data.size(); at += 7000)
            t.SetFieldValue("NOTA", true, QString::fromLatin1(data.mid(at, 7000)));
        t.Update();
        EXPECT_EQ(t.GetMemoDataSize("NOTA"), 20000);
        bool binary = false;
        QList<qsizetype> sizes;
        QString joined;
        // Five rounds are more than the three pieces need, so a reader that never returned Null
        // would still end the loop and show up in the sizes.
        for (int i = 0; i < 5; ++i) {
            const Variant part = t.GetFieldValue("NOTA", binary, 8192);
            if (part.isNull()) break;
            sizes << part.stringValue().size();
            joined += part.stringValue();
        }
        // Two full pieces make 16384 characters, which leaves 3616 for the last.
        EXPECT_EQ(sizes, (QList<qsizetype>{8192, 8192, 3616}));
        EXPECT_EQ(joined, QString::fromLatin1(data));
        EXPECT_TRUE(t.GetFieldValue("NOTA", binary, 8192).isNull()) << "stays at the end";
        EXPECT_EQ(t.GetFieldValue("NOTA").stringValue().size(), 20000) << "a whole read starts again";
        // The whole read before this line reset the piecewise position. Without that reset this
        // call would still be at the end and return Null.
        EXPECT_EQ(t.GetFieldValue("NOTA", binary, 8192).stringValue().size(), 8192);
    }
}

TEST_F(DbfMemo, BinaryBlocksReadAsBytes)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("G.DBF"), clsDBF::xDBFType_FoxPro2x, 3, true));
    ASSERT_EQ(t.CreateField("POZA", 11, 0), 0);
    ASSERT_EQ(t.CreateField("TEXT", 12, 0), 1);
    // Nine bytes with a zero, the 1A 1A pair that ends a dBASE III memo and two trailing blanks.
    // Treating the value as text could cut or trim it at any of these.
    const QByteArray blob("\x89PNG\x00\x1A\x1A  ", 9);
    t.AddNew();
    t.SetFieldValue("POZA", Variant(blob));
    t.SetFieldValue("TEXT", Text("plain"));
    t.Update();
    EXPECT_EQ(t.GetFieldTypeOriginal("POZA"), 'G');
    EXPECT_TRUE(t.GetFieldIsBinary("POZA"));
    bool binary = false;
    EXPECT_EQ(t.GetFieldValue("POZA", binary), Variant(blob));
    EXPECT_TRUE(binary);
    // Reset first, because the read above left it true and the check below must see what the call
    // on the text field sets.
    binary = false;
    EXPECT_EQ(t.GetFieldValue("TEXT", binary), Text("plain"));
    EXPECT_FALSE(binary);
    // Block types in the memo file: 0 binary, 1 text.
    const QByteArray m = bytes("G.fpt");
    // POZA is written first and its 8 + 9 bytes fit in block 8, at 512. TEXT therefore lands in
    // block 9, at 576.
    EXPECT_EQ(dbf::GetBE32(m.constData() + 512), 0u);
    EXPECT_EQ(dbf::GetBE32(m.constData() + 576), 1u);
}

TEST_F(DbfMemo, MemoFieldWithoutMemoFileReadsNullAndWritesNothing)
{
    makeTable(clsDBF::xDBFType_FoxPro2x, "N.DBF", "one", "two");
    // The table file still holds valid pointers to memos "one" and "two", so the reads below meet
    // a pointer without a file behind it.
    QFile::remove(path("N.fpt"));
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("N.DBF"), 3, false));
    EXPECT_TRUE(t.GetFieldValue("NOTA").isNull());
    t.Edit();
    t.SetFieldValue("NOTA", Text("lost"));
    t.Update();
    // Update must not create a fresh memo file: the second record's old pointer would then refer
    // to blocks that do not exist in it.
    EXPECT_FALSE(QFile::exists(path("N.fpt")));
    EXPECT_TRUE(rec.boxes().isEmpty());
}

TEST_F(DbfMemo, MemoFieldNeverWrittenLeavesNoMemoFile)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("E.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    t.CreateField("NOTA", 12, 0);
    t.AddNew();
    t.SetFieldValue("NOTA", Variant::Null());
    t.Update();
    t.CloseFile();
    // The type byte announces a memo field as soon as the table has one, even though storing Null
    // created no memo file.
    EXPECT_EQ(byteAt(bytes("E.DBF"), 0), 0xF5u);
    EXPECT_FALSE(QFile::exists(path("E.fpt")));
}

} // namespace
