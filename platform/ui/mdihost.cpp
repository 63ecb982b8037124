#include "platform/ui/mdihost.h"

#include "platform/ui/eventpump.h"
#include "platform/ui/kalvorform.h"

#include <QApplication>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>

namespace kalvor::ui {
namespace {
QPointer<MdiHost> g_instance;
MdiHost::Preparer g_prepare;

// The frame of a child window. Its title-bar buttons answer the first click
// even when the frame came under a pointer that has not moved since a window
// closed over it: the frame learns what is under the pointer only from its
// motion, and a click right after the one that closed the other window
// arrives as a double click.
class ChildFrame : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) {
            QMouseEvent hover(QEvent::MouseMove, e->position(), e->scenePosition(), e->globalPosition(),
                              Qt::NoButton, Qt::NoButton, e->modifiers());
            QMdiSubWindow::mouseMoveEvent(&hover);
        }
        QMdiSubWindow::mousePressEvent(e);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && onButton(e->position().toPoint())) {
            QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->scenePosition(), e->globalPosition(),
                              e->button(), e->buttons(), e->modifiers());
            mousePressEvent(&press);
            return;
        }
        QMdiSubWindow::mouseDoubleClickEvent(e);
    }

private:
    bool onButton(QPoint at) const
    {
        QStyleOptionTitleBar opt;
        opt.initFrom(this);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = windowFlags();
        opt.titleBarState = windowState();
        opt.rect = QRect(0, 0, width(), style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, this));
        switch (style()->hitTestComplexControl(QStyle::CC_TitleBar, &opt, at, this)) {
        case QStyle::SC_TitleBarCloseButton:
        case QStyle::SC_TitleBarMaxButton:
        case QStyle::SC_TitleBarMinButton:
        case QStyle::SC_TitleBarNormalButton: return true;
        default: return false;
        }
    }
};
} // namespace

MdiHost::MdiHost(QWidget* parent) : QMainWindow(parent), m_area(new QMdiArea(this))
{
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window that closes hands the focus back to the one active before it
    // (in creation order the first window opened would come over the others).
    m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // Each window keeps its own state: a box opened over a maximised form
    // neither takes the maximised state nor gives it back when it closes.
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(m_area);
    g_instance = this;
    if (g_prepare) g_prepare(this);
}

void MdiHost::SetPreparer(Preparer prepare) { g_prepare = std::move(prepare); }

MdiHost::~MdiHost()
{
    if (g_instance == this) g_instance = nullptr;
}

MdiHost* MdiHost::instance() { return g_instance.data(); }

QMdiSubWindow* MdiHost::subWindowOf(const QWidget* form) const
{
    for (QMdiSubWindow* s : m_area->subWindowList())
        if (s->widget() == form) return s;
    return nullptr;
}

QList<QWidget*> MdiHost::childForms() const
{
    QList<QWidget*> out;
    for (QMdiSubWindow* s : m_area->subWindowList(QMdiArea::CreationOrder))
        if (s->widget() && s->widget()->isVisible()) out << s->widget(); // closed ones wait for deletion
    return out;
}

void MdiHost::ChildModal(QWidget* child, bool modal, bool /*notifyMain*/, bool appModal)
{
    QMdiSubWindow* own = subWindowOf(child);
    for (QMdiSubWindow* s : m_area->subWindowList()) {
        if (s == own || s->widget() == child) continue;
        s->setEnabled(!modal);
    }
    if (!appModal) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || w == child || w == window()) continue;
        if (w->isWindow() && w->isVisible()) w->setEnabled(!modal);
    }
}

void MdiHost::RunForm(QWidget* form, const std::function<void()>& place)
{
    if (!form) return;
    QMdiSubWindow* sub = subWindowOf(form);
    if (!sub) {
        // A group box without a title is marked so before the frame's style
        // reaches it: a style sheet that makes room above a group box for its
        // title gives such a box none ("untitled" in its selectors).
        for (QGroupBox* g : form->findChildren<QGroupBox*>())
            if (g->title().isEmpty()) g->setProperty("untitled", true);
        sub = new ChildFrame;
        sub->setWidget(form);
        m_area->addSubWindow(sub);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(form->windowIcon());
        // A form that chooses its own frame buttons (no minimise or
        // maximise) keeps that choice inside the MDI area.
        const Qt::WindowFlags own = form->windowFlags();
        if (own & Qt::CustomizeWindowHint)
            sub->setWindowFlags(Qt::SubWindow | (own & (Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                        Qt::WindowMinimizeButtonHint |
                                                        Qt::WindowMaximizeButtonHint)));
        // Closing the form closes its frame.
        connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
        if (place) place();
    }
    form->show();
    sub->show();
    sub->raise();
    m_area->setActiveSubWindow(sub);
    Q_EMIT formActivated(form);
    LetEventsRun();
}

void SizeAndCenterForm(int widthTwips, int heightTwips, QWidget* form, MdiHost* main)
{
    if (!form) return;
    QWidget* frame = form;
    QSize client = QSize(800, 600);
    if (main) {
        if (QMdiSubWindow* sub = main->subWindowOf(form)) frame = sub;
        client = main->mdiArea()->viewport()->size();
    }
    const int w = KalvorForm::Px(widthTwips);
    const int h = KalvorForm::Px(heightTwips);
    // The forms place their controls by the design and do not lay them out
    // again: a frame smaller than that (squeezed by hand, or maximised in a
    // smaller area) would cut controls off with no scroll bar to reach them.
    // Held at its size, the frame overflows the area and the area scrolls.
    if (frame != form) frame->setMinimumSize(w, h);
    frame->resize(w, h);
    const int top = int(float(client.height()) / 2.0f - float(frame->height()) / 2.0f);
    const int left = int(float(client.width()) / 2.0f - float(frame->width()) / 2.0f);
    frame->move(std::max(left, 0), std::max(top, 0));
}

} // namespace kalvor::ui
