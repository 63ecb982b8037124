/*
 * Shows one page image in a label inside a scroll area. Every change of page or zoom ends in
 * redraw(), which gets the pixel size from the natural size and effectiveZoom(), then asks the
 * owner's renderer for a picture of that size. Zoom steps from wheel or keys are only signalled;
 * the owner decides on the new zoom.
 */
#include "platform/view/pagecanvas.h"

#include <QKeyEvent>

#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kalvor::view {

namespace {
constexpr int Margin = 8;
constexpr double MinZoom = 1, MaxZoom = 6400;
} // namespace

PageCanvas::PageCanvas(QWidget* parent) : QScrollArea(parent)
{
    m_label = new QLabel;
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setContentsMargins(Margin, Margin, Margin, Margin);
    setWidget(m_label);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
}

void PageCanvas::setPage(QSizeF natural, Renderer renderer)
{
    m_natural = natural;
    m_renderer = std::move(renderer);
    redraw();
}

void PageCanvas::clear()
{
    m_renderer = {};
    m_natural = {};
    redraw();
}

void PageCanvas::setZoom(double zoom)
{
    // So 10000 becomes 6400, while 0 or an unknown negative value means the whole page.
    if (zoom > 0) zoom = std::clamp(zoom, MinZoom, MaxZoom);
    else if (zoom != ZoomPageWidth) zoom = ZoomWholePage;
    m_zoom = zoom;
    redraw();
}

double PageCanvas::effectiveZoom() const
{
    if (m_zoom > 0 || m_natural.isEmpty()) return m_zoom > 0 ? m_zoom : 100;
    // Measured as if no scroll bars were shown, so a bar coming or going does not change the fit.
    const QSize room = maximumViewportSize() - QSize(2 * Margin, 2 * Margin);
    const double byWidth = room.width() / m_natural.width();
    // For a 1000 x 1500 page in a room of 800 x 600, the width allows 0.8 and the height 0.4: the
    // whole page shows at 40 %. At page width, 1200 pixels exceed 600, so a 15-pixel bar is taken
    // off, giving 78.5 %.
    double z = byWidth;
    if (m_zoom == ZoomWholePage) {
        z = std::min(byWidth, room.height() / m_natural.height());
    } else if (m_natural.height() * byWidth > room.height()) {
        // the page runs below the view: leave room for the vertical bar
        z = (room.width() - verticalScrollBar()->sizeHint().width()) / m_natural.width();
    }
    return std::max(MinZoom, z * 100);
}

void PageCanvas::redraw()
{
    if (!m_renderer || m_natural.isEmpty()) {
        m_shown = {};
        m_label->clear();
        return;
    }
    const double f = effectiveZoom() / 100;
    // At least one pixel each way, so the renderer is not asked for an empty picture.
    const QSize size(std::max(1, int(std::lround(m_natural.width() * f))),
                     std::max(1, int(std::lround(m_natural.height() * f))));
    m_shown = m_renderer(size);
    m_label->setPixmap(QPixmap::fromImage(m_shown));
}

void PageCanvas::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A fixed percentage does not depend on the view's size.
    if (m_zoom <= 0) redraw();
}

void PageCanvas::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int dy = event->angleDelta().y();
        if (dy != 0) Q_EMIT zoomStepRequested(dy > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void PageCanvas::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int key = event->key();
        if (key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus) {
            Q_EMIT zoomStepRequested(key == Qt::Key_Minus ? -1 : 1);
            event->accept();
            return;
        }
    }
    QScrollArea::keyPressEvent(event);
}

} // namespace kalvor::view
