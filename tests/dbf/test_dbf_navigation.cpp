// Opening, the cursor and its moves, field look-up and searching.
#include "dbftest.h"

#include "platform/dbf/dbflayout.h"

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Checks how clsDBF opens a table, moves its cursor, looks up fields and searches. SetUp writes a
// fresh T.DBF before each test, with record 0 marked deleted, so positions 1 to 4 are the live
// ones and the expected lists below depend on that order. Tests open the file with their own
// object and compare cursor positions, values and the message boxes recorded in rec. walk()
// collects the positions visited in one direction and leaves the cursor outside the records.
class DbfNavigation : public DbfTest {
protected:
    // NUME C(10), SUMA N(8,2), DATA D, ACTIV L; records "Ana" (deleted),
    // "abel", "Bogdan", "Abc", "" (Null name).
    void SetUp() override
    {
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path("T.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
        t.CreateField("NUME", 10, 0, 10);
        t.CreateField("SUMA", 7, 0, 8, 2);
        t.CreateField("DATA", 8, 0);
        t.CreateField("ACTIV", 1, 0);
        struct { const char* name; double sum; int day; bool on; } rows[] = {
            {"Ana", 1, 1, true}, {"abel", 2, 2, false}, {"Bogdan", 3, 3, true}, {"Abc", 4, 4, false}, {"", 5, 5, true}};
        for (const auto& r : rows) {
            t.AddNew();
            t.SetFieldValue("NUME", Text(r.name));
            t.SetFieldValue("SUMA", r.sum);
            t.SetFieldValue("DATA", Variant(ToVbDate({2024, 5, r.day})));
            t.SetFieldValue("ACTIV", r.on);
            t.Update();
        }
        // Deleting marks the record and keeps it in place, so the others keep their numbers 1 to
        // 4. It is done last because AddNew has moved the cursor on.
        t.GoToRecord(0);
        t.Delete();
    }
    std::vector<std::int64_t> walk(clsDBF& t, bool backward, bool includeDeleted)
    {
        std::vector<std::int64_t> seen;
        // The moves return whether they reached a record, so an empty result simply ends the loop.
        // Both directions start with their own first move, so the earlier cursor position does not
        // matter.
        for (bool on = backward ? t.MoveLast(includeDeleted) : t.MoveFirst(includeDeleted); on;
             on = backward ? t.MovePrev(includeDeleted) : t.MoveNext(includeDeleted))
            seen.push_back(t.AbsolutePosition());
        return seen;
    }
};

TEST_F(DbfNavigation, OpenStandsOnFirstLiveRecordAndMovesSkipDeleted)
{
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 0, false));
    // Record 0 is deleted, so opening passes over it.
    EXPECT_EQ(t.AbsolutePosition(), 1);
    EXPECT_EQ(t.RecordCount(false), 4);
    EXPECT_EQ(t.RecordCount(true), 5);
    EXPECT_EQ(walk(t, false, false), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(walk(t, true, false), (std::vector<std::int64_t>{4, 3, 2, 1}));
    EXPECT_EQ(walk(t, false, true), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));

    // Past the end the cursor stays outside; further moves do nothing.
    t.MoveLast();
    // Leaving the last record puts the cursor on 5, one past the last valid number.
    EXPECT_FALSE(t.MoveNext());
    EXPECT_EQ(t.AbsolutePosition(), 5);
    EXPECT_TRUE(t.NoRecord());
    EXPECT_FALSE(t.MoveNext());
    // Going back from past the end does not return to record 4. MoveFirst, MoveLast or GoToRecord
    // is needed to get onto a record again.
    EXPECT_FALSE(t.MovePrev());
    EXPECT_EQ(t.AbsolutePosition(), 5);
    t.MoveFirst();
    // The cursor stands on 1 and the deleted record 0 is skipped, so it goes out at the front to
    // -1. Reading a field there gives Null instead of a message.
    EXPECT_FALSE(t.MovePrev());
    EXPECT_EQ(t.AbsolutePosition(), -1);
    EXPECT_TRUE(t.GetFieldValue("NUME").isNull());
    EXPECT_FALSE(t.RecordIsDeleted());

    // Going to a record by number does not skip deleted ones, which is how a deleted record can be
    // read and restored.
    t.GoToRecord(0);
    EXPECT_TRUE(t.RecordIsDeleted());
    EXPECT_EQ(t.GetFieldValue("NUME"), Text("Ana"));
    t.UnDelete();
    EXPECT_EQ(t.RecordCount(false), 5);
    EXPECT_TRUE(rec.boxes().isEmpty());
}

