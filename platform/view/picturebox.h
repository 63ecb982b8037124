// The picture box: a picture from a file or from bytes (a BLOB column),
// every page of a multi-page TIFF, zoom and fit, printing, and the shown
// picture encoded back to bytes.
#pragma once

#include "platform/view/pagedviewer.h"
#include "platform/view/picturepages.h"

namespace kalvor::view {

class PictureBox : public PagedViewer {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // A failure empties the box, shows the reason in it and answers false.
    bool LoadFile(const QString& path);
    // Empty bytes clear the box (no picture) and answer true.
    bool LoadBytes(const QByteArray& bytes);
    // The box's own file-open dialog; false when cancelled or unreadable.
    bool LoadWithDialog();
    // Already-read pages (the thumbnail strip hands its file over).
    void SetPages(const PicturePages& pages, const QString& path = {});
    void Clear();
    bool HasPicture() const { return PageCount() > 0; }

    // The page shown; null with no picture.
    QImage Picture() const;
    // The page shown, encoded; false (and `out` empty) with no picture or
    // when it cannot be encoded.
    bool SaveBytes(QByteArray& out, const char* format = "JPG") const;

    // Magnification as a factor, 1 = 100 %.
    void SetZoomFactor(double factor) { SetZoom(factor * 100); }
    double ZoomFactor() const { return Zoom() / 100; }
    void FitWholePage() { SetZoom(ZoomWholePage); }
    void FitPageWidth() { SetZoom(ZoomPageWidth); }

Q_SIGNALS:
    // Ctrl + wheel over the picture: one step more (+1) or less (-1).
    void ZoomStepRequested(int direction);

protected:
    QSizeF pagePoints(int index) const override;
    QImage renderPage(int index, QSize size) const override;

private:
    PicturePages m_pages;
};

} // namespace kalvor::view
