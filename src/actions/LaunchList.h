// The launch list's rules: which slot a call starts and where the next call
// begins, and the pause between two programs as a timer interval.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "actions/Shell.h"
#include "connection/RasApi.h"
#include "schedule/Timers.h"
#include "settings/Settings.h"
#include "text/Trace.h"

namespace launch {

inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = static_cast<int>(settings::kProgSlots);

// The pause the launch-list dialog offers, in seconds.
inline constexpr int kMaxPause = 180;

struct SlotStep {
    int open = 0;  // slot whose path is opened now, 0 for none
    int next = 0;  // where the next call begins; 0 when the list is done
};

// One call's search from slot `from`: empty slots are passed over at once,
// the first filled one below the last slot is opened and the next call
// begins after it; the last slot, filled or not, ends the list. A `from`
// outside the slots opens nothing and is kept as it is.
SlotStep FindSlot(const std::array<std::string, settings::kProgSlots>& prog, int from);

// The timer interval for a pause of `seconds`. A hand-edited file may hold
// any number; it is held to the dialog's 0..180 s, so the interval never
// wraps into a 32-bit value of weeks and a negative pause starts the rest at
// once rather than in 49 days.
std::uint32_t IntervalMs(int seconds);

// The list run once a connection is up: one program each time the launch
// timer fires, the slots and the pause read from the settings at each step,
// so a list edited meanwhile applies to the slots not reached yet. After a
// connect sound the run waits for the sound's end.
class LaunchList {
public:
    LaunchList(ITimers& timers, IShell& shell, ITrace& trace) : m_timers(timers), m_shell(shell), m_trace(trace) {}

    // A new run from the first slot.
    void Start(const Settings& s) {
        m_nNextSlot = kFirstSlot;
        LaunchNext(s);
    }
    // A run that begins once the sound with id sound has ended, if the line
    // conn is still up then.
    void StartAfter(std::uint32_t sound, ras::ConnHandle conn) {
        m_afterSound = sound;
        m_soundConn = conn;
    }
    // A sound has ended: the run waiting for it begins.
    void SoundEnded(std::uint32_t id, const Settings& s);
    // A new window: no run waits for a sound.
    void Forget() { m_afterSound = 0; }
    // The next program of the run, on the launch timer.
    void LaunchNext(const Settings& s);

    std::uint32_t timer() const { return m_nLaunchTimer; }
    int nextSlot() const { return m_nNextSlot; }

private:
    ITimers& m_timers;
    IShell& m_shell;
    ITrace& m_trace;
    std::uint32_t m_nLaunchTimer = 0;
    std::uint32_t m_afterSound = 0;   // the connect sound the run waits for
    ras::ConnHandle m_soundConn = 0;  // the line that sound greeted
    int m_nNextSlot = 0;
};

}  // namespace launch
