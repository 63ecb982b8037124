// Field values written and read back for every field type, and the refusals
// of SetFieldValue with their texts.
#include "dbftest.h"

#include "platform/dbf/dbflayout.h"

#include <cstring>

using namespace kalvor;
using namespace kalvor::test;

namespace {

class DbfValues : public DbfTest {};

VbDate date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return ToVbDate({y, m, d, h, mi, s}); }

TEST_F(DbfValues, EachFieldTypeRoundTrips)
{
    struct Case {
        int type; const char* letter; int dao; int size; int dec; Variant in; Variant out;
    };
    const QByteArray blob("\x00\x01\xFF\x1A\x1A", 5);
    const Case cases[] = {
        // Kinds with text numbers.
        {0xF5, "C", 0, 10, 0, Text("Ionescu  "), Text("Ionescu")},
        {0xF5, "C", 0, 10, 0, Text("  stanga"), Text("  stanga")},
        {0xF5, "N", 0, 10, 2, Variant(-1234.5), Variant(-1234.5)},
        {0xF5, "F", 0, 10, 3, Variant(0.125), Variant(0.125)},
        {0xF5, "D", 0, 8, 0, Variant(date(2024, 2, 29)), Variant(date(2024, 2, 29))},
        {0xF5, "D", 0, 8, 0, Text("15.03.2025"), Variant(date(2025, 3, 15))},
        {0xF5, "L", 0, 1, 0, Variant(true), Variant(true)},
        {0xF5, "L", 0, 1, 0, Variant(false), Variant(false)},
        {0xF5, "M", 0, 0, 0, Text("memo text"), Text("memo text")},
        {0xF5, "G", 0, 0, 0, Variant(blob), Variant(blob)},
        {0x83, "M", 0, 0, 0, Text("dbase three"), Text("dbase three")},
        {0x8B, "M", 0, 0, 0, Text("dbase four"), Text("dbase four")},
        // Visual FoxPro binary kinds.
        {0x30, "I", 0, 0, 0, Variant(-123456), Variant(-123456)},
        {0x30, "Y", 0, 0, 0, Variant(VbCurrency{-1234567}), Variant(-123.4567)},
        {0x30, "B", 0, 0, 0, Variant(3.25), Variant(3.25)},
        {0x30, "T", 0, 0, 0, Variant(date(2023, 7, 1, 13, 45, 30)), Variant(date(2023, 7, 1, 13, 45, 30))},
        {0x30, "T", 0, 0, 0, Variant::Null(), Variant::Null()},
        {0x30, "M", 0, 0, 0, Text("vfp memo"), Text("vfp memo")},
        {0x30, "C", 10, 4, 0, Variant(QByteArray("\x01\x02\x03\x04", 4)), Variant(QByteArray("\x01\x02\x03\x04", 4))},
        // Import/Export Special.
        {0x77, "1", 0, 0, 0, Variant(200), Variant(std::uint8_t(200))},
        {0x77, "2", 0, 0, 0, Variant(-300), Variant(std::int16_t(-300))},
        {0x77, "4", 0, 0, 0, Variant(1.5), Variant(1.5f)},
        {0x77, "V", 0, 0, 0, Variant(VbCurrency{25000}), Variant(VbCurrency{25000})},
        {0x77, "V", 0, 0, 0, Variant(7.5), Variant(7.5)},
        {0x77, "T", 0, 0, 0, Variant(date(1999, 12, 31, 23, 59, 59)), Variant(date(1999, 12, 31, 23, 59, 59))},
        {0x77, "C", 0, 6, 0, Text("abc"), Text("abc")},
        {0x77, "C", 0, 6, 0, Variant::Null(), Text("")},
        {0x77, "L", 0, 1, 0, Variant(false), Variant(false)},
        {0x77, "M", 0, 0, 0, Text("impexp memo"), Text("impexp memo")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n << " type " << std::hex << c.type << " " << c.letter);
        const QString name = QStringLiteral("V%1.DBF").arg(n++);
        {
            clsDBF t;
            ASSERT_TRUE(t.CreateNewFile(path(name), c.type, 3, true));
            ASSERT_EQ(t.CreateField("K", 4, 0), 0);
            ASSERT_EQ(c.dao ? t.CreateField("X", c.dao, 0, c.size, c.dec, true)
                            : t.CreateField("X", 0, Text(c.letter), c.size, c.dec),
                      1);
            t.AddNew();
            t.SetFieldValue("K", 7);
            t.SetFieldValue("X", c.in);
            t.Update();
        }
        clsDBF t;
        ASSERT_TRUE(t.OpenFile(path(name), 3, true));
        EXPECT_EQ(t.GetFieldValue("X"), c.out);
    }
    EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
}

