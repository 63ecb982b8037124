/*
 * Asks the user for printer settings, through a replaceable function or Qt's own dialog, and turns
 * the printer's answer into page bounds.
 */
#include "platform/view/printing.h"

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace kalvor::view {

namespace {
PrinterChooser& chooser()
{
    static PrinterChooser c;
    return c;
}
} // namespace

PrinterChooser SetPrinterChooser(PrinterChooser c)
{
    // After the swap the parameter holds the previous chooser, which is what gets returned.
    std::swap(chooser(), c);
    return c;
}

bool ChoosePrinter(QPrinter& printer, int pages, QWidget* parent)
{
    if (chooser()) return chooser()(printer, pages, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pages));
    return dialog.exec() == QDialog::Accepted;
}

void PrintRange(const QPrinter& printer, int pages, int& first, int& last)
{
    first = 1;
    last = pages;
    // With 5 pages, a request for 2 to 9 gives 2 to 5. Without a page range the whole document is
    // taken.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
}

} // namespace kalvor::view
