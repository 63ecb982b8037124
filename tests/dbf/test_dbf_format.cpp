// File bytes the engine writes: header, descriptors, records, end marks, the
// saved type byte of each kind, and number formatting.
#include "dbftest.h"

#include "platform/dbf/dbflayout.h"

#include <QDate>

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Pins down the bytes of saved tables against fixed offsets and then reads most of them back
// through the engine. A test creates fields, saves or appends one record, and takes the file
// apart: 32 bytes of fixed header, 32 bytes for each field, a 0x0D, the records and a closing
// 0x1A. The type byte at the start depends on whether the table has a memo field, not just on the
// type it was created with. Two tests go further and cover how numbers become text and how the
// number of fields follows from the header length.
class DbfFormat : public DbfTest {};

TEST_F(DbfFormat, BillingTableIsSavedAsType03WithExactHeaderAndRecords)
{
    // The hand-over table: nine fields, created as FoxPro 2.x in DOS 866.
    const QString file = path("REG.DBF");
    {
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(file, clsDBF::xDBFType_FoxPro2x, clsDBF::xDBFCharsetDOS866, false));
        struct { const char* name; const char* kind; int size, dec; } defs[] = {
            {"COD_ABON", "Numeric", 10, 0}, {"LUNA", "Numeric", 3, 0}, {"SUMA", "Numeric", 15, 6},
            {"TVA", "Numeric", 15, 6},      {"ZONA", "Numeric", 2, 0}, {"TIP", "Character", 1, -1},
            {"STARE", "Character", 1, -1},  {"A", "Numeric", 1, 0},    {"B", "Numeric", 1, 0}};
        for (const auto& d : defs)
            ASSERT_GE(t.CreateField(d.name, 0, Text(d.kind), d.size, d.dec, false, false), 0) << d.name;
        ASSERT_TRUE(t.SaveNewFile());
    }
    QByteArray b = bytes("REG.DBF");
    // The header is 32 + 9 * 32 + 1 = 321 bytes, and the end mark follows at once because there
    // are no records. A record is the 49 bytes of the fields plus the deletion flag.
    ASSERT_EQ(b.size(), 322);
    // Created as FoxPro 2.x but without a memo field, the table is saved with the plain type 0x03.
    EXPECT_EQ(byteAt(b, 0), 0x03u);
    EXPECT_EQ(b.mid(1, 3), QByteArray(3, '\0')); // no date before the first record
    EXPECT_EQ(dbf::GetLE32(b.constData() + 4), 0u);
    EXPECT_EQ(dbf::GetLE16(b.constData() + 8), 321);
    EXPECT_EQ(dbf::GetLE16(b.constData() + 10), 50);
    EXPECT_EQ(byteAt(b, 29), 0u);
    EXPECT_EQ(b.mid(32, 11), QByteArray("COD_ABON\0\0\0", 11));
    EXPECT_EQ(b[32 + 11], 'N');
    EXPECT_EQ(byteAt(b, 32 + 16), 10u);
    EXPECT_EQ(byteAt(b, 32 + 64 + 16), 15u); // SUMA N(15,6)
    EXPECT_EQ(byteAt(b, 32 + 64 + 17), 6u);
    EXPECT_EQ(byteAt(b, 320), 0x0Du);
    EXPECT_EQ(byteAt(b, 321), 0x1Au);

    clsDBF t;
    ASSERT_TRUE(t.OpenFile(file, 0, false));
    // Byte 29 was saved as zero and the open names no character set, yet the table comes back as
    // DOS 866.
    EXPECT_EQ(t.GetCharSet(), clsDBF::xDBFCharsetDOS866);
    t.AddNew();
    t.SetFieldValue("COD_ABON", 1234567);
    t.SetFieldValue("SUMA", -0.5);
    t.SetFieldValue("TIP", Text("P"));
    t.Update();
    t.CloseFile();
    b = bytes("REG.DBF");
    // The record takes the place of the old end mark at 321, and a new mark is written behind it
    // at 371.
    ASSERT_EQ(b.size(), 321 + 50 + 1);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(byteAt(b, 1), unsigned(today.year() - 1900));
    EXPECT_EQ(byteAt(b, 2), unsigned(today.month()));
    EXPECT_EQ(byteAt(b, 3), unsigned(today.day()));
    EXPECT_EQ(dbf::GetLE32(b.constData() + 4), 1u);
    // Fields that were not set stay blank instead of becoming zero: LUNA gives three spaces, TVA
    // fifteen, and ZONA, STARE, A and B their own widths.
    const QByteArray record = QByteArray(" ") + "   1234567" + "   " + "      -0.500000" + QByteArray(15, ' ') + "  " +
                              "P" + " " + " " + " ";
    EXPECT_EQ(b.mid(321, 50), record);
    EXPECT_EQ(byteAt(b, 371), 0x1Au);
    EXPECT_TRUE(rec.boxes().isEmpty());
}