struct Refusal {
    const char* kind;
    int size;
    Variant value;
    QByteArray stored;
    QString message; // empty: no box
};

TEST_F(DbfValues, RefusedAndAdaptedValuesKeepTheLayout)
{
    const Refusal cases[] = {
        {"N", 3, Variant(1000), "   ",
         "Size of the field (3 the symbols) the number does not make it possible to preserve 1000!"},
        {"C", 1, Text("AB"), "A",
         "Length of the line (2 the symbols) the size of field exceeds! Coxraneny the first 1 the symbols."},
        {"C", 5, Variant::Null(), "     ", {}},
        {"D", 8, Text("31.13.2024"), "        ", "Value 31.13.2024 it is not the date!"},
        {"D", 8, Variant::Null(), "        ", {}},
        {"L", 1, Variant(true), "T", {}},
        {"L", 1, Text("T"), "F", {}},
        {"C", 3, Variant(QByteArray("\x01\xFF\x02", 3)), QByteArray("\x01\xFF\x02", 3), {}},
        {"C", 3, Variant(QByteArray("ab")), "   ",
         "The size of byte massif does not correspond to the size of the field!\n\nIt is required 3 it is byte."},
        {"N", 15, Text("abc"), QByteArray(15, ' '), "Value abc it is not the number!"},
        {"N", 15, Variant::Null(), QByteArray(15, ' '), {}},
    };
    int n = 0;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        const QString name = QStringLiteral("S%1.DBF").arg(n++);
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path(name), clsDBF::xDBFType_FoxPro2x, 1, true));
        ASSERT_EQ(t.CreateField("CAMP", 0, Text(c.kind), c.size, 0), 0);
        t.AddNew();
        rec.clear();
        t.ErrorClear();
        t.SetFieldValue("CAMP", c.value);
        t.Update();
        EXPECT_EQ(bytes(name).mid(t.HeaderLength() + 1, c.size), c.stored);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
            continue;
        }
        ASSERT_EQ(rec.boxes().size(), 1);
        EXPECT_EQ(rec.boxes()[0].text, c.message);
        EXPECT_EQ(rec.boxes()[0].title, "CAMP");
        EXPECT_EQ(rec.boxes()[0].icon(), vbCritical);
        EXPECT_EQ(t.ErrorDescription(), "Field \"CAMP\": " + c.message);
    }
}

