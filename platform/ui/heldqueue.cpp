/*
 * Keeps copies of input events in the order they came and builds deliverable events from them
 * again. Push stores a clone with its positions, Take gives up the oldest entry, and Remake turns
 * an entry into a new event. PostHandOn asks for a later call of the function given at
 * construction, which comes through this object's own event handler.
 */
#include "platform/ui/heldqueue.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <utility>

namespace kalvor::ui
{

namespace
{

// Posted at low priority: what the work queued as it ended runs first.
const QEvent::Type kHandOn = static_cast<QEvent::Type>(QEvent::registerEventType());

// A copy made anew from what the event held when it was made; the spontaneous
// flag and the stamp go with it.
template <class E> struct AsMade : E {
    // The event passed as made must be an input event, since its stamp is read through a cast;
    // Remake uses this for mouse and wheel events only.
    template <class... A>
    explicit AsMade(const QEvent& made, A&&... args) : E(std::forward<A>(args)...)
    {
        QEvent::operator=(made);
        // The stamp belongs to QInputEvent, so the QEvent assignment above does not carry it over.
        this->setTimestamp(static_cast<const QInputEvent&>(made).timestamp());
    }
};

} // namespace

HeldQueue::HeldQueue(std::function<void()> handOn, QObject* parent) : QObject(parent), m_handOn(std::move(handOn)) {}

void HeldQueue::Push(QObject* receiver, const QEvent* e, qint64 made, int press)
{
    Held h;
    h.receiver = receiver;
    h.event.reset(e->clone());
    if (e->isSinglePointEvent()) {
        const auto* p = static_cast<const QSinglePointEvent*>(e);
        h.local = p->position();
        h.scene = p->scenePosition();
        h.global = p->globalPosition();
    } else if (e->type() == QEvent::ContextMenu) {
        const auto* c = static_cast<const QContextMenuEvent*>(e);
        // A context menu event has no scene position, so the local one stands in for both.
        h.local = h.scene = QPointF(c->pos());
        h.global = QPointF(c->globalPos());
    }
    h.made = made;
    h.press = press;
    m_held.push_back(std::move(h));
}

// The queue must not be empty, as front() has no meaning then.
HeldQueue::Held HeldQueue::Take()
{
    Held h = std::move(m_held.front());
    m_held.pop_front();
    return h;
}

// Drops entries from the front only, up to the first whose receiver still lives; a dead one behind
// it stays until it comes to the front.
void HeldQueue::ForgetGone()
{
    while (!m_held.empty() && !m_held.front().receiver) m_held.pop_front();
}

qint64 HeldQueue::OldestMade() const { return m_held.empty() ? -1 : m_held.front().made; }

void HeldQueue::PostHandOn()
{
    // However often this is called, at most one request is waiting.
    if (m_posted) return;
    m_posted = true;
    QCoreApplication::postEvent(this, new QEvent(kHandOn), Qt::LowEventPriority);
}

bool HeldQueue::event(QEvent* e)
{
    if (e->type() != kHandOn) return QObject::event(e);
    // Cleared before the call, so that the function can ask for its next turn; otherwise that
    // request would be swallowed by the check in PostHandOn.
    m_posted = false;
    m_handOn();
    return true;
}

// The entry is left as it was, and the caller owns the new event. Mouse and wheel events are built
// from the positions saved by Push; other types are plain clones.
std::unique_ptr<QEvent> HeldQueue::Remake(const Held& h)
{
    const QEvent* made = h.event.get();
    switch (made->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* m = static_cast<const QMouseEvent*>(made);
        return std::make_unique<AsMade<QMouseEvent>>(*made, made->type(), h.local, h.scene, h.global, m->button(),
                                                     m->buttons(), m->modifiers(), m->pointingDevice());
    }
    case QEvent::Wheel: {
        const auto* w = static_cast<const QWheelEvent*>(made);
        return std::make_unique<AsMade<QWheelEvent>>(*made, h.local, h.global, w->pixelDelta(), w->angleDelta(),
                                                     w->buttons(), w->modifiers(), w->phase(), w->inverted(),
                                                     w->source(), w->pointingDevice());
    }
    default:
        return std::unique_ptr<QEvent>(made->clone());
    }
}

} // namespace kalvor::ui
