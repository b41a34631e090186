// The application shell (instance marker, main window), the shutdown
// privilege and the clock over KERNEL32, USER32 and ADVAPI32.
#pragma once

#include <windows.h>

#include "app/AppShell.h"
#include "app/Power.h"
#include "schedule/Clock.h"

class Win32Desktop;

inline constexpr wchar_t kTrayWindowClass[] = L"PellowdraximTrayWnd";

class Win32AppShell final : public IAppShell {
public:
    Win32AppShell(HINSTANCE instance, Win32Desktop& desktop) : m_instance(instance), m_desktop(desktop) {}

    bool OtherInstanceRunning(const char* name) override;
    bool CreateInstanceMarker(const char* name) override;
    void ReleaseInstanceMarker() override;
    bool CreateMainWindow(ITrayEvents& wnd) override;
    void HideMainWindow() override;

private:
    HINSTANCE m_instance;
    Win32Desktop& m_desktop;
    HANDLE m_hMutex = nullptr;
};

class Win32Power final : public IPower {
public:
    void EnableShutdownPrivilege() override;
    void ShutDown() override;

private:
    HANDLE m_hToken = nullptr;  // kept open until the process ends
};

class Win32Clock final : public IClock {
public:
    LocalTime Now() override;
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
};

// Runs the message loop until the main window is gone; returns the exit code.
int RunMessageLoop();
