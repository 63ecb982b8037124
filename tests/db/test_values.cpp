// Values through the public objects: every field type written and read back,
// the stored form SQL sees (dates as ISO text, Yes/No as -1/0), case-blind
// text, Null and Empty.
#include "dbfixture.h"

#include "platform/db/recordset.h"

using namespace kalvor;
using namespace kalvor::db;
using kalvor::db::test::DbTest;
using kalvor::db::test::ErrorOf;
using kalvor::db::test::RawSqlite;

namespace
{

// Writes values into Access-style tables and reads them back, checking what comes out, what SQL
// sees in storage and which error number a refused write gives. Each test builds its own database
// through the fixture, with create() for an empty one and people() for a filled Persoane table, so
// no rows pass between tests. A write follows the recordset order throughout: AddNew or Edit, then
// SetValue or AppendChunk, then Update. Refusals are compared as numbers through ErrorOf, which
// answers 0 when nothing was thrown.
VbDate date(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return ToVbDate({y, m, d, h, n, s});
}

// One field of the round-trip table: `in` is assigned and `out` is expected after reopening, and
// they differ where the field converts. `name` becomes the column name, so it must be unique among
// the cases.
struct TypeCase {
    const char* name;
    int type;
    long size;
    Variant in;
    Variant out;
};

} // namespace

TEST_F(DbTest, EveryTypeRoundTrips)
{
    // Currency counts ten-thousandths, so 0.1 + 0.2 is rounded to 0.3000 and held as 3000. Day 0
    // of a VbDate is 30.12.1899, which makes 31.12.1899 equal 1.0, and 0.5 is noon with no day.
    // The text "3,25" is read with a decimal comma.
    const TypeCase cases[] = {
        {"YesNo", dbBoolean, 0, Variant(true), Variant(true)},
        {"YesNoFromText", dbBoolean, 0, Variant("No"), Variant(false)},
        {"Octet", dbByte, 0, Variant(200), Variant(std::uint8_t(200))},
        {"Scurt", dbInteger, 0, Variant(-1234), Variant(std::int16_t(-1234))},
        {"Lung", dbLong, 0, Variant(2000000000), Variant(2000000000)},
        {"Rotunjit", dbLong, 0, Variant(2.5), Variant(2)}, // halves to even
        {"Bani", dbCurrency, 0, Variant(VbCurrency{123456789}), Variant(VbCurrency{123456789})},
        {"BaniDinReal", dbCurrency, 0, Variant(0.1 + 0.2), Variant(VbCurrency{3000})},
        {"Simplu", dbSingle, 0, Variant(0.1f), Variant(0.1f)},
        {"Dublu", dbDouble, 0, Variant(1.0 / 3), Variant(1.0 / 3)},
        {"DubluDinText", dbDouble, 0, Variant("3,25"), Variant(3.25)},
        {"Moment", dbDate, 0, Variant(date(2024, 3, 31, 14, 5, 0)),
         Variant(date(2024, 3, 31, 14, 5, 0))},
        {"Santinela", dbDate, 0, Variant("31.12.1899"), Variant(VbDate{1.0})},
        {"Ora", dbDate, 0, Variant(VbDate{0.5}), Variant(VbDate{0.5})},
        {"Text", dbText, 20, Variant(QStringLiteral("Şcoală nouă")),
         Variant(QStringLiteral("Şcoală nouă"))},
        {"TextDinNumar", dbText, 20, Variant(42), Variant("42")},
        {"Memo", dbMemo, 0, Variant(QString(3000, u'x')), Variant(QString(3000, u'x'))},
        {"Binar", dbLongBinary, 0, Variant(QByteArray("\0\1\2", 3)),
         Variant(QByteArray("\0\1\2", 3))},
    };
    {
        // The writing database is closed inside this block, so the checks below read through a
        // newly opened one and cannot be answered from the recordset that wrote the values.
        Database db = create();
        TableDef td = db.CreateTableDef("Tipuri");
        for (const TypeCase& c : cases)
            td.Fields().Append(td.CreateField(c.name, c.type, c.size));
        db.TableDefs().Append(td);
        Recordset rs = db.OpenRecordset("Tipuri");
        rs.AddNew();
        for (const TypeCase& c : cases)
            rs(c.name).SetValue(c.in);
        rs.Update();
        rs.AddNew(); // a row of Nulls
        rs.Update();
        db.Close();
    }
    Database db = DBEngine::OpenDatabase(path("DB.mdb"));
    Recordset rs = db.OpenRecordset("SELECT * FROM Tipuri", dbOpenSnapshot);
    ASSERT_EQ(rs.RecordCount(), 2);
    for (const TypeCase& c : cases) {
        const Field& f = rs(c.name);
        EXPECT_EQ(f.Type(), c.type) << c.name;
        EXPECT_EQ(f.Value(), c.out) << c.name;
    }
    // The query has no ORDER BY, so this relies on rows coming back in the order they were added.
    // Yes/No must be Null here too, not False.
    rs.MoveNext();
    for (const TypeCase& c : cases)
        EXPECT_TRUE(rs(c.name).Value().isNull()) << c.name;
}

