#include "app/DialerApp.h"

#include "app/TrayWnd.h"

bool CDialerApp::InitInstance() {
    if (m_shell.OtherInstanceRunning(kInstanceMutexName)) return false;
    // The probe above and the creation here are two steps; a copy started in
    // between is caught by the creation itself.
    if (!m_shell.CreateInstanceMarker(kInstanceMutexName)) return false;
    m_bOwnsMarker = true;
    m_shell.InitSystemServices();
    // A program with no window would run with no icon and no way to end it.
    if (!m_shell.CreateMainWindow(m_wnd)) return false;
    m_shell.HideMainWindow();
    return true;
}

int CDialerApp::ExitInstance(int exitCode) {
    m_wnd.OnQuit();
    if (m_bOwnsMarker) m_shell.ReleaseInstanceMarker();
    m_bOwnsMarker = false;
    return exitCode;
}
