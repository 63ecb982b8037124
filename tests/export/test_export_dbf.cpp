// The DBF export read back by an independent reader (python3-dbfread): the
// field table, the memo file, the type byte, unique names, wide amounts, and
// the failures that leave the old table in place.
#include "tests/export/exportfixture.h"
#include "tests/common/tools.h"

#include "platform/db/connection.h"
#include "platform/db/dao.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QDate>

#include <algorithm>

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Prints one JSON object: the type byte, the field table and the records as lists in column order.
// Dates become ISO texts, decimals floats and bytes hex, since JSON has no such types. With
// ignore_missing_memofile off, a table that needs a memo file and has none makes dbfread raise, so
// no JSON comes out and exportAndRead() fails.
const char* kDump = R"(
import sys, json, datetime, decimal
from dbfread import DBF
def plain(v):
    if isinstance(v, (datetime.date, datetime.datetime)): return v.isoformat()
    if isinstance(v, decimal.Decimal): return float(v)
    if isinstance(v, bytes): return v.hex()
    return v
t = DBF(sys.argv[1], encoding='cp866', load=True, ignore_missing_memofile=False)
head = open(sys.argv[1], 'rb').read(1)[0]
print(json.dumps({"type": head,
                  "fields": [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
                  "records": [[plain(v) for v in r.values()] for r in t.records]}))
)";

class ExportDbf : public ExportTest {
protected:
    // Exports to "Export.dbf"; the reader's view of the table.
    QJsonObject exportAndRead(const db::Recordset& rs)
    {
        clsDatabaseExport ex;
        SignalLog log(ex);
        ex.setDAORecordset(rs);
        ex.setFilePath("C:\\Export\\Export.dbf");
        ex.ExportToDBF();
        EXPECT_TRUE(log.events.isEmpty()); // no events from the DBF export
        const auto out = RunTool(PythonWith("dbfread"), {"-c", kDump, exported("Export.dbf")});
        // Output that is not JSON, or no output, parses to an empty object; the check below then
        // fails and shows what the tool printed. As it is an EXPECT, the caller still goes on with
        // the empty object.
        const QJsonObject o = QJsonDocument::fromJson(out.value_or(QByteArray())).object();
        EXPECT_FALSE(o.isEmpty()) << out.value_or(QByteArray()).toStdString();
        return o;
    }
    int errorOf(const db::Recordset& rs, QString* description = nullptr)
    {
        clsDatabaseExport ex;
        ex.setDAORecordset(rs);
        ex.setFilePath("C:\\Export\\Export.dbf");
        try {
            ex.ExportToDBF();
        } catch (const VbError& e) {
            if (description) *description = e.description();
            return e.number();
        }
        return 0;
    }
    void SetUp() override
    {
        // Applies to the tests built on ExportDbf. The byte comparison at the end uses ExportTest
        // directly, so it does not depend on the Python module.
        KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    }
};

// Lets an expected row be written inside EXPECT_EQ: the call's parentheses keep the macro from
// splitting the braced list at its commas.
QJsonArray row(std::initializer_list<QJsonValue> values) { return QJsonArray(values); }

