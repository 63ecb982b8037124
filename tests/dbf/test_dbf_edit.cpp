// Defining fields, editing and appending, the header date, renaming, and
// compaction.
#include "dbftest.h"

#include "platform/dbf/dbflayout.h"

#include <QDate>

#include <csignal>
#include <sys/resource.h>

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Drives the engine through the writing side of a table's life and checks the message boxes, the
// values read back and the bytes on disk. A new table lives in memory while fields are created,
// reaches the disk with SaveNewFile or the first Update, and takes records through AddNew,
// SetFieldValue and Update. Refused calls leave their text in the recorder, which the tests
// compare in order. The compaction tests start from a table with memos of different lengths, and
// the last test compares four ways of appending by the table bytes they produce.
class DbfEdit : public DbfTest {};

// One call of CreateField with its expected outcome. The members before index are arguments; the
// rest say what the call returns and what the saved descriptor holds.
struct FieldCase {
    int tableType;
    const char* name;
    // A DAO type number; 0 leaves the choice of type to original.
    int dao;
    // The type as a word, a letter in either case, or a character code: "Numeric", "n" and 100 all
    // name one. An empty value together with dao 0 is refused.
    Variant original;
    // Size 0 and decimals -1 ask for the defaults of the type. Text of size 0 gets 50, and
    // "Numeric" of size 4 with -1 gets 5 decimals.
    int size, dec;
    // noCheck lifts the 254-byte limit on text, so 300 passes, but not the limit set by the record
    // length, so 70000 is still refused.
    bool binary, noCheck;
    // Expected: -1 refused with message, else letter, size, decimals.
    int index;
    char letter;
    // These are the raw bytes 16 and 17 of the descriptor. For a long text field they are the two
    // halves of the size: 300 = 1 * 256 + 44 is expected as 44 and 1.
    int storedSize, storedDec;
    QString message;
};

