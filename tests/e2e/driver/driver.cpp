// driver: a small console program that the end-to-end scenarios run under
// Wine, in the same prefix as the program under test, to look at and poke
// its windows from the outside the way a user would.
//
//   driver COMMAND ARG...
//
// The commands are the table kCommands at the end of this file: a row for
// each, with its name, the arguments it takes and the function that runs
// it, and above the row its synopsis and what it does.
//
// CAPTION and TITLE are matched exactly, UTF-8 on the command line.
// CLASS or TITLE "*" matches any. Numbers take C syntax (0x464, 100).
// Text goes to stdout as UTF-8, CR LF as LF. Exit codes: 0 met, 1 not met or
// timed out, 2 wrong use: an unknown command, or arguments its row does not
// take (the usage line, made from the table, goes to stderr). Every wait has
// a deadline.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kTrayClass[] = L"__winex11_standalone_tray";
constexpr DWORD kPollMs = 20;

// Line ends are written as a bare LF, so that scenarios compare box texts
// without caring how the program broke its lines.
void Out(std::wstring text) {
    for (std::size_t at = 0; (at = text.find(L"\r\n", at)) != std::wstring::npos;) text.erase(at, 1);
    if (text.empty()) return;
    const int wideLen = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLen, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return;
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLen, utf8.data(), n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void OutLine(const std::wstring& text) { Out(text + L"\n"); }

void Err(const std::wstring& text) {
    const std::wstring line = L"driver: " + text + L"\n";
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return;
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

bool ParseNumber(const wchar_t* text, unsigned long long& value) {
    if (text == nullptr || *text == L'\0') return false;
    wchar_t* end = nullptr;
    value = std::wcstoull(text, &end, 0);
    return end != nullptr && *end == L'\0';
}

class Deadline {
public:
    explicit Deadline(DWORD ms) : m_start(GetTickCount()), m_ms(ms) {}
    bool Passed() const { return GetTickCount() - m_start >= m_ms; }

private:
    DWORD m_start;
    DWORD m_ms;
};

std::wstring ClassOf(HWND wnd) {
    wchar_t buf[256] = {};
    GetClassNameW(wnd, buf, 256);
    return buf;
}

// WM_GETTEXT works across processes (the system copies the text), and for
// controls such as tooltips it returns their own text rather than a caption.
std::wstring TextOf(HWND wnd) {
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &len)) return {};
    std::vector<wchar_t> buf(len + 1 + 64, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(wnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG, 2000,
                        &got);
    return std::wstring(buf.data());
}

struct Filter {
    const wchar_t* cls;
    const wchar_t* title;
    bool visibleOnly = false;
};

bool Any(const wchar_t* pattern) { return pattern == nullptr || std::wcscmp(pattern, L"*") == 0; }

bool Matches(HWND wnd, const Filter& f) {
    if (f.visibleOnly && !IsWindowVisible(wnd)) return false;
    if (!Any(f.cls) && ClassOf(wnd) != f.cls) return false;
    if (!Any(f.title)) {
        wchar_t buf[512] = {};
        GetWindowTextW(wnd, buf, 512);
        if (std::wcscmp(buf, f.title) != 0) return false;
    }
    return true;
}

struct EnumCtx {
    const Filter* f;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectMatching(HWND wnd, LPARAM lp) {
    auto* c = reinterpret_cast<EnumCtx*>(lp);
    if (c->f == nullptr || Matches(wnd, *c->f)) c->found.push_back(wnd);
    return TRUE;
}

std::vector<HWND> TopLevel(const Filter& f) {
    EnumCtx ctx{&f, {}};
    EnumWindows(CollectMatching, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

std::vector<HWND> Children(HWND parent) {
    EnumCtx ctx{nullptr, {}};
    EnumChildWindows(parent, CollectMatching, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

// Icons of Wine's stand-alone tray are visible child windows of it; an
// icon being removed is hidden before it goes.
std::vector<HWND> TrayIcons() {
    std::vector<HWND> icons;
    for (HWND tray : TopLevel({kTrayClass, L"*"}))
        for (HWND child : Children(tray))
            if (GetParent(child) == tray && IsWindowVisible(child)) icons.push_back(child);
    return icons;
}

int WaitWindow(const wchar_t* cls, const wchar_t* title, DWORD ms, bool present) {
    Deadline deadline(ms);
    for (;;) {
        const bool found = !TopLevel({cls, title}).empty();
        if (found == present) return 0;
        if (deadline.Passed()) return 1;
        Sleep(kPollMs);
    }
}

int Post(const wchar_t* cls, const wchar_t* title, UINT msg, WPARAM wp, LPARAM lp) {
    const auto found = TopLevel({cls, title});
    if (found.empty()) {
        Err(L"no such window");
        return 1;
    }
    return PostMessageW(found.front(), msg, wp, lp) ? 0 : 1;
}

// Keeps a window busy with commands, as fast as it handles them: each is
// sent when the one before has returned, so the queue never fills up. Waits
// for the window first; prints "busy" once the first command was handled and
// the number handled at the end, which comes when the window goes away (its
// process was killed) or the time is up.
int CommandLoop(const wchar_t* cls, const wchar_t* title, DWORD ms, const std::vector<WPARAM>& ids) {
    Deadline deadline(ms);
    std::vector<HWND> found;
    while ((found = TopLevel({cls, title})).empty()) {
        if (deadline.Passed()) {
            Err(L"no such window");
            return 1;
        }
        Sleep(kPollMs);
    }
    HWND wnd = found.front();
    unsigned long handled = 0;
    for (std::size_t i = 0; !deadline.Passed() && IsWindow(wnd); ++i) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(wnd, WM_COMMAND, ids[i % ids.size()], 0, SMTO_NORMAL, 5000, &result)) {
            if (handled++ == 0) OutLine(L"busy");
        } else {
            Sleep(kPollMs);
        }
    }
    OutLine(std::to_wstring(handled));
    return 0;
}

// Shell_NotifyIcon finds an icon by its window and id alone, whoever asks.
int IconForget(const wchar_t* cls, const wchar_t* title, UINT uid) {
    const auto found = TopLevel({cls, title});
    if (found.empty()) {
        Err(L"no such window");
        return 1;
    }
    NOTIFYICONDATAW nid{};
    nid.cbSize = NOTIFYICONDATAW_V1_SIZE;
    nid.hWnd = found.front();
    nid.uID = uid;
    return Shell_NotifyIconW(NIM_DELETE, &nid) ? 0 : 1;
}

// The client area, which is what Wine puts on the X screen when no window
// manager draws frames.
void PrintClientRect(HWND wnd) {
    RECT rc{};
    GetClientRect(wnd, &rc);
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    OutLine(std::to_wstring(origin.x) + L" " + std::to_wstring(origin.y) + L" " + std::to_wstring(rc.right - rc.left) +
            L" " + std::to_wstring(rc.bottom - rc.top));
}

int WindowRect(const wchar_t* cls, const wchar_t* title) {
    const auto found = TopLevel({cls, title});
    if (found.empty()) return 1;
    PrintClientRect(found.front());
    return 0;
}

int MutexExists(const wchar_t* name) {
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (h == nullptr) {
        OutLine(L"no");
        return 1;
    }
    CloseHandle(h);
    OutLine(L"yes");
    return 0;
}

int ProcCount(const wchar_t* exe) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return 2;
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    int count = 0;
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
        if (_wcsicmp(pe.szExeFile, exe) == 0) ++count;
    CloseHandle(snap);
    OutLine(std::to_wstring(count));
    return 0;
}

int IconRect(std::size_t index) {
    const auto icons = TrayIcons();
    if (icons.size() <= index) return 1;
    PrintClientRect(icons[index]);
    return 0;
}

int WaitTrayIcons(std::size_t want, DWORD ms) {
    Deadline deadline(ms);
    for (;;) {
        if (TrayIcons().size() == want) return 0;
        if (deadline.Passed()) {
            Err(L"tray holds " + std::to_wstring(TrayIcons().size()) + L" icons");
            return 1;
        }
        Sleep(kPollMs);
    }
}

// A move through the input queue, as a real mouse makes it: the window
// under the pointer gets WM_MOUSEMOVE, which SetCursorPos alone does not
// give it.
void MoveMouse(int x, int y) {
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    if (w <= 1 || h <= 1) return;
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = (x * 65535 + (w - 1) / 2) / (w - 1);
    in.mi.dy = (y * 65535 + (h - 1) / 2) / (h - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

// The tip shows only once the pointer has rested on the icon and moved
// over it; a warp alone may not count as a move, so wiggle by a pixel.
int TrayTip(std::size_t index, DWORD ms) {
    Deadline deadline(ms);
    std::vector<HWND> icons;
    while ((icons = TrayIcons()).size() <= index) {
        if (deadline.Passed()) {
            Err(L"no icon " + std::to_wstring(index));
            return 1;
        }
        Sleep(kPollMs);
    }
    RECT rc{};
    GetWindowRect(icons[index], &rc);
    const int x = (rc.left + rc.right) / 2;
    const int y = (rc.top + rc.bottom) / 2;
    // Every move restarts the tip's initial delay, so move, then keep
    // still for a while before trying again.
    for (;;) {
        MoveMouse(x - 1, y);
        MoveMouse(x, y);
        Deadline still(1500);
        while (!still.Passed()) {
            for (HWND tip : TopLevel({TOOLTIPS_CLASSW, L"*", true})) {
                // A balloon shown meanwhile is no tip.
                if ((GetWindowLongW(tip, GWL_STYLE) & TTS_BALLOON) != 0) continue;
                const std::wstring text = TextOf(tip);
                if (!text.empty()) {
                    OutLine(text);
                    MoveMouse(x + 400, y + 400);
                    return 0;
                }
            }
            if (deadline.Passed()) {
                Err(L"no tip shown");
                return 1;
            }
            Sleep(50);
        }
    }
}

std::vector<HWND> MessageBoxes() { return TopLevel({L"#32770", L"*", true}); }

// A tray balloon is a shown tooltip of the balloon style; an icon's tip is
// a tooltip without it, so the two are never mistaken for each other.
int BalloonText(DWORD ms) {
    Deadline deadline(ms);
    for (;;) {
        for (HWND tip : TopLevel({TOOLTIPS_CLASSW, L"*", true})) {
            if ((GetWindowLongW(tip, GWL_STYLE) & TTS_BALLOON) == 0) continue;
            const std::wstring text = TextOf(tip);
            if (text.empty()) continue;
            OutLine(text);
            return 0;
        }
        if (deadline.Passed()) {
            Err(L"no balloon shown");
            return 1;
        }
        Sleep(kPollMs);
    }
}

int MsgBoxText(DWORD ms) {
    Deadline deadline(ms);
    std::vector<HWND> boxes;
    while ((boxes = MessageBoxes()).empty()) {
        if (deadline.Passed()) return 1;
        Sleep(kPollMs);
    }
    HWND box = boxes.front();
    OutLine(TextOf(box));
    for (HWND child : Children(box))
        if (ClassOf(child) == L"Static") {
            const std::wstring text = TextOf(child);
            if (!text.empty()) OutLine(text);
        }
    return 0;
}

int MsgBoxPress(int id, DWORD ms) {
    Deadline deadline(ms);
    for (;;) {
        for (HWND box : MessageBoxes()) {
            HWND button = GetDlgItem(box, id);
            if (button != nullptr) {
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
                return 0;
            }
        }
        if (deadline.Passed()) {
            Err(L"no box with button " + std::to_wstring(id));
            return 1;
        }
        Sleep(kPollMs);
    }
}

// The key goes to the box's focus, as a key a user presses does, so that the
// box's own loop turns it into its command; the close box sends SC_CLOSE,
// which the box turns into WM_CLOSE.
int MsgBoxClose(const std::wstring& how, DWORD ms) {
    if (how != L"escape" && how != L"sc-close" && how != L"wm-close") {
        Err(L"unknown way to close " + how);
        return 2;
    }
    Deadline deadline(ms);
    std::vector<HWND> boxes;
    while ((boxes = MessageBoxes()).empty()) {
        if (deadline.Passed()) {
            Err(L"no box to close");
            return 1;
        }
        Sleep(kPollMs);
    }
    HWND box = boxes.front();
    if (how == L"sc-close") return PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
    if (how == L"wm-close") return PostMessageW(box, WM_CLOSE, 0, 0) ? 0 : 1;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND target = box;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info) && info.hwndFocus != nullptr &&
        (info.hwndFocus == box || IsChild(box, info.hwndFocus)))
        target = info.hwndFocus;
    if (!PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 1)) return 1;
    PostMessageW(target, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u));
    return 0;
}

int MsgBoxGone(DWORD ms) {
    Deadline deadline(ms);
    while (!MessageBoxes().empty()) {
        if (deadline.Passed()) return 1;
        Sleep(kPollMs);
    }
    return 0;
}

// The window of a tracked pop-up menu; hidden ones are menus closed earlier.
HWND OpenMenu(DWORD ms) {
    Deadline deadline(ms);
    for (;;) {
        const auto menus = TopLevel({L"#32768", L"*", true});
        if (!menus.empty()) return menus.front();
        if (deadline.Passed()) return nullptr;
        Sleep(kPollMs);
    }
}

int VisibleRect(const wchar_t* cls, DWORD ms) {
    Deadline deadline(ms);
    HWND wnd = nullptr;
    for (;;) {
        const auto found = TopLevel({cls, L"*", true});
        if (!found.empty()) {
            wnd = found.front();
            break;
        }
        if (deadline.Passed()) {
            Err(L"no such window shown");
            return 1;
        }
        Sleep(kPollMs);
    }
    RECT rc{};
    GetWindowRect(wnd, &rc);
    OutLine(std::to_wstring(rc.left) + L" " + std::to_wstring(rc.top) + L" " + std::to_wstring(rc.right - rc.left) +
            L" " + std::to_wstring(rc.bottom - rc.top));
    return 0;
}

// The menu's tracking loop reads keys from the owner's queue through the
// menu window, as a user's key presses arrive.
int MenuKeys(const std::vector<std::wstring>& keys, DWORD ms) {
    HWND wnd = OpenMenu(ms);
    if (wnd == nullptr) {
        Err(L"no open menu");
        return 1;
    }
    for (const std::wstring& key : keys) {
        WPARAM vk = 0;
        if (key == L"down") vk = VK_DOWN;
        else if (key == L"up") vk = VK_UP;
        else if (key == L"enter") vk = VK_RETURN;
        else if (key == L"escape") vk = VK_ESCAPE;
        else {
            Err(L"unknown key " + key);
            return 2;
        }
        PostMessageW(wnd, WM_KEYDOWN, vk, 1);
        PostMessageW(wnd, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
        Sleep(100);
    }
    return 0;
}

int MenuGone(DWORD ms) {
    Deadline deadline(ms);
    while (!TopLevel({L"#32768", L"*", true}).empty()) {
        if (deadline.Passed()) return 1;
        Sleep(kPollMs);
    }
    return 0;
}

// ---- Dialogs -------------------------------------------------------------

// The program's dialogs and the file chooser have no owner, or, for one
// dialog opened from another, that dialog; the boxes they show belong to
// them. A message box of the tray window is owned by that window, so a
// #32770 of that caption without an owner, or owned by another #32770, is
// always the dialog.
HWND FindDialog(const wchar_t* caption) {
    for (HWND wnd : TopLevel({L"#32770", caption, true})) {
        const HWND owner = GetWindow(wnd, GW_OWNER);
        wchar_t cls[16] = {};
        if (owner == nullptr || (GetClassNameW(owner, cls, 16) > 0 && lstrcmpW(cls, L"#32770") == 0)) return wnd;
    }
    return nullptr;
}

HWND WaitDialog(const wchar_t* caption, DWORD ms) {
    Deadline deadline(ms);
    for (;;) {
        if (HWND wnd = FindDialog(caption)) return wnd;
        if (deadline.Passed()) return nullptr;
        Sleep(kPollMs);
    }
}

// Waits until the foreground window is the dialog of that caption; on a
// timeout names the window that is in front instead.
int WaitForeground(const wchar_t* caption, DWORD ms) {
    Deadline deadline(ms);
    for (;;) {
        const HWND front = GetForegroundWindow();
        HWND dialog = FindDialog(caption);
        if (dialog && front == dialog) return 0;
        if (deadline.Passed()) {
            wchar_t title[512] = {};
            if (front) GetWindowTextW(front, title, 512);
            Err(std::wstring(L"in front: \"") + title + L"\"");
            return 1;
        }
        Sleep(kPollMs);
    }
}

int DialogGone(const wchar_t* caption, DWORD ms) {
    Deadline deadline(ms);
    while (FindDialog(caption) != nullptr) {
        if (deadline.Passed()) return 1;
        Sleep(kPollMs);
    }
    return 0;
}

// The dialog and one of its controls, or a message on stderr.
struct Control {
    HWND dialog = nullptr;
    HWND item = nullptr;
    int id = 0;
};

bool FindControl(const wchar_t* caption, int id, Control& out) {
    out.dialog = FindDialog(caption);
    if (out.dialog == nullptr) {
        Err(L"no dialog " + std::wstring(caption));
        return false;
    }
    out.item = GetDlgItem(out.dialog, id);
    out.id = id;
    if (out.item == nullptr) {
        Err(L"no control " + std::to_wstring(id));
        return false;
    }
    return true;
}

// Sent, so that the control has it when the driver returns; the system
// carries the text and the answer across the processes.
LRESULT Send(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(wnd, msg, wp, lp, SMTO_ABORTIFHUNG, 5000, &result)) Err(L"no answer");
    return static_cast<LRESULT>(result);
}

int DialogRect(const wchar_t* caption) {
    HWND wnd = FindDialog(caption);
    if (wnd == nullptr) return 1;
    RECT rc{};
    GetWindowRect(wnd, &rc);
    OutLine(std::to_wstring(rc.left) + L" " + std::to_wstring(rc.top) + L" " + std::to_wstring(rc.right - rc.left) +
            L" " + std::to_wstring(rc.bottom - rc.top));
    return 0;
}

int DialogSet(const wchar_t* caption, int id, const wchar_t* text) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    return Send(c.item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? 0 : 1;
}

// Typed as the keyboard gives it, so the box's own limits apply.
int DialogType(const wchar_t* caption, int id, const wchar_t* text) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    const LRESULT end = Send(c.item, WM_GETTEXTLENGTH, 0, 0);
    Send(c.item, EM_SETSEL, static_cast<WPARAM>(end), end);
    for (const wchar_t* p = text; *p != L'\0'; ++p) Send(c.item, WM_CHAR, *p, 1);
    return 0;
}

