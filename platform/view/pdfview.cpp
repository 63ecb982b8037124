#include "platform/view/pdfview.h"

#include "platform/sys/winpath.h"

#include <QFileInfo>
#include <QPdfDocument>

namespace kalvor::view {

namespace {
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
    m_doc->close();
    const QString file = sys::MapPath(path);
    if (path.isEmpty() || !QFileInfo(file).isFile()) return loaded(path, 0, QStringLiteral("Fisierul nu exista:"));
    const QPdfDocument::Error error = m_doc->load(file);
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
    return m_doc->render(index, size);
}

} // namespace kalvor::view