TEST_F(DbfEdit, CreateFieldResolvesTypesSizesAndNames)
{
    // Sizes that are too large are handled in two ways. A numeric 25 is cut without a message to
    // 20 in type 0xF5 and to 19 in 0x83, and a text of 255 is cut to 254, but a text of 300 is
    // refused. The name limit also depends on the table type: 10 characters in 0xF5, 28 in 0x77.
    const FieldCase cases[] = {
        {0xF5, "A", 0, Text("Numeric"), 1, 0, false, false, 0, 'N', 1, 0, {}},
        {0xF5, "A", 0, Text("Numeric"), 4, -1, false, false, 0, 'N', 4, 5, {}},
        {0xF5, "A", 0, Text("n"), 25, 3, false, false, 0, 'N', 20, 3, {}},
        {0x83, "A", 0, Text("N"), 25, 3, false, false, 0, 'N', 19, 3, {}},
        {0xF5, "A", 10, 0, 255, -1, false, false, 0, 'C', 254, 0, {}},
        {0xF5, "A", 10, 0, 0, -1, false, false, 0, 'C', 50, 0, {}},
        {0xF5, "A", 10, 0, 300, -1, false, false, -1, 0, 0, 0, "The size of field cannot exceed 254 bytes!"},
        {0xF5, "A", 10, 0, 300, -1, false, true, 0, 'C', 44, 1, {}}, // bytes 16/17 hold 300
        // The exporter's mapping of DAO types.
        {0xF5, "A", 1, 0, 0, -1, false, false, 0, 'L', 1, 0, {}},
        {0xF5, "A", 2, 0, 0, -1, false, false, 0, 'N', 3, 0, {}},
        {0xF5, "A", 3, 0, 0, -1, false, false, 0, 'N', 6, 0, {}},
        {0xF5, "A", 4, 0, 0, -1, false, false, 0, 'N', 11, 0, {}},
        {0xF5, "A", 5, 0, 14, 6, false, false, 0, 'N', 14, 6, {}},
        {0xF5, "A", 8, 0, 0, -1, false, false, 0, 'D', 8, 0, {}},
        {0xF5, "A", 11, 0, 0, -1, false, false, 0, 'G', 10, 0, {}},
        {0xF5, "A", 12, 0, 0, -1, false, false, 0, 'M', 10, 0, {}},
        {0xF5, "A", 20, 0, 0, -1, false, false, 0, 'N', 19, 5, {}},
        {0xF5, "A", 9, 0, 0, -1, false, false, -1, 0, 0, 0, "The type of field is not identified!"},
        {0xF5, "A", 0, Variant(), 0, -1, false, false, -1, 0, 0, 0,
         "Is not indicated, or incorrectly indicated the type of the field!"},
        {0xF5, "A", 0, Variant(100), 0, -1, false, false, 0, 'D', 8, 0, {}}, // code of "d"
        // Binary kinds.
        {0x30, "A", 3, 0, 0, -1, false, false, 0, 'I', 4, 0, {}},
        {0x30, "A", 6, 0, 0, -1, false, false, 0, 'B', 8, 0, {}},
        {0x30, "A", 8, 0, 0, -1, false, false, 0, 'T', 8, 0, {}},
        {0x30, "A", 12, 0, 0, -1, false, false, 0, 'M', 4, 0, {}},
        {0x77, "A", 2, Text("C"), 0, -1, false, false, 0, '1', 1, 0, {}}, // nonzero DAO decides in 0x77
        {0x77, "A", 20, 0, 0, -1, false, false, 0, 'V', 16, 0, {}},
        {0x77, "A", 0, Text("N"), 40, 2, false, false, 0, 'N', 40, 2, {}},
        // Names and kinds.
        {0x03, "A", 12, 0, 0, -1, false, false, -1, 0, 0, 0,
         "With the creation of file the type, which does not support is indicated MEMO pour on!"},
        {0xF5, "NUME_LUNG_X", 10, 0, 5, -1, false, false, -1, 0, 0, 0, "The name of field cannot exceed 10 symbols!"},
        {0x77, "NUME_LUNG_X", 10, 0, 5, -1, false, false, 0, 'C', 5, 0, {}},
        {0x77, "N234567890123456789012345678X", 10, 0, 5, -1, false, false, -1, 0, 0, 0,
         "Name field in file ImpExpSpec cannot exceed 28 the symbols!"},
        {0xF5, "   ", 10, 0, 5, -1, false, false, -1, 0, 0, 0, "The name of the field is not indicated!"},
        {0xF5, "A", 10, 0, 70000, -1, false, true, -1, 0, 0, 0,
         "Creation of field with the size 70000 it is byte it is impossible because of exceeding of the maximum "
         "length of the record!\n\nMaximum accessible size - 65534 it is byte."},
    };
    int n = 0;
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n++);
        rec.clear();
        clsDBF t;
        // The same file name serves every case, so the last argument lets the new table replace
        // the old one without a question.
        ASSERT_TRUE(t.CreateNewFile(path("F.DBF"), c.tableType, 1, true));
        const int i = t.CreateField(c.name, c.dao, c.original, c.size, c.dec, c.binary, c.noCheck);
        EXPECT_EQ(i, c.index);
        // A refused field leaves nothing to save, so the message is the whole result of such a
        // case.
        if (c.index < 0) {
            EXPECT_EQ(texts(), QStringList{c.message});
            continue;
        }
        EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
        ASSERT_TRUE(t.SaveNewFile());
        const QByteArray b = bytes("F.DBF");
        // The first descriptor starts at 32, right after the fixed header, and has its type letter
        // at byte 11.
        EXPECT_EQ(b[32 + 11], c.letter);
        EXPECT_EQ(byteAt(b, 32 + 16), unsigned(c.storedSize));
        EXPECT_EQ(byteAt(b, 32 + 17), unsigned(c.storedDec));
    }
}

