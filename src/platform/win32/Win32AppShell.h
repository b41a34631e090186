// The application shell over KERNEL32, USER32 and OLE32: the instance marker,
// COM for the shell's opens, and the hidden main window.
#pragma once

#include <windows.h>

#include <optional>

#include "app/AppShell.h"
#include "platform/win32/Owned.h"
#include "platform/win32/Win32Window.h"

class Win32Desktop;

class Win32AppShell final : public IAppShell {
public:
    Win32AppShell(HINSTANCE instance, Win32Desktop& desktop)
        : m_instance(instance), m_desktop(desktop), m_window(instance, desktop) {}

    bool OtherInstanceRunning(const char* name) override;
    bool CreateInstanceMarker(const char* name) override;
    void ReleaseInstanceMarker() override;
    void InitSystemServices() override;
    bool CreateMainWindow(ITrayEvents& wnd) override;
    void HideMainWindow() override;

    bool HoldsInstanceMarker() const { return m_hMutex.valid(); }
    bool ComInitialised() const { return m_com && m_com->initialised(); }

private:
    HINSTANCE m_instance;
    Win32Desktop& m_desktop;
    // Declared in the order they are taken, so they are given back in the
    // reverse one: the window first, then COM, the marker last.
    win32::OwnedHandle m_hMutex;
    std::optional<win32::ComApartment> m_com;
    Win32TrayWindow m_window;
};
