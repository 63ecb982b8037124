/*
 * Keeps one decoded picture and paints it fitted to the widget. Bytes, files and the open dialog's
 * choice pass through SetPicture, which stores the image, schedules a repaint and emits
 * PictureChanged. Clear and a failed LoadBytes therefore emit it too, while a failed LoadFile
 * changes nothing and stays silent.
 */
#include "platform/ui/imagebox.h"

#include "platform/ui/filedialogs.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

namespace kalvor::ui
{

ImageBox::ImageBox(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

bool ImageBox::LoadBytes(const QByteArray& bytes)
{
    QImage image;
    if (!bytes.isEmpty()) image.loadFromData(bytes);
    SetPicture(image);
    return !image.isNull();
}

void ImageBox::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
    Q_EMIT PictureChanged();
}

bool ImageBox::LoadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QImage image;
    // Decoded into a local image first, so a bad file cannot replace the picture on show.
    if (!image.loadFromData(f.readAll())) return false;
    SetPicture(image);
    return true;
}

bool ImageBox::LoadWithDialog(const QString& title)
{
    FileDialogRequest r;
    r.title = title.isEmpty() ? QStringLiteral("Deschide imagine") : title;
    r.filter = QStringLiteral("Imagini (*.jpg;*.jpeg;*.png;*.bmp;*.gif)|*.jpg;*.jpeg;*.png;*.bmp;*.gif|"
                              "Toate fisierele (*.*)|*.*");
    const FileDialogResult chosen = ShowOpen(r);
    return chosen.ok() && LoadFile(chosen.path);
}

void ImageBox::Clear()
{
    SetPicture(QImage());
}

QByteArray ImageBox::SaveBytes() const
{
    QByteArray out;
    if (m_picture.isNull()) return out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // A save that fails midway may have written some bytes already; they are discarded.
    if (!m_picture.save(&buffer, "PNG")) out.clear();
    return out;
}

void ImageBox::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400x200 picture in a 100x100 box becomes 100x50, drawn at (0, 25); smaller pictures are
    // enlarged.
    const QSize shown = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    p.drawImage(target, m_picture);
}

} // namespace kalvor::ui
