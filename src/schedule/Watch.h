// The schedule watch: whether it runs, the once-a-second monitor tick while it
// does, and what that tick finds (inside the watch window, or its end minute).
// TimerFlag in memory, which the menu's check mark reads, and the monitor
// timer follow from its state, and Set is the one place that changes any of
// them, so the three never disagree. Once the program is closing, which the
// dial's course knows, the watch starts nothing and keeps the user's choice
// for the next start, whatever its state.
#pragma once

#include <cstdint>

#include "schedule/Clock.h"
#include "schedule/Timers.h"
#include "settings/Settings.h"

namespace schedule {

enum class WatchState {
    Off,       // TimerFlag is not 1; the timer is stopped
    On,        // TimerFlag 1; the timer runs
    Paused,    // a refused dial stopped it for this run; the file still says 1
    Resuming,  // paused, and runs again once the refusal on screen closes
    Held,      // stopped while the line-dropped notice shows, then runs again
};

// What the monitor tick found; the window turns each into the dial rules'
// action.
class IWatchEvents {
public:
    virtual ~IWatchEvents() = default;
    // A tick inside the watch window: a dial may begin.
    virtual void WatchTick() = 0;
    // A tick in the end minute: a line that is up may be hung up.
    virtual void EndMinuteTick() = 0;
    // Whether the program is on its way out.
    virtual bool ProgramClosing() const = 0;
    // The end minute's hang-up of the line; false when it failed (it has
    // been reported and the program closes).
    virtual bool HangUpAtEnd() = 0;
    // The computer shut down once the hang-up's end sound is over.
    virtual void ShutDownAfterHangUp() = 0;
};

class Watch {
public:
    // settings: the window's own, whose TimerFlag the watch keeps in step
    // and whose watch window the tick reads.
    Watch(ITimers& timers, IClock& clock, Settings& settings, IWatchEvents& events)
        : m_timers(timers), m_clock(clock), m_settings(settings), m_events(events) {}

    WatchState state() const { return m_state; }
    std::uint32_t timer() const { return m_nMonitorTimer; }

    void Set(WatchState state);
    // The window is new: no timer of an earlier window runs.
    void ForgetTimer() { m_nMonitorTimer = 0; }
    // After a reload TimerFlag in memory says again what the watch does;
    // heldFlag is the value it had before the file was read.
    void KeepFlag(int heldFlag);
    // After a dialog: the file's TimerFlag decides, and a watch that a
    // refused dial paused starts again, since the user has had the chance to
    // mend what stopped it. oldFileKept: a file of the old format never
    // gives its switches, so the watch's own choice stands for it.
    void Reloaded(int heldFlag, bool oldFileKept);
    // The menu's switch; a closing program only flips the flag for the next
    // start.
    void Toggle();
    // The program has begun to close: the timer stops, the flag stays.
    void Closing() { Set(m_state); }
    // A refusal of a dial is shown, and closed: no scheduled dial asks again
    // every second meanwhile, and a dialog closed while it showed lets the
    // watch run again once no refusal is on screen.
    void RefusalShown();
    void RefusalClosed();
    // The line-dropped notice is shown, and closed: no scheduled dial starts
    // while it is open, unless the user switched the watch meanwhile.
    void HoldForNotice();
    void EndHold();
    // A reported failure of a scheduled dial: the flag goes off and the timer
    // stops; the caller writes the flag.
    void SwitchOffAfterFailure();

    // The once-a-second check, on the monitor timer.
    void MonitorTick();
    // The end minute's hang-up of a line that is up, and the shutdown after
    // it when the settings ask for one.
    void EndMinuteHangUp();

private:
    static constexpr std::uint32_t kTickMs = 1000;

    ITimers& m_timers;
    IClock& m_clock;
    Settings& m_settings;
    IWatchEvents& m_events;
    WatchState m_state = WatchState::Off;
    std::uint32_t m_nMonitorTimer = 0;
    int m_refusalsShown = 0;  // refusal notices open now, nested ones counted
};

}  // namespace schedule
