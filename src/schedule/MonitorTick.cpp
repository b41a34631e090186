// The once-a-second schedule check: dial inside the watch window, hang up at
// its end minute and, when asked to, shut the computer down.
#include "app/TrayWnd.h"
#include "schedule/WatchWindow.h"

void CTrayWnd::MonitorTick() {
    // The timer runs only while the watch is on, so TimerFlag is not read here.
    const LocalTime now = m_ports.clock->Now();
    if (InWatchWindow(m_settings, now.hour, now.minute)) {
        if (g_hRasConn == 0) Dial();
        return;
    }
    if (!IsEndMinute(m_settings, now.hour, now.minute) || g_hRasConn == 0) return;
    // A hang-up that failed has been reported and the program is closing:
    // no shutdown then.
    if (HangUp() && m_settings.ShutDown == 1) m_ports.power->ShutDown();
}
