// Where the operating-system stand-ins let the program's pending events run
// while they wait (an echo's answer). The user-interface layer puts its own
// pump here, which keeps the user's input while the program works; without
// one, the events simply run.
#pragma once

namespace kalvor::sys
{

using EventPump = void (*)();

void SetEventPump(EventPump pump);
void LetPendingEventsRun();

} // namespace kalvor::sys
