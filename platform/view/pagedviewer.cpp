/*
 * Does the paging, display and printing for viewers of paged documents. A subclass reads its
 * document and calls loaded(), which shows either page 1 on the canvas or the reason in the
 * message label. From then on the screen and the printer both get their pages from the subclass's
 * pagePoints() and renderPage(). Inside, m_page and the drawing calls count from 0, while the
 * public page numbers count from 1.
 */
#include "platform/view/pagedviewer.h"

#include "platform/sys/msgbox.h"
#include "platform/ui/kalvorform.h"
#include "platform/view/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvor::view {

namespace {
// Pages go to the printer at no more than this resolution: enough for print,
// and an A4 page stays near 9 million pixels.
constexpr int PrintDpi = 300;
} // namespace

PagedViewer::PagedViewer(QWidget* parent) : QWidget(parent)
{
    m_stack = new QStackedWidget(this);
    m_canvas = new PageCanvas;
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("lblMesaj"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stack->addWidget(m_canvas);
    m_stack->addWidget(m_message);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    setFocusProxy(m_canvas);
    // The canvas holds the focus for the viewer, so keys arrive there and the filter sees them
    // first.
    m_canvas->installEventFilter(this);
}

QString PagedViewer::documentName() const
{
    return QFileInfo(m_path).fileName();
}

bool PagedViewer::loaded(const QString& path, int pages, const QString& reason)
{
    m_path = path;
    m_page = 0;
    // A reason forces the count to 0, which switches off paging and printing after a failed load.
    m_pages = reason.isEmpty() ? std::max(0, pages) : 0;
    if (!reason.isEmpty()) {
        m_error = path.isEmpty() ? reason : reason + QLatin1Char('\n') + QDir::toNativeSeparators(path);
        m_canvas->clear();
        m_message->setText(m_error);
        m_stack->setCurrentWidget(m_message);
        return false;
    }
    m_error.clear();
    m_message->clear();
    m_stack->setCurrentWidget(m_canvas);
    // Draws at once through the subclass, whose new document must be in place before it calls
    // loaded().
    showPage();
    if (m_pages > 0) Q_EMIT CurrentPageChanged(1);
    return true;
}

void PagedViewer::unload()
{
    // With no reason given this is a good load of 0 pages: the canvas empties, the error text goes
    // and no page change is signalled.
    loaded({}, 0);
}

void PagedViewer::SetCurrentPage(int page)
{
    // Also stops NextPage() on the last page and PreviousPage() on the first: of 5 pages, 6 and 0
    // are dropped. Asking for the current page neither redraws nor signals.
    if (page < 1 || page > m_pages || page == m_page + 1) return;
    m_page = page - 1;
    showPage();
    Q_EMIT CurrentPageChanged(page);
}

void PagedViewer::showPage()
{
    if (m_pages <= 0) {
        m_canvas->clear();
        return;
    }
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int page = m_page;
    // Points become screen pixels: at 96 dpi a width of 595 points is about 793 pixels. The lambda
    // keeps its own page number, as the canvas calls it again at each new zoom.
    m_canvas->setPage(pagePoints(page) * dpi / 72.0, [this, page](QSize size) { return renderPage(page, size); });
}

void PagedViewer::Print()
{
    if (m_pages <= 0) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName());
    if (!ChoosePrinter(printer, m_pages, this)) return;
    ui::WaitCursor wait;
    if (!PrintTo(printer))
        MsgBox(QStringLiteral("Documentul nu a putut fi tiparit."), vbCritical, QStringLiteral("Imprimare"));
}

bool PagedViewer::PrintTo(QPrinter& printer)
{
    if (m_pages <= 0) return false;
    int first = 1, last = m_pages;
    PrintRange(printer, m_pages, first, last);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect paper = painter.viewport();
    for (int p = first; p <= last; ++p) {
        // The painter begins on a fresh sheet, so only later pages ask for one. A page without a
        // size is skipped after this, leaving its sheet blank.
        if (p > first && !printer.newPage()) return false;
        const QSizeF points = pagePoints(p - 1);
        if (points.isEmpty()) continue;
        // The smaller ratio keeps the proportions and fits both sides.
        const double fit = std::min(paper.width() / points.width(), paper.height() / points.height());
        const QSize target((points * fit).toSize());
        const double dpi = std::min<double>(printer.resolution(), PrintDpi);
        // Drawn at 300 dpi at most, never larger than its place on the paper nor below one pixel.
        // An A4 page of 595 x 842 points gives about 2479 x 3508 pixels, which drawImage()
        // stretches to `target` on a finer printer.
        const QSize rendered((points * dpi / 72.0).toSize().boundedTo(target).expandedTo(QSize(1, 1)));
        const QImage image = renderPage(p - 1, rendered);
        if (image.isNull()) return false;
        painter.drawImage(QRect(paper.topLeft(), target), image);
        drawPageText(painter, p - 1, QRectF(QRect(paper.topLeft(), target)));
    }
    return painter.end();
}

bool PagedViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Page Up/Down page through the document (the canvas would scroll).
    if (watched == m_canvas && event->type() == QEvent::KeyPress && m_pages > 1) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // Answering true keeps the key from the canvas. Home and End without Ctrl go on to it, as
        // does every key when there is only one page.
        switch (key->key()) {
        case Qt::Key_PageDown: NextPage(); return true;
        case Qt::Key_PageUp: PreviousPage(); return true;
        case Qt::Key_Home:
            if (!ctrl) break;
            SetCurrentPage(1);
            return true;
        case Qt::Key_End:
            if (!ctrl) break;
            SetCurrentPage(m_pages);
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kalvor::view
