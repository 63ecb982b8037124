// The DOS Cyrillic conversions and the I/i, C/c repair, alone and through
// tables.
#include "dbftest.h"

#include "platform/dbf/dbfcodepage.h"

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Checks the conversion between Unicode text and DOS Cyrillic bytes in both directions, then the
// repair of look-alike Latin and Cyrillic letters, and last both together through real tables. The
// `ukrainian` flag selects a second byte layout, and tables reach the same choice through their
// charset number. The table test compares the raw bytes in the file as well as the text read back,
// so two errors that cancel out still show.
QString u(const char* s) { return QString::fromUtf8(s); }

TEST(DbfCodePage, AnsiToDosMapsTheCyrillicLetters)
{
    // The layouts disagree on some bytes: F4 is Ї in the first and Є in the second. The first has
    // no Іі, so Latin Ii is written instead, which is the loss DosToAnsi repairs on reading.
    struct Case { const char* text; QByteArray dos866, ukrainian; } cases[] = {
        {"АБВ пря", "\x80\x81\x82 \xAF\xE0\xEF", "\x80\x81\x82 \xAF\xE0\xEF"},
        {"Ёё", "\xF0\xF1", "\xF0\xF1"},
        {"Єє Її", "\xF2\xF3 \xF4\xF5", "\xF4\xF5 \xF8\xF9"},
        {"Іі", "Ii", "\xF6\xF7"},
        {"Ўў Ґґ", "\xF6\xF7 \xF2\xF3", "\xF6\xF7 \xF2\xF3"},
        {"№ § «x»", "\xFC \x15 <x>", "\xFC \x15 <x>"},
        {"plain ASCII 123", "plain ASCII 123", "plain ASCII 123"},
        {"șţő", "???", "???"}, // not in the Cyrillic page
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiToDos(u(c.text), false), c.dos866) << c.text;
        EXPECT_EQ(AnsiToDos(u(c.text), true), c.ukrainian) << c.text;
    }
}

TEST(DbfCodePage, DosToAnsiRestoresTextAndRepairsLatinI)
{
    // A hex escape in C++ takes every hex digit that follows, so a case with a letter from a to f
    // right after an escape needs its literal split. The last case shows that § comes back while
    // angle brackets stay as they are.
    struct Case { QByteArray dos; bool ukrainian; const char* text; } cases[] = {
        {"\x80\x81\x82 \xAF\xE0\xEF", false, "АБВ пря"},
        {"\xF2\xF3\xF4\xF5\xF6\xF7", false, "ЄєЇїЎў"},
        {"\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9", true, "ҐґЄєІіЇї"},
        {"\xE1i\xE7\xA5\xAD\xEC", false, "січень"},       // Latin i among Cyrillic
        {"Ivan \x88\xA2\xA0\xAD", false, "Ivan Иван"},    // a Latin word stays Latin
        {"Ivan", false, "Ivan"},                           // nothing changed: no repair
        {"\xE1i\xE7", true, "сiч"},                        // no repair in the Ukrainian page
        {"\x15 <x>", false, "§ <x>"},
    };
    for (const auto& c : cases) EXPECT_EQ(DosToAnsi(c.dos, c.ukrainian), u(c.text)) << c.text;
}

TEST(DbfCodePage, SpellIiCcRepairsByNeighbours)
{
    // The expected count is the number of letters changed. At the start of a word only the
    // Cyrillic С before Latin is repaired; a Latin C before Cyrillic is left.
    struct Case { const char* in; bool ii, cc; int count; const char* out; } cases[] = {
        {"поCтол", true, true, 1, "поСтол"},        // Latin C among Cyrillic
        {"Cтол", true, true, 0, "Cтол"},            // nothing behind: no change
        {"Сity", true, true, 1, "City"},            // Cyrillic С before Latin
        {"мIсто", true, true, 1, "мІсто"},
        {"2i", true, true, 0, "2i"},                // a digit behind: no change
        {"i", true, true, 0, "i"},                  // nothing around
        {"мIсто", true, false, 0, "мIсто"},         // one check alone does nothing
        {"", true, true, 0, ""},
    };
    for (const auto& c : cases) {
        // The repair edits its argument in place, so each case works on its own copy.
        QString text = u(c.in);
        EXPECT_EQ(SpellIiCcLangInString(text, c.ii, c.cc), c.count) << c.in;
        EXPECT_EQ(text, u(c.out)) << c.in;
    }
}

class DbfTableText : public DbfTest {};

TEST_F(DbfTableText, TextRoundTripsThroughEachCharset)
{
    // Charset 1 stores the і of "січень" as Latin i and repairs it on reading, while charset 2 has
    // its own byte, F7. Guillemets come back as angle brackets.
    struct Case { int charset; const char* text; QByteArray stored; const char* readBack; } cases[] = {
        {1, "січень", "\xE1i\xE7\xA5\xAD\xEC", "січень"},
        {1, "Ivan", "Ivan", "Ivan"},
        {2, "січень", "\xE1\xF7\xE7\xA5\xAD\xEC", "січень"},
        {1, "«Вода»", "<\x82\xAE\xA4\xA0>", "<Вода>"},
        {3, "Ştiinţă", "\xAAtiin\xFE\xE3", "Ştiinţă"}, // the workstation's page, no conversion
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString name = QStringLiteral("P%1.DBF").arg(n++);
        {
            // The inner scope destroys the writing table before the file's bytes are read.
            clsDBF t;
            ASSERT_TRUE(t.CreateNewFile(path(name), clsDBF::xDBFType_FoxPro2x, c.charset, true));
            t.CreateField(u("Назва"), 10, 0, 10);
            t.CreateField("NOTA", 12, 0);
            t.AddNew();
            t.SetFieldValue(0, u(c.text));
            t.SetFieldValue(1, u(c.text));
            t.Update();
        }
        const QByteArray b = bytes(name);
        // Bytes 8 and 9 of a DBF header hold its length, where the first record begins; the 1
        // skips that record's deletion mark. Only the length of `stored` is compared, as the field
        // is padded to 10.
        EXPECT_EQ(b.mid(dbf::GetLE16(b.constData() + 8) + 1, int(c.stored.size())), c.stored);
        clsDBF t;
        ASSERT_TRUE(t.OpenFile(path(name), c.charset, true));
        // Under charset 3 the five Cyrillic letters of the name have no place in the page, and
        // each becomes a question mark.
        EXPECT_EQ(t.GetFieldName(0), c.charset == 3 ? QStringLiteral("?????") : u("Назва"));
        EXPECT_EQ(t.GetFieldValue(0), Variant(u(c.readBack)));
        EXPECT_EQ(t.GetFieldValue(1), Variant(u(c.readBack)));
    }
}

} // namespace