int DialogGet(const wchar_t* caption, int id) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    OutLine(TextOf(c.item));
    return 0;
}

int DialogCheck(const wchar_t* caption, int id, bool on) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    Send(c.item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    return 0;
}

int DialogChecked(const wchar_t* caption, int id) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    OutLine(Send(c.item, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"1" : L"0");
    return 0;
}

// Selecting from the program's side sends no notice: the dialog hears of a
// user's choice through CBN_SELCHANGE, posted here as the list would send it.
int DialogSelect(const wchar_t* caption, int id, int index) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    Send(c.item, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return PostMessageW(c.dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c.item)) ? 0 : 1;
}

int DialogList(const wchar_t* caption, int id) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    OutLine(std::to_wstring(static_cast<int>(Send(c.item, CB_GETCURSEL, 0, 0))));
    const LRESULT count = Send(c.item, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT len = Send(c.item, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (len < 0) continue;
        std::vector<wchar_t> buf(static_cast<std::size_t>(len) + 1, L'\0');
        Send(c.item, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
        OutLine(buf.data());
    }
    return 0;
}

int DialogPress(const wchar_t* caption, int id) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    return PostMessageW(c.dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c.item)) ? 0 : 1;
}

int DialogClick(const wchar_t* caption, int id) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    return PostMessageW(c.item, BM_CLICK, 0, 0) ? 0 : 1;
}

