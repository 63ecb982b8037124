// Reading what the engine wrote: an independent reader (python3-dbfread)
// field by field, and the engine's own sequential cursor; reading what other
// writers wrote.
#include "dbftest.h"
#include "dbfread.h"
#include "foreigntable.h"

#include "platform/dbf/dbfcursor.h"
#include "platform/dbf/dbflayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Compares what clsDBF writes with what other readers find in the files, and the other way round.
// One path goes through the dbfread module in Python, which returns the table as JSON; tests on
// that path are skipped where the module is not installed. The other path goes through DbfCursor,
// which hands out raw records that the dbf decoders, DecodeField and ReadMemo turn into values.
// The last test starts from tables made by WriteForeignFoxTable and appends to them with the
// engine.
class DbfReader : public DbfTest {};

// A table the program did not write, or wrote so that dbfread cannot read
// it, fails the test with dbfread's words; it is no missing dbfread.
TEST_F(DbfReader, ATableTheIndependentReaderCannotReadFailsTheTest)
{
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    QFile broken(path(QStringLiteral("RUPT.DBF")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A single type byte without the rest of the header stands for a damaged table, while
    // LIPSA.DBF is never created and stands for a missing one.
    broken.write("\x03");
    broken.close();
    for (const char* file : {"LIPSA.DBF", "RUPT.DBF"}) {
        SCOPED_TRACE(file);
        // ReportsOf collects the failures raised inside, so they do not fail this test. The inner
        // check would add a report of its own if records came back, so exactly one report means
        // that DbfRecords failed and returned nothing.
        const auto parts = ReportsOf([&] { EXPECT_TRUE(DbfRecords(path(QString::fromLatin1(file)), "cp866").isEmpty()); });
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_TRUE(parts[0].nonfatally_failed());
        const std::string said = parts[0].message();
        EXPECT_NE(said.find(std::string(file) + ": dbfread cannot read it\nTraceback"), std::string::npos) << said;
    }
}

TEST_F(DbfReader, IndependentReaderReadsWhatTheEngineWrote)
{
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    const QString python = PythonWithDbfread();

    // The charset the engine writes with and the encoding the other reader is told must agree: 1
    // goes with cp866 and 3 with cp1250. A mismatch would garble the names and nothing else.
    struct Kind { int type; int charset; const char* encoding; } kinds[] = {
        {clsDBF::xDBFType_FoxPro2x, 1, "cp866"},
        {clsDBF::xDBFType_dBASE_III, 1, "cp866"},
        {clsDBF::xDBFType_dBASE_IV_V, 3, "cp1250"},
        {clsDBF::xDBFType_FoxPro30, 3, "cp1250"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type);
        const QString file = path(QStringLiteral("X%1.DBF").arg(k.type));
        const bool vfp = k.type == clsDBF::xDBFType_FoxPro30;
        {
            // The inner block ends the table object before the other program opens the file.
            clsDBF t;
            ASSERT_TRUE(t.CreateNewFile(file, k.type, k.charset, true));
            t.CreateField("NUME", 10, 0, 20);
            // With type number 0 the letter in the next argument chooses the field type, here N
            // with 12 places and 3 decimals.
            t.CreateField("SUMA", 0, Text("N"), 12, 3);
            t.CreateField("COTA", 0, Text("F"), 10, 4);
            t.CreateField("DATA", 8, 0);
            t.CreateField("ACTIV", 1, 0);
            t.CreateField("NOTA", 12, 0);
            if (vfp) {
                t.CreateField("NR", 4, 0);
                t.CreateField("BANI", 5, 0);
                t.CreateField("REAL", 7, 0);
            }
            const char* names[] = {"Петренко Іван", "Ionescu", ""};
            const char* ansiNames[] = {"Ştefan Ţugui", "Ionescu", ""};
            for (int r = 0; r < 3; ++r) {
                t.AddNew();
                t.SetFieldValue("NUME", Text(k.charset == 3 ? ansiNames[r] : names[r]));
                t.SetFieldValue("SUMA", r == 2 ? Variant::Null() : Variant(-1234.5 + r));
                t.SetFieldValue("COTA", 0.25 * r);
                // The third record gets no date and the second no memo, so fields that were never
                // set are checked besides the SUMA set to Null.
                if (r != 2) t.SetFieldValue("DATA", Variant(ToVbDate({2024, 1 + r, 15})));
                t.SetFieldValue("ACTIV", r == 0);
                // Seven characters repeated 100 times make 700 bytes, more than one 512-byte
                // block, so the memo has to run on across a block boundary.
                if (r != 1) t.SetFieldValue("NOTA", QStringLiteral("nota %1 ").arg(r).repeated(100));
                if (vfp) {
                    t.SetFieldValue("NR", -7 * r);
                    // The currency value holds ten-thousandths: 123456 stands for 12.3456, the
                    // number expected from the other reader.
                    t.SetFieldValue("BANI", Variant(VbCurrency{123456 * r}));
                    t.SetFieldValue("REAL", 0.5 + r);
                }
                t.Update();
            }
        }
        QString error;
        const QJsonObject dump = ReadDbfIndependently(python, file, QString::fromLatin1(k.encoding), &error);
        // An empty dump stops the test here with the reader's own error, before the missing fields
        // cause a row of misleading failures.
        ASSERT_FALSE(dump.isEmpty()) << error.toStdString();
        const QJsonArray fields = dump["fields"].toArray();
        ASSERT_EQ(fields.size(), vfp ? 9 : 6);
        EXPECT_EQ(fields[1].toArray(), (QJsonArray{"SUMA", "N", 12, 3}));
        EXPECT_EQ(fields[2].toArray(), (QJsonArray{"COTA", "F", 10, 4}));
        const QJsonArray records = dump["records"].toArray();
        ASSERT_EQ(records.size(), 3);
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            const QJsonObject o = records[r].toObject();
            const QString name = QString::fromUtf8(k.charset == 3 ? (const char*[]){"Ştefan Ţugui", "Ionescu", ""}[r]
                                                                  : (const char*[]){"Петренко Іван", "Ionescu", ""}[r]);
            EXPECT_EQ(o["NUME"].toString(), k.charset == 1 ? QString(name).replace(QChar(0x0406), 'I') : name);
            if (r == 2) EXPECT_TRUE(o["SUMA"].isNull());
            else EXPECT_DOUBLE_EQ(o["SUMA"].toDouble(), -1234.5 + r);
            EXPECT_DOUBLE_EQ(o["COTA"].toDouble(), 0.25 * r);
            if (r == 2) EXPECT_TRUE(o["DATA"].isNull());
            else EXPECT_EQ(o["DATA"].toString(), QStringLiteral("2024-%1-15").arg(1 + r, 2, 10, QChar('0')) +
                                                     (vfp ? "T00:00:00" : ""));
            EXPECT_EQ(o["ACTIV"].toBool(), r == 0);
            if (r == 1) {
                EXPECT_TRUE(o["NOTA"].isNull() || o["NOTA"].toString().isEmpty());
            }
            else {
                // That reader takes a dBASE IV memo's length (which counts its
                // 8-byte block header) as the data length: drop what it reads past.
                QString memo = o["NOTA"].toString();
                while (memo.endsWith(QChar(0))) memo.chop(1);
                EXPECT_EQ(memo, QStringLiteral("nota %1 ").arg(r).repeated(100));
            }
            if (vfp) {
                EXPECT_EQ(o["NR"].toInt(), -7 * r);
                EXPECT_DOUBLE_EQ(o["BANI"].toDouble(), 12.3456 * r);
                EXPECT_DOUBLE_EQ(o["REAL"].toDouble(), 0.5 + r);
            }
        }
    }
}

TEST_F(DbfReader, CursorHandsOutTheRecordsTheTableHolds)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("C.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    t.CreateField("ID", 4, 0);
    t.CreateField("NUME", 10, 0, 30);
    t.CreateField("DATA", 8, 0);
    t.CreateField("NOTA", 12, 0);
    const int count = 70000; // more than one block
    for (int i = 0; i < count; ++i) {
        t.AddNew();
        t.SetFieldValue("ID", i);
        t.SetFieldValue("NUME", QStringLiteral("nume %1").arg(i));
        t.SetFieldValue("DATA", Variant(VbDate{double(40000 + i % 1000)}));
        if (i % 10000 == 0) t.SetFieldValue("NOTA", QStringLiteral("memo %1").arg(i));
        t.Update();
        // Marks records 0, 3, 6 and so on, 23334 of the 70000, which leaves 46666 live ones. The
        // last record, 69999, is among the deleted.
        if (i % 3 == 0) t.Delete();
    }
    const auto& f = t.Fields();
    DbfCursor cursor(t);
    // Record 0 is deleted, so the first live one is 1. The count is kept apart from the cursor so
    // that a skipped or repeated record is noticed at once.
    std::int64_t live = 0, expect = 1;
    QString name;
    while (cursor.next()) {
        ASSERT_EQ(cursor.index(), expect);
        double id = 0, date = 0;
        ASSERT_TRUE(dbf::DecodeNumber(cursor.record() + f[0].offset, f[0].size, id));
        ASSERT_EQ(id, double(expect));
        // The decoders work on the raw bytes of the record at the field's offset, without moving
        // the table's own cursor.
        ASSERT_TRUE(dbf::DecodeText(cursor.record() + f[1].offset, f[1].size, 1, t.TypeByte(), name));
        ASSERT_EQ(name, QStringLiteral("nume %1").arg(expect));
        ASSERT_TRUE(dbf::DecodeDate(cursor.record() + f[2].offset, date));
        ASSERT_EQ(date, double(40000 + expect % 1000));
        ++live;
        // After a number that leaves 2 when divided by 3 comes a deleted one, so the step is 2
        // there: 1, 2, 4, 5, 7.
        expect += expect % 3 == 2 ? 2 : 1;
    }
    EXPECT_EQ(live, t.RecordCount(false));
    EXPECT_FALSE(cursor.next());

    // Deleted records too; memos through the table; a write is seen at once.
    DbfCursor all(t, true);
    ASSERT_TRUE(all.next());
    EXPECT_TRUE(all.isDeleted());
    // The cursor's record holds just the pointer of the memo, and the table has to fetch the text
    // from the memo file.
    EXPECT_EQ(t.ReadMemo(3, all.record()), Text("memo 0"));
    EXPECT_EQ(t.DecodeField(1, all.record()), Text("nume 0"));
    ASSERT_TRUE(all.next());
    // Record 2 is changed through the table while the cursor stands on 1 and may already have read
    // ahead. The cursor must hand out the new name, not an older copy from its block.
    t.GoToRecord(2);
    t.Edit();
    t.SetFieldValue("NUME", Text("schimbat"));
    t.Update();
    ASSERT_TRUE(all.next());
    EXPECT_EQ(t.DecodeField(1, all.record()), Text("schimbat"));
    // seek() sets which record the following next() returns, so next() must be called before the
    // record is used. The last record is deleted and appears because this cursor includes deleted
    // ones.
    all.seek(count - 1);
    ASSERT_TRUE(all.next());
    EXPECT_EQ(all.index(), count - 1);
    EXPECT_FALSE(all.next());
}

TEST_F(DbfReader, HeaderWithSpareBytesAfterTheDescriptorsOpens)
{
    // The count from the header length: 4, 4.5 -> 4, 5, 12.2 -> 12 fields;
    // the descriptors still end at the 0x0D.
    for (const int spare : {0, 16, 32, 263}) {
        SCOPED_TRACE(spare);
        // Clears the boxes of the previous round so that the check at the end speaks for this
        // header size alone.
        rec.clear();
        ASSERT_TRUE(WriteForeignFoxTable(path("FOXTAB"), spare));
        {
            clsDBF t;
            ASSERT_TRUE(t.OpenFile(path("FOXTAB.DBF"), 0, false)) << texts().join('|').toStdString();
            EXPECT_EQ(t.FieldsCount(), 4);
            // The header is 32 bytes, four descriptors of 32 and the 0x0D, 161 in all, plus the
            // spare bytes. With 263 of them the records start at 424.
            EXPECT_EQ(t.HeaderLength(), 32 + 4 * 32 + 1 + spare);
            EXPECT_EQ(t.Fields()[3].name, "NOTE");
            // The engine's own reading: "?" is False, memo text trimmed.
            EXPECT_EQ(t.GetFieldValue("NAME"), Text("Unu"));
            EXPECT_EQ(t.GetFieldValue("QTY"), Variant(5.0));
            EXPECT_EQ(t.GetFieldValue("NOTE"), Text("cu blancuri"));
            t.MoveNext();
            EXPECT_EQ(t.GetFieldValue("QTY"), Variant(-2.0));
            EXPECT_EQ(t.GetFieldValue("OK"), Variant(false));
            EXPECT_TRUE(t.GetFieldValue("NOTE").isNull());

            QStringList names;
            DbfCursor cursor(t);
            while (cursor.next()) names << t.DecodeField(0, cursor.record()).stringValue();
            EXPECT_EQ(names, QStringList({"Unu", "Doi", "Trei"}));
            // The cursor has run to its end, and seek() makes it usable again from the first
            // record.
            cursor.seek(0);
            ASSERT_TRUE(cursor.next());
            EXPECT_EQ(t.ReadMemo(3, cursor.record()), Text("cu blancuri"));
            // The third argument true returns the memo as stored, with its three trailing blanks,
            // where the call above trims them.
            EXPECT_EQ(t.ReadMemo(3, cursor.record(), true), Text("cu blancuri   "));

            // A record appended lands after the spare bytes' header, where the
            // records are.
            t.AddNew();
            t.SetFieldValue("NAME", Text("Patru"));
            t.SetFieldValue("OK", true);
            t.Update();
        }
        const QByteArray b = bytes("FOXTAB.DBF");
        // Three records written by the foreign table and the appended one make four, followed by a
        // single end byte. A record placed by the field count instead of the header length would
        // give another size.
        EXPECT_EQ(b.size(), 32 + 4 * 32 + 1 + spare + 4 * kForeignRecordLength + 1);
        EXPECT_EQ(b.mid(32 + 4 * 32, 1 + spare), "\r" + QByteArray(spare, '\0'));
        // A new object reads the appended record from the file, so nothing held in memory by the
        // first one can make the check pass.
        clsDBF again;
        ASSERT_TRUE(again.OpenFile(path("FOXTAB.DBF"), 0, true));
        again.MoveLast();
        EXPECT_EQ(again.GetFieldValue("NAME"), Text("Patru"));
        EXPECT_EQ(again.GetFieldValue("OK"), Variant(true));
        EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
    }
}

} // namespace
