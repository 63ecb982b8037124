// Keys typed while a dialog comes up, that the window system gave the window
// beneath it.
//
// X sends a key to the window that has its focus. A dialog takes the focus
// only once the window manager gives it, some milliseconds after it is
// shown; what the user typed meanwhile goes to the window beneath, which the
// dialog already blocks and which takes nothing: the first letters of a name
// typed at once into a file dialog would be lost. Those keys are kept for
// where the key route sends them (keyroute.h), and given again to the dialog
// once it has the focus, in the order they were typed and before any typed
// after them; there they are judged as every key is (a box takes none made
// before it could be read). Only on X.
//
// A key read while its window was free, but not yet delivered when an input
// read before it opened the dialog, would be dropped by Qt as it comes to the
// blocked window: those are kept for the dialog too, ahead of the rest.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <deque>
#include <functional>
#include <vector>

struct xcb_connection_t;

namespace kalvor::ui
{

class BlockedKeys : public QObject, public QAbstractNativeEventFilter
{
public:
    // blocked: whether the program's window is blocked by a dialog now.
    explicit BlockedKeys(std::function<bool(QWindow*)> blocked, QObject* parent = nullptr);
    ~BlockedKeys() override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    // Every event the application gets, before any filter may take it: a
    // key's delivery, a window blocked.
    void Seen(QObject* o, const QEvent* e);

private:
    void windowBlocked(QWindow* window);
    void keep(QWindow* over, QByteArray key, bool ahead);
    void focusMoved(QWindow* now);
    void sendTo(QWindow* dialog, QByteArray key);
    QWindow* windowOf(quint32 id) const;

    std::function<bool(QWindow*)> m_blocked;
    xcb_connection_t* m_connection = nullptr;
    // The dialog the kept keys are for, the keys, and how many sent to it
    // have not come back yet.
    QPointer<QWindow> m_dialog;
    std::vector<QByteArray> m_kept;
    int m_onTheirWay = 0;
    // Keys given on to a window not blocked, until Qt delivers them there.
    struct Given {
        QByteArray key;
        QPointer<QWindow> window;
    };
    std::deque<Given> m_given;
};

} // namespace kalvor::ui
