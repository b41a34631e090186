// The hidden main window's procedure and the message loop. The procedure
// sees the window only through ITrayEvents and decides nothing itself: it
// routes each message to its handler.
#pragma once

#include <windows.h>

#include "app/TrayEvents.h"
#include "platform/win32/PostedEvents.h"

class Win32Desktop;

namespace win32 {

// A window (or dialog) and the object its procedure routes to. The object is
// bound as the window comes into being (WM_NCCREATE, or WM_INITDIALOG for a
// dialog) and unbound at WM_NCDESTROY, the window's last message; a message
// before or after that finds no object and gets the default handling, so
// none ever reaches an object that is gone or not yet there.
void BindObject(HWND hwnd, void* object);
void UnbindObject(HWND hwnd);
template <typename T>
T* BoundObject(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace win32

inline constexpr wchar_t kTrayWindowClass[] = L"PellowdraximTrayWnd";

// The hidden tool window of the notification-area icon. Its handle is kept
// in one place, the desktop port, from the window's first message to its
// last; this object only asks it. For as long, it is the window the dial-up
// service's and the sound player's news are posted to (PostedEvents.h).
class Win32TrayWindow {
public:
    Win32TrayWindow(HINSTANCE instance, Win32Desktop& desktop) : m_instance(instance), m_desktop(desktop) {}
    Win32TrayWindow(const Win32TrayWindow&) = delete;
    Win32TrayWindow& operator=(const Win32TrayWindow&) = delete;
    // A window still up when its owner goes is destroyed with it; none of the
    // core's handlers runs for that.
    ~Win32TrayWindow();

    // Registers the class and creates the window; events.OnCreate runs
    // inside. False when there is no window afterwards.
    bool Create(ITrayEvents& events);
    HWND hwnd() const;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_instance;
    Win32Desktop& m_desktop;
    ITrayEvents* m_events = nullptr;
    win32::DialEventReader m_dialEvents;
};

// Runs the message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();
