// A window that asks: a message, a question, a choice of buttons. It is
// modal and has nothing in it to type text into, so that a key answers it.
// Such a window is read first, then answered: it takes no key made before it
// could be read (kReadingMs after it was first seen), no key of a run of
// typing begun before then, and no key held down as it came. A box the work
// opens while the user's input is held takes none of that input, and neither
// do the windows behind it: it was made before the box could be read.
//
// Whether a window asks is judged as it stands each time: a field shown in
// it later makes it a window the user types into.
#pragma once

#include "platform/ui/droprun.h"

#include <QtGlobal>

class QWidget;

namespace kalvor::ui
{

// A field the user types text into.
bool TakesText(const QWidget* w);

class BoxRule
{
public:
    // Whether the window asks now.
    static bool IsBox(const QWidget* window);

    // Every key press the window system gives (not a repeat of one held
    // down), acting or not, as it is read: the runs of typing.
    void Typed(qint64 made);
    // When the run of typing the key made at `made` belongs to began: keys
    // less than a reading time apart are one run.
    qint64 RunStart(qint64 made) const;

    // Whether a key made at `made` may answer a box first seen on screen at
    // `shown` (-1 while it was never seen).
    bool KeyAnswers(qint64 shown, qint64 made, bool autoRepeat) const;

    // A box opens through the message service; `inputHeld` when input made
    // before it waits to be handed on.
    void Opens(qint64 at, bool inputHeld);
    // Whether held input made at `made` came before a box that opened while
    // it waited.
    bool HeldFromBefore(qint64 made) const { return m_openedWhileHeld >= 0 && made <= m_openedWhileHeld; }
    // All the held input has been handed on.
    void HeldHandedOn() { m_openedWhileHeld = -1; }

private:
    TypingRuns m_typed;
    qint64 m_openedWhileHeld = -1;
};

} // namespace kalvor::ui