TEST_F(DbfNavigation, GoToRecordOutsideTheTableIsRefused)
{
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 0, false));
    t.GoToRecord(3);
    // Five records are numbered 0 to 4, so 5 is the first number refused. The cursor must stay on
    // 3, not go outside as it does after MoveNext.
    t.GoToRecord(5);
    ASSERT_EQ(rec.boxes().size(), 1);
    EXPECT_EQ(rec.boxes()[0].text, QStringLiteral("Íîìåð çàïèñè äîëæåí áûòü â èíòåðâàëå îò 0 äî 4 !"));
    EXPECT_EQ(rec.boxes()[0].icon(), vbExclamation);
    EXPECT_EQ(t.AbsolutePosition(), 3);
}

TEST_F(DbfNavigation, FieldLookUpByNameOrNumber)
{
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 0, true));
    EXPECT_EQ(t.GetFieldSize("suma"), 8);
    EXPECT_EQ(t.GetFieldDecPlaces("SUMA"), 2);
    EXPECT_EQ(t.GetFieldTypeForADO(3), 11);
    // Upper and lower case are treated alike, but blanks around the name are not removed. A failed
    // look-up returns size 0.
    EXPECT_EQ(t.GetFieldSize(" SUMA "), 0);
    EXPECT_EQ(t.GetFieldSize(""), 0);
    EXPECT_EQ(t.GetFieldSize(-1), 0);
    EXPECT_EQ(t.GetFieldSize(4), 0);
    EXPECT_EQ(t.GetFieldSize(Variant::Null()), 0);
    // Five failing look-ups leave three texts: the two bad numbers leave one between them, and the
    // empty name adds none.
    EXPECT_EQ(texts(), (QStringList{"Field \" SUMA \" it is not found!",
                                    "The number of field must be in the limits from 0 to 3!",
                                    "Reference in the field must have numerical or the line value!"}));
    EXPECT_EQ(rec.boxes()[2].icon(), vbCritical);
    EXPECT_EQ(t.ErrorDescription(), texts().join('\n'));
    // Clears the collected texts so that the last check sees the effect of the next call alone.
    // The final argument true keeps an unknown field quiet.
    t.ErrorClear();
    bool binary = false;
    EXPECT_TRUE(t.GetFieldValue("NIMIC", binary, 0, true).isNull());
    EXPECT_EQ(t.ErrorDescription(), QString());
}

TEST_F(DbfNavigation, NumericFieldsReportTheirDaoType)
{
    // Size and decimals decide the type. Four digits reach 9999 and nine reach 999999999, which
    // fits in 32 bits; ten digits may not fit and report the same types as a number with decimals.
    struct Case { int size, dec, dao, ado; } cases[] = {{20, 2, 7, 5}, {9, 0, 4, 3}, {4, 0, 3, 2}, {10, 0, 7, 5}};
    for (const auto& c : cases) {
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path("D.DBF"), clsDBF::xDBFType_FoxPro2x, 1, true));
        ASSERT_EQ(t.CreateField("N", 0, Text("N"), c.size, c.dec), 0);
        EXPECT_EQ(t.GetFieldTypeForDAO(0), c.dao) << c.size;
        EXPECT_EQ(t.GetFieldTypeForADO(0), c.ado) << c.size;
    }
}

