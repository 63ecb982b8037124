// What goes with a dropped input: what the user made less than a reading
// time after it, and the keys of a run of typing begun then; anything else is
// judged on its own, and each drop of its own is told once.
#include "platform/ui/droprun.h"
#include "platform/ui/eventpump.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kalvor;

namespace
{

constexpr qint64 R = ui::kReadingMs;

// One input after the drop: a key, another input (a click, a wheel turn), or
// another input dropped on its own.
struct Step {
    qint64 made;
    char kind; // 'k' key, 'c' click, 'D' a click dropped on its own
    bool goes; // goes with a drop (for 'D', always)
};

} // namespace

TEST(DropRun, WhatGoesWithADropAndWhatIsJudgedOnItsOwn)
{
    constexpr qint64 t = 10'000; // the drop
    const struct {
        const char* name;
        std::vector<Step> steps;
        int told; // beeps, the drop's own included
    } cases[] = {
        {"a click a reading time less 1 ms after", {{t + R - 1, 'c', true}}, 1},
        {"a click a reading time after", {{t + R, 'c', false}}, 1},
        {"a click made before the drop, read after it", {{t - 1, 'c', false}}, 1},
        {"clicks 150 ms apart: the follow-on drops do not push the end",
         {{t + 150, 'c', true}, {t + 300, 'c', false}, {t + 450, 'c', false}},
         1},
        {"30 keys 240 ms apart, begun a reading time less 1 ms after",
         [] {
             std::vector<Step> keys;
             for (int i = 0; i < 30; ++i) keys.push_back({t + R - 1 + 240 * i, 'k', true});
             return keys;
         }(),
         1},
        {"keys begun a reading time after: their own",
         {{t + R, 'k', false}, {t + R + 100, 'k', false}, {t + R + 340, 'k', false}},
         1},
        {"the run ends at a pause of a reading time",
         {{t + 100, 'k', true}, {t + 100 + R - 1, 'k', true}, {t + 100 + 2 * R - 1, 'k', false}},
         1},
        {"a click judged on its own ends the run",
         {{t + 100, 'k', true}, {t + 200, 'k', true}, {t + R, 'c', false}, {t + R + 100, 'k', false}},
         1},
        {"a click that goes with the drop does not end the run",
         {{t + 100, 'k', true}, {t + 200, 'c', true}, {t + 300, 'k', true}, {t + 500, 'k', true}},
         1},
        {"a drop of its own is told again and ends what went with the first",
         {{t + 100, 'k', true}, {t + R + 100, 'D', true}, {t + R + 200, 'k', true}, {t + 2 * R + 99, 'c', true},
          {t + 2 * R + 100, 'c', false}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::DropRun run;
        run.Dropped(t);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.made - t);
            if (s.kind == 'D') {
                ASSERT_FALSE(run.Takes(s.made, ui::DropRun::Input::Other));
                run.Dropped(s.made);
                continue;
            }
            EXPECT_EQ(run.Takes(s.made, s.kind == 'k' ? ui::DropRun::Input::Key : ui::DropRun::Input::Other), s.goes);
        }
        EXPECT_EQ(run.TakeUntold(), c.told);
        EXPECT_EQ(run.TakeUntold(), 0) << "told twice";
    }
    ui::DropRun none;
    EXPECT_FALSE(none.Takes(0, ui::DropRun::Input::Key)) << "nothing goes before any drop";
}

TEST(DropRun, ARunOfTypingBeganWhereItsFirstKeyLessThanAReadingTimeFromTheNextWas)
{
    ui::TypingRuns runs;
    for (const qint64 made : {qint64(1000), qint64(1100), 1100 + R - 1, qint64(2000), 2000 + R, 2000 + R + 10})
        runs.Typed(made);
    const struct {
        qint64 key;
        qint64 start;
    } cases[] = {
        {1000, 1000}, {1100 + R - 1, 1000}, {1200, 1000}, {2000, 2000}, {2000 + R, 2000 + R}, {2000 + R + 10, 2000 + R},
        {2000 + R + 100, 2000 + R},
    };
    for (const auto& c : cases) EXPECT_EQ(runs.RunStart(c.key), c.start) << c.key;
}
