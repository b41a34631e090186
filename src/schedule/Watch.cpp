#include "schedule/Watch.h"

#include "schedule/WatchWindow.h"

namespace schedule {

void Watch::Set(WatchState state) {
    m_state = state;
    const bool closing = m_events.ProgramClosing();
    if (state == WatchState::On && !closing) {
        m_settings.TimerFlag = 1;
        if (m_nMonitorTimer == 0) m_nMonitorTimer = m_timers.SetTimer(TimerIdOf(m_timers, TimerSlot::Monitor), kTickMs);
        return;
    }
    // A closing program keeps the user's choice for the next start; any other
    // stopped watch reads as off. A value other than 1 already means off and
    // stays as the file has it.
    if (!closing && m_settings.TimerFlag == 1) m_settings.TimerFlag = 0;
    if (m_nMonitorTimer != 0) {
        m_timers.KillTimer(m_nMonitorTimer);
        m_nMonitorTimer = 0;
    }
}

void Watch::KeepFlag(int heldFlag) {
    // A flag edited into the file by hand takes effect when a dialog closes
    // or the watch is switched, not behind the user's back.
    if (m_events.ProgramClosing()) {
        m_settings.TimerFlag = heldFlag;
        return;
    }
    switch (m_state) {
        case WatchState::On:
            m_settings.TimerFlag = 1;
            break;
        case WatchState::Off:
            m_settings.TimerFlag = heldFlag;
            break;
        case WatchState::Paused:
        case WatchState::Resuming:
        case WatchState::Held:
            m_settings.TimerFlag = 0;
            break;
    }
}

void Watch::Reloaded(int heldFlag, bool oldFileKept) {
    if (m_events.ProgramClosing()) {
        KeepFlag(heldFlag);
        return;
    }
    switch (m_state) {
        case WatchState::Off:
        case WatchState::On:
            Set(m_settings.TimerFlag == 1 ? WatchState::On : WatchState::Off);
            break;
        case WatchState::Paused:
            if (m_settings.TimerFlag == 1 || oldFileKept)
                Set(m_refusalsShown > 0 ? WatchState::Resuming : WatchState::On);
            else Set(WatchState::Off);
            break;
        case WatchState::Resuming:
        case WatchState::Held:
            KeepFlag(heldFlag);
            break;
    }
}

void Watch::Toggle() {
    // Only the timer and the flag change: a connection that is up stays up.
    if (m_events.ProgramClosing()) {
        // The program is closing and nothing may dial now; the choice still
        // goes to the file for the next start.
        m_settings.TimerFlag = m_settings.TimerFlag == 1 ? 0 : 1;
    } else {
        Set(m_settings.TimerFlag == 1 ? WatchState::Off : WatchState::On);
    }
}

void Watch::RefusalShown() {
    // Paused before the notice: its message loop would otherwise run the
    // schedule, which would ask the same question again every second. The
    // file keeps the user's choice.
    if (m_state == WatchState::On || m_state == WatchState::Held || m_state == WatchState::Resuming)
        Set(WatchState::Paused);
    ++m_refusalsShown;
}

void Watch::RefusalClosed() {
    if (--m_refusalsShown == 0 && m_state == WatchState::Resuming) Set(WatchState::On);
}

void Watch::HoldForNotice() {
    if (m_state == WatchState::On) Set(WatchState::Held);
}

void Watch::EndHold() {
    if (m_state == WatchState::Held) Set(WatchState::On);
}

void Watch::SwitchOffAfterFailure() {
    if (m_settings.TimerFlag != 1) return;
    m_settings.TimerFlag = 0;
    m_timers.KillTimer(m_nMonitorTimer);
    m_nMonitorTimer = 0;
}

void Watch::MonitorTick() {
    // The timer runs only while the watch is on, so TimerFlag is not read here.
    const LocalTime now = m_clock.Now();
    if (InWatchWindow(m_settings, now.hour, now.minute)) m_events.WatchTick();
    else if (IsEndMinute(m_settings, now.hour, now.minute)) m_events.EndMinuteTick();
}

void Watch::EndMinuteHangUp() {
    // A hang-up that failed has been reported and the program is closing:
    // no shutdown then.
    if (!m_events.HangUpAtEnd() || m_settings.ShutDown != 1) return;
    m_events.ShutDownAfterHangUp();
}

}  // namespace schedule