TEST_F(DbfFormat, EachKindSavesItsTypeByteHeaderAndMemoFile)
{
    struct Case {
        int type; bool memo; unsigned savedType; unsigned flags; int headerLength; const char* memoExt;
        const char* name;
    } cases[] = {
        {0x83, false, 0x03, 0, 97, nullptr, "FoxBASE+/dBASE III+, no memo"},
        {0x83, true, 0x83, 0, 129, "dbt", "FoxBASE+/dBASE III+ with memo"},
        {0x8B, false, 0x03, 0, 97, nullptr, "FoxBASE+/dBASE III+, no memo"},
        {0x8B, true, 0x8B, 0, 129, "dbt", "dBASE IV with memo"},
        {0xF5, false, 0x03, 0, 97, nullptr, "FoxBASE+/dBASE III+, no memo"},
        {0xF5, true, 0xF5, 0, 129, "fpt", "FoxPro 2.x (or earlier) with memo"},
        {0x30, false, 0x30, 0, 2 * 32 + 296, nullptr, "FoxPro 3.x/Visual FoxPro"},
        {0x30, true, 0x30, 2, 3 * 32 + 296, "fpt", "FoxPro 3.x/Visual FoxPro"},
        {0x77, false, 0x77, 0, 97, nullptr, "File Import/Export Special"},
        {0x77, true, 0x77, 0, 129, "dbt", "File Import/Export Special"},
        {0x02, false, 0x03, 0, 97, nullptr, "FoxBASE+/dBASE III+, no memo"},
        {0x02, true, 0x02, 0, 129, "dbt", "FoxBASE"},
        {0xFB, true, 0xFB, 0, 129, "dbt", "FoxBASE"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 memo %2").arg(c.type, 0, 16).arg(c.memo).toStdString());
        const QString name = QStringLiteral("K%1.dbf").arg(n++);
        {
            clsDBF t;
            ASSERT_TRUE(t.CreateNewFile(path(name), c.type, clsDBF::xDBFCharsetANSI, true));
            ASSERT_EQ(t.CreateField("NUME", 10, 0, 12), 0);
            ASSERT_EQ(t.CreateField("SUMA", 7, 0, 12, 2), 1);
            if (c.memo) {
                ASSERT_EQ(t.CreateField("NOTA", 12, 0), 2);
            }
            t.AddNew();
            t.SetFieldValue("NUME", Text("Ion"));
            t.SetFieldValue("SUMA", 12.5);
            if (c.memo) t.SetFieldValue("NOTA", Text("o nota lunga"));
            t.Update();
        }
        const QByteArray b = bytes(name);
        EXPECT_EQ(byteAt(b, 0), c.savedType);
        EXPECT_EQ(byteAt(b, 28), c.flags);
        EXPECT_EQ(dbf::GetLE16(b.constData() + 8), c.headerLength);
        const int fields = c.memo ? 3 : 2;
        EXPECT_EQ(byteAt(b, 32 + 32 * fields), 0x0Du);
        if (c.type == 0x30) {
            // The 263 bytes between the 0x0D and the first record must be zeros.
            EXPECT_EQ(b.mid(33 + 32 * fields, 263), QByteArray(263, '\0'));
        }
        // Type 0x77 keeps its record length in four bytes at offset 10, the others in two.
        const int recordLength = c.type == 0x77 ? int(dbf::GetLE32(b.constData() + 10)) : dbf::GetLE16(b.constData() + 10);
        EXPECT_EQ(b.size(), c.headerLength + recordLength + 1);
        const QString memo = name.left(name.size() - 3) + (c.memoExt ? c.memoExt : "");
        EXPECT_EQ(QFile::exists(path(memo)), c.memoExt != nullptr);

        clsDBF t;
        ASSERT_TRUE(t.OpenFile(path(name), clsDBF::xDBFCharsetANSI, true));
        QString typeName;
        // The engine reports the type found in the file, so a table created as 0xF5 without a memo
        // comes back as 0x03 with that type's name.
        EXPECT_EQ(t.GetFileType(typeName), c.savedType);
        EXPECT_EQ(typeName, c.name);
        EXPECT_EQ(t.GetFieldValue("NUME"), Text("Ion"));
        EXPECT_EQ(t.GetFieldValue("SUMA"), Variant(12.5));
        if (c.memo) {
            EXPECT_EQ(t.GetFieldValue("NOTA"), Text("o nota lunga"));
        }
    }
    EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DbfFormat, EmptyTableIsHeaderAndEndMark)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("E.DBF"), clsDBF::xDBFType_dBASE_III, 1, true));
    t.CreateField("A", 1, 0);
    ASSERT_TRUE(t.SaveNewFile());
    const QByteArray b = bytes("E.DBF");
    const int hl = dbf::GetLE16(b.constData() + 8);
    // The end mark is the one byte behind the header, and it must not be counted as a record.
    ASSERT_EQ(b.size(), hl + 1);
    EXPECT_EQ(byteAt(b, hl), 0x1Au);
    EXPECT_EQ(t.RecordCount(true), 0);
    EXPECT_TRUE(t.NoRecord());
}