TEST_F(DbfNavigation, FindFirstAndNextMatchByFieldType)
{
    clsDBF t;
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 0, false));
    struct Case { const char* field; Variant value; bool notEqv; bool includeDeleted; std::vector<std::int64_t> hits; };
    // Text patterns ignore case: "AB*" finds "abel" and "Abc", and "?o[a-g]d*" finds "Bogdan"
    // through B, o, g, d. With notEqv the same "AB*" gives the other live records, 2 and 4, so the
    // empty name counts as not matching. Numeric fields also accept text, and a logical field
    // accepts 0 for False.
    const Case cases[] = {
        {"NUME", Text("AB*"), false, false, {1, 3}},
        {"NUME", Text("a*"), false, true, {0, 1, 3}},
        {"NUME", Text("?o[a-g]d*"), false, false, {2}},
        {"NUME", Text("AB*"), true, false, {2, 4}},
        {"NUME", Variant::Null(), false, false, {4}},
        {"SUMA", Variant(3), false, false, {2}},
        {"SUMA", Text("4"), false, false, {3}},
        {"DATA", Variant(ToVbDate({2024, 5, 2})), false, false, {1}},
        {"ACTIV", Variant(true), false, false, {2, 4}},
        {"ACTIV", Variant(0), false, false, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Starting in the middle shows that FindFirst searches from the top, since several
        // expected hits lie before record 2.
        t.GoToRecord(2);
        std::vector<std::int64_t> hits;
        for (bool on = t.FindFirst(c.field, c.value, c.notEqv, c.includeDeleted); on;
             on = t.FindNext(c.field, c.value, c.notEqv, c.includeDeleted))
            hits.push_back(t.AbsolutePosition());
        EXPECT_EQ(hits, c.hits);
        // The loop ends with a search that fails, so the cursor must be back on the last hit, or
        // on 2 if there was none.
        EXPECT_EQ(t.AbsolutePosition(), hits.empty() ? 2 : hits.back()) << "a failed search puts the cursor back";
    }
    t.GoToRecord(1);
    EXPECT_FALSE(t.FindFirst("NUME", Text("Zed")));
    EXPECT_EQ(t.AbsolutePosition(), 1);
    // The record's contents must come back together with the position, not those of the last
    // record the search looked at.
    EXPECT_EQ(t.GetFieldValue("NUME"), Text("abel"));
    EXPECT_TRUE(rec.boxes().isEmpty());
}

TEST_F(DbfNavigation, CharsetFollowsTheArgumentOrTheKind)
{
    // A 0x30 table: code-page mark with both low bits set opens as ANSI.
    {
        clsDBF t;
        ASSERT_TRUE(t.CreateNewFile(path("V.DBF"), clsDBF::xDBFType_FoxPro30, 3, true));
        t.CreateField("A", 10, 0, 4);
        ASSERT_TRUE(t.SaveNewFile());
    }
    // With argument 0 the low two bits of the mark decide: 0x03 gives 3 and 0xC9 ends in 01,
    // giving 1. Argument 2 wins over the mark, while 7 is not taken over and the table opens with
    // 1.
    struct Case { unsigned char mark; int argument, charset; } cases[] = {
        {0x03, 0, 3}, {0xC9, 0, 1}, {0x03, 2, 2}, {0x00, 7, 1}};
    for (const auto& c : cases) {
        QByteArray b = bytes("V.DBF");
        // Changes the mark directly in the file, before a new object opens it. The rest of the
        // file stays as it was saved.
        b[29] = static_cast<char>(c.mark);
        write("V.DBF", b);
        clsDBF t;
        ASSERT_TRUE(t.OpenFile(path("V.DBF"), c.argument, true));
        EXPECT_EQ(t.GetCharSet(), c.charset) << int(c.mark) << " " << c.argument;
    }
}

TEST_F(DbfNavigation, OpenRefusesMissingAndUnknownFiles)
{
    clsDBF t;
    EXPECT_FALSE(t.OpenFile("  ", 0, false));
    EXPECT_FALSE(t.OpenFile(path("NU.DBF"), 0, false));
    // Forty bytes are more than the 32 of a table header, so the file is refused for its type byte
    // and not for being too short.
    write("X.DBF", QByteArray(40, '\x05'));
    EXPECT_FALSE(t.OpenFile(path("X.DBF"), 0, false));
    EXPECT_EQ(texts(), (QStringList{"Path to the file is not indicated!", "File " + path("NU.DBF") + " it is not found!",
                                    "Type of the file " + path("X.DBF") + " it is not identified!"}));
    EXPECT_FALSE(t.IsOpen());
}

TEST_F(DbfNavigation, SilentInstanceCollectsTextsWithoutBoxes)
{
    clsDBF t;
    t.SetSilent(true);
    // A failed open leaves the object usable, and the successful open on the next line does not
    // clear the text already collected.
    EXPECT_FALSE(t.OpenFile(path("NU.DBF"), 0, false));
    ASSERT_TRUE(t.OpenFile(path("T.DBF"), 0, false));
    t.GoToRecord(9);
    EXPECT_TRUE(t.GetFieldValue("NIMIC").isNull());
    EXPECT_TRUE(rec.boxes().isEmpty());
    // Three failures give three texts in the order they happened, separated by line breaks,
    // although no box was shown.
    EXPECT_EQ(t.ErrorDescription(), "File " + path("NU.DBF") + " it is not found!\n" +
                                        QStringLiteral("Íîìåð çàïèñè äîëæåí áûòü â èíòåðâàëå îò 0 äî 4 !") +
                                        "\nField \"NIMIC\" it is not found!");
}

} // namespace