// Another thread's focus: the system keeps it per thread.
int DialogFocus(const wchar_t* caption) {
    HWND wnd = FindDialog(caption);
    if (wnd == nullptr) {
        Err(L"no dialog " + std::wstring(caption));
        return 1;
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(wnd, nullptr), &info) || info.hwndFocus == nullptr) {
        OutLine(L"none");
        return 1;
    }
    OutLine(std::to_wstring(GetDlgCtrlID(info.hwndFocus)));
    return 0;
}

int DialogTextSel(const wchar_t* caption, int id) {
    Control c;
    if (!FindControl(caption, id, c)) return 1;
    const auto range = static_cast<DWORD>(Send(c.item, EM_GETSEL, 0, 0));
    OutLine(std::to_wstring(LOWORD(range)) + L" " + std::to_wstring(HIWORD(range)));
    return 0;
}

std::vector<HWND> OwnedBoxes(HWND owner) {
    std::vector<HWND> boxes;
    for (HWND wnd : TopLevel({L"#32770", L"*", true}))
        if (GetWindow(wnd, GW_OWNER) == owner) boxes.push_back(wnd);
    return boxes;
}

HWND WaitOwnedBox(const wchar_t* caption, DWORD ms) {
    Deadline deadline(ms);
    for (;;) {
        if (HWND dialog = FindDialog(caption)) {
            const auto boxes = OwnedBoxes(dialog);
            if (!boxes.empty()) return boxes.front();
        }
        if (deadline.Passed()) return nullptr;
        Sleep(kPollMs);
    }
}

