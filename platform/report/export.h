// The laid-out pages on paper and in files. Each function takes a finished
// document (Report::finish) and writes every page.
#pragma once

#include "platform/report/page.h"

#include <QPageLayout>
#include <QString>

class QPrinter;

namespace kalvor::report {

// The paper of a page: A4 or A3 when it is one, turned as the page is.
QPageLayout PageLayoutFor(const QSize& twips);

// A PDF with real text (a text extractor reads the report's words). The file
// is replaced only once complete. False, with the reason in `error`, when the
// document has no pages or the file cannot be written.
bool WritePdf(const Document& doc, const QString& hostPath, const QString& title, QString* error);

// A spreadsheet of one sheet: each text of the pages becomes a cell, the
// columns made from the texts' left edges so that the report's columns line
// up; numbers and dates stay typed with their formats. The page header comes
// once, page footers not at all. Same failure rules as WritePdf.
bool WriteXlsx(const Document& doc, const QString& hostPath, const QString& sheetName,
               QString* error);

// Prints the printer's page range (all pages when none is set).
bool PrintDocument(const Document& doc, QPrinter& printer);

} // namespace kalvor::report
