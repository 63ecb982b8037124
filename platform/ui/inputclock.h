// The window system's clock on the program's: when the user made a key, a
// click or a wheel turn, not when the program came to read it.
//
// The X server stamps each input with its own milliseconds. The gap between
// a stamp and the moment the program reads the input is the clocks' offset
// plus the time the input waited; the least gap seen is the closest to the
// offset alone, so the clock learns it from the input itself, and on X from
// a round trip to the server as the program starts. A stamp is 32 bits wide
// on X and wraps. One that would put the input far after its reading on the
// offset learned comes from another clock (a test's made-up stamps), or the
// first input was read late (typed while the program started): it is not
// believed until another stamp agrees with it, and then the clock learns it.
// Where there are no stamps, the reading time stands in.
#pragma once

#include <QtGlobal>

namespace kalvor::ui
{

// Milliseconds on the program's steady clock, from an arbitrary start.
qint64 ProgramMs();

class InputClock
{
public:
    // When an input stamped `stamp` and read at `readAt` was made.
    qint64 MadeAt(quint64 stamp, qint64 readAt);

    // Learns the offset from a round trip to the X server of the display
    // (a connection of its own), before any input came; false where there is
    // none to ask.
    bool AskTheServer();

private:
    bool m_learned = false;
    qint64 m_offset = 0;
    // A gap far below the offset, waiting for another stamp to agree.
    bool m_doubted = false;
    qint64 m_doubt = 0;
    quint64 m_last = 0;
    quint64 m_wraps = 0;
};

} // namespace kalvor::ui
