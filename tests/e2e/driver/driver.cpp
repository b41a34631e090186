// driver: a small console program that the end-to-end scenarios run under
// Wine, in the same prefix as the program under test, to look at and poke
// its windows from the outside the way a user would.
//
//   driver wait-window CLASS TITLE TIMEOUT_MS     exit 0 once such a window exists
//   driver wait-gone CLASS TITLE TIMEOUT_MS       exit 0 once none exists
//   driver count-windows CLASS TITLE              print how many top-level windows match
//   driver post CLASS TITLE MSG WPARAM LPARAM     PostMessage to the first match
//   driver command-loop CLASS TITLE MS ID...      wait for the window, send WM_COMMAND with each ID in
//                                                 turn, each once the last is handled, until MS pass
//                                                 or the window goes; print "busy" after the first,
//                                                 how many were handled at the end
//   driver post-named CLASS TITLE NAME            post the registered message NAME (no parameters)
//   driver icon-forget CLASS TITLE UID            remove that window's tray icon, as a restarted
//                                                 notification area forgets every icon
//   driver window-rect CLASS TITLE                print the client area on screen: X Y W H
//   driver mutex-exists NAME                      exit 0 (and print "yes") when it exists
//   driver proc-count EXE                         print the number of processes with that image name
//   driver tray-icons                             print the number of icons in Wine's own tray
//   driver wait-tray-icons N TIMEOUT_MS           exit 0 once the tray holds exactly N icons
//   driver icon-rect INDEX                        print where that tray icon is on screen: X Y W H
//   driver tray-tip [INDEX] [TIMEOUT_MS]          rest the mouse on an icon, print its tip
//   driver msgbox-text TIMEOUT_MS                 wait for a #32770 box, print caption and texts
//   driver balloon-text TIMEOUT_MS                wait for a shown balloon over the tray, print its text
//   driver msgbox-press BUTTON_ID [TIMEOUT_MS]    press a button of that box
//   driver msgbox-gone TIMEOUT_MS                 exit 0 once no #32770 box is shown
//   driver msgbox-close HOW [TIMEOUT_MS]          close that box without its buttons: escape (the
//                                                 key, to the control with the focus), sc-close
//                                                 (the close box's command) or wm-close
//   driver visible-rect CLASS TIMEOUT_MS          wait for a shown top-level window of that class
//                                                 (a tip, the open menu #32768), print its
//                                                 window on screen: X Y W H
//   driver menu-key KEY... [TIMEOUT_MS]           press keys in the open pop-up menu: down, up,
//                                                 enter, escape
//   driver menu-gone TIMEOUT_MS                   exit 0 once no pop-up menu is open
//   driver dlg-wait CAPTION TIMEOUT_MS            exit 0 once a dialog (#32770) with that caption shows
//   driver dlg-gone CAPTION TIMEOUT_MS            exit 0 once none shows
//   driver dlg-rect CAPTION                       print the dialog's window on screen: X Y W H
//   driver dlg-set CAPTION ID TEXT                set a control's text (WM_SETTEXT)
//   driver dlg-get CAPTION ID                     print a control's text
//   driver dlg-type CAPTION ID TEXT               type TEXT at the end of an edit box, one WM_CHAR a character
//   driver dlg-check CAPTION ID 0|1               set a check box
//   driver dlg-checked CAPTION ID                 print 1 when the box is checked, else 0
//   driver dlg-select CAPTION ID INDEX            select a list position and tell the dialog, as a
//                                                 user's choice does (CB_SETCURSEL, CBN_SELCHANGE)
//   driver dlg-list CAPTION ID                    print the selected position, then each item
//   driver dlg-press CAPTION ID                   post the control's click (WM_COMMAND, code 0)
//   driver dlg-click CAPTION ID                   click a button (BM_CLICK: the focus moves to it)
//   driver dlg-focus CAPTION                      print the id of the control with the focus
//   driver dlg-textsel CAPTION ID                 print an edit box's selection: START END
//   driver dlg-box-text CAPTION TIMEOUT_MS        wait for a box the dialog owns, print caption
//                                                 and texts
//   driver dlg-box-press CAPTION ID [TIMEOUT_MS]  press a button of that box
//   driver dlg-box-gone CAPTION TIMEOUT_MS        exit 0 once the dialog owns no box
//   driver chooser-cancel TITLE TIMEOUT_MS [DIR]  wait for the file chooser of that title, browse
//                                                 into DIR when given, cancel it
//   driver chooser-browse TITLE DIR TIMEOUT_MS    wait for it, browse into DIR, leave it open there
//   driver chooser-choose TITLE PATH TIMEOUT_MS   wait for it, browse into PATH's folder, choose
//                                                 the file by its name
//   driver time-icon RUNS EXE...                  start each EXE in turn, print ms to icon added
//   driver time-menu CLASS TITLE RUNS TIMEOUT_MS  post the icon's right-button press (0x464, 516) to
//                                                 the window, print ms until the menu shows, close
//                                                 it with escape; RUNS times
//   driver time-exit CLASS TITLE ID TIMEOUT_MS    post WM_COMMAND ID, print ms until the window's
//                                                 process has ended
//   driver ras-connections DLL                    load that dial-up DLL (the simulated line) by its
//                                                 path, print what RasEnumConnectionsA lists:
//                                                 "0xHANDLE ENTRY" a line
//   driver window-list                            every top-level window, for debugging
//
// CAPTION and TITLE are matched exactly, UTF-8 on the command line.
// CLASS or TITLE "*" matches any. Numbers take C syntax (0x464, 100).
// Text goes to stdout as UTF-8, CR LF as LF. Exit codes: 0 met, 1 not met or timed
// out, 2 wrong use. Every wait has a deadline.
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
// Explorer-style chooser, or edt1 of the old one.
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

