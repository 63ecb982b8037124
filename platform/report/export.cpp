/*
 * Sends a finished document to a PDF file or a printer, page by page, through RenderPage. The PDF
 * writer works at one unit per twip; a printer keeps its own resolution and the painter is scaled
 * instead. A page's layout must be set before that page starts: before begin() for the first,
 * before newPage() for later ones.
 */
#include "platform/report/export.h"

#include "platform/report/render.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace kalvor::report {
namespace {

QString noPages()
{
    return QStringLiteral("The report has no pages");
}

// Within 20 twips, one point, so 11900 by 16840 still counts as A4.
bool near(int a, int b)
{
    return std::abs(a - b) <= 20;
}

} // namespace

// Matches by short and long side, then turns the paper: 16838 by 11906 gives A4 landscape.
QPageLayout PageLayoutFor(const QSize& twips)
{
    const int shortSide = std::min(twips.width(), twips.height());
    const int longSide = std::max(twips.width(), twips.height());
    QPageSize size;
    if (near(shortSide, 11906) && near(longSide, 16838))
        size = QPageSize(QPageSize::A4);
    else if (near(shortSide, 16838) && near(longSide, 23811))
        size = QPageSize(QPageSize::A3);
    else
        size = QPageSize(QSizeF(shortSide, longSide) / TwipsPerInch, QPageSize::Inch);
    const auto orientation =
        twips.width() > twips.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // No margins, since the layout has already added them to the item positions.
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

bool WritePdf(const Document& doc, const QString& hostPath, const QString& title, QString* error)
{
    if (doc.pageCount() == 0) {
        if (error) *error = noPages();
        return false;
    }
    QSaveFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        // Painter and writer end with this block, so the PDF is complete before commit() replaces
        // the target.
        QPdfWriter writer(&file);
        writer.setResolution(TwipsPerInch); // one device unit is one twip
        writer.setTitle(title);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setPageLayout(PageLayoutFor(doc.pages()[0].size));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error) *error = QStringLiteral("The PDF could not be started");
            file.cancelWriting();
            return false;
        }
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0) {
                writer.setPageLayout(PageLayoutFor(doc.pages()[i].size));
                writer.newPage();
            }
            RenderPage(painter, doc, i);
        }
        painter.end();
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool PrintDocument(const Document& doc, QPrinter& printer)
{
    if (doc.pageCount() == 0) return false;
    int from = printer.fromPage(), to = printer.toPage();
    // With 5 pages, an unset range becomes 1 to 5, 4 to 9 becomes 4 to 5, and 7 to 9 prints
    // nothing.
    if (from <= 0) from = 1;
    if (to <= 0 || to > doc.pageCount()) to = doc.pageCount();
    if (from > to) return false;
    printer.setFullPage(true);
    printer.setPageLayout(PageLayoutFor(doc.pages()[from - 1].size));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double scale = printer.resolution() / double(TwipsPerInch);
    for (int i = from - 1; i < to; ++i) {
        if (i > from - 1) {
            printer.setPageLayout(PageLayoutFor(doc.pages()[i].size));
            printer.newPage();
        }
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(scale, scale);
        RenderPage(painter, doc, i);
        painter.restore();
    }
    return painter.end();
}

} // namespace kalvor::report