TEST_F(DbfFormat, NumbersAreRightAlignedWithTheirDecimals)
{
    // N writes its declared number of decimals, F drops trailing zeros: 2.5 with three decimals
    // stays 2.5. The double 2.675 lies slightly below that value, so 2.68 shows that the binary
    // remainder does not decide the rounding. The currency 123456 counts ten-thousandths, 12.3456.
    // The long 9007199254740993 is 2^53 + 1, which a double cannot hold, so it may not pass
    // through one. True is stored as -1 and null as blanks.
    struct Case { char letter; int size, dec; Variant value; const char* stored; } cases[] = {
        {'N', 15, 6, Variant(-0.5), "      -0.500000"},
        {'N', 5, 0, Variant(123), "  123"},
        {'F', 10, 3, Variant(2.5), "       2.5"},
        {'F', 10, 3, Variant(2), "         2"},
        {'N', 15, 6, Variant(123.4567891), "     123.456789"},
        {'N', 5, 2, Variant(2.675), " 2.68"},  // halves away from zero
        {'N', 3, 0, Variant(-2.5), " -3"},
        {'N', 6, 2, Variant(-0.001), "  0.00"}, // no sign on a rounded zero
        {'N', 8, 2, Variant(VbCurrency{123456}), "   12.35"},
        {'N', 19, 0, Variant::Long(9007199254740993LL), "   9007199254740993"},
        {'N', 12, 4, Text("3,25"), "      3.2500"}, // numeric text, either separator
        {'F', 8, 2, Variant(0.1 + 0.2), "     0.3"},
        {'N', 4, 0, Variant(true), "  -1"},
        {'N', 4, 0, Variant::Null(), "    "},
    };
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("N.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    int i = 0;
    for (const auto& c : cases) {
        // Each case gets its own field, F0, F1 and so on, so that one record holds them all and
        // the case number equals the field index.
        ASSERT_EQ(t.CreateField(QStringLiteral("F%1").arg(i), 0, Variant(QString(QChar(c.letter))), c.size, c.dec), i);
        ++i;
    }
    t.AddNew();
    i = 0;
    for (const auto& c : cases) t.SetFieldValue(i++, c.value);
    t.Update();
    const QByteArray b = bytes("N.DBF");
    i = 0;
    for (const auto& c : cases) {
        const auto& f = t.Fields()[size_t(i++)];
        // offset counts from the start of the record, deletion flag included, so adding the header
        // length gives the file position. i has already moved on, hence i - 1 in the message.
        EXPECT_EQ(b.mid(t.HeaderLength() + f.offset, f.size), QByteArray(c.stored)) << "field " << i - 1;
    }
    EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
}

// The engine derives the number of fields from the header length. Two fields give 97; with 16
// more, (113 - 33) / 32 = 2.5 goes down to 2. Three fields give 129; with 16 more, 3.5 goes up to
// 4, and the 0x0D then brings the count back to 3.
TEST_F(DbfFormat, FieldCountRoundsHalvesToEven)
{
    // A valid two- and three-field table, then its header length made longer.
    struct Case { int fields, extra; bool opens; } cases[] = {
        {3, 0, true}, {3, 1, true}, {2, 16, true} /* 2.5 -> 2 */,
        {3, 16, true} /* 3.5 -> 4, no 0x0D there: the descriptors end at the 0x0D */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields << " fields +" << c.extra);
        {
            clsDBF t;
            ASSERT_TRUE(t.CreateNewFile(path("R.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
            for (int i = 0; i < c.fields; ++i) t.CreateField(QStringLiteral("F%1").arg(i), 10, 0, 4);
            ASSERT_TRUE(t.SaveNewFile());
        }
        QByteArray b = bytes("R.DBF");
        const int hl = dbf::GetLE16(b.constData() + 8) + c.extra;
        dbf::PutLE16(b.data() + 8, std::uint16_t(hl));
        // The padding goes in right behind the 0x0D, so the descriptors stay where they were and
        // the header length still points to the first byte after the header.
        b.insert(33 + 32 * c.fields, QByteArray(c.extra, ' '));
        write("R.DBF", b);
        rec.clear();
        clsDBF t;
        EXPECT_EQ(t.OpenFile(path("R.DBF"), 1, true), c.opens);
        if (c.opens) {
            EXPECT_EQ(t.FieldsCount(), c.fields);
        } else {
            EXPECT_EQ(texts(), QStringList{"File " + path("R.DBF") + " it has the incorrect structure!"});
        }
    }
}

TEST_F(DbfFormat, LongCharacterFieldKeepsItsHighSizeByte)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("L.DBF"), clsDBF::xDBFType_FoxPro2x, 3, true));
    // The last argument switches off the check that would refuse text over 254 bytes.
    ASSERT_EQ(t.CreateField("TEXT", 10, 0, 300, -1, false, true), 0);
    t.AddNew();
    // The closing y is the 300th character, so a value cut to 299, or to the 44 that the low size
    // byte alone would give, does not compare equal.
    const QString text = QString(299, 'x') + 'y';
    t.SetFieldValue("TEXT", text);
    t.Update();
    t.CloseFile();
    const QByteArray b = bytes("L.DBF");
    EXPECT_EQ(byteAt(b, 32 + 16), 0x2Cu);
    // 300 is 0x012C. The low byte is in the usual size byte, and the high byte takes the place of
    // the decimals, which a text field does not need.
    EXPECT_EQ(byteAt(b, 32 + 17), 0x01u);
    ASSERT_TRUE(t.OpenFile(path("L.DBF"), 3, true));
    EXPECT_EQ(t.GetFieldSize("TEXT"), 300);
    // A text field this long is reported as DAO type 12, the number used elsewhere in these tests
    // to create memo fields.
    EXPECT_EQ(t.GetFieldTypeForDAO("TEXT"), 12);
    EXPECT_EQ(t.GetFieldValue("TEXT"), Variant(text));
}

