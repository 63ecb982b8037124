// One page shown at a zoom: a percentage, the page's width or the whole page
// fitted into the view. The PDF view and the picture box show their pages
// through it; the page is drawn by the owner at the size asked for.
#pragma once

#include <QImage>
#include <QScrollArea>

#include <functional>

class QLabel;

namespace kalvor::view {

// The two fitted zooms, given where a percentage would go.
inline constexpr int ZoomPageWidth = -1;
inline constexpr int ZoomWholePage = -2;

class PageCanvas : public QScrollArea {
    Q_OBJECT
public:
    // Draws the page at the pixel size given.
    using Renderer = std::function<QImage(QSize)>;

    explicit PageCanvas(QWidget* parent = nullptr);

    // `natural` is the page's size in pixels at 100 %.
    void setPage(QSizeF natural, Renderer renderer);
    void clear();
    bool hasPage() const { return bool(m_renderer); }

    // A percentage (> 0), ZoomPageWidth or ZoomWholePage.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The percentage in effect, the fitted zooms computed for the view's size.
    double effectiveZoom() const;

    // The picture on screen (for tests and the gallery).
    QImage shownImage() const { return m_shown; }

Q_SIGNALS:
    // Ctrl + mouse wheel: one step more (+1) or less (-1) magnification.
    void zoomStepRequested(int direction);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Ctrl with + or - asks for a zoom step as Ctrl + wheel does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void redraw();

    QLabel* m_label = nullptr;
    QSizeF m_natural;
    Renderer m_renderer;
    QImage m_shown;
    double m_zoom = 100;
};

} // namespace kalvor::view