TEST_F(ExportDbf, FieldTableTypesAndMemoFile)
{
    const QJsonObject t = exportAndRead(probe());
    // 0xF5 is the FoxPro type byte for a table with a memo file; the Nota column calls for it
    // here.
    EXPECT_EQ(t["type"].toInt(), 0xF5);
    EXPECT_TRUE(QFile::exists(exported("Export.fpt")));
    // Names cut to ten and made unique; amounts wider than N(14,6) where a
    // value needs it.
    const QJsonArray fields = t["fields"].toArray();
    // Widths follow the longest text a value needs. LUNG has 11 for ten digits and a sign. SUMA
    // grows to 15 because 12345678.900000 takes 8 digits, the point and 6 decimals; DUBLU needs 16
    // for -98765432.125000, sign included. SIMPLU fits and stays N(14,6). Both DenumireAsociatie
    // names cut to "DenumireAs", so the second gives up its last two letters for "_1".
    const QJsonArray expected[] = {
        row({"ID", "N", 11, 0}),         row({"ACTIV", "L", 1, 0}),      row({"OCTET", "N", 3, 0}),
        row({"INTREG", "N", 6, 0}),      row({"LUNG", "N", 11, 0}),      row({"SUMA", "N", 15, 6}),
        row({"SIMPLU", "N", 14, 6}),     row({"DUBLU", "N", 16, 6}),     row({"DATA", "D", 8, 0}),
        row({"NUME", "C", 40, 0}),       row({"NOTA", "M", 10, 0}),      row({"DENUMIREAS", "C", 30, 0}),
        row({"DENUMIRE_1", "C", 30, 0}), row({"ZECIMAL", "N", 19, 5}),
    };
    // An ASSERT, because the loop below indexes both lists up to 14.
    ASSERT_EQ(fields.size(), 14);
    for (int i = 0; i < 14; ++i) {
        QJsonArray f = fields[i].toArray();
        // Letter case is left out of this comparison by raising the names read back to capitals.
        f[0] = f[0].toString().toUpper();
        EXPECT_EQ(f, expected[i]) << i;
    }
    const QJsonArray records = t["records"].toArray();
    ASSERT_EQ(records.size(), 3);
    // Indexes follow Probe's column order: 1 Activ, 3 Intreg, 5 Suma, 7 Dublu, 8 Data, 9 Nume, 10
    // Nota.
    const QJsonArray first = records[0].toArray(), second = records[1].toArray(), third = records[2].toArray();
    EXPECT_EQ(first[1].toBool(), true);
    EXPECT_EQ(first[3].toDouble(), -32768);
    EXPECT_EQ(first[5].toDouble(), 1234.5);
    EXPECT_EQ(first[8].toString(), "2024-01-15");
    EXPECT_EQ(first[9].toString(), "Ionescu, Ion");
    EXPECT_EQ(first[10].toString(), "O nota");
    EXPECT_EQ(second[5].toDouble(), 12345678.9);
    EXPECT_EQ(second[7].toDouble(), -98765432.125);
    // The line break inside the memo must come back as CR LF, with quotes and markup characters
    // untouched.
    EXPECT_EQ(second[10].toString(), "linia 1\r\nlinia 2, \"a\" & <b>");
    // A Null must read back as no value, not as zero or as some default date.
    EXPECT_TRUE(third[5].isNull());
    EXPECT_TRUE(third[8].isNull());
}

TEST_F(ExportDbf, TableWithoutMemoIsType03AndDropsTheOldMemoFile)
{
    // "unitati/C" in the program folder is the host side of drive C:, so this is the file the
    // export would see as C:\Export\Export.fpt.
    m_folder.write("unitati/C/Export/Export.fpt", "stale memo");
    // Called only to create the table; the query below leaves out Nota, the one memo column.
    probe();
    const QJsonObject t =
        exportAndRead(database().OpenRecordset("SELECT ID, Nume FROM Probe ORDER BY ID", db::dbOpenSnapshot));
    // 0x03 is the type byte of a plain dBASE table without a memo.
    EXPECT_EQ(t["type"].toInt(), 0x03);
    EXPECT_FALSE(QFile::exists(exported("Export.fpt")));
    EXPECT_EQ(t["records"].toArray().size(), 3);
    // The whole folder is listed, so a temporary file left under another name would show as well.
    EXPECT_EQ(QDir(exported("")).entryList(QDir::Files), QStringList({"Export.dbf"}));
}

TEST_F(ExportDbf, TextCutAt254AndAmountsWidenedToFit)
{
    db::Connection& c = database().connection();
    c.exec("CREATE TABLE Mari(Lung TEXT(255), Lei CURRENCY, Mult DOUBLE, Mic DOUBLE)");
    const QString longText(300, u'x');
    // The first text is longer than its column declares, and both are longer than the 254
    // characters expected back. The second row holds a negative and a very small amount, so that a
    // column is sized for all its records and not just the first.
    c.exec(QStringLiteral("INSERT INTO Mari VALUES ('%1', 99999999999999.99, 15000000000000.25, 1.5),"
                          "(NULL, -12345678.5, NULL, -0.000001)")
               .arg(longText));
    const QJsonObject t = exportAndRead(database().OpenRecordset("Mari", db::dbOpenSnapshot));
    const QJsonArray fields = t["fields"].toArray();
    EXPECT_EQ(fields[0].toArray(), row({"Lung", "C", 254, 0}));
    EXPECT_EQ(fields[1].toArray(), row({"Lei", "N", 20, 4}));
    // 15000000000000.25 has 14 whole digits; with the point that leaves 5 of the 20 places for
    // decimals, so the usual six give way.
    EXPECT_EQ(fields[2].toArray(), row({"Mult", "N", 20, 5}));
    // Neither 1.500000 nor -0.000001 needs more than 14 places, so this column keeps the usual
    // size.
    EXPECT_EQ(fields[3].toArray(), row({"Mic", "N", 14, 6}));
    const QJsonArray r0 = t["records"].toArray()[0].toArray(), r1 = t["records"].toArray()[1].toArray();
    EXPECT_EQ(r0[0].toString(), QString(254, u'x'));
    // Neighbouring doubles are 1/64 apart at this size, so the .99 inserted and the .9872 written
    // here are the same double.
    EXPECT_DOUBLE_EQ(r0[1].toDouble(), 99999999999999.9872); // as the currency holds it
    EXPECT_DOUBLE_EQ(r0[2].toDouble(), 15000000000000.25);
    EXPECT_DOUBLE_EQ(r1[1].toDouble(), -12345678.5);
    EXPECT_DOUBLE_EQ(r1[3].toDouble(), -0.000001);
}