int DialogBoxText(const wchar_t* caption, DWORD ms) {
    HWND box = WaitOwnedBox(caption, ms);
    if (box == nullptr) return 1;
    OutLine(TextOf(box));
    for (HWND child : Children(box))
        if (ClassOf(child) == L"Static") {
            const std::wstring text = TextOf(child);
            if (!text.empty()) OutLine(text);
        }
    return 0;
}

int DialogBoxPress(const wchar_t* caption, int id, DWORD ms) {
    HWND box = WaitOwnedBox(caption, ms);
    if (box == nullptr) {
        Err(L"no box on " + std::wstring(caption));
        return 1;
    }
    HWND button = GetDlgItem(box, id);
    if (button == nullptr) {
        Err(L"no button " + std::to_wstring(id));
        return 1;
    }
    return PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) ? 0 : 1;
}

int DialogBoxGone(const wchar_t* caption, DWORD ms) {
    Deadline deadline(ms);
    for (;;) {
        HWND dialog = FindDialog(caption);
        if (dialog == nullptr || OwnedBoxes(dialog).empty()) return 0;
        if (deadline.Passed()) return 1;
        Sleep(kPollMs);
    }
}

// The chooser's file name box: the edit inside the combo box cmb13 of the
// Explorer-style chooser, or edt1 of the older, plain one.
constexpr int kChooserNameCombo = 0x47c;
constexpr int kChooserNameEdit = 0x480;

// Types text as the file name and presses Open. A folder is browsed into
// before the call returns, as the user sees the chooser move there.
bool ChooserOpen(HWND chooser, const std::wstring& text, bool wait) {
    HWND name = GetDlgItem(chooser, kChooserNameCombo);
    if (name == nullptr) name = GetDlgItem(chooser, kChooserNameEdit);
    if (name == nullptr) {
        Err(L"no file name box in the chooser");
        return false;
    }
    Send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (wait) return Send(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0), true;
    return PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0) != FALSE;
}

HWND WaitChooser(const wchar_t* title, DWORD ms) {
    HWND wnd = WaitDialog(title, ms);
    if (wnd == nullptr) Err(L"no chooser " + std::wstring(title));
    return wnd;
}

int ChooserCancel(const wchar_t* title, DWORD ms, const wchar_t* folder) {
    HWND wnd = WaitChooser(title, ms);
    if (wnd == nullptr) return 1;
    if (folder != nullptr && !ChooserOpen(wnd, folder, true)) return 1;
    return PostMessageW(wnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0) ? 0 : 1;
}

// Into the folder, and the chooser stays open there, as while a user looks
// around in it.
int ChooserBrowse(const wchar_t* title, const wchar_t* folder, DWORD ms) {
    HWND wnd = WaitChooser(title, ms);
    if (wnd == nullptr) return 1;
    return ChooserOpen(wnd, folder, true) ? 0 : 1;
}

// Into the file's folder first, then the file by its name, the way a user
// picks it; the chooser is left in that folder.
int ChooserChoose(const wchar_t* title, const wchar_t* path, DWORD ms) {
    HWND wnd = WaitChooser(title, ms);
    if (wnd == nullptr) return 1;
    const std::wstring full = path;
    const std::size_t slash = full.find_last_of(L"\\/");
    if (slash != std::wstring::npos && !ChooserOpen(wnd, full.substr(0, slash + 1), true)) return 1;
    return ChooserOpen(wnd, slash == std::wstring::npos ? full : full.substr(slash + 1), false) ? 0 : 1;
}