TEST_F(DbfEdit, SecondFieldOfTheSameNameIsRefused)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("F.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    EXPECT_EQ(t.CreateField("Cod", 4, 0), 0);
    // Names are compared without regard to case, so COD collides with Cod although type and size
    // differ. The refused field takes no index, which is why the next one gets 1.
    EXPECT_EQ(t.CreateField("COD", 10, 0, 3), -1);
    EXPECT_EQ(texts(), QStringList{"Field COD already there exists!"});
    EXPECT_EQ(t.CreateFieldFromADO("DATA", 7), 1);
    EXPECT_EQ(t.CreateFieldFromADO("X", 72), -1);
    EXPECT_EQ(rec.boxes().last().title, QStringLiteral("Ñîçäàíèå ïîëÿ"));
}

TEST_F(DbfEdit, FieldsAreAddedOnlyToTablesWithoutRecords)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("F.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    t.CreateField("A", 4, 0);
    ASSERT_TRUE(t.SaveNewFile());
    t.CloseFile();
    ASSERT_TRUE(t.OpenFile(path("F.DBF"), 1, false));
    // The table was saved and reopened but has no records, so its record layout can still grow.
    // SaveNewFile then writes the header again with both fields.
    EXPECT_EQ(t.CreateField("B", 10, 0, 3), 1);
    ASSERT_TRUE(t.SaveNewFile());
    t.AddNew();
    t.SetFieldValue("B", Text("xyz"));
    t.Update();
    // One record now exists and its length is fixed on disk, so the same kind of call that worked
    // above is refused.
    EXPECT_EQ(t.CreateField("C", 10, 0, 3), -1);
    EXPECT_EQ(texts(), QStringList{"The addition of field is possible only into the new file, or in that existing, "
                                   "that having not one record!"});
    t.CloseFile();
    ASSERT_TRUE(t.OpenFile(path("F.DBF"), 1, true));
    EXPECT_EQ(t.GetFieldValue("B"), Text("xyz"));
}

TEST_F(DbfEdit, NewTableExistsOnDiskOnlyAfterSaveOrFirstUpdate)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("N.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    t.CreateField("A", 10, 0, 3);
    EXPECT_FALSE(QFile::exists(path("N.DBF")));
    t.AddNew();
    t.SetFieldValue("A", Text("x"));
    // AddNew and SetFieldValue work on the record in memory; Update is the step that creates the
    // file.
    EXPECT_FALSE(QFile::exists(path("N.DBF")));
    t.Update();
    EXPECT_EQ(t.AbsolutePosition(), 0);
    EXPECT_EQ(t.RecordCount(), 1);
    const VbDate stamp = t.LastDateUpdate();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(stamp, ToVbDate({today.year(), today.month(), today.day()}));
    // The date is set by hand after Update stamped today's, and the bytes read after CloseFile
    // show that closing does not stamp it again.
    t.SetLastDateUpdate(ToVbDate({2001, 2, 3}));
    t.CloseFile();
    const QByteArray b = bytes("N.DBF");
    // The year is stored as its distance from 1900: 2001 gives 101, which is 0x65. Month and day
    // follow as plain bytes.
    EXPECT_EQ(b.mid(1, 3), QByteArray("\x65\x02\x03", 3));
    EXPECT_EQ(dbf::GetLE32(b.constData() + 4), 1u);
}

TEST_F(DbfEdit, ExistingFileIsReplacedOnlyWhenAllowed)
{
    write("E.DBF", "old");
    write("E.fpt", "old memo");
    clsDBF t;
    // With overwriting not allowed the engine asks first. No answer has been set up, so the
    // recorder's default applies, the call fails and the old file stays.
    EXPECT_FALSE(t.CreateNewFile(path("E.DBF"), clsDBF::xDBFType_FoxPro2x, 1, false));
    EXPECT_EQ(texts(), QStringList{"File " + path("E.DBF") + " there exists!\n\nTo remove it?"});
    EXPECT_EQ(bytes("E.DBF"), QByteArray("old"));
    // With OK as the answer the old table and its memo file are removed at once, while the new
    // table is not on disk until it is saved. Hence both names are gone afterwards.
    rec.answer(vbOK);
    EXPECT_TRUE(t.CreateNewFile(path("E.DBF"), clsDBF::xDBFType_FoxPro2x, 1, false));
    EXPECT_FALSE(QFile::exists(path("E.DBF")));
    EXPECT_FALSE(QFile::exists(path("E.fpt")));
    EXPECT_FALSE(t.CreateNewFile(path("E.DBF"), 0x31, 1, true));
    EXPECT_EQ(texts().last(), "Is indicated the unknown type DBF of file!");
}

