// The application object: one copy at a time, and the hidden main window.
#pragma once

#include "app/AppShell.h"
#include "app/TrayEvents.h"

inline constexpr char kInstanceMutexName[] = "Pellowdraxim";

class CDialerApp {
public:
    CDialerApp(IAppShell& shell, ITrayEvents& wnd) : m_shell(shell), m_wnd(wnd) {}

    // True lets the message loop run; false ends the program at once, without
    // a word, when another copy is running.
    bool InitInstance();
    // Releases the instance marker; passes the exit code through.
    int ExitInstance(int exitCode);

private:
    IAppShell& m_shell;
    ITrayEvents& m_wnd;
    bool m_bOwnsMarker = false;
};