// Start-up time as a user sees it: from asking for the process to the
// icon appearing in the tray. Each program is started RUNS times, in turn,
// so that a slow phase of the machine hits all of them alike. After each
// run the program is told to quit (menu command 100) and waited for.
int TimeIcon(int runs, const std::vector<std::wstring>& exes) {
    LARGE_INTEGER freq{};
    QueryPerformanceFrequency(&freq);
    for (int run = 0; run < runs; ++run) {
        for (const std::wstring& exe : exes) {
            if (WaitTrayIcons(0, 10000) != 0) return 1;
            std::wstring cmd = L"\"" + exe + L"\"";
            STARTUPINFOW si{};
            si.cb = sizeof si;
            PROCESS_INFORMATION pi{};
            LARGE_INTEGER t0{};
            QueryPerformanceCounter(&t0);
            if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
                Err(L"cannot start " + exe);
                return 1;
            }
            Deadline deadline(30000);
            while (TrayIcons().empty()) {
                if (deadline.Passed()) {
                    Err(L"no icon from " + exe);
                    TerminateProcess(pi.hProcess, 1);
                    return 1;
                }
                Sleep(1);
            }
            LARGE_INTEGER t1{};
            QueryPerformanceCounter(&t1);
            const double ms =
                static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
            wchar_t line[600];
            std::swprintf(line, 600, L"%d\t%ls\t%.1f", run + 1, exe.c_str(), ms);
            OutLine(line);
            // Menu command 100 ends the programs measured here.
            for (HWND wnd : TopLevel({L"*", L"*"})) {
                DWORD pid = 0;
                GetWindowThreadProcessId(wnd, &pid);
                if (pid == pi.dwProcessId) PostMessageW(wnd, WM_COMMAND, 100, 0);
            }
            if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
                Err(L"did not end: " + exe);
                TerminateProcess(pi.hProcess, 1);
            }
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }
    return 0;
}

// ---- Measurements and the line ------------------------------------------