TEST_F(DbfEdit, EditRefusals)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("R.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    // The order of these calls is the order of the six texts at the end. Without fields, AddNew
    // and Edit are refused with different messages.
    t.AddNew();
    t.Edit();
    t.CreateField("A", 10, 0, 3);
    for (int i = 0; i < 2; ++i) {
        t.AddNew();
        t.Update();
    }
    // Delete itself raises no message and stays on the deleted record, so the Edit that follows is
    // refused because the record is removed.
    t.Delete();
    t.Edit();
    t.CloseFile();
    // Opened for reading, the table refuses Edit, AddNew and Delete with the same text, which
    // accounts for the last three entries.
    ASSERT_TRUE(t.OpenFile(path("R.DBF"), 1, true));
    t.Edit();
    t.AddNew();
    t.Delete();
    EXPECT_EQ(texts(), (QStringList{"Fields are not yet created!", "Record not found!", "Record is removed!",
                                    "File is accessible only to reading!", "File is accessible only to reading!",
                                    "File is accessible only to reading!"}));
}

TEST_F(DbfEdit, ChangeFieldNameWritesTheDescriptor)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("C.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    t.CreateField("VECHI", 10, 0, 3);
    t.CreateField("ALTUL", 10, 0, 3);
    ASSERT_TRUE(t.SaveNewFile());
    // The field is found without regard to case, but the new name is stored exactly as given.
    t.ChangeFieldName("vechi", false, "Nou");
    // Renaming field 0 to altul collides with ALTUL, so it keeps the name Nou from the step
    // before.
    t.ChangeFieldName(0, false, "altul");
    EXPECT_EQ(texts(), QStringList{"Field altul already there exists!"});
    t.CloseFile();
    // The rest of the eleven-byte name must be zeros. Nou is shorter than VECHI, so leftover
    // letters of the old name would show here.
    EXPECT_EQ(bytes("C.DBF").mid(32, 11), QByteArray("Nou\0\0\0\0\0\0\0\0", 11));
    ASSERT_TRUE(t.OpenFile(path("C.DBF"), 1, true));
    EXPECT_EQ(t.GetFieldName(0), "Nou");
}

