#include "platform/win32/Win32Window.h"

#include "app/Desktop.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32Desktop.h"

namespace win32 {

void BindObject(HWND hwnd, void* object) { SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object)); }

void UnbindObject(HWND hwnd) { SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); }

}  // namespace win32

namespace {

// Sent from Windows 8.1 on; the headers give it only to programs that
// require Windows 7 or later, and this one still starts on XP.
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED

// The shell broadcasts this when the notification area (re)starts.
UINT TaskbarCreatedMessage() {
    static UINT message = 0;
    if (message == 0) message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

}  // namespace

Win32TrayWindow::~Win32TrayWindow() {
    if (const HWND hwnd = this->hwnd()) DestroyWindow(hwnd);
}

HWND Win32TrayWindow::hwnd() const { return m_desktop.hwnd(); }

bool Win32TrayWindow::Create(ITrayEvents& events) {
    WNDCLASSEXW wc;
    ZeroMemory(&wc, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = m_instance;
    // The class icon is the large one, at the system's size; the tray's are
    // the desktop port's, at the small size of the window's DPI.
    wc.hIcon = LoadIconW(m_instance, MAKEINTRESOURCEW(static_cast<WORD>(IconId::Online)));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kTrayWindowClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        win32::TraceLastError(L"RegisterClassExW");

    m_events = &events;
    const HWND hwnd =
        CreateWindowExW(WS_EX_TOOLWINDOW, kTrayWindowClass, m_desktop.appName().c_str(), WS_OVERLAPPEDWINDOW,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, m_instance, this);
    if (!hwnd) {
        win32::TraceLastError(L"CreateWindowExW");
        m_events = nullptr;
    }
    return hwnd != nullptr;
}

LRESULT CALLBACK Win32TrayWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Win32TrayWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        win32::BindObject(hwnd, self);
        // Known from here on, so the timer ids and the icon record made
        // inside creation already carry the handle.
        self->m_desktop.Attach(hwnd);
        win32::SetEventWindow(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto* self = win32::BoundObject<Win32TrayWindow>(hwnd);
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        win32::UnbindObject(hwnd);
        win32::ClearEventWindow(hwnd);
        self->m_desktop.Detach();
        self->m_events = nullptr;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->Route(hwnd, msg, wParam, lParam);
}

LRESULT Win32TrayWindow::Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ITrayEvents* wnd = m_events;
    if (!wnd) return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_CREATE:
            return wnd->OnCreate();
        case WM_CLOSE:
            wnd->OnClose();
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_TIMER:
            wnd->OnTimer(static_cast<std::uint32_t>(wParam));
            return 0;
        case WM_COMMAND:
            // The whole word, not only the id in its low half: a command
            // carrying a notification code is no menu command. lParam (a
            // control's window) is of no use to the main window.
            wnd->OnCommand(static_cast<std::uint32_t>(wParam));
            return 0;
        case TrayIconData::kCallbackMessage:
            // wParam is the icon's id, always 0; lParam the mouse message.
            return wnd->OnTrayNotify(static_cast<std::uint32_t>(lParam));
        case win32::kDialStateMessage:
        case win32::kDialFailedMessage: {
            win32::DialEventReader::Event e{};
            m_dialEvents.Read(msg, wParam, lParam, e);
            wnd->OnDialEvent(e.conn, e.state, e.error);
            return 0;
        }
        case win32::kSoundEndedMessage:
            wnd->OnSoundEnded(static_cast<std::uint32_t>(wParam));
            return 0;
        case kDpiChanged:
        case WM_SETTINGCHANGE:
        case WM_DISPLAYCHANGE:
            // A hidden window is not told of every DPI change (it is on no
            // display the user moves it to), but a change of the scale or
            // of the display also reaches it as one of the other two; each
            // is only a reason to look at the small-icon size again.
            if (m_desktop.FollowIconSize()) {
                wnd->OnIconSizeChanged();
                m_desktop.ReleaseReplacedIcons();
            }
            return msg == kDpiChanged ? 0 : DefWindowProcW(hwnd, msg, wParam, lParam);
        default:
            break;
    }
    if (msg == TaskbarCreatedMessage()) {
        // A restarted shell may come with another scale: the icon goes back
        // at the size it draws now.
        m_desktop.FollowIconSize();
        wnd->OnTaskbarCreated();
        m_desktop.ReleaseReplacedIcons();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) return static_cast<int>(msg.wParam);
        if (r == -1) {
            win32::TraceLastError(L"GetMessageW");
            return 1;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