TEST_F(DbfFormat, ImpExpNamesOfTwentyEightCharactersSurvive)
{
    const QString longName = QStringLiteral("Denumirea_completa_a_clientu"); // 28
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("I.DBF"), clsDBF::xDBFType_ImpExpSpec, 0, true));
    ASSERT_EQ(t.CreateField(longName, 10, 0, 20), 0);
    ASSERT_EQ(t.CreateField("Al_doilea_camp", 4, 0), 1);
    ASSERT_TRUE(t.SaveNewFile());
    const QByteArray b = bytes("I.DBF");
    // The name is stored in three pieces around the other descriptor members: 11 characters at 0,
    // 4 at 12 and 13 at 19, together 28. Byte 11 between the first two is the type letter.
    EXPECT_EQ(b.mid(32, 11), QByteArray("Denumirea_c"));
    EXPECT_EQ(b.mid(32 + 12, 4), QByteArray("ompl"));
    EXPECT_EQ(b.mid(32 + 19, 13), QByteArray("eta_a_clientu"));
    // One flag byte, 20 for the text and 4 for the binary integer, read as a four-byte length.
    EXPECT_EQ(dbf::GetLE32(b.constData() + 10), 1u + 20 + 4);
    t.CloseFile();
    ASSERT_TRUE(t.OpenFile(path("I.DBF"), 0, true));
    EXPECT_EQ(t.GetCharSet(), clsDBF::xDBFCharsetANSI);
    EXPECT_EQ(t.GetFieldName(0), longName);
    EXPECT_EQ(t.GetFieldName(1), QStringLiteral("Al_doilea_camp"));
    EXPECT_EQ(t.GetFieldTypeOriginal(1), 'I');
}

} // namespace
