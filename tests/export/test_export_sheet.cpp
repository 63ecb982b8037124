// The spreadsheet export read back as the report tests read theirs: the
// heading row's font, typed cells, fitted widths, every row, and where the
// workbook goes (FilePath when saved, the desktop's program when shown).
#include "tests/export/exportfixture.h"
#include "tests/report/reporttestutil.h"

#include "platform/db/dao.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

using namespace kalvor;
using namespace kalvor::test;

namespace {

// Runs the spreadsheet export and reads the resulting .xlsx back as XML, so the checks rest on
// what the workbook holds as well as on the signals the exporter sends. Each test goes through
// run(), which exports one recordset and returns the logged events; ReadSheet then gives the
// cells, while FormatOf and ColumnWidths read the formats and widths. The save and visible flags
// decide where a test looks for the workbook: under exported() for the export folder, or in
// m_opened for files handed to the desktop.
struct CellFormat {
    QString font;
    double size = 0;
    bool bold = false;
    QString numFormat;
};

// The format of a cell's style index, from the workbook's styles.
CellFormat FormatOf(const QString& xlsx, int style)
{
    struct Font { QString name; double size = 0; bool bold = false; };
    QList<Font> fonts;
    QMap<int, QString> numFmts;
    // A cell's style is a position in this list, and each entry points on to a font position and a
    // number format id. If entry 2 is (1, 164), style 2 has fonts[1] and numFmts[164].
    QList<std::pair<int, int>> xfs; // font, number format
    QXmlStreamReader xml(ZipMember(xlsx, "xl/styles.xml"));
    // font and xf elements can also stand in other sections of the styles part. Counting those
    // would shift the positions that the style and font indexes refer to.
    bool inFonts = false, inXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"fonts") inFonts = false;
        if (xml.isEndElement() && xml.name() == u"cellXfs") inXfs = false;
        if (!xml.isStartElement()) continue;
        const auto a = xml.attributes();
        // Inside fonts, the b, sz and name elements belong to the font appended last, since a
        // parent's start element is read before its children.
        if (xml.name() == u"fonts") inFonts = true;
        else if (xml.name() == u"cellXfs") inXfs = true;
        else if (inFonts && xml.name() == u"font") fonts.append(Font{});
        else if (inFonts && xml.name() == u"b") fonts.last().bold = true;
        else if (inFonts && xml.name() == u"sz") fonts.last().size = a.value("val").toDouble();
        else if (inFonts && xml.name() == u"name") fonts.last().name = a.value("val").toString();
        else if (xml.name() == u"numFmt") numFmts[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
        else if (inXfs && xml.name() == u"xf") xfs.append(std::pair(a.value("fontId").toInt(), a.value("numFmtId").toInt()));
    }
    // A style outside the list gives an empty format: no font name, size 0, not bold.
    if (style < 0 || style >= xfs.size()) return {};
    const Font f = fonts.value(xfs[style].first);
    // Only formats declared by a numFmt element are known here; another id gives an empty
    // numFormat.
    return {f.name, f.size, f.bold, numFmts.value(xfs[style].second)};
}

// Column widths of the first sheet, by column number from 1.
QMap<int, double> ColumnWidths(const QString& xlsx)
{
    // A col element is stored under its first column alone, so value() gives 0 for a column that
    // does not begin one.
    QMap<int, double> widths;
    QXmlStreamReader xml(ZipMember(xlsx, "xl/worksheets/sheet1.xml"));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"col")
            widths[xml.attributes().value("min").toInt()] = xml.attributes().value("width").toDouble();
    }
    return widths;
}

class ExportSheet : public ExportTest {
protected:
    QStringList run(const db::Recordset& rs, bool save, bool visible, bool clearErrors = false)
    {
        clsDatabaseExport ex;
        // The log is attached before the export starts, because the events come while
        // ExportToExcel runs.
        SignalLog log(ex, clearErrors);
        ex.setDAORecordset(rs);
        ex.setFilePath("C:\\Export\\Export.xlsx");
        ex.ExportToExcel(save, visible, {}, {}, false, "Tahoma", 9);
        return log.events;
    }
};

