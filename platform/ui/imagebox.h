// The picture control of the data windows (an employee's photo): shows a
// picture decoded in memory from the bytes of a long binary field, or one
// handed to it, scaled to fit and centred; writes the shown picture back as
// PNG bytes; loads a file the user picks; clears.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

namespace kalvor::ui
{

class ImageBox : public QWidget
{
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);

    // Decodes the bytes of an image file (PNG, JPEG, BMP ...). Bytes that are
    // no picture, or none, leave the box empty and answer false.
    bool LoadBytes(const QByteArray& bytes);
    // Shows the picture given (a null one empties the box).
    void SetPicture(const QImage& picture);
    // Asks for a picture file through the program's open dialog; false when
    // cancelled or when the file is no picture (the box then keeps what it
    // showed).
    bool LoadWithDialog(const QString& title = {});
    bool LoadFile(const QString& path);
    void Clear();
    bool HasPicture() const { return !m_picture.isNull(); }
    QImage Picture() const { return m_picture; }
    // The shown picture as PNG bytes; empty without a picture or when the
    // encoding fails.
    QByteArray SaveBytes() const;

Q_SIGNALS:
    void PictureChanged();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_picture;
};

} // namespace kalvor::ui
