// The programs started one after another once a connection is up.
#include "actions/LaunchList.h"

#include "connection/Line.h"

namespace launch {

SlotStep FindSlot(const std::array<std::string, settings::kProgSlots>& prog, int from) {
    if (from < kFirstSlot || from > kLastSlot) return SlotStep{0, from};
    for (int k = from; k < kLastSlot; ++k) {
        if (!prog[static_cast<std::size_t>(k - 1)].empty()) return SlotStep{k, k + 1};
    }
    return SlotStep{prog[kLastSlot - 1].empty() ? 0 : kLastSlot, 0};
}

std::uint32_t IntervalMs(int seconds) {
    const int held = seconds < 0 ? 0 : seconds > kMaxPause ? kMaxPause : seconds;
    return static_cast<std::uint32_t>(held) * 1000u;
}

void LaunchList::LaunchNext(const Settings& s) {
    // A new sequence takes the timer afresh. One still running from an
    // earlier sequence is not stopped: setting the same id again replaces it,
    // so two sequences never run side by side.
    if (m_nNextSlot == kFirstSlot) m_nLaunchTimer = 0;

    // Slots and pause are read now, so a list edited meanwhile applies to the
    // slots not reached yet.
    const SlotStep step = FindSlot(s.Prog, m_nNextSlot);
    // A path that does not open is passed over; the rest of the list goes on.
    // One longer than the shell takes is passed over the same way, without
    // reaching the shell at all, and keeps its place in the list's timing.
    if (step.open != 0) {
        const std::string& path = s.Prog[static_cast<std::size_t>(step.open - 1)];
        if (shell::FitsShell(path)) m_shell.Open(path);
        else m_shell.TraceTooLong(path);
    }
    m_nNextSlot = step.next;

    if (m_nLaunchTimer == 0)
        m_nLaunchTimer = m_timers.SetTimer(TimerIdOf(m_timers, TimerSlot::Launch), IntervalMs(s.Time));
    if (m_nNextSlot == 0 && m_nLaunchTimer != 0) {
        m_timers.KillTimer(m_nLaunchTimer);
        m_nLaunchTimer = 0;
    }
}

void LaunchList::SoundEnded(std::uint32_t id, const Settings& s) {
    if (id == 0 || id != m_afterSound) return;
    m_afterSound = 0;
    // A line hung up or dropped while the sound played starts nothing.
    if (g_hRasConn != 0 && g_hRasConn == m_soundConn) Start(s);
    else m_trace.Trace("the line went while the connect sound played; no launch list");
    m_soundConn = 0;
}

}  // namespace launch