int Usage() {
    Err(L"usage: driver "
        L"wait-window|wait-gone|count-windows|post|command-loop|post-named|icon-forget|window-rect|mutex-exists|"
        L"proc-count|tray-icons|wait-tray-icons|icon-rect|tray-tip|msgbox-text|balloon-text|msgbox-press|msgbox-gone|"
        L"msgbox-close|visible-rect|menu-key|menu-gone|dlg-wait|dlg-gone|dlg-front|dlg-rect|dlg-set|dlg-type|dlg-get|"
        L"dlg-check|dlg-checked|dlg-select|dlg-list|dlg-press|dlg-click|dlg-focus|dlg-textsel|dlg-box-text|"
        L"dlg-box-press|dlg-box-gone|chooser-cancel|chooser-browse|chooser-choose|"
        L"time-icon|time-menu|time-exit|ras-connections|window-list ...");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    const std::wstring cmd = argv[1];
    std::vector<unsigned long long> n(static_cast<std::size_t>(argc), 0);
    auto num = [&](int i) -> bool { return i < argc && ParseNumber(argv[i], n[static_cast<std::size_t>(i)]); };
    auto at = [&](int i) { return n[static_cast<std::size_t>(i)]; };
    auto ms = [&](int i) { return static_cast<DWORD>(at(i)); };

    if ((cmd == L"wait-window" || cmd == L"wait-gone") && argc == 5 && num(4))
        return WaitWindow(argv[2], argv[3], ms(4), cmd == L"wait-window");
    if (cmd == L"count-windows" && argc == 4) {
        OutLine(std::to_wstring(TopLevel({argv[2], argv[3]}).size()));
        return 0;
    }
    if (cmd == L"post" && argc == 7 && num(4) && num(5) && num(6))
        return Post(argv[2], argv[3], static_cast<UINT>(at(4)), static_cast<WPARAM>(at(5)), static_cast<LPARAM>(at(6)));
    if (cmd == L"command-loop" && argc >= 6 && num(4)) {
        std::vector<WPARAM> ids;
        for (int i = 5; i < argc; ++i) {
            if (!num(i)) return Usage();
            ids.push_back(static_cast<WPARAM>(at(i)));
        }
        return CommandLoop(argv[2], argv[3], ms(4), ids);
    }
    if (cmd == L"post-named" && argc == 5) return Post(argv[2], argv[3], RegisterWindowMessageW(argv[4]), 0, 0);
    if (cmd == L"icon-forget" && argc == 5 && num(4)) return IconForget(argv[2], argv[3], static_cast<UINT>(at(4)));
    if (cmd == L"window-rect" && argc == 4) return WindowRect(argv[2], argv[3]);
    if (cmd == L"mutex-exists" && argc == 3) return MutexExists(argv[2]);
    if (cmd == L"proc-count" && argc == 3) return ProcCount(argv[2]);
    if (cmd == L"tray-icons" && argc == 2) {
        OutLine(std::to_wstring(TrayIcons().size()));
        return 0;
    }
    if (cmd == L"wait-tray-icons" && argc == 4 && num(2) && num(3))
        return WaitTrayIcons(static_cast<std::size_t>(at(2)), ms(3));
    if (cmd == L"icon-rect" && argc == 3 && num(2)) return IconRect(static_cast<std::size_t>(at(2)));
    if (cmd == L"tray-tip" && argc <= 4) {
        const std::size_t index = argc >= 3 && num(2) ? static_cast<std::size_t>(at(2)) : 0;
        const DWORD wait = argc >= 4 && num(3) ? ms(3) : 10000;
        return TrayTip(index, wait);
    }
    if (cmd == L"msgbox-text" && argc == 3 && num(2)) return MsgBoxText(ms(2));
    if (cmd == L"balloon-text" && argc == 3 && num(2)) return BalloonText(ms(2));
    if (cmd == L"msgbox-press" && (argc == 3 || argc == 4) && num(2))
        return MsgBoxPress(static_cast<int>(at(2)), argc == 4 && num(3) ? ms(3) : 10000);
    if (cmd == L"msgbox-gone" && argc == 3 && num(2)) return MsgBoxGone(ms(2));
    if (cmd == L"msgbox-close" && (argc == 3 || argc == 4))
        return MsgBoxClose(argv[2], argc == 4 && num(3) ? ms(3) : 10000);
    if (cmd == L"visible-rect" && argc == 4 && num(3)) return VisibleRect(argv[2], ms(3));
    if (cmd == L"menu-gone" && argc == 3 && num(2)) return MenuGone(ms(2));
    if (cmd == L"menu-key" && argc >= 3) {
        std::vector<std::wstring> keys(argv + 2, argv + argc);
        DWORD wait = 10000;
        if (keys.size() > 1 && num(argc - 1)) {
            wait = ms(argc - 1);
            keys.pop_back();
        }
        return MenuKeys(keys, wait);
    }
    auto id = [&](int i) { return static_cast<int>(at(i)); };
    if (cmd == L"dlg-wait" && argc == 4 && num(3)) return WaitDialog(argv[2], ms(3)) != nullptr ? 0 : 1;
    if (cmd == L"dlg-gone" && argc == 4 && num(3)) return DialogGone(argv[2], ms(3));
    if (cmd == L"dlg-front" && argc == 4 && num(3)) return WaitForeground(argv[2], ms(3));
    if (cmd == L"dlg-rect" && argc == 3) return DialogRect(argv[2]);
    if (cmd == L"dlg-set" && argc == 5 && num(3)) return DialogSet(argv[2], id(3), argv[4]);
    if (cmd == L"dlg-type" && argc == 5 && num(3)) return DialogType(argv[2], id(3), argv[4]);
    if (cmd == L"dlg-get" && argc == 4 && num(3)) return DialogGet(argv[2], id(3));
    if (cmd == L"dlg-check" && argc == 5 && num(3) && num(4)) return DialogCheck(argv[2], id(3), at(4) != 0);
    if (cmd == L"dlg-checked" && argc == 4 && num(3)) return DialogChecked(argv[2], id(3));
    if (cmd == L"dlg-select" && argc == 5 && num(3)) {
        const int index = static_cast<int>(std::wcstol(argv[4], nullptr, 0));  // -1 selects nothing
        return DialogSelect(argv[2], id(3), index);
    }
    if (cmd == L"dlg-list" && argc == 4 && num(3)) return DialogList(argv[2], id(3));
    if (cmd == L"dlg-press" && argc == 4 && num(3)) return DialogPress(argv[2], id(3));
    if (cmd == L"dlg-click" && argc == 4 && num(3)) return DialogClick(argv[2], id(3));
    if (cmd == L"dlg-focus" && argc == 3) return DialogFocus(argv[2]);
    if (cmd == L"dlg-textsel" && argc == 4 && num(3)) return DialogTextSel(argv[2], id(3));
    if (cmd == L"dlg-box-text" && argc == 4 && num(3)) return DialogBoxText(argv[2], ms(3));
    if (cmd == L"dlg-box-press" && (argc == 4 || argc == 5) && num(3))
        return DialogBoxPress(argv[2], id(3), argc == 5 && num(4) ? ms(4) : 10000);
    if (cmd == L"dlg-box-gone" && argc == 4 && num(3)) return DialogBoxGone(argv[2], ms(3));
    if (cmd == L"chooser-cancel" && (argc == 4 || argc == 5) && num(3))
        return ChooserCancel(argv[2], ms(3), argc == 5 ? argv[4] : nullptr);
    if (cmd == L"chooser-browse" && argc == 5 && num(4)) return ChooserBrowse(argv[2], argv[3], ms(4));
    if (cmd == L"chooser-choose" && argc == 5 && num(4)) return ChooserChoose(argv[2], argv[3], ms(4));
    if (cmd == L"time-menu" && argc == 6 && num(4) && num(5))
        return TimeMenu(argv[2], argv[3], static_cast<int>(at(4)), ms(5));
    if (cmd == L"time-exit" && argc == 6 && num(4) && num(5))
        return TimeExit(argv[2], argv[3], static_cast<WPARAM>(at(4)), ms(5));
    if (cmd == L"ras-connections" && argc == 3) return RasConnections(argv[2]);
    if (cmd == L"time-icon" && argc >= 4 && num(2)) {
        std::vector<std::wstring> exes(argv + 3, argv + argc);
        return TimeIcon(static_cast<int>(at(2)), exes);
    }
    if (cmd == L"window-list" && argc == 2) return WindowList();
    return Usage();
}