TEST_F(DbfValues, SetFieldValueOutsideAnEditIsRefused)
{
    clsDBF t;
    ASSERT_TRUE(t.CreateNewFile(path("W.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    t.CreateField("PRIMUL", 10, 0, 5);
    t.CreateField("ALDOILEA", 10, 0, 5);
    ASSERT_TRUE(t.SaveNewFile());
    t.SetFieldValue("ALDOILEA", Text("x"));
    ASSERT_EQ(rec.boxes().size(), 1);
    EXPECT_EQ(rec.boxes()[0].text, "First indicate \"Edit\" or \"AddNew\"!");
    EXPECT_EQ(rec.boxes()[0].title, "PRIMUL");
    EXPECT_EQ(t.ErrorDescription(), "Field \"PRIMUL\": First indicate \"Edit\" or \"AddNew\"!");

    // A binary-type field in an unknown letter takes only byte arrays.
    rec.clear();
    t.CloseFile();
    ASSERT_TRUE(t.CreateNewFile(path("X.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
    rec.answer(vbYes);
    ASSERT_EQ(t.CreateField("RAW", 0, Text("Q"), 2, 0), 0);
    EXPECT_EQ(rec.boxes()[0].text,
              "Type of the field \"Q\"(51 it is not identified!\n\nTo create binary field with the size 2 it is byte?");
    EXPECT_EQ(rec.boxes()[0].title, QStringLiteral("Ñîçäàíèå ïîëÿ"));
    t.AddNew();
    t.SetFieldValue("RAW", 5);
    EXPECT_EQ(rec.boxes().last().text, "Field \"RAW\" has the unidentified type!\n It is possible to appropriate "
                                       "to it only byte massif with the size 2 it is byte.");
    t.SetFieldValue("RAW", Variant(QByteArray("\x07\x08", 2)));
    bool binary = false;
    EXPECT_EQ(t.GetFieldValue("RAW", binary), Variant(QByteArray("\x07\x08", 2)));
    EXPECT_TRUE(binary);
}

TEST_F(DbfValues, StoredBytesReadAsTheFormatSays)
{
    // Records written by hand: dates through date-serial rules, numbers by
    // their leading digits, logical letters, Null text.
    struct Case { const char* letter; QByteArray bytes; Variant value; } cases[] = {
        {"D", "00000000", Variant(date(1999, 11, 30))},
        {"D", "20241301", Variant(date(2025, 1, 1))},
        {"D", "2024 101", Variant::Null()},
        {"N", "  ***", Variant(0.0)},
        {"N", " 12.5x", Variant(12.5)},
        {"N", "     ", Variant::Null()},
        {"N", " 1E3 ", Variant(1000.0)},
        {"L", "y", Variant(true)},
        {"L", "?", Variant(false)},
        {"C", QByteArray("\0abc", 4), Variant::Null()},
        {"C", "    ", Variant::Null()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path("B.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
        ASSERT_EQ(t.CreateField("X", 0, Text(c.letter), int(c.bytes.size()), 0), 0);
        t.AddNew();
        t.SetFieldValue("X", Variant(c.bytes));
        EXPECT_EQ(t.GetFieldValue("X"), c.value);
    }
    EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DbfValues, DateTimesNoCalendarHoldsReadNull)
{
    // A damaged date-time (a day or a serial outside 1.1.100 - 31.12.9999)
    // is Null, as blank bytes are; the link shows it the same way.
    auto le32 = [](std::uint32_t day, std::uint32_t ms) {
        QByteArray b(8, '\0');
        std::memcpy(b.data(), &day, 4);
        std::memcpy(b.data() + 4, &ms, 4);
        return b;
    };
    auto le64 = [](double serial) {
        QByteArray b(8, '\0');
        std::memcpy(b.data(), &serial, 8);
        return b;
    };
    struct Case { int kind; QByteArray bytes; Variant value; } cases[] = {
        {clsDBF::xDBFType_FoxPro30, le32(2415019 + 45352, 0), Variant(date(2024, 3, 1))},
        {clsDBF::xDBFType_FoxPro30, le32(0x7FFFFFFF, 0), Variant::Null()},
        {clsDBF::xDBFType_FoxPro30, le32(1, 0), Variant::Null()},
        {clsDBF::xDBFType_ImpExpSpec, le64(45352.5), Variant(VbDate{45352.5})},
        {clsDBF::xDBFType_ImpExpSpec, le64(1e253), Variant::Null()},
        {clsDBF::xDBFType_ImpExpSpec, le64(-1e7), Variant::Null()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path("T.DBF"), c.kind, 3, true));
        ASSERT_EQ(t.CreateField("X", 0, Text("T"), 8, 0), 0);
        t.AddNew();
        t.SetFieldValue("X", Variant(c.bytes));
        EXPECT_EQ(t.GetFieldValue("X"), c.value);
        t.CloseFile();
    }
    EXPECT_TRUE(rec.boxes().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(DbfValues, MyNZGivesTheDefaultForNullOnly)
{
    EXPECT_EQ(clsDBF::MyNZ(Variant::Null(), 5), Variant(5));
    EXPECT_EQ(clsDBF::MyNZ(Variant::Null()), Variant());
    EXPECT_EQ(clsDBF::MyNZ(Variant(0), 5), Variant(0));
}

} // namespace