TEST_F(ExportSheet, HeadingFontTypedCellsAndFittedWidths)
{
    // The last number of an event is the kind of export: 2 here, 0 for CSV and 1 for HTML. The 1
    // after "complete" stands for a run without errors; a run whose error was cleared ends with 0.
    EXPECT_EQ(run(probe(), true, false), QStringList({"started 2", "complete 1 2"}));
    const QString file = exported("Export.xlsx");
    const Sheet s = ReadSheet(file);
    EXPECT_EQ(s.cells.value("A1"), "ID");
    EXPECT_EQ(s.cells.value("L1"), "DenumireAsociatie1");
    // The default of -1 makes a heading cell without a style fail the checks below instead of
    // passing with style 0.
    const CellFormat heading = FormatOf(file, s.styles.value("A1", -1));
    EXPECT_EQ(heading.font, "Tahoma");
    EXPECT_EQ(heading.size, 9);
    EXPECT_TRUE(heading.bold);
    EXPECT_FALSE(FormatOf(file, s.styles.value("J2", 0)).bold);

    EXPECT_EQ(s.numbers.value("A2"), 1);
    EXPECT_EQ(s.numbers.value("B2"), 1); // True
    EXPECT_EQ(s.numbers.value("D2"), -32768);
    EXPECT_EQ(s.numbers.value("F3"), 12345678.9);
    EXPECT_EQ(s.numbers.value("H3"), -98765432.125);
    // Dates are stored as day numbers: 01.01.2024 is 45292, and 14 days later is 45306.
    EXPECT_EQ(s.numbers.value("I2"), 45306); // 15.01.2024
    // The format follows the value, not the column: I2 has no time of day and shows the date
    // alone, I3 has one and shows both.
    EXPECT_EQ(FormatOf(file, s.styles.value("I2")).numFormat, "dd.mm.yyyy");
    EXPECT_EQ(FormatOf(file, s.styles.value("I3")).numFormat, "dd.mm.yyyy hh:mm:ss");
    EXPECT_EQ(s.cells.value("J2"), "Ionescu, Ion");
    // The outer spaces and the comma-below letters survive here, while the CSV of the same value
    // has neither.
    EXPECT_EQ(s.cells.value("J3"), QString::fromUtf8("  \xC8\x98tefan <b> & \"\xC8\x9Augui\"  "));
    // The sheet spells a carriage return as the escape the format gives it.
    EXPECT_EQ(s.cells.value("K3"), "linia 1_x000D_\nlinia 2, \"a\" & <b>");
    // The row of Nulls: only its ID.
    EXPECT_TRUE(s.numbers.contains("A4"));
    // contains() is needed because value() gives 0 or an empty text for a missing cell, just as
    // for one that holds them.
    for (const char* cell : {"B4", "F4", "I4", "J4", "K4"})
        EXPECT_FALSE(s.numbers.contains(cell) || s.cells.contains(cell)) << cell;

    const QMap<int, double> widths = ColumnWidths(file);
    EXPECT_GT(widths.value(10), widths.value(1)); // Nume's long text against ID
    // The longest text in J is J3, 24 characters with its two spaces at each end.
    EXPECT_GE(widths.value(10), 24);
    EXPECT_GE(widths.value(12), 18); // the heading's own length
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(ExportSheet, ShownWorkbookGoesToTheDesktopNotToTheExportFolder)
{
    EXPECT_EQ(run(probe(), false, true), QStringList({"started 2", "complete 1 2"}));
    EXPECT_TRUE(QDir(exported("")).entryList(QDir::Files).isEmpty());
    // The lines below index m_opened[0], so the test must stop here if nothing was opened.
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].endsWith(".xlsx"));
    EXPECT_EQ(ReadSheet(m_opened[0]).cells.value("J2"), "Ionescu, Ion");
    // This workbook lies outside the export folder, so the test removes it itself.
    QFile::remove(m_opened[0]);
}

TEST_F(ExportSheet, EveryRowOfALargeRecordset)
{
    EXPECT_EQ(run(generated(5000), true, false), QStringList({"started 2", "complete 1 2"}));
    const Sheet s = ReadSheet(exported("Export.xlsx"));
    EXPECT_EQ(s.cells.value("A1"), "CODPART");
    // The heading takes row 1, so record n is on row n + 1 and A5001 is record 5000. 5000 % 2500
    // is 0, which makes the expected value 1000000.
    EXPECT_EQ(s.numbers.value("A5001"), 1000000 + 5000 % 2500);
    EXPECT_EQ(s.numbers.value("C5001"), 50);
    EXPECT_FALSE(s.numbers.contains("A5002"));
}

// Without a spreadsheet program the workbook shown is kept at FilePath
// instead, whole; with no rows nothing starts and nothing is left.
TEST_F(ExportSheet, NoSpreadsheetProgramKeepsTheWorkbookAndNoRowsLeaveNothing)
{
    m_hasProgram = false;
    EXPECT_EQ(run(probe(), false, true), QStringList({"started 2", "complete 1 2"}));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(QDir(exported("")).entryList(QDir::Files), QStringList({"Export.xlsx"}));
    EXPECT_EQ(ReadSheet(exported("Export.xlsx")).cells.value("J2"), "Ionescu, Ion");
    // Without this the folder check at the end would find the first run's workbook.
    QFile::remove(exported("Export.xlsx"));
    // With a program available again, an empty m_opened below can only come from the lack of rows.
    m_hasProgram = true;
    // No row has ID 0. The error is not cleared, so the export stops there and no "complete"
    // follows.
    EXPECT_EQ(run(database().OpenRecordset("SELECT * FROM Probe WHERE ID = 0", db::dbOpenSnapshot), false, true),
              QStringList({"started 2", "error 3021 2"}));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(QDir(exported("")).entryList(QDir::Files).isEmpty());
}

} // namespace