TEST_F(DbTest, StoredFormsAreTheOnesSqlCompares)
{
    Database db = people();
    RawSqlite sqlite;
    // Yes/No is -1 and 0, dates are ISO text, the sentinel an ordinary date.
    struct Case {
        // The counts come from three people. Their birth dates are 1984-05-01, 1899-12-31 and
        // Null, and ISO text sorts as dates do: '1899' is below '1900' at the second digit, while
        // the Null row matches no comparison. Nume > 'b' finds Ionescu and Popescu; by plain byte
        // order it would find neither, as capitals sort before 'b'.
        const char* where;
        long rows;
    } cases[] = {
        {"Activ = -1", 2},
        {"Activ = 0", 1},
        {"DataNasterii = '1984-05-01'", 1},
        {"DataNasterii = '1899-12-31'", 1},
        {"DataNasterii < '1900-01-01'", 1},
        {"DataNasterii IS NULL", 1},
        {"Nume = 'IONESCU'", 1},
        {"Nume LIKE 'pop%'", 1},
        {"Nume > 'b'", 2},
    };
    for (const Case& c : cases) {
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Persoane WHERE ") + c.where);
        EXPECT_EQ(rs.RecordCount(), c.rows) << c.where;
    }
    // The angle brackets keep the text from being ISO-shaped, which would make it read back as a
    // date. Multiplying Activ by 1 leaves an expression without the column's declared type, so the
    // stored -1 shows as a number.
    Recordset rs = db.OpenRecordset("SELECT '<' || DataNasterii || '>' AS Text, "
                                    "typeof(DataNasterii) AS Fel, Activ * 1 AS Numar "
                                    "FROM Persoane ORDER BY ID");
    EXPECT_EQ(rs("Text").Value(), Variant("<1984-05-01>"));
    EXPECT_EQ(rs("Fel").Value(), Variant("text"));
    EXPECT_EQ(rs("Numar").Value(), Variant(-1));
    EXPECT_EQ(rs("Text").Type(), dbText);

    // Expressions without a declared type: ISO-shaped text reads as a date.
    Recordset mx = db.OpenRecordset("SELECT Max(DataNasterii) AS M, Count(*) AS N FROM Persoane");
    // Max compares the ISO texts and skips the Null date, while Count(*) counts that row as well,
    // hence 3.
    EXPECT_EQ(mx("M").Value(), Variant(date(1984, 5, 1)));
    EXPECT_EQ(mx("M").Type(), dbDate);
    EXPECT_EQ(mx("N").Value(), Variant(3));
}

TEST_F(DbTest, TextIgnoresCaseInOrderIndexAndFind)
{
    Database db = people();
    db.Execute("INSERT INTO Persoane(Nume) VALUES ('barbu')");
    Recordset rs = db.OpenRecordset("SELECT Nume FROM Persoane ORDER BY Nume", dbOpenSnapshot);
    QStringList order;
    for (; !rs.IsEOF(); rs.MoveNext())
        order << rs(0).Value().stringValue();
    // With case counted, "barbu" would come last, after "Popescu".
    EXPECT_EQ(order, QStringList({"Avram", "barbu", "Ionescu", "Popescu"}));

    EXPECT_EQ(ErrorOf([&] {
                  // dbFailOnError is what turns the refused row into an error. The index on Nume
                  // takes IONESCU and Ionescu as the same key.
                  db.Execute("INSERT INTO Persoane(Nume) VALUES ('IONESCU')", dbFailOnError);
              }),
              daoerr::Duplicate);
    // The loop above left the recordset at its end; FindFirst searches from the first record, so
    // no MoveFirst is needed.
    rs.FindFirst("Nume = 'POPESCU'");
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs("Nume").Value(), Variant("Popescu"));
}

TEST_F(DbTest, NullAndEmpty)
{
    Database db = people();
    Recordset rs = db.OpenRecordset("Persoane", dbOpenDynaset);
    rs.Edit();
    rs("Varsta").SetValue(Variant()); // Empty is written as Null
    rs("DataNasterii").SetValue(Variant::Null());
    rs.Update();
    EXPECT_TRUE(rs("Varsta").Value().isNull());
    EXPECT_EQ(db.OpenRecordset("SELECT * FROM Persoane WHERE Varsta IS NULL").RecordCount(), 1);

    // A required field refuses Null when the row is written, naming the field.
    rs.Edit();
    // SetValue accepts the Empty here; the check for a required field waits until Update, when the
    // whole row is known.
    rs("Nume").SetValue(Variant());
    try {
        rs.Update();
        FAIL() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), daoerr::RequiredNull);
        EXPECT_TRUE(e.description().contains("Persoane.Nume")) << e.description().toStdString();
    }
    // The failed Update leaves the edit open. Cancelling drops the pending Null, and the field
    // shows the stored name again.
    rs.CancelUpdate();
    EXPECT_EQ(rs("Nume").Value(), Variant("Ionescu"));

    // Empty and Null bound as parameters are NULL.
    db.Execute("UPDATE Persoane SET Varsta = :v WHERE Nume = :n", 0,
               {{"v", Variant()}, {"n", "Avram"}});
    EXPECT_TRUE(
        db.OpenRecordset("SELECT Varsta FROM Persoane WHERE Nume='Avram'")(0).Value().isNull());
}

