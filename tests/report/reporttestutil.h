// Reading report output back in tests: the text of a PDF's pages, the cells
// of a spreadsheet, and the texts of a laid-out page.
#pragma once

#include "platform/report/page.h"
#include "tests/common/tools.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace kalvor::test {

// The readers below fail the test when the file was not written, is empty,
// or the tool cannot read it, with the tool's words; a tool that is not
// installed marks the test skipped, and the caller stops it with
// KALVOR_SKIP_WITHOUT_TOOL (tests/common/tools.h). Empty in both cases.

// The text of each page (pdftotext -layout).
QStringList PdfPages(const QString& pdfPath);
// pdfinfo's report.
QString PdfInfo(const QString& pdfPath);

struct Sheet {
    QString name;
    QMap<QString, QString> cells;  // "B7" -> text of string cells
    QMap<QString, double> numbers; // "E9" -> value of number cells
    QStringList merged;            // "A3:G3"
    QMap<QString, int> styles;     // "A1" -> index of the cell's format

    // Column letters and row number of the first string cell with this text.
    std::optional<std::pair<QString, int>> find(const QString& text) const;
    std::vector<QString> findAll(const QString& startingWith) const;
    // The first number cell with this value.
    std::optional<std::pair<QString, int>> findNumber(double value) const;
};

// One member of a zip file (unzip, or Python's zipfile without unzip).
QByteArray ZipMember(const QString& zip, const QString& member);
// Whether unzip or python3 is installed.
bool HaveZipReader();

// The first sheet of an XLSX file (shared and inline strings).
Sheet ReadSheet(const QString& xlsxPath);

// The texts a report's first page cuts (wider, or wrapped taller, than their
// control), but for the designs' known cuts: "report control "text" needs n
// twips, has m".
QStringList FirstPageCuts(const report::Document& doc);

// The page's texts, page numbers filled in, top to bottom and left to right.
// Reading the first page also checks that none of its texts is cut (a test
// failure lists those that are, but for the designs' known cuts).
QStringList PageTexts(const report::Document& doc, int page);

// The reference text in `referencePath` (trimmed), "<missing>" without the
// file. A text that differs from it is written to `actualPath` to look at.
QString ReferenceText(const QString& referencePath);
bool MatchesReference(const QString& actual, const QString& referencePath, const QString& actualPath);

} // namespace kalvor::test

// Skips the test here when no zip reader is installed.
#define KALVOR_SKIP_WITHOUT_ZIP_READER()                                                                               \
    do {                                                                                                               \
        if (!::kalvor::test::HaveZipReader()) GTEST_SKIP() << "neither unzip nor python3 is installed";               \
    } while (0)

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
