// The one place where the program lets pending events run, and where the
// user's input waits while the program works.
//
// The program works on the user-interface thread: a load lets events run so
// that its windows paint (the wait window, a progress line), and a page or a
// server's answer is waited for in a loop of events. A click or a key that
// the user makes meanwhile must not act inside that work: it would choose
// another row while the panel still fills with the first one's data, or start
// another command halfway through this one. So while the program is busy
// (a Busy scope, the hourglass, LetEventsRun, a WaitLoop), every key,
// mouse-button, wheel and dragging-move event aimed at the program's windows
// is held, and handed on in the order it came as soon as the work is done,
// so that a code typed fast into a find box still finds its row. Painting,
// timers, queued calls and the wait window go on meanwhile.
//
// Input still passes at once to:
// - a box or dialog that the work itself opened (an error, a question), and
//   a popup opened by it: that is where the user is asked to answer;
// - the widgets a long run names as its own way out (a Stop or Cancel
//   button), given to Busy or LetEventsRun;
// - the control whose press started the work: its release lets go of it,
//   so that a scroll bar's arrow steps once.
//
// Held input acts only on what the user aimed it at and saw:
// - it is handed on one event at a time from the event loop, never from
//   inside the code that ends the work, and after what the work queued as it
//   ended (a window opening gives the focus to its find box first);
// - never in a box that was not on screen when it was made: when a box opens
//   (through the message service, or any modal window), what was held for
//   the windows it covers is dropped, and the user reads the box and acts
//   anew;
// - a key stays in the window it was typed in, and goes to its focus;
// - a click, wheel or drag acts only where nothing changed under the pointer
//   from the start of the work to the hand-on (no widget shown, hidden,
//   moved, resized or raised there, the widget enabled as it was), on the
//   same widget and, in a list, the same record, whenever the program read
//   the click; otherwise it is dropped with the rest of its click. A press
//   goes with its release, so no control stays pressed under a box;
// - once held input is dropped, what the user made after it in the same
//   window (a child window of the work area, or a top-level one) is dropped
//   too: it was one act.
// Input the user makes after the work waits behind what is still held, and
// input the program sends itself while busy (a synthesised key) waits too.
//
// Whether busy or not:
// - the second click of a double click acts only on the widget that took the
//   first, while it still stands under the pointer; otherwise its press, its
//   double click and its release are dropped;
// - a box, question or dialog takes no key or click in its first instants on
//   screen (kBoxReadingMs), before anyone can have read it.
// A program without widgets holds nothing.
#pragma once

#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <memory>

namespace kalvor::ui
{

// How long a box is on screen before the user's keys and clicks reach it:
// what comes sooner was meant for what stood there before.
constexpr int kBoxReadingMs = 250;

// Watches the user's input from now on (the double click's second click, a
// box's first instants); the application object calls it once it exists.
// The first Busy scope calls it too.
void WatchInput();

// The program works on the user's behalf for the lifetime of the object.
// Scopes nest; the input held is handed on when the outermost one ends.
class Busy
{
public:
    Busy();
    // wayOut: widgets (with their children) that take the user's input at
    // once all the same, a run's own Stop or Cancel.
    explicit Busy(std::initializer_list<QWidget*> wayOut);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int m_token;
};

// Lets the pending events run once (painting, timers, queued calls), with the
// user's input held as in a Busy scope.
void LetEventsRun(std::initializer_list<QWidget*> wayOut = {});

// A loop of events that waits for the program's own work (a page loading, a
// script's answer) with the user's input held: Run returns once Quit was
// called or the time is up, and answers whether Quit was called.
class WaitLoop
{
public:
    WaitLoop();
    ~WaitLoop();
    WaitLoop(const WaitLoop&) = delete;
    WaitLoop& operator=(const WaitLoop&) = delete;

    bool Run(int milliseconds);
    void Quit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Whether the program is busy now (a Busy scope or a pump is running).
bool IsBusy();
// User input events held and not yet handed on.
int HeldInputCount();

} // namespace kalvor::ui