// A table of three records with memos; the first can be deleted.
class DbfCompact : public DbfTest {
protected:
    // The memo texts are 140, 280 and 420 characters long, so a memo attached to the wrong record,
    // or one left behind in the file, can be noticed.
    void SetUp() override
    {
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path("T.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
        t.CreateField("ID", 4, 0);
        t.CreateField("NOTA", 12, 0);
        for (int i = 1; i <= 3; ++i) {
            t.AddNew();
            t.SetFieldValue("ID", i);
            t.SetFieldValue("NOTA", QStringLiteral("nota %1 ").arg(i).repeated(20 * i));
            t.Update();
        }
    }
    // Walks a table and returns its IDs in file order, or an empty list if it cannot be opened. On
    // the way it rebuilds the memo text from the ID and compares, so a record whose memo pointer
    // went wrong in compaction fails even when the IDs are right. The text ends in a space, which
    // does not come back on reading, hence trimmed().
    std::vector<int> ids(const QString& name)
    {
        clsDBF t;
        std::vector<int> out;
        if (!t.OpenFile(path(name), 1, true)) return out;
        for (bool on = t.MoveFirst(true); on; on = t.MoveNext(true)) {
            const int id = int(t.GetFieldValue("ID").doubleValue());
            EXPECT_EQ(t.GetFieldValue("NOTA").stringValue(), QStringLiteral("nota %1 ").arg(id).repeated(20 * id).trimmed());
            out.push_back(id);
        }
        return out;
    }
};

TEST_F(DbfCompact, RemovesDeletedRecordsAndKeepsABackup)
{
    const QByteArray before = bytes("T.DBF");
    const QByteArray memoBefore = bytes("T.fpt");
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 1, false));
    // A freshly opened table stands on its first record, so this deletes ID 1.
    t.Delete();
    // The result is the number of records removed. The compacted file takes the place of the old
    // one and is opened again on its first record, now ID 2.
    EXPECT_EQ(t.CompactDBF(), 1);
    EXPECT_TRUE(t.IsOpen()) << "reopened";
    EXPECT_EQ(t.RecordCount(true), 2);
    EXPECT_EQ(t.GetFieldValue("ID"), Variant(2.0));
    t.CloseFile();
    EXPECT_EQ(ids("T.DBF"), (std::vector<int>{2, 3}));
    EXPECT_EQ(dbf::GetLE32(bytes("T.DBF").constData() + 4), 2u);
    EXPECT_LT(bytes("T.fpt").size(), memoBefore.size());
    QByteArray deleted = before;
    // The backup is the table as it stood just before compaction, so it carries the deletion mark.
    // The first record's flag is the byte right after the header.
    deleted[dbf::GetLE16(before.constData() + 8)] = '*';
    EXPECT_EQ(bytes("T.DBF.bak"), deleted);
    EXPECT_EQ(bytes("T.fpt.bak"), memoBefore);
    EXPECT_FALSE(QFile::exists(path("Temp.dbf")));
    EXPECT_FALSE(QFile::exists(path("Temp.fpt")));
    EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DbfCompact, NothingToRemoveChangesNothing)
{
    const QByteArray before = bytes("T.DBF");
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 1, false));
    QString source, target;
    // Both strings are also outputs: passed in without content, they come back as the open table
    // and a Temp.dbf beside it, even though no copy is made.
    EXPECT_EQ(t.CompactDBF(source, target), 0);
    EXPECT_EQ(source, path("T.DBF"));
    EXPECT_EQ(target, path("Temp.dbf"));
    EXPECT_EQ(bytes("T.DBF"), before);
    EXPECT_FALSE(QFile::exists(path("Temp.dbf")));
    EXPECT_FALSE(QFile::exists(path("T.DBF.bak")));
}

TEST_F(DbfCompact, NamedTargetLeavesTheSourceAlone)
{
    {
        clsDBF t;
        ASSERT_TRUE(t.OpenFile(path("T.DBF"), 1, false));
        // Record numbers start at 0, so this is the record with ID 2. The block closes the table
        // before its bytes are taken.
        t.GoToRecord(1);
        t.Delete();
    }
    const QByteArray before = bytes("T.DBF");
    write("OUT.DBF", "in the way");
    clsDBF t;
    QString source = path("T.DBF"), target = path("OUT.DBF");
    // This object has no table open; the source is given by name. The answer is set after this
    // call because the first attempt has to meet the default and leave OUT.DBF in place.
    EXPECT_EQ(t.CompactDBF(source, target), 0) << "the question's default is Cancel";
    rec.answer(vbOK);
    EXPECT_EQ(t.CompactDBF(source, target), 1);
    EXPECT_EQ(texts().first(), "File " + path("OUT.DBF") +
                                   ", in which it must be the compressed copy is preserved, there exists!\n\nTo move away?");
    EXPECT_EQ(bytes("T.DBF"), before);
    EXPECT_EQ(ids("OUT.DBF"), (std::vector<int>{1, 3}));
}

