// The bell as the X server rings it, heard from a connection of the test's
// own (the keyboard extension's notice of each ring), not from the program.
#pragma once

class BellsHeard
{
public:
    BellsHeard();
    ~BellsHeard();
    BellsHeard(const BellsHeard&) = delete;
    BellsHeard& operator=(const BellsHeard&) = delete;

    // Whether the display tells of its bells.
    bool listening() const { return m_display != nullptr; }
    // The rings heard since it began to listen.
    int count();

private:
    void* m_display = nullptr;
    int m_xkbEvent = 0;
    int m_count = 0;
};
