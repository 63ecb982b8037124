// The workstation's beep. Windows sound it where a typed value is refused;
// the window layer installs the real sound, and tests count the beeps.
#pragma once

#include <functional>

namespace kalvor
{

using BeepHandler = std::function<void()>;

// Installs the sound and answers the previous one; with none installed a
// beep is the terminal's bell on stderr.
BeepHandler SetBeepHandler(BeepHandler handler);

void Beep();

// Counts the beeps while it lives, silently; restores the previous sound.
class BeepCounter
{
public:
    BeepCounter();
    ~BeepCounter();
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;

    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
    BeepHandler m_previous;
};

} // namespace kalvor
