// The print dialog of the viewers. Tests replace it with a function that
// sets the printer up (a PDF file, say) and answers as the user would.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace kalvor::view {

// Answers whether the user chose to print; `pages` is the document's page
// count (the dialog offers 1..pages).
using PrinterChooser = std::function<bool(QPrinter& printer, int pages, QWidget* parent)>;

// Installs a replacement (an empty function restores the real dialog) and
// answers the previous one.
PrinterChooser SetPrinterChooser(PrinterChooser chooser);

bool ChoosePrinter(QPrinter& printer, int pages, QWidget* parent);

// The pages the printer was asked for, from 1, within 1..pages.
void PrintRange(const QPrinter& printer, int pages, int& first, int& last);

} // namespace kalvor::view
