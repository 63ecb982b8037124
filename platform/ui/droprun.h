// What goes with a dropped input, and what the user is told of it.
//
// A dropped input is told with one beep. What the user made less than a
// reading time after it goes with it unheard, and so do the keys of a run of
// typing that began then (keys less than a reading time apart), however
// long it goes on: no key meant for where a dropped click aimed lands in
// another field. Anything else made a reading time after the drop is judged
// on its own; the drop's time is that of the input dropped, whatever went
// with it since.
#pragma once

#include <QtGlobal>

#include <deque>

namespace kalvor::ui
{

// The key presses the user made, when each was made, for the runs of typing.
class TypingRuns
{
public:
    void Typed(qint64 made);
    // When the run of typing the key made at `made` belongs to began: keys
    // less than a reading time apart are one run.
    qint64 RunStart(qint64 made) const;

private:
    std::deque<qint64> m_typed;
};

class DropRun
{
public:
    enum class Input { Key, Other };

    // Whether the input made at `made` goes with the last drop; a key that
    // does carries its run on. Another input that does not ends the run.
    bool Takes(qint64 made, Input input);
    // An input judged on its own was dropped: a drop of its own, to be told.
    void Dropped(qint64 made);
    // The drops to tell of since last asked; the count starts again.
    int TakeUntold();

private:
    qint64 m_at = 0;
    bool m_any = false;
    // The last key of the run of typing that follows the drop; -1 when no
    // run goes on.
    qint64 m_runKey = -1;
    int m_untold = 0;
};

} // namespace kalvor::ui
