/*
 * Feeds a PDF read by QPdfDocument to the paged viewer. LoadFile closes the old document, loads
 * the new one and reports to loaded(), which then asks for page 1. In printing, drawPageText()
 * lays the page's text unseen over its picture.
 */
#include "platform/view/pdfview.h"

#include "platform/sys/winpath.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

namespace kalvor::view {

namespace {
// The texts end in a colon because loaded() puts the path on the line below.
QString reasonFor(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("Fisierul nu exista sau nu poate fi citit:");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("Documentul este protejat cu parola:");
    default: return QStringLiteral("Fisierul nu este un document PDF sau este deteriorat:");
    }
}
} // namespace

PdfView::PdfView(QWidget* parent) : PagedViewer(parent), m_doc(new QPdfDocument(this))
{
    SetZoom(ZoomWholePage);
}

PdfView::~PdfView() = default;

bool PdfView::LoadFile(const QString& path)
{
    // Closed before any check, so a failed load leaves no earlier document open.
    m_doc->close();
    const QString file = sys::MapPath(path);
    if (path.isEmpty() || !QFileInfo(file).isFile()) return loaded(path, 0, QStringLiteral("Fisierul nu exista:"));
    const QPdfDocument::Error error = m_doc->load(file);
    // A document that opens but has no pages is a failure too, reported as a damaged file.
    if (error != QPdfDocument::Error::None || m_doc->pageCount() <= 0) {
        m_doc->close();
        return loaded(path, 0, reasonFor(error == QPdfDocument::Error::None ? QPdfDocument::Error::InvalidFileFormat : error));
    }
    return loaded(path, m_doc->pageCount());
}

void PdfView::CloseFile()
{
    m_doc->close();
    unload();
}

QSizeF PdfView::pagePoints(int index) const
{
    return m_doc->pagePointSize(index);
}

QImage PdfView::renderPage(int index, QSize size) const
{
    // A page that paints no background of its own is white paper.
    QImage page = m_doc->render(index, size);
    // A null image is passed on as it is, which lets PrintTo() see the failure.
    if (page.isNull() || !page.hasAlphaChannel()) return page;
    // This format has no transparency, so the page is laid on white for good.
    QImage paper(page.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter p(&paper);
    p.drawImage(0, 0, page);
    p.end();
    return paper;
}

void PdfView::drawPageText(QPainter& painter, int index, const QRectF& target) const
{
    const QSizeF points = pagePoints(index);
    const QPdfSelection all = m_doc->getAllText(index);
    const QStringList lines = all.text().split(QRegularExpression(QStringLiteral("\\r?\\n")));
    const QList<QPolygonF> bounds = all.bounds();
    if (points.isEmpty() || all.text().trimmed().isEmpty()) return;
    // Printer pixels per point; the width serves for both directions, as PrintTo() keeps the
    // page's proportions.
    const double scale = target.width() / points.width();
    painter.save();
    // Full transparency: the text is drawn but leaves no visible mark.
    painter.setPen(QColor(0, 0, 0, 0));
    QFont font = painter.font();
    // Line by line where the document gives each line's place; otherwise
    // the text from the top of the page.
    const bool placed = bounds.size() == lines.size();
    double y = target.top();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QRectF r;
        if (placed) {
            const QRectF b = bounds[i].boundingRect();
            r = QRectF(target.left() + b.left() * scale, target.top() + b.top() * scale,
                       b.width() * scale, b.height() * scale);
        } else {
            // Without places each line gets a strip 12 points high, one under the other.
            r = QRectF(target.left(), y, target.width(), 12 * scale);
            y += r.height();
        }
        if (r.height() <= 0) continue;
        // Letters take 0.8 of the line's height, 40 pixels for a line of 50; the minimum is there
        // because a pixel size of 0 is not valid.
        font.setPixelSize(std::max(1, int(r.height() * 0.8)));
        painter.setFont(font);
        // Without TextDontClip, text wider than its box would be cut.
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, lines[i]);
    }
    painter.restore();
}

} // namespace kalvor::view
