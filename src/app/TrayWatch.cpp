// The watch's end minute: the line hung up and, when asked to, the computer
// shut down.
#include "app/TrayWnd.h"

void CTrayWnd::EndMinuteHangUp() {
    // A hang-up that failed has been reported and the program is closing:
    // no shutdown then.
    if (!HangUp(history::Reason::EndMinute) || m_settings.ShutDown != 1) return;
    // The end sound is heard to its end before the computer goes down.
    m_dial.ShutDownAfterSound(m_endSoundId);
}