double MsBetween(const LARGE_INTEGER& t0, const LARGE_INTEGER& t1) {
    LARGE_INTEGER freq{};
    QueryPerformanceFrequency(&freq);
    return static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

void OutMs(double ms) {
    wchar_t line[64];
    std::swprintf(line, 64, L"%.1f", ms);
    OutLine(line);
}

// The press goes to the window as the tray hands it over, a posted callback
// message; the menu counts as open once its window shows. Timed from the
// post, so the figure is what a user waits for, queue included. The menu
// is closed again before the next run, so each run starts at rest.
int TimeMenu(const wchar_t* cls, const wchar_t* title, int runs, DWORD ms) {
    for (int run = 0; run < runs; ++run) {
        if (MenuGone(5000) != 0) {
            Err(L"a menu is open already");
            return 1;
        }
        const auto found = TopLevel({cls, title});
        if (found.empty()) {
            Err(L"no such window");
            return 1;
        }
        LARGE_INTEGER t0{};
        QueryPerformanceCounter(&t0);
        if (!PostMessageW(found.front(), 0x464, 0, WM_RBUTTONDOWN)) return 1;
        Deadline deadline(ms);
        while (TopLevel({L"#32768", L"*", true}).empty()) {
            if (deadline.Passed()) {
                Err(L"no menu within " + std::to_wstring(ms) + L" ms");
                return 1;
            }
            Sleep(1);
        }
        LARGE_INTEGER t1{};
        QueryPerformanceCounter(&t1);
        OutMs(MsBetween(t0, t1));
        if (MenuKeys({L"escape"}, 1000) != 0 || MenuGone(ms) != 0) {
            Err(L"the menu did not close");
            return 1;
        }
        Sleep(200);
    }
    return 0;
}

int TimeExit(const wchar_t* cls, const wchar_t* title, WPARAM id, DWORD ms) {
    const auto found = TopLevel({cls, title});
    if (found.empty()) {
        Err(L"no such window");
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(found.front(), &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) {
        Err(L"cannot open the window's process");
        return 1;
    }
    LARGE_INTEGER t0{};
    QueryPerformanceCounter(&t0);
    const bool posted = PostMessageW(found.front(), WM_COMMAND, id, 0) != 0;
    const bool ended = posted && WaitForSingleObject(process, ms) == WAIT_OBJECT_0;
    LARGE_INTEGER t1{};
    QueryPerformanceCounter(&t1);
    CloseHandle(process);
    if (!ended) {
        Err(posted ? L"the process did not end in time" : L"cannot post the command");
        return 1;
    }
    OutMs(MsBetween(t0, t1));
    return 0;
}

// The connection record as a 32-bit caller of the first version passes it.
#pragma pack(push, 4)
struct RasConnRecord {
    DWORD dwSize;
    HANDLE hrasconn;
    char szEntryName[257];
    char szDeviceType[17];
    char szDeviceName[129];
};
#pragma pack(pop)
static_assert(sizeof(RasConnRecord) == 412, "the first version's connection record");

// Asked by its path, the DLL reads the scenario beside it, so it sees the
// same line as the program that runs from that folder.
int RasConnections(const wchar_t* path) {
    HMODULE dll = LoadLibraryW(path);
    if (dll == nullptr) {
        Err(L"cannot load " + std::wstring(path));
        return 1;
    }
    using EnumFn = DWORD(WINAPI*)(RasConnRecord*, DWORD*, DWORD*);
    auto enumerate = reinterpret_cast<EnumFn>(reinterpret_cast<void*>(GetProcAddress(dll, "RasEnumConnectionsA")));
    if (enumerate == nullptr) {
        Err(L"no RasEnumConnectionsA");
        return 1;
    }
    std::vector<RasConnRecord> records(4);
    DWORD count = 0;
    DWORD r = 0;
    for (int tries = 0; tries < 3; ++tries) {
        records[0] = RasConnRecord{};
        records[0].dwSize = sizeof(RasConnRecord);
        DWORD bytes = static_cast<DWORD>(records.size() * sizeof(RasConnRecord));
        r = enumerate(records.data(), &bytes, &count);
        if (r != 603) break;  // too small: bytes says how much is needed
        records.resize(bytes / sizeof(RasConnRecord) + 1);
    }
    if (r != 0) {
        Err(L"RasEnumConnectionsA gave " + std::to_wstring(r));
        return 1;
    }
    for (DWORD i = 0; i < count && i < records.size(); ++i) {
        const RasConnRecord& c = records[i];
        wchar_t name[300] = {};
        MultiByteToWideChar(932, 0, c.szEntryName, -1, name, 300);
        wchar_t line[400];
        std::swprintf(line, 400, L"0x%08lX %ls",
                      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(c.hrasconn)), name);
        OutLine(line);
    }
    return 0;
}

int WindowList() {
    for (HWND wnd : TopLevel({L"*", L"*"})) {
        RECT rc{};
        GetWindowRect(wnd, &rc);
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        wchar_t title[512] = {};
        GetWindowTextW(wnd, title, 512);
        wchar_t line[1200];
        std::swprintf(line, 1200, L"%p pid=%lu vis=%d (%ld,%ld)-(%ld,%ld) children=%u class=\"%ls\" title=\"%ls\"",
                      static_cast<void*>(wnd), pid, IsWindowVisible(wnd) ? 1 : 0, rc.left, rc.top, rc.right, rc.bottom,
                      static_cast<unsigned>(Children(wnd).size()), ClassOf(wnd).c_str(), title);
        OutLine(line);
    }
    return 0;
}

// ---- The command line ----------------------------------------------------

// The arguments after the command's name, counted from 0. The table has
// checked their number and that every number it requires is one.
class Args {
public:
    Args(int argc, wchar_t** argv) : m_args(argv + 2, argv + argc) {}

    std::size_t Count() const { return m_args.size(); }
    const wchar_t* Text(std::size_t i) const { return m_args[i]; }
    bool IsNumber(std::size_t i) const {
        unsigned long long value = 0;
        return i < m_args.size() && ParseNumber(m_args[i], value);
    }
    unsigned long long Number(std::size_t i) const {
        unsigned long long value = 0;
        ParseNumber(m_args[i], value);
        return value;
    }
    DWORD Ms(std::size_t i) const { return static_cast<DWORD>(Number(i)); }
    int Id(std::size_t i) const { return static_cast<int>(Number(i)); }
    // An optional number: the fallback when it is left out or is no number.
    unsigned long long NumberOr(std::size_t i, unsigned long long fallback) const {
        return IsNumber(i) ? Number(i) : fallback;
    }
    DWORD MsOr(std::size_t i, DWORD fallback) const { return static_cast<DWORD>(NumberOr(i, fallback)); }
    // The arguments from i on, as strings.
    std::vector<std::wstring> From(std::size_t i) const {
        return {m_args.begin() + static_cast<std::ptrdiff_t>(i), m_args.end()};
    }

private:
    std::vector<const wchar_t*> m_args;
};

// A row of the table: the command's name, what it takes after it, and the
// function that runs it. kinds has a letter an argument: s a text, n a
// number. The letters after a '?' are optional, and an optional number that
// is no number counts as left out, so the command takes its default. A '+'
// stands for one or more of the letter before it.
struct Command {
    const wchar_t* name;
    const char* kinds;
    int (*run)(const Args&);
};

bool Takes(const char* kinds, const Args& args) {
    std::size_t at = 0;
    bool optional = false;
    for (const char* k = kinds; *k != '\0'; ++k) {
        if (*k == '?') {
            optional = true;
        } else if (*k == '+') {
            // The first of them was the letter before; these are the rest.
            for (; at < args.Count(); ++at)
                if (k[-1] == 'n' && !args.IsNumber(at)) return false;
        } else {
            if (at == args.Count()) return optional;
            if (*k == 'n' && !optional && !args.IsNumber(at)) return false;
            ++at;
        }
    }
    return at == args.Count();
}

// ---- The commands --------------------------------------------------------

int CmdWaitWindow(const Args& a) { return WaitWindow(a.Text(0), a.Text(1), a.Ms(2), true); }

int CmdWaitGone(const Args& a) { return WaitWindow(a.Text(0), a.Text(1), a.Ms(2), false); }

int CmdCountWindows(const Args& a) {
    OutLine(std::to_wstring(TopLevel({a.Text(0), a.Text(1)}).size()));
    return 0;
}

int CmdPost(const Args& a) {
    return Post(a.Text(0), a.Text(1), static_cast<UINT>(a.Number(2)), static_cast<WPARAM>(a.Number(3)),
                static_cast<LPARAM>(a.Number(4)));
}

int CmdCommandLoop(const Args& a) {
    std::vector<WPARAM> ids;
    for (std::size_t i = 3; i < a.Count(); ++i) ids.push_back(static_cast<WPARAM>(a.Number(i)));
    return CommandLoop(a.Text(0), a.Text(1), a.Ms(2), ids);
}

int CmdPostNamed(const Args& a) { return Post(a.Text(0), a.Text(1), RegisterWindowMessageW(a.Text(2)), 0, 0); }

int CmdIconForget(const Args& a) { return IconForget(a.Text(0), a.Text(1), static_cast<UINT>(a.Number(2))); }

int CmdWindowRect(const Args& a) { return WindowRect(a.Text(0), a.Text(1)); }

int CmdMutexExists(const Args& a) { return MutexExists(a.Text(0)); }

int CmdProcCount(const Args& a) { return ProcCount(a.Text(0)); }

int CmdTrayIcons(const Args&) {
    OutLine(std::to_wstring(TrayIcons().size()));
    return 0;
}

int CmdWaitTrayIcons(const Args& a) { return WaitTrayIcons(static_cast<std::size_t>(a.Number(0)), a.Ms(1)); }

int CmdIconRect(const Args& a) { return IconRect(static_cast<std::size_t>(a.Number(0))); }

int CmdTrayTip(const Args& a) { return TrayTip(static_cast<std::size_t>(a.NumberOr(0, 0)), a.MsOr(1, 10000)); }

int CmdMsgBoxText(const Args& a) { return MsgBoxText(a.Ms(0)); }

int CmdBalloonText(const Args& a) { return BalloonText(a.Ms(0)); }

int CmdMsgBoxPress(const Args& a) { return MsgBoxPress(a.Id(0), a.MsOr(1, 10000)); }

int CmdMsgBoxGone(const Args& a) { return MsgBoxGone(a.Ms(0)); }

int CmdMsgBoxClose(const Args& a) { return MsgBoxClose(a.Text(0), a.MsOr(1, 10000)); }

int CmdVisibleRect(const Args& a) { return VisibleRect(a.Text(0), a.Ms(1)); }

// The last argument is the time to wait when it is a number and not the
// only one; every other is a key.
int CmdMenuKey(const Args& a) {
    std::vector<std::wstring> keys = a.From(0);
    DWORD wait = 10000;
    if (keys.size() > 1 && a.IsNumber(keys.size() - 1)) {
        wait = a.Ms(keys.size() - 1);
        keys.pop_back();
    }
    return MenuKeys(keys, wait);
}

int CmdMenuGone(const Args& a) { return MenuGone(a.Ms(0)); }

int CmdDlgWait(const Args& a) { return WaitDialog(a.Text(0), a.Ms(1)) != nullptr ? 0 : 1; }

int CmdDlgGone(const Args& a) { return DialogGone(a.Text(0), a.Ms(1)); }

int CmdDlgFront(const Args& a) { return WaitForeground(a.Text(0), a.Ms(1)); }

int CmdDlgRect(const Args& a) { return DialogRect(a.Text(0)); }

int CmdDlgSet(const Args& a) { return DialogSet(a.Text(0), a.Id(1), a.Text(2)); }

int CmdDlgType(const Args& a) { return DialogType(a.Text(0), a.Id(1), a.Text(2)); }

int CmdDlgGet(const Args& a) { return DialogGet(a.Text(0), a.Id(1)); }

int CmdDlgCheck(const Args& a) { return DialogCheck(a.Text(0), a.Id(1), a.Number(2) != 0); }

int CmdDlgChecked(const Args& a) { return DialogChecked(a.Text(0), a.Id(1)); }

// INDEX is read as a signed number, so -1 selects nothing.
int CmdDlgSelect(const Args& a) {
    return DialogSelect(a.Text(0), a.Id(1), static_cast<int>(std::wcstol(a.Text(2), nullptr, 0)));
}

int CmdDlgList(const Args& a) { return DialogList(a.Text(0), a.Id(1)); }

int CmdDlgPress(const Args& a) { return DialogPress(a.Text(0), a.Id(1)); }

int CmdDlgClick(const Args& a) { return DialogClick(a.Text(0), a.Id(1)); }

int CmdDlgFocus(const Args& a) { return DialogFocus(a.Text(0)); }

int CmdDlgTextSel(const Args& a) { return DialogTextSel(a.Text(0), a.Id(1)); }

int CmdDlgBoxText(const Args& a) { return DialogBoxText(a.Text(0), a.Ms(1)); }

int CmdDlgBoxPress(const Args& a) { return DialogBoxPress(a.Text(0), a.Id(1), a.MsOr(2, 10000)); }

int CmdDlgBoxGone(const Args& a) { return DialogBoxGone(a.Text(0), a.Ms(1)); }

int CmdChooserCancel(const Args& a) { return ChooserCancel(a.Text(0), a.Ms(1), a.Count() > 2 ? a.Text(2) : nullptr); }

int CmdChooserBrowse(const Args& a) { return ChooserBrowse(a.Text(0), a.Text(1), a.Ms(2)); }

int CmdChooserChoose(const Args& a) { return ChooserChoose(a.Text(0), a.Text(1), a.Ms(2)); }

int CmdTimeIcon(const Args& a) { return TimeIcon(static_cast<int>(a.Number(0)), a.From(1)); }

int CmdTimeMenu(const Args& a) { return TimeMenu(a.Text(0), a.Text(1), static_cast<int>(a.Number(2)), a.Ms(3)); }

int CmdTimeExit(const Args& a) { return TimeExit(a.Text(0), a.Text(1), static_cast<WPARAM>(a.Number(2)), a.Ms(3)); }

int CmdRasConnections(const Args& a) { return RasConnections(a.Text(0)); }

int CmdWindowList(const Args&) { return WindowList(); }

// Every command, in the order the usage line names them. Above each row:
// the command with its arguments, and what it does.
const Command kCommands[] = {
    // wait-window CLASS TITLE TIMEOUT_MS     exit 0 once such a window exists
    {L"wait-window", "ssn", CmdWaitWindow},
    // wait-gone CLASS TITLE TIMEOUT_MS       exit 0 once none exists
    {L"wait-gone", "ssn", CmdWaitGone},
    // count-windows CLASS TITLE              print how many top-level windows match
    {L"count-windows", "ss", CmdCountWindows},
    // post CLASS TITLE MSG WPARAM LPARAM     PostMessage to the first match
    {L"post", "ssnnn", CmdPost},
    // command-loop CLASS TITLE MS ID...      wait for the window, send WM_COMMAND with each ID in
    //                                        turn, each once the last is handled, until MS pass
    //                                        or the window goes; print "busy" after the first,
    //                                        how many were handled at the end
    {L"command-loop", "ssnn+", CmdCommandLoop},
    // post-named CLASS TITLE NAME            post the registered message NAME (no parameters)
    {L"post-named", "sss", CmdPostNamed},
    // icon-forget CLASS TITLE UID            remove that window's tray icon, as a restarted
    //                                        notification area forgets every icon
    {L"icon-forget", "ssn", CmdIconForget},
    // window-rect CLASS TITLE                print the client area on screen: X Y W H
    {L"window-rect", "ss", CmdWindowRect},
    // mutex-exists NAME                      exit 0 (and print "yes") when it exists, else "no"
    {L"mutex-exists", "s", CmdMutexExists},
    // proc-count EXE                         print the number of processes with that image name
    {L"proc-count", "s", CmdProcCount},
    // tray-icons                             print the number of icons in Wine's own tray
    {L"tray-icons", "", CmdTrayIcons},
    // wait-tray-icons N TIMEOUT_MS           exit 0 once the tray holds exactly N icons
    {L"wait-tray-icons", "nn", CmdWaitTrayIcons},
    // icon-rect INDEX                        print where that tray icon is on screen: X Y W H
    {L"icon-rect", "n", CmdIconRect},
    // tray-tip [INDEX] [TIMEOUT_MS]          rest the mouse on an icon (0), print its tip
    //                                        (waiting up to 10000 ms)
    {L"tray-tip", "?nn", CmdTrayTip},
    // msgbox-text TIMEOUT_MS                 wait for a #32770 box, print caption and texts
    {L"msgbox-text", "n", CmdMsgBoxText},
    // balloon-text TIMEOUT_MS                wait for a shown balloon over the tray, print its text
    {L"balloon-text", "n", CmdBalloonText},
    // msgbox-press BUTTON_ID [TIMEOUT_MS]    press a button of that box
    {L"msgbox-press", "n?n", CmdMsgBoxPress},
    // msgbox-gone TIMEOUT_MS                 exit 0 once no #32770 box is shown
    {L"msgbox-gone", "n", CmdMsgBoxGone},
    // msgbox-close HOW [TIMEOUT_MS]          close that box without its buttons: escape (the
    //                                        key, to the control with the focus), sc-close
    //                                        (the close box's command) or wm-close
    {L"msgbox-close", "s?n", CmdMsgBoxClose},
    // visible-rect CLASS TIMEOUT_MS          wait for a shown top-level window of that class
    //                                        (a tip, the open menu #32768), print its
    //                                        window on screen: X Y W H
    {L"visible-rect", "sn", CmdVisibleRect},
    // menu-key KEY... [TIMEOUT_MS]           press keys in the open pop-up menu: down, up,
    //                                        enter, escape
    {L"menu-key", "s+", CmdMenuKey},
    // menu-gone TIMEOUT_MS                   exit 0 once no pop-up menu is open
    {L"menu-gone", "n", CmdMenuGone},
    // dlg-wait CAPTION TIMEOUT_MS            exit 0 once a dialog (#32770) with that caption shows
    {L"dlg-wait", "sn", CmdDlgWait},
    // dlg-gone CAPTION TIMEOUT_MS            exit 0 once none shows
    {L"dlg-gone", "sn", CmdDlgGone},
    // dlg-front CAPTION TIMEOUT_MS           exit 0 once that dialog is the foreground window;
    //                                        else name the window in front on stderr
    {L"dlg-front", "sn", CmdDlgFront},
    // dlg-rect CAPTION                       print the dialog's window on screen: X Y W H
    {L"dlg-rect", "s", CmdDlgRect},
    // dlg-set CAPTION ID TEXT                set a control's text (WM_SETTEXT)
    {L"dlg-set", "sns", CmdDlgSet},
    // dlg-type CAPTION ID TEXT               type TEXT at the end of an edit box, one WM_CHAR a character
    {L"dlg-type", "sns", CmdDlgType},
    // dlg-get CAPTION ID                     print a control's text
    {L"dlg-get", "sn", CmdDlgGet},
    // dlg-check CAPTION ID 0|1               set a check box
    {L"dlg-check", "snn", CmdDlgCheck},
    // dlg-checked CAPTION ID                 print 1 when the box is checked, else 0
    {L"dlg-checked", "sn", CmdDlgChecked},
    // dlg-select CAPTION ID INDEX            select a list position (-1: none) and tell the dialog,
    //                                        as a user's choice does (CB_SETCURSEL, CBN_SELCHANGE)
    {L"dlg-select", "sns", CmdDlgSelect},
    // dlg-list CAPTION ID                    print the selected position, then each item
    {L"dlg-list", "sn", CmdDlgList},
    // dlg-press CAPTION ID                   post the control's click (WM_COMMAND, code 0)
    {L"dlg-press", "sn", CmdDlgPress},
    // dlg-click CAPTION ID                   click a button (BM_CLICK: the focus moves to it)
    {L"dlg-click", "sn", CmdDlgClick},
    // dlg-focus CAPTION                      print the id of the control with the focus
    {L"dlg-focus", "s", CmdDlgFocus},
    // dlg-textsel CAPTION ID                 print an edit box's selection: START END
    {L"dlg-textsel", "sn", CmdDlgTextSel},
    // dlg-box-text CAPTION TIMEOUT_MS        wait for a box the dialog owns, print caption
    //                                        and texts
    {L"dlg-box-text", "sn", CmdDlgBoxText},
    // dlg-box-press CAPTION ID [TIMEOUT_MS]  press a button of that box
    {L"dlg-box-press", "sn?n", CmdDlgBoxPress},
    // dlg-box-gone CAPTION TIMEOUT_MS        exit 0 once the dialog owns no box
    {L"dlg-box-gone", "sn", CmdDlgBoxGone},
    // chooser-cancel TITLE TIMEOUT_MS [DIR]  wait for the file chooser of that title, browse
    //                                        into DIR when given, cancel it
    {L"chooser-cancel", "sn?s", CmdChooserCancel},
    // chooser-browse TITLE DIR TIMEOUT_MS    wait for it, browse into DIR, leave it open there
    {L"chooser-browse", "ssn", CmdChooserBrowse},
    // chooser-choose TITLE PATH TIMEOUT_MS   wait for it, browse into PATH's folder, choose
    //                                        the file by its name
    {L"chooser-choose", "ssn", CmdChooserChoose},
    // time-icon RUNS EXE...                  start each EXE in turn, print ms to icon added
    {L"time-icon", "ns+", CmdTimeIcon},
    // time-menu CLASS TITLE RUNS TIMEOUT_MS  post the icon's right-button press (0x464, 516) to
    //                                        the window, print ms until the menu shows, close
    //                                        it with escape; RUNS times
    {L"time-menu", "ssnn", CmdTimeMenu},
    // time-exit CLASS TITLE ID TIMEOUT_MS    post WM_COMMAND ID, print ms until the window's
    //                                        process has ended
    {L"time-exit", "ssnn", CmdTimeExit},
    // ras-connections DLL                    load that dial-up DLL (the simulated line) by its
    //                                        path, print what RasEnumConnectionsA lists:
    //                                        "0xHANDLE ENTRY" a line
    {L"ras-connections", "s", CmdRasConnections},
    // window-list                            every top-level window, for debugging
    {L"window-list", "", CmdWindowList},
};

int Usage() {
    std::wstring line = L"usage: driver ";
    for (const Command& c : kCommands) {
        if (&c != kCommands) line += L"|";
        line += c.name;
    }
    Err(line + L" ...");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    const Args args(argc, argv);
    for (const Command& c : kCommands)
        if (std::wcscmp(argv[1], c.name) == 0) return Takes(c.kinds, args) ? c.run(args) : Usage();
    return Usage();
}