TEST_F(ExportDbf, FailureLeavesTheOldTableAndNoTemporaryFiles)
{
    // Called for its table, which several of the cases below query.
    probe();
    // Cod, a dbBinary column, is what the export refuses here; the long binary type of Poza is
    // exported in the reference table further down.
    db::Recordset bin = binaries();
    // A date column holding a text: its field refuses the value.
    database().connection().exec("CREATE TABLE Gresit(Nr INTEGER, Zi DATETIME);"
                                 "INSERT INTO Gresit VALUES (1, '2024-01-15'), (2, 'maine')");
    // The description is a part the error text must contain. An empty one matches any text, so
    // those cases check the number alone. Two cases share number 5 and are told apart by their
    // descriptions.
    struct Case {
        const char* name;
        db::Recordset rs;
        const char* path;
        int error;
        const char* description;
    } cases[] = {
        {"empty recordset", database().OpenRecordset("SELECT * FROM Probe WHERE ID = 0", db::dbOpenSnapshot),
         "C:\\Export\\Export.dbf", 3021, ""},
        {"a type the format lacks", bin, "C:\\Export\\Export.dbf", 5, "The type of field is not identified!"},
        {"missing folder", database().OpenRecordset("Probe", db::dbOpenSnapshot), "C:\\Lipsa\\Export.dbf", 76,
         "C:\\Lipsa\\Export.dbf"},
        {"no recordset", db::Recordset(), "C:\\Export\\Export.dbf", 91, ""},
        {"a value its field refuses", database().OpenRecordset("Gresit", db::dbOpenSnapshot),
         "C:\\Export\\Export.dbf", 5, "Value maine it is not the date!"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that every export starts with an old table and memo to
        // preserve, whatever the case before it did.
        m_folder.write("unitati/C/Export/Export.dbf", "old table");
        m_folder.write("unitati/C/Export/Export.fpt", "old memo");
        clsDatabaseExport ex;
        ex.setDAORecordset(c.rs);
        ex.setFilePath(c.path);
        // Stays 0 when nothing is thrown, which matches no case, so an export that wrongly
        // succeeds fails the test.
        int number = 0;
        QString description;
        try {
            ex.ExportToDBF();
        } catch (const VbError& e) {
            number = e.number();
            description = e.description();
        }
        EXPECT_EQ(number, c.error);
        EXPECT_TRUE(description.contains(c.description)) << description.toStdString();
        EXPECT_EQ(readExported("Export.dbf"), "old table");
        EXPECT_EQ(readExported("Export.fpt"), "old memo");
        // QDir sorts by name, so the expected order is fixed; any further visible file in the
        // folder fails the comparison.
        EXPECT_EQ(QDir(exported("")).entryList(QDir::Files), QStringList({"Export.dbf", "Export.fpt"}));
    }
}

// The table as the record-by-record writer wrote it (tests/export/data/
// every_type.dbf and .fpt): every field type the export makes, Nulls, cut and
// long texts, Romanian and Cyrillic letters, dates with and without times,
// amounts rounded, negative and widened, and a column measured by its values.
TEST_F(ExportTest, DbfBytesMatchTheReferenceTable)
{
    using namespace db;
    const Variant null = Variant::Null();
    const QString romanian = QStringLiteral("\u0103\u00EE\u00E2\u0219\u021B \u015F\u0163 \u0102\u00CE\u00C2\u0218\u021A");
    const QString cyrillic = QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u0401\u0451 \u0406\u0456");
    QString longMemo;
    // Sixty lines come to 1550 characters, against the few of the other memos, and mix plain
    // letters with Romanian ones throughout.
    for (int i = 0; i < 60; ++i) longMemo += QStringLiteral("randul %1 ").arg(i) + romanian + QStringLiteral("\r\n");
    // Rows are picked for their edges. Lung has 255 characters in row 2, one over the 254 limit,
    // and exactly 254 in row 4. Suma's -99999990000 is -9999999, which with six decimals takes 15
    // places and not 14. Dublu's -0.0000004 is under half of the sixth decimal, while Mare's
    // 99999999.9999995 lies where rounding up would add a digit. Row 3 is all Nulls and row 5 has
    // empty texts, so the two can be told apart. Changing any value here means the reference files
    // no longer match.
    makeTable(QStringLiteral("Oglinda"),
              {{"ID", dbLong, 0}, {"Activ", dbBoolean, 0}, {"Octet", dbByte, 0}, {"Intreg", dbInteger, 0},
               {"Suma", dbCurrency, 0}, {"Simplu", dbSingle, 0}, {"Dublu", dbDouble, 0}, {"Mare", dbDouble, 0},
               {"Data", dbDate, 0}, {"Nume", dbText, 20}, {"Lung", dbText, 255}, {"Nota", dbMemo, 0},
               {"Poza", dbLongBinary, 0}, {"Zecimal", dbDecimal, 0}},
              {{1, true, std::uint8_t(200), std::int16_t(-32768), VbCurrency{123456789}, 0.5f, 3.25, 1.5,
                Variant(ToVbDate({2024, 1, 15})), "Ionescu", "scurt", "O nota", QByteArray("\x89PNG\r\n\x1A\n", 8),
                12.5},
               {2, false, std::uint8_t(0), std::int16_t(32767), VbCurrency{-1}, -2.5f, -0.0000004, -12345678.5,
                Variant(ToVbDate({2024, 2, 29, 13, 45, 10})), romanian, QString(255, u'x'), longMemo,
                QByteArray(700, '\x7F'), -0.125},
               {3, null, null, null, null, null, null, null, null, null, null, null, null, null},
               {4, true, std::uint8_t(1), std::int16_t(0), VbCurrency{10000}, 1e-7f, 2.0000005, 99999999.9999995,
                Variant(ToVbDate({1850, 6, 1})), cyrillic, QString(254, u'\u0219'), cyrillic, QByteArray(), 0.0},
               {5, false, std::uint8_t(255), std::int16_t(-1), VbCurrency{-99999990000}, 123456.7f, 999999.9999995,
                -0.0000005, Variant(ToVbDate({9999, 12, 31})), "  blancuri  ", "", "", null, 1e-6}});

    clsDatabaseExport ex;
    // Calcul is computed by the query, with no table field behind it to declare a length. The
    // ORDER BY fixes the record order, which a byte comparison depends on.
    ex.setDAORecordset(m_db.OpenRecordset(
        QStringLiteral("SELECT *, Nume & '|' AS Calcul FROM Oglinda ORDER BY ID"), dbOpenSnapshot));
    ex.setFilePath("C:\\Export\\Export.dbf");
    ex.ExportToDBF();

    QByteArray table = readExported("Export.dbf");
    // The fixed part of a DBF header is 32 bytes; a shorter file would make the indexing below run
    // past its end.
    ASSERT_GT(table.size(), 32);
    // The header carries the day of writing.
    const QDate today = QDate::currentDate();
    // The year is one byte counted from 1900, so 2024 is 124. It is read as unsigned because from
    // 2028 on it passes 127.
    EXPECT_EQ(int(quint8(table[1])), today.year() - 1900);
    EXPECT_EQ(int(table[2]), today.month());
    EXPECT_EQ(int(table[3]), today.day());
    // Cleared so that the comparison gives the same result on any day.
    table[1] = table[2] = table[3] = 0;
    const QByteArray expected = reference("every_type.dbf");
    EXPECT_EQ(table.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure prints the offset of the first difference and
    // not two binary tables. The mismatch call gets both ends, so it stops at the shorter table
    // when the sizes differ.
    EXPECT_TRUE(table == expected) << "first difference at byte "
                                   << std::mismatch(table.begin(), table.end(), expected.begin(), expected.end()).first - table.begin();
    EXPECT_TRUE(readExported("Export.fpt") == reference("every_type.fpt"));
}

} // namespace
