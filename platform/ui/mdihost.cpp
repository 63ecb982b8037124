#include "platform/ui/mdihost.h"

#include "platform/ui/kalvorform.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace kalvor::ui {
namespace {
QPointer<MdiHost> g_instance;
}

MdiHost::MdiHost(QWidget* parent) : QMainWindow(parent), m_area(new QMdiArea(this))
{
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    g_instance = this;
}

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

void MdiHost::RunForm(QWidget* form)
{
    if (!form) return;
    QMdiSubWindow* sub = subWindowOf(form);
    if (!sub) {
        sub = m_area->addSubWindow(form);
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
    }
    form->show();
    sub->show();
    sub->raise();
    m_area->setActiveSubWindow(sub);
    Q_EMIT formActivated(form);
    QApplication::processEvents();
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
    frame->resize(w, h);
    const int top = int(float(client.height()) / 2.0f - float(frame->height()) / 2.0f);
    const int left = int(float(client.width()) / 2.0f - float(frame->width()) / 2.0f);
    frame->move(left, top);
}

} // namespace kalvor::ui
