// The once-a-second schedule check: dial inside the watch window, hang up at
// its end minute and, when asked to, shut the computer down.
#include "app/TrayWnd.h"
#include "schedule/WatchWindow.h"

void CTrayWnd::MonitorTick() {
    // The timer runs only while the watch is on, so TimerFlag is not read here.
    const LocalTime now = m_ports.clock->Now();
    if (InWatchWindow(m_settings, now.hour, now.minute)) Act(dialrules::Action::WatchTick);
    else if (IsEndMinute(m_settings, now.hour, now.minute)) Act(dialrules::Action::EndMinuteTick);
}

void CTrayWnd::EndMinuteHangUp() {
    // A hang-up that failed has been reported and the program is closing:
    // no shutdown then.
    if (!HangUp(history::Reason::EndMinute) || m_settings.ShutDown != 1) return;
    // The end sound is heard to its end before the computer goes down.
    if (m_endSoundId != 0) m_shutDownAfterSound = m_endSoundId;
    else ShutDownOncePortClosed();
}

void CTrayWnd::SetWatch(Watch watch) {
    m_watch = watch;
    if (watch == Watch::On) {
        m_settings.TimerFlag = 1;
        if (m_nMonitorTimer == 0) StartMonitorTimer();
        return;
    }
    // A closing program keeps the user's choice for the next start; any other
    // stopped watch reads as off. A value other than 1 already means off and
    // stays as the file has it.
    if (watch != Watch::Ended && m_settings.TimerFlag == 1) m_settings.TimerFlag = 0;
    if (m_nMonitorTimer != 0) StopMonitorTimer();
}

void CTrayWnd::KeepWatchFlag(int heldFlag) {
    switch (m_watch) {
        case Watch::On:
            m_settings.TimerFlag = 1;
            break;
        case Watch::Off:
        case Watch::Ended:
            // A flag edited into the file by hand takes effect when a dialog
            // closes or the watch is switched, not behind the user's back.
            m_settings.TimerFlag = heldFlag;
            break;
        case Watch::Paused:
        case Watch::Resuming:
        case Watch::Held:
            m_settings.TimerFlag = 0;
            break;
    }
}
