// The one place where the program lets pending events run, and where the
// user's input is judged.
//
// The rule, stated here once: input acts only on what the user could see
// when they made it: what stood on screen a reading time (kReadingMs) before,
// and what their own input did since. Each key, click, wheel turn and drag is
// put on the program's clock by the window system's stamp (inputclock.h) and
// judged (inputjudge.h) by small policies, each in a file of its own:
// - what the program changed on screen, counted from when its window reached
//   the screen, where it could be seen (screenrecord.h, sight.h): a click
//   acts only where nothing under the pointer changed for a reading time
//   before it was made, nor since, in a list on the same record; the second
//   click of a double click only on the widget and record of its first;
// - what the user's own input did (their scroll, typing, choice, a window
//   they closed) is seen at once, and so is a control that became enabled
//   (owndoing.h);
// - a command (a click anywhere but on a list, Return or Delete in a list, a
//   shortcut) acts only on current records of its form's lists that the
//   program left as they are for a reading time before (currentrecord.h);
// - a key goes once, where it was typed: one made while a popup was open
//   goes to the popup alone (keyroute.h); it acts only on the focus it was
//   typed for, and in a list only while its rows stand as then;
// - a window that asks takes no key or click made before it could be read,
//   no key of a run of typing begun before, no key held down as it came
//   (boxrule.h);
// - what the user made less than a reading time after a dropped input goes
//   with it, and the keys of a run of typing begun then; each drop of its own
//   is told with one beep (droprun.h).
// This holds whether the program was busy or not when it changed the screen
// or read the input. Nothing else is lost that plain Qt keeps.
//
// While the program works on the user-interface thread (a Busy scope, the
// hourglass, LetEventsRun, a WaitLoop), the user's input is held and handed
// on in order once the work is done, one act at a time from the event loop
// (heldqueue.h), so that a code typed fast into a find box still finds its
// row and nothing acts halfway through the work. Input still passes at once
// to a box or popup the work itself opened, to the widgets a long run names
// as its own way out (a Stop), and the release of the press whose handling
// started the work lets go at once, so that a scroll bar's arrow steps once.
// A program without widgets holds nothing.
#pragma once

#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <memory>

class QEvent;

namespace kalvor::ui
{

// How long the user needs to read what came on screen before acting on it.
constexpr int kReadingMs = 250;

// Watches the user's input from now on; the application object calls it once
// it exists. The first Busy scope calls it too.
void WatchInput();

// The application object tells the hold which input it delivers, for the
// lifetime of the object: what the program does meanwhile is that input's
// doing (the work its press starts, the window its click opens).
class Delivery
{
public:
    Delivery(QObject* receiver, QEvent* e);
    ~Delivery();
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

private:
    bool m_on = false;
};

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
// How many dropped acts the program has told the user of.
int InputDropsTold();
// The window system's stamps are taken on X11 and Wayland; a test that gives
// its own stamps has them taken elsewhere too. The clock learns them anew.
void TakeInputStamps(bool take);
// How many entries the record of the screen and the hold's windows hold:
// they stay few however long the program runs.
size_t ScreenRecordEntries();

} // namespace kalvor::ui
