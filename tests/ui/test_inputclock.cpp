// The window system's stamps on the program's clock: the offset is the least
// gap seen between a stamp and its reading, whatever the first sample was; a
// stamp of another clock is not believed.
#include "platform/ui/inputclock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kalvor;

// Runs scripted sequences of stamp and reading pairs through a clock and checks where each input
// is placed in time. Each sequence is a history: what a step expects depends on the steps before
// it, so rows cannot be reordered or dropped on their own.
TEST(InputClock, PlacesTheWindowSystemsStampsOnTheProgramsClock)
{
    // Stamps restart from 0 here: from kWrap - 300 to 100 is 400 ms on, so an input after 10000
    // belongs at 10400.
    constexpr quint64 kWrap = quint64(1) << 32;
    struct Step {
        const char* what;
        // Zero means the event carried no stamp.
        quint64 stamp;
        qint64 read;
        // Stamp plus the least gap so far: 1200 read at 5150 lowers the gap from 4000 to 3950, so
        // 1300 gives 5250.
        qint64 made;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"read at once, then late",
         {
             {"the first input read at once", 1000, 5000, 5000},
             {"one read 200 ms late", 1100, 5300, 5100},
             {"one read sooner than any before: the clocks are closer", 1200, 5150, 5150},
             {"then one read late again", 1300, 5400, 5250},
             {"no stamp: its reading", 0, 6000, 6000},
             {"a stamp of another clock: its reading", 900000, 6100, 6100},
             {"the clock learned stands", 1400, 6500, 5350},
             {"another clock's stamp again, far from the first: its reading", 1900000, 6600, 6600},
             {"the clock learned still stands", 1500, 6700, 5450},
         }},
        {"the first read 2 s late (typed while the program started)",
         {
             {"the first", 1000, 7000, 7000},
             {"a prompt one: its reading", 6000, 10000, 10000},
             {"one read 300 ms late: when it was made", 7000, 11300, 11000},
             {"one read 100 ms late", 8000, 12100, 12000},
             {"a stamp putting the input 2 s after its reading: its reading", 11500, 13000, 13000},
             {"the clock learned stands", 9800, 14000, 13800},
         }},
        {"the server's 32-bit milliseconds wrap",
         {
             {"before", kWrap - 300, 10000, 10000},
             {"after, read 50 ms late", 100, 10450, 10400},
             {"after, read at once", 200, 10500, 10500},
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, outside the step loop, so the learned gap lasts through one
        // sequence and never leaks into the next.
        ui::InputClock clock;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.what);
            // The call also teaches the clock, so it must run exactly once per step.
            EXPECT_EQ(clock.MadeAt(s.stamp, s.read), s.made);
        }
    }
}
