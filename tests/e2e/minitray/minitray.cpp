// minitray: the least a Win32 program does to own a notification-area
// icon. It is the yardstick for how long Pellowdraxim takes from start to
// icon: class, hidden window, NIM_ADD, message loop; menu command 100 ends it.
#include <windows.h>
#include <shellapi.h>

namespace {

constexpr UINT kTrayMessage = WM_USER + 100;
constexpr WPARAM kExitCommand = 100;

NOTIFYICONDATAW g_icon{};

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wp) == kExitCommand) {
                Shell_NotifyIconW(NIM_DELETE, &g_icon);
                DestroyWindow(wnd);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(wnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"MiniTrayWnd";
    RegisterClassW(&wc);
    HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"MiniTray", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (wnd == nullptr) return 1;

    g_icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
    g_icon.hWnd = wnd;
    g_icon.uID = 0;
    g_icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    g_icon.uCallbackMessage = kTrayMessage;
    g_icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(g_icon.szTip, L"MiniTray", 64);
    Shell_NotifyIconW(NIM_ADD, &g_icon);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