TEST_F(DbfEdit, FailedAppendLeavesTheFileAsItWas)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("A.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    t.CreateField("TEXT", 10, 0, 200);
    t.AddNew();
    t.SetFieldValue("TEXT", Text("first"));
    t.Update();
    const QByteArray before = bytes("A.DBF");

    // Let the file grow by fewer bytes than a record.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // turns into a failed write that the engine can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The file has 65 + 201 + 1 = 267 bytes, so the limit is 317, while a second record would need
    // 468. The write can begin but not finish. Lowering just the soft limit allows it to be raised
    // again.
    small.rlim_cur = rlim_t(before.size() + 50);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    t.AddNew();
    t.SetFieldValue("TEXT", Text("second"));
    t.Update();
    // The limit holds for every file this process writes, so it is restored before the checks and
    // the third append.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(rec.boxes().size(), 1);
    EXPECT_EQ(rec.boxes()[0].icon(), vbCritical);
    EXPECT_EQ(bytes("A.DBF"), before);
    EXPECT_EQ(t.RecordCount(true), 1);
    // The failed record must not linger in memory or in the count: the next append becomes the
    // second record.
    t.AddNew();
    t.SetFieldValue("TEXT", Text("third"));
    t.Update();
    EXPECT_EQ(t.RecordCount(true), 2);
    EXPECT_EQ(t.GetFieldValue("TEXT"), Text("third"));
}

} // namespace

TEST_F(DbfEdit, BufferedAppendsAndWholeRecordsWriteTheSameTable)
{
    // 3,000 records of about 400 bytes cross the buffer's flush size.
    enum Mode { Fields, BufferedFields, Records, BufferedRecords };
    // Writes the same 3000 records by one of four routes. The table is closed when the lambda
    // returns, so what was still buffered is in the file before its bytes are compared.
    auto fill = [&](const QString& name, Mode mode) {
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path(name), clsDBF::xDBFType_FoxPro2x, 1, true));
        t.CreateField("NR", 4, 0);
        t.CreateField("NUME", 10, 0, 254);
        t.CreateField("NOTA", 12, 0);
        t.CreateField("SUMA", 7, 0, 14, 6);
        t.SetAppendBuffering(mode == BufferedFields || mode == BufferedRecords);
        const QByteArray blank = t.BlankRecord();
        for (int i = 0; i < 3000; ++i) {
            // The name is 100 to 249 characters long and so fits its 254, and every seventh memo
            // is null, which makes memo and no-memo records alternate in the file.
            const Variant values[] = {i, QString(100 + i % 150, QChar(0x61 + i % 26)),
                                      i % 7 ? Variant(QStringLiteral("nota %1").arg(i)) : Variant::Null(),
                                      i * 1.25};
            if (mode == Fields || mode == BufferedFields) {
                t.AddNew();
                for (int f = 0; f < 4; ++f) t.SetFieldValue(f, values[f]);
                t.Update();
            } else {
                // Starts from a fresh copy of the blank record each time, so nothing encoded for
                // the record before, such as a memo pointer, can carry over into this one.
                QByteArray record = blank;
                for (int f = 0; f < 4; ++f) EXPECT_TRUE(t.EncodeField(f, record.data(), values[f]));
                t.AppendRecord(record.constData());
            }
        }
        // Checked before closing, so records still waiting in the buffer have to be counted as
        // well.
        EXPECT_EQ(t.RecordCount(), 3000);
    };
    fill("A.DBF", Fields);
    const struct { const char* name; Mode mode; } others[] = {
        {"B.DBF", BufferedFields}, {"C.DBF", Records}, {"D.DBF", BufferedRecords}};
    for (const auto& o : others) {
        SCOPED_TRACE(o.name);
        fill(o.name, o.mode);
        const QString memo = QString::fromLatin1(o.name).replace(".DBF", ".FPT");
        EXPECT_EQ(bytes("A.DBF"), bytes(o.name));
        EXPECT_EQ(bytes("A.FPT"), bytes(memo));
        clsDBF b;
        ASSERT_TRUE(b.OpenFile(path(o.name)));
        ASSERT_TRUE(b.MoveLast());
        // 2999 leaves 3 when divided by 7, so the last record does have a memo.
        EXPECT_EQ(b.GetFieldValue("NOTA"), Text("nota 2999"));
    }
    EXPECT_TRUE(texts().isEmpty());
}
