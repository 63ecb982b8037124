// The CSV and HTML exports: the files byte for byte against reference files,
// the CSV read back by Python's csv module, and the error protocol.
#include "tests/export/exportfixture.h"

#include "platform/db/dao.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Exports recordsets to CSV and HTML and compares the files with stored references byte for byte,
// along with the events sent on the way. An error ends the export unless the handler clears it, in
// which case the run goes on and ends with "complete 0". The fixture tests share one output
// folder, so a later export in the same test overwrites Export.csv. Regional separators shape the
// numbers written, so ScopedRegional has to be in place before the export runs.
class ExportText : public ExportTest {
protected:
    // The arguments are fixed because probe.html holds the page they give; changing one means
    // changing that reference, which the test of the empty page also cuts its expected text from.
    void html(clsDatabaseExport& ex)
    {
        ex.ExportToHTML("Kalvor - export date", "Tahoma,Verdena,Times New Roman",
                        "Tahoma,Verdena,'Times New Roman'", 5, 2, 0, 0, 5, "3366CC", "800000", "FFFFFF",
                        "FFFFEF", "111111", "maroon", "FFFFEF", "111111", "111111");
    }
};

// The empty newline argument leaves line ends to the csv module, so a CR LF inside a quoted field
// comes back unchanged. JSON then carries the rows to the test without a second CSV reader.
const char* kReadCsv = R"(
import csv, json, sys
with open(sys.argv[1], encoding='cp1250', newline='') as f:
    print(json.dumps([row for row in csv.reader(f)]))
)";

TEST_F(ExportText, CsvFilesMatchTheirReferences)
{
    // A null source means the whole Probe recordset; otherwise the query is opened for that case
    // alone.
    struct Case {
        const char* name;
        const char* source;
        bool header, quote;
        QChar decimal;
        const char* reference;
    } cases[] = {
        {"heading, no quotes", nullptr, true, false, u'.', "probe.csv"},
        {"every value quoted", nullptr, true, true, u'.', "probe_quoted.csv"},
        {"decimal comma stays in its field", nullptr, false, false, u',', "probe_comma.csv"},
        {"one field: no separator", "SELECT Nume FROM Probe ORDER BY ID", true, false, u'.', "one_field.csv"},
    };
    // One recordset serves several cases, which works because an export walks a clone and does not
    // move it.
    db::Recordset all = probe();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The group separator is the opposite sign, so the two never coincide.
        ScopedRegional regional(c.decimal, c.decimal == u',' ? u'.' : u',');
        clsDatabaseExport ex;
        SignalLog log(ex);
        ex.setDAORecordset(c.source ? database().OpenRecordset(c.source, db::dbOpenSnapshot) : all);
        ex.setFilePath("C:\\Export\\Export.csv");
        ex.ExportToCSV(c.header, c.quote);
        EXPECT_EQ(log.events, QStringList({"started 0", "complete 1 0"}));
        EXPECT_EQ(readExported("Export.csv"), reference(c.reference));
    }
}

TEST_F(ExportText, CsvReadsBackWithOneFieldCountPerLine)
{
    db::Recordset rs = probe();
    for (bool quote : {false, true}) {
        SCOPED_TRACE(quote);
        // The decimal comma is also the field separator. Left bare, 12345678,9 would read as two
        // fields and break the count of 14, with or without the quote option.
        ScopedRegional regional(u',', u'.');
        clsDatabaseExport ex;
        ex.setDAORecordset(rs);
        ex.setFilePath("C:\\Export\\Export.csv");
        ex.ExportToCSV(true, quote);

        const QString out = python(kReadCsv, {exported("Export.csv")});
        const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
        // Four lines are the heading and three records. The test stops here on another count,
        // since rows[2] and rows[3] are indexed below.
        ASSERT_EQ(rows.size(), 4) << out.toStdString();
        for (const auto& row : rows) EXPECT_EQ(row.toArray().size(), 14);
        // rows[0] is the heading, so this is the second record.
        const QJsonArray second = rows[2].toArray();
        EXPECT_EQ(second[5].toString(), "12345678,9");                 // Currency, decimal comma
        EXPECT_EQ(second[8].toString(), "29.02.2024 13:45:10");        // date and time
        // Code page 1250 has no comma-below S and T, so they come back as the cedilla letters
        // U+015E and U+0162.
        EXPECT_EQ(second[9].toString(), QString::fromUtf8("\xC5\x9E" "tefan <b> & \"\xC5\xA2ugui\""));
        EXPECT_EQ(second[10].toString(), "linia 1\r\nlinia 2, \"a\" & <b>");
        EXPECT_EQ(second[11].toString(), QString::fromUtf8("\xC4\x83\xC3\xAE\xC3\xA2 \xC5\x9F\xC5\xA3 \xC5\x9F\xC5\xA3"));
        EXPECT_EQ(rows[3].toArray()[13].toString(), ""); // a Null last field
    }
}

TEST_F(ExportText, HtmlPageMatchesItsReference)
{
    clsDatabaseExport ex;
    SignalLog log(ex);
    ex.setDAORecordset(probe());
    ex.setFilePath("C:\\Export\\Export.html");
    html(ex);
    EXPECT_EQ(log.events, QStringList({"started 1", "complete 1 1"}));
    EXPECT_EQ(readExported("Export.html"), reference("probe.html"));
}

