#include "platform/win32/Win32System.h"

#include "app/TrayWnd.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Text.h"

namespace {

struct WindowContext {
    ITrayEvents* wnd;
    Win32Desktop* desktop;
};

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// Routes every message to the core's handler; nothing is decided here.
LRESULT CALLBACK TrayWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* ctx = static_cast<WindowContext*>(cs->lpCreateParams);
        ctx->desktop->Attach(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctx->wnd));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    auto* wnd = reinterpret_cast<ITrayEvents*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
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
            wnd->OnCommand(wParam, lParam);
            return 0;
        case TrayIconData::kCallbackMessage:
            return wnd->OnTrayNotify(wParam, lParam);
        default:
            break;
    }
    if (msg == TaskbarCreatedMessage()) {
        wnd->OnTaskbarCreated();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool Win32AppShell::OtherInstanceRunning(const char* name) {
    HANDLE h = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, win32::Widen(name).c_str());
    if (!h) return false;
    CloseHandle(h);
    return true;
}

bool Win32AppShell::CreateInstanceMarker(const char* name) {
    m_hMutex = CreateMutexW(nullptr, FALSE, win32::Widen(name).c_str());
    if (m_hMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        return false;
    }
    return true;
}

void Win32AppShell::ReleaseInstanceMarker() {
    // Never owned (created not initially owned), so releasing fails harmlessly;
    // the handle itself keeps the name alive until the process ends.
    if (m_hMutex) ReleaseMutex(m_hMutex);
}

bool Win32AppShell::CreateMainWindow(ITrayEvents& wnd) {
    WNDCLASSEXW wc;
    ZeroMemory(&wc, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = TrayWndProc;
    wc.hInstance = m_instance;
    wc.hIcon = m_desktop.LoadIconGroup(IconId::Online);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kTrayWindowClass;
    RegisterClassExW(&wc);

    WindowContext ctx{&wnd, &m_desktop};
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, kTrayWindowClass, m_desktop.appName().c_str(),
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, m_instance, &ctx);
    return hwnd != nullptr;
}

void Win32AppShell::HideMainWindow() {
    ShowWindow(m_desktop.hwnd(), SW_HIDE);
    UpdateWindow(m_desktop.hwnd());
}

void Win32Power::EnableShutdownPrivilege() {
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &m_hToken)) return;
    TOKEN_PRIVILEGES tp;
    ZeroMemory(&tp, sizeof tp);
    if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &tp.Privileges[0].Luid)) return;
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(m_hToken, FALSE, &tp, 0, nullptr, nullptr);
}

void Win32Power::ShutDown() { ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE, 0); }

LocalTime Win32Clock::Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

std::uint32_t Win32Clock::TickCount() { return GetTickCount(); }

void Win32Clock::Sleep(std::uint32_t ms) { ::Sleep(ms); }

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) return static_cast<int>(msg.wParam);
        if (r == -1) return 1;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
