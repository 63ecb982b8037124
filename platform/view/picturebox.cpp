/*
 * Shows pictures from a file, from bytes or from ready pages in the paged viewer. Each way of
 * loading fills m_pages before calling loaded(), because that call at once asks pagePoints() and
 * renderPage() for page 1. Here m_pages holds the images themselves, unlike the base class's count
 * of the same name.
 */
#include "platform/view/picturebox.h"

#include "platform/sys/winpath.h"
#include "platform/ui/filedialogs.h"

namespace kalvor::view {

PictureBox::PictureBox(QWidget* parent) : PagedViewer(parent)
{
    SetZoom(ZoomWholePage);
    connect(canvas(), &PageCanvas::zoomStepRequested, this, &PictureBox::ZoomStepRequested);
}

bool PictureBox::LoadFile(const QString& path)
{
    m_pages = PicturePages::FromFile(sys::MapPath(path));
    return loaded(path, m_pages.pages.size(), m_pages.error);
}

bool PictureBox::LoadBytes(const QByteArray& bytes)
{
    // No bytes means no picture, which is not an error.
    if (bytes.isEmpty()) {
        Clear();
        return true;
    }
    m_pages = PicturePages::FromBytes(bytes);
    return loaded({}, m_pages.pages.size(), m_pages.error);
}

bool PictureBox::LoadWithDialog()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Incarca o imagine");
    request.filter = PictureFileFilter();
    const ui::FileDialogResult chosen = ui::ShowOpen(request);
    // A cancelled dialog answers false and leaves the present picture alone.
    return chosen.ok() && LoadFile(chosen.path);
}

void PictureBox::SetPages(const PicturePages& pages, const QString& path)
{
    m_pages = pages;
    loaded(path, m_pages.pages.size(), m_pages.error);
}

void PictureBox::Clear()
{
    m_pages = {};
    unload();
}

QImage PictureBox::Picture() const
{
    return HasPicture() ? m_pages.pages.value(CurrentPage() - 1) : QImage();
}

bool PictureBox::SaveBytes(QByteArray& out, const char* format) const
{
    return EncodePicture(Picture(), out, format);
}

QSizeF PictureBox::pagePoints(int index) const
{
    // 100 % shows one pixel of the picture on one pixel of the screen.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Undoes the conversion in showPage(): at 96 dpi, 800 pixels become 600 points and then 800
    // again.
    return QSizeF(m_pages.pages.value(index).size()) * 72.0 / dpi;
}

QImage PictureBox::renderPage(int index, QSize size) const
{
    const QImage& page = m_pages.pages.at(index);
    // At 100 % the picture is returned untouched, with no smoothing.
    if (page.size() == size) return page;
    return page.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace kalvor::view
