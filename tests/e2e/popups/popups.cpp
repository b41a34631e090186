// popups: a stand-in for browsers with pop-up windows open, for the pop-up
// closer's scenario. It puts up frames of the shell's browser and of
// Netscape, some shaped like pop-ups and some like the browsers' own main
// windows, and writes to the report file named on its command line one line
// "up" once they stand, then "close NAME" for every WM_CLOSE a frame
// receives. Pop-ups go when asked, except "netscape-stubborn", which stays
// as a program that asks its user first would, so it is asked again.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring g_report;

void Report(const char* line) {
    // Opened for each line, so the scenario reads every line as soon as it is
    // written and nothing is lost when Wine is ended.
    FILE* f = _wfopen(g_report.c_str(), L"ab");
    if (f == nullptr) return;
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
}

struct Frame {
    const char* name;
    bool closes;
};

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) {
        const auto* frame = reinterpret_cast<const Frame*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        if (frame == nullptr) return 0;
        Report((std::string("close ") + frame->name).c_str());
        if (frame->closes) DestroyWindow(wnd);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

const wchar_t* const kClasses[] = {
    L"IEFrame",
    L"WorkerA",
    L"msctls_statusbar32",
    L"Shell DocObject View",
    L"ReBarWindow32",
    L"Afx:400000:8:10003:0:0",
    L"Afx:400000:808:10011",
    L"Afx:400000:3028",
    L"PopupsInner",
};

HWND Make(HWND parent, const wchar_t* cls, const wchar_t* title, DWORD style, int w, int h) {
    static int offset = 0;
    offset += 20;
    return CreateWindowExW(0, cls, title, style, parent ? 0 : 300 + offset, parent ? 0 : 200 + offset, w, h, parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A child, hidden or shown, with a window of its own inside when it should
// have one.
HWND Child(HWND frame, const wchar_t* cls, bool visible, bool inner, int height = 20) {
    HWND c = Make(frame, cls, L"", WS_CHILD | (visible ? WS_VISIBLE : 0u), 200, height);
    if (c && inner) Make(c, L"PopupsInner", L"", WS_CHILD | WS_VISIBLE, 10, 10);
    return c;
}

HWND Top(const Frame& frame, const wchar_t* cls, const wchar_t* title, DWORD style, bool visible) {
    HWND f = Make(nullptr, cls, title, style, 400, 300);
    if (f == nullptr) return nullptr;
    SetWindowLongPtrW(f, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&frame));
    if (visible) ShowWindow(f, SW_SHOWNOACTIVATE);
    return f;
}

// The shell's browser with the children of a pop-up: a hidden worker holding
// the bars, a hidden status bar, the document view and one more.
void ShellFrame(const Frame& frame, bool visible, bool statusBarShown) {
    HWND f = Top(frame, L"IEFrame", L"Internet Explorer", WS_OVERLAPPEDWINDOW, visible);
    Child(f, L"WorkerA", false, true);
    Child(f, L"msctls_statusbar32", statusBarShown, false);
    Child(f, L"Shell DocObject View", true, true);
    Child(f, L"ReBarWindow32", true, true);
}

// Netscape's frame: a collapsed container that holds a window, a hidden
// status bar and the view.
void NetscapeFrame(const Frame& frame, DWORD style) {
    HWND f = Top(frame, L"Afx:400000:8:10003:0:0", L"\u5E83\u544A - Netscape", style, true);  // 広告 - Netscape
    Child(f, L"Afx:400000:808:10011", true, true, 0);
    Child(f, L"msctls_statusbar32", false, false);
    Child(f, L"Afx:400000:3028", true, false);
}

const Frame kIePopup{"ie-popup", true};
const Frame kIeStatusBarShown{"ie-statusbar-shown", true};
const Frame kIeHidden{"ie-hidden", true};
const Frame kNetscapePopup{"netscape-stubborn", false};
const Frame kNetscapeMain{"netscape-main", true};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    // The whole command line is the report file's name, quotes or not.
    g_report = commandLine;
    if (!g_report.empty() && g_report.front() == L'"') g_report = g_report.substr(1, g_report.find(L'"', 1) - 1);
    if (g_report.empty()) return 2;

    for (const wchar_t* name : kClasses) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = instance;
        wc.lpszClassName = name;
        if (!RegisterClassW(&wc)) return 3;
    }
    ShellFrame(kIePopup, true, false);
    ShellFrame(kIeStatusBarShown, true, true);
    ShellFrame(kIeHidden, false, false);
    NetscapeFrame(kNetscapePopup, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    NetscapeFrame(kNetscapeMain, WS_OVERLAPPEDWINDOW);  // a main window: it has the maximize box
    Report("up");

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
