#include "platform/win32/Win32AppShell.h"

#include <objbase.h>

#include "platform/win32/Trace.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Text.h"

bool Win32AppShell::OtherInstanceRunning(const char* name) {
    // Only asks: the probe handle is given back at once.
    const win32::OwnedHandle probe(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, win32::Widen(name).c_str()));
    return probe.valid();
}

bool Win32AppShell::CreateInstanceMarker(const char* name) {
    win32::OwnedHandle mutex(CreateMutexW(nullptr, FALSE, win32::Widen(name).c_str()));
    const DWORD error = GetLastError();
    if (!mutex) {
        // Not fatal: this copy runs on, only a later copy will not see it.
        win32::TraceFailure(L"CreateMutexW", error);
        return true;
    }
    // Another copy made it between the probe and here; ours is only a second
    // handle to its mutex, given back at once.
    if (error == ERROR_ALREADY_EXISTS) return false;
    m_hMutex = std::move(mutex);
    return true;
}

void Win32AppShell::ReleaseInstanceMarker() {
    // The mutex was created not owned, so releasing it fails with "not
    // owner" by design; the handle keeps the name alive until it is closed
    // when the program ends.
    if (m_hMutex && !ReleaseMutex(m_hMutex.get()) && GetLastError() != ERROR_NOT_OWNER)
        win32::TraceLastError(L"ReleaseMutex");
}

void Win32AppShell::InitSystemServices() {
    // The shell's "open" of an address or document may need COM on this
    // thread; a failure here only affects such opens.
    if (!m_com) m_com.emplace(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

bool Win32AppShell::CreateMainWindow(ITrayEvents& wnd) { return m_window.Create(wnd); }

void Win32AppShell::HideMainWindow() {
    ShowWindow(m_window.hwnd(), SW_HIDE);
    UpdateWindow(m_window.hwnd());
}