TEST_F(DbTest, WritesAreCheckedAgainstTheField)
{
    Database db = people();
    Recordset rs = db.OpenRecordset("Persoane");
    // One Edit serves all the cases: a refused value does not end it, as the last case shows by
    // being accepted. Length and conversion are checked in SetValue itself, so Update is never
    // reached.
    rs.Edit();
    struct Case {
        const char* field;
        Variant value;
        int error;
    } cases[] = {
        {"Nume", Variant(QString(31, u'a')), daoerr::FieldTooSmall},
        {"Varsta", Variant("patruzeci"), daoerr::ConversionError},
        {"Varsta", Variant(40000), 3349}, // numeric field overflow
        {"DataNasterii", Variant("31.02.2024"), daoerr::ConversionError},
        {"ID", Variant(7), daoerr::FieldNotUpdatable},
        {"Nume", Variant(QString(30, u'a')), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { rs(c.field).SetValue(c.value); }), c.error) << c.field;
}

// A picture stored and read in pieces, as the staff register does with photos;
// a memo the same way in characters.
TEST_F(DbTest, LongValuesInPieces)
{
    Database db = create();
    TableDef td = db.CreateTableDef("Poze");
    td.Fields().Append(td.CreateField("ID", dbLong));
    td.Fields().Append(td.CreateField("Poza", dbLongBinary));
    td.Fields().Append(td.CreateField("Nota", dbMemo));
    td.Fields().Append(td.CreateField("Nume", dbText, 20));
    db.TableDefs().Append(td);

    QByteArray picture(70000, Qt::Uninitialized);
    // The i / 251 term breaks the 256-byte period of i * 7, so a piece stored at the wrong place
    // shows: byte 0 is 0, but byte 256 is 1.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7 + i / 251) & 0xFF);
    picture[5] = '\0';

    Recordset rs = db.OpenRecordset("Poze", dbOpenDynaset);
    EXPECT_EQ(ErrorOf([&] { rs("Poza").AppendChunk(Variant(picture)); }), daoerr::UpdateWithoutEdit);
    rs.AddNew();
    rs("ID").SetValue(1);
    // 70000 bytes go in as four pieces of 16384 and a last one of 4464, since mid() stops at the
    // end of the data.
    for (int at = 0; at < picture.size(); at += 16384)
        rs("Poza").AppendChunk(Variant(picture.mid(at, 16384)));
    rs("Nota").AppendChunk(Variant("Angajat "));
    rs("Nota").AppendChunk(Variant("din 2019"));
    rs.Update();
    rs.AddNew();
    rs("ID").SetValue(2);
    rs.Update();

    Recordset back = db.OpenRecordset("SELECT * FROM Poze ORDER BY ID");
    EXPECT_EQ(back("Poza").FieldSize(), 70000);
    QByteArray read;
    // Reads start at 0, 30000 and 60000; the last asks for 30000 bytes and gets the remaining
    // 10000.
    for (long at = 0; at < back("Poza").FieldSize(); at += 30000)
        read += back("Poza").GetChunk(at, 30000).binaryValue();
    EXPECT_EQ(read, picture);
    // A read across the end is cut to the 10 bytes left, and one starting past the end gives no
    // bytes rather than an error.
    EXPECT_EQ(back("Poza").GetChunk(69990, 100).binaryValue(), picture.mid(69990));
    EXPECT_EQ(back("Poza").GetChunk(80000, 10).binaryValue(), QByteArray());
    // Memo sizes and offsets count characters: two pieces of 8 make 16, and offset 8 starts the
    // second.
    EXPECT_EQ(back("Nota").FieldSize(), 16);
    EXPECT_EQ(back("Nota").GetChunk(8, 100), Variant("din 2019"));
    // FieldSize belongs to long values only, so a plain text field refuses it.
    EXPECT_EQ(ErrorOf([&] { back("Nume").FieldSize(); }), daoerr::InvalidFieldType);
    EXPECT_EQ(ErrorOf([&] { back("Poza").GetChunk(-1, 5); }), daoerr::InvalidArgument);

    // The first piece after Edit replaces the stored picture; Null has size 0.
    rs.MoveFirst();
    rs.Edit();
    rs("Poza").AppendChunk(Variant(QByteArray("abc")));
    rs("Poza").AppendChunk(Variant(QByteArray("de")));
    rs.Update();
    // Five bytes in all: the second piece was added to the first, not put in its place.
    EXPECT_EQ(rs("Poza").GetChunk(0, 100).binaryValue(), QByteArray("abcde"));
    rs.MoveNext();
    EXPECT_EQ(rs("Poza").FieldSize(), 0);
    EXPECT_TRUE(rs("Poza").GetChunk(0, 10).isNull());
}
