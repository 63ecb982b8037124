// The user's input held while the program works, in the order it came, to be
// handed on once the work is done. Each entry keeps the event as it was made
// (the points of a pointer event, which the next move would overwrite), when
// it was made, and the click it belongs to.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

class QEvent;

namespace kalvor::ui
{

class HeldQueue : public QObject
{
public:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        QPointF local;
        QPointF scene;
        QPointF global;
        qint64 made = 0;
        // The press it is or follows; 0 for keys and wheel turns.
        int press = 0;
    };

    // handOn runs from the event loop, once per posted turn.
    explicit HeldQueue(std::function<void()> handOn, QObject* parent = nullptr);

    void Push(QObject* receiver, const QEvent* e, qint64 made, int press);
    bool IsEmpty() const { return m_held.empty(); }
    int Count() const { return int(m_held.size()); }
    const Held& Front() const { return m_held.front(); }
    Held Take();
    // What was held for windows closed since goes with them.
    void ForgetGone();
    // When the oldest input held was made; -1 when none is.
    qint64 OldestMade() const;

    // Hands on from the event loop, after what is already queued there (a
    // window opening gives the focus to its find box first).
    void PostHandOn();

    // The event made anew as it was made: still the window system's own.
    static std::unique_ptr<QEvent> Remake(const Held& h);

protected:
    bool event(QEvent* e) override;

private:
    std::deque<Held> m_held;
    std::function<void()> m_handOn;
    bool m_posted = false;
};

} // namespace kalvor::ui