TEST_F(ExportText, ExportWalksACloneAndLeavesTheCallerWhereItWas)
{
    db::Recordset rs = probe();
    rs.MoveNext();
    int notices = 0;
    // Watching starts after MoveNext, so the test's own move is not counted.
    rs.Watch([&](db::Recordset::Change) { ++notices; });
    clsDatabaseExport ex;
    ex.setDAORecordset(rs);
    ex.setFilePath("C:\\Export\\Export.csv");
    ex.ExportToCSV(true, false);
    ex.setFilePath("C:\\Export\\Export.html");
    html(ex);
    // Positions count from 0, so 1 is the second record, where MoveNext left the caller.
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(notices, 0);
    // The full reference matches although the caller stood on the second record, so the export
    // starts from the first row by itself.
    EXPECT_EQ(readExported("Export.csv"), reference("probe.csv"));
}

TEST_F(ExportText, FailingStepStopsUnlessTheErrorIsCleared)
{
    // Where csv is "old", the export failed and the earlier file must be untouched. In the cleared
    // binary case the record gives "1,,": its ID, then an empty field for each of the two columns
    // that failed.
    struct Case {
        const char* name;
        bool clear;
        const char* path;
        bool binaries, empty;
        QStringList events;
        QByteArray csv; // what Export.csv holds afterwards
    } cases[] = {
        {"missing folder, not cleared", false, "C:\\Lipsa\\Export.csv", false, false,
         {"started 0", "error 76 0"}, "old"},
        {"binary value, not cleared", false, "C:\\Export\\Export.csv", true, false,
         {"started 0", "error 13 0"}, "old"},
        {"binary value, cleared: an empty field", true, "C:\\Export\\Export.csv", true, false,
         {"started 0", "error 13 0", "complete 0 0"}, "ID,Cod,Poza\r\n1,,\r\n"},
        {"empty recordset, cleared: the heading alone", true, "C:\\Export\\Export.csv", false, true,
         {"started 0", "error 3021 0", "complete 0 0"}, "ID,Cod,Poza\r\n"},
    };
    db::Recordset bin = binaries();
    db::Recordset none = database().OpenRecordset("SELECT * FROM Binare WHERE ID = 0", db::dbOpenSnapshot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, since the cleared cases replace the file. This folder is
        // what C:\Export maps to.
        m_folder.write("unitati/C/Export/Export.csv", "old");
        clsDatabaseExport ex;
        SignalLog log(ex, c.clear);
        QString description;
        // SignalLog's events carry only the error number, so the description is caught separately.
        QObject::connect(&ex, &clsDatabaseExport::ExportError, &ex,
                         [&](ExportErrorObject& e, int) { description = e.Description; });
        ex.setDAORecordset(c.empty ? none : bin);
        ex.setFilePath(c.path);
        ex.ExportToCSV(true, false);
        // The second field of the binary table fails once more in the last column.
        QStringList events = log.events;
        events.removeDuplicates();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(readExported("Export.csv"), c.csv);
        // The message must name the path as the caller set it, not the folder it maps to on disk.
        if (QByteArray(c.path).contains("Lipsa")) {
            EXPECT_TRUE(description.contains("C:\\Lipsa\\Export.csv"));
        }
    }
    EXPECT_EQ(QDir(exported("")).entryList(QDir::Files), QStringList({"Export.csv"})); // no leftovers
}

TEST_F(ExportText, EmptyRecordsetGivesAPageWithoutRows)
{
    // Called for the Probe table that the query below reads; the recordset it returns is not
    // needed.
    probe();
    clsDatabaseExport ex;
    SignalLog log(ex, true);
    ex.setDAORecordset(database().OpenRecordset("SELECT * FROM Probe WHERE ID = 0", db::dbOpenSnapshot));
    ex.setFilePath("C:\\Export\\Export.html");
    html(ex);
    EXPECT_EQ(log.events, QStringList({"started 1", "error 3021 1", "complete 0 1"}));
    QByteArray expected = reference("probe.html");
    // The match begins at the CR LF ending the line before the first record's TR tag. Adding 2
    // keeps that line end, so everything up to the records stays and only the closing tags are
    // added.
    const int rows = expected.indexOf("\r\n  <TR>\r\n") + 2;
    expected = expected.left(rows) + "</TABLE></BODY></HTML>\r\n";
    EXPECT_EQ(readExported("Export.html"), expected);
}

TEST(ExportAnsi, RomanianLettersFoldToTheCodePage)
{
    // The comma-below letters take the bytes of their cedilla forms: U+0218 gives AA and U+021A
    // gives DE. The euro sign has its own byte, 80, and the last character, which the page lacks,
    // becomes a single question mark.
    EXPECT_EQ(clsDatabaseExport::AnsiBytes(QString::fromUtf8("\xC8\x98\xC8\x99\xC8\x9A\xC8\x9B \xC4\x82\xC3\x8E\xC3\x82 \xE2\x82\xAC \xE4\xB8\xAD")),
              QByteArray("\xAA\xBA\xDE\xFE \xC3\xCE\xC2 \x80 ?"));
}

} // namespace
