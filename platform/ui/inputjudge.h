// The judge of the user's input: whether a click, a wheel turn or a key acts,
// by when the user made it against the record of what the program changed on
// screen (screenrecord.h). It keeps what judging needs of the input before:
// the last click, the runs of typing, and the input lately dropped
// (droprun.h).
#pragma once

#include "platform/ui/boxrule.h"
#include "platform/ui/droprun.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAbstractItemView;

namespace kalvor::ui
{

class CurrentRecord;
class ScreenRecord;

class InputJudge
{
public:
    explicit InputJudge(const ScreenRecord& record) : m_record(record) {}

    // Why an input acts or not.
    enum class Verdict {
        Acts,
        // The second click of a double click that finds another widget or
        // row than its first, or whose first was dropped, which stood there
        // long enough to be read: a click of its own, not the rest of a
        // double click.
        ActsAlone,
        // Made after an input that was dropped, before the user could see
        // that nothing happened, or a key of the run of typing begun then.
        FollowsADrop,
        // Given to a window no longer on screen, or behind a box.
        WindowGone,
        // Something under the pointer changed too shortly before the click,
        // or since.
        Changed,
        // A key for a box made before the box could be read.
        BoxNotRead,
        // The focus the key was typed for was moved by the program.
        FocusMoved,
        // The list the key acts in changed its rows since.
        RowsChanged,
        // A command made too shortly after the program changed the current
        // record of a list in its form, or since.
        RecordChanged,
    };

    struct Pointer {
        qint64 made = 0;
        QPoint global;
        // The top-level window the window system gave it to, and whether
        // that window still takes input.
        QWidget* window = nullptr;
        bool windowTakesInput = true;
        // The press's number: every press the window system gives is
        // numbered in turn.
        int press = 0;
        // The window system pairs it with the press before as a double click.
        bool secondClick = false;
    };
    struct Key {
        qint64 made = 0;
        bool autoRepeat = false;
        // Sent straight to this widget (a test's, the program's own), not to
        // wherever the focus is.
        QWidget* to = nullptr;
        // Going to this window's focus, which has not the application's yet
        // (a dialog that came over the window the key was given to).
        QWidget* in = nullptr;
        int key = 0;
        Qt::KeyboardModifiers modifiers = {};
    };

    // Commands are judged by the current records of their form's lists too.
    void AskCurrent(const CurrentRecord* current) { m_current = current; }

    Verdict Click(const Pointer& p, qint64 now);
    // The widget a press that acted reached (the first its window gave it
    // to): what the second click of a double click must find there.
    void Reached(int press, QWidget* w, QPoint global);
    Verdict Wheel(const Pointer& p, qint64 now);
    Verdict KeyPress(const Key& k, qint64 now);
    // Every key press the window system gives, acting or not, when it is
    // read: the runs of typing.
    void Typed(qint64 made) { m_box.Typed(made); }
    // A box opens through the message service while input may be held.
    void BoxOpens(qint64 now, bool inputHeld) { m_box.Opens(now, inputHeld); }
    // Held input made before a box the work opened: for neither the box nor
    // the windows behind it.
    bool HeldFromBeforeABox(qint64 made) const { return m_box.HeldFromBefore(made); }
    void HeldHandedOn() { m_box.HeldHandedOn(); }
    // An input dropped elsewhere (a window that no longer stands): what the
    // user made after it is dropped with it.
    void Dropped(qint64 made, bool key);
    // The drops to tell the user of since last asked, one beep each.
    int TakeUntold() { return m_drops.TakeUntold(); }

private:
    // What stood under the pointer: the widget and, in a list, the record.
    struct Aim {
        QPointer<QWidget> widget;
        QPointer<QObject> view;
        bool onRow = false;
        QPersistentModelIndex row;
        QStringList texts;
    };
    struct LastPress {
        int press = 0;
        bool acted = false;
        Aim aim;
    };

    Verdict drop(Verdict why, qint64 made);
    bool commandsOnAChangedRecord(const Pointer& p) const;
    bool commandsOnAChangedRecord(const Key& k, QWidget* focus) const;
    static Aim AimAt(QWidget* window, QPoint global);
    static Aim AimOf(QWidget* under, QPoint global);
    static bool SameAim(const Aim& then, const Aim& now);

    const ScreenRecord& m_record;
    DropRun m_drops;
    const CurrentRecord* m_current = nullptr;
    LastPress m_last;
    BoxRule m_box;
};

} // namespace kalvor::ui
