#include "platform/win32/Win32Desktop.h"

#include <shellapi.h>

#include <cstring>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32Text.h"
#include "resource.h"

static_assert(static_cast<int>(IconId::Online) == IDI_ONLINE);
static_assert(static_cast<int>(IconId::Offline) == IDI_OFFLINE);

namespace win32 {

namespace {

// Windows 10's DPI functions, which the headers give only to programs that
// require it.
typedef UINT(WINAPI DpiForWindowFn)(HWND);
typedef UINT(WINAPI DpiForSystemFn)();
typedef int(WINAPI MetricsForDpiFn)(int, UINT);
constexpr UINT kDefaultDpi = 96;  // USER_DEFAULT_SCREEN_DPI: 100 %

}  // namespace

UINT DisplayDpi(HWND hwnd) {
    // Windows 10 gives each window the DPI of its display (the process is
    // per-monitor aware there); before it, a process has the system's one
    // DPI, in the screen's logical pixels. Looked up, so the program still
    // starts on a system without them.
    static const auto forWindow = SystemFunction<DpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (forWindow && hwnd)
        if (const UINT dpi = forWindow(hwnd)) return dpi;
    static const auto forSystem = SystemFunction<DpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
    if (forSystem) return forSystem();
    // GDI32 is not imported (see Win32DialogHost.cpp); USER32 has it loaded.
    static const auto caps = SystemFunction<decltype(GetDeviceCaps)>(L"gdi32.dll", "GetDeviceCaps");
    const HDC screen = GetDC(nullptr);
    const int dpi = caps && screen ? caps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

int SmallIconSize(UINT dpi) {
    static const auto forDpi = SystemFunction<MetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
    if (forDpi)
        if (const int size = forDpi(SM_CXSMICON, dpi); size > 0) return size;
    // A system without it has one DPI, which its metrics already follow.
    return GetSystemMetrics(SM_CXSMICON);
}

}  // namespace win32

Win32Desktop::Win32Desktop(HINSTANCE instance, std::wstring appName, win32::DpiSource dpi)
    : m_instance(instance), m_appName(std::move(appName)), m_dpi(dpi) {}

HICON Win32Desktop::LoadIconGroup(IconId id) {
    if (id == IconId::None) return nullptr;
    if (m_iconSize == 0) m_iconSize = win32::SmallIconSize(m_dpi(m_hwnd));
    // Drawn for this size by the build (the icons carry every common one),
    // so the system picks that image rather than shrinking a larger one.
    win32::OwnedIcon& slot = id == IconId::Online ? m_online : m_offline;
    if (!slot) {
        slot.Reset(static_cast<HICON>(LoadImageW(m_instance, MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_ICON,
                                                 m_iconSize, m_iconSize, LR_DEFAULTCOLOR)));
        if (!slot) win32::TraceLastError(L"LoadImageW (icon)");
    }
    return slot.get();
}

bool Win32Desktop::FollowIconSize() {
    const int size = win32::SmallIconSize(m_dpi(m_hwnd));
    if (m_iconSize == 0 || size == m_iconSize) return false;
    m_iconSize = size;
    // Loaded again on their next use, which the caller makes at once.
    m_replaced[0] = std::move(m_online);
    m_replaced[1] = std::move(m_offline);
    return true;
}

void Win32Desktop::ReleaseReplacedIcons() {
    for (win32::OwnedIcon& icon : m_replaced) icon.Reset();
}

std::uintptr_t Win32Desktop::WindowHandle() { return reinterpret_cast<std::uintptr_t>(m_hwnd); }

std::uint32_t Win32Desktop::SetTimer(std::uint32_t id, std::uint32_t intervalMs) {
    // Without a window the system would make a thread timer with an id of
    // its own choosing, which no handler would ever match.
    if (!m_hwnd) {
        win32::TraceFailure(L"SetTimer (no window)", ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const UINT_PTR r = ::SetTimer(m_hwnd, id, intervalMs, nullptr);
    if (r == 0) win32::TraceLastError(L"SetTimer");
    return static_cast<std::uint32_t>(r);
}

void Win32Desktop::KillTimer(std::uint32_t id) {
    // Stopping a timer that is not running (id 0) is part of the design, and
    // the timers of a destroyed window are gone with it.
    if (id != 0 && m_hwnd) ::KillTimer(m_hwnd, id);
}

bool Win32Desktop::NotifyIcon(TrayOp op, const TrayIconData& data) {
    NOTIFYICONDATAW nid;
    std::memset(&nid, 0, sizeof nid);
    nid.cbSize = NOTIFYICONDATAW_V1_SIZE;
    nid.hWnd = reinterpret_cast<HWND>(data.hWnd);
    nid.uID = data.uID;
    nid.uFlags = data.uFlags;
    nid.uCallbackMessage = data.uCallbackMessage;
    nid.hIcon = LoadIconGroup(data.hIcon);
    // Converted straight into the record: the tip changes every second of a
    // connection, and this path allocates nothing. 63 Shift-JIS bytes never
    // make more than 63 UTF-16 units, so the zero after them always fits.
    const std::string_view tip(data.szTip, strnlen(data.szTip, sizeof data.szTip));
    if (!tip.empty() && win32::WidenInto(tip, nid.szTip, static_cast<int>(TrayIconData::kTipBytes - 1)) == 0)
        win32::TraceLastError(L"MultiByteToWideChar (tip)");

    const DWORD message = op == TrayOp::Add ? NIM_ADD : op == TrayOp::Modify ? NIM_MODIFY : NIM_DELETE;
    if (Shell_NotifyIconW(message, &nid)) return true;
    win32::TraceLastError(op == TrayOp::Add      ? L"Shell_NotifyIconW(NIM_ADD)"
                          : op == TrayOp::Modify ? L"Shell_NotifyIconW(NIM_MODIFY)"
                                                 : L"Shell_NotifyIconW(NIM_DELETE)");
    return false;
}

bool Win32Desktop::ShowBalloon(const TrayIconData& icon, const std::string& text) {
    // Its own modify, in the second version's record (the first has no
    // balloon fields): only the balloon changes, the icon and tip stay.
    NOTIFYICONDATAW nid;
    std::memset(&nid, 0, sizeof nid);
    nid.cbSize = NOTIFYICONDATAW_V2_SIZE;
    nid.hWnd = reinterpret_cast<HWND>(icon.hWnd);
    nid.uID = icon.uID;
    nid.uFlags = NIF_INFO;
    nid.dwInfoFlags = NIIF_INFO;
    const int room = static_cast<int>(sizeof nid.szInfo / sizeof nid.szInfo[0]) - 1;
    // A text that does not fit would show as an empty balloon, which takes
    // any balloon away: the notice is refused, so it is told as a box.
    if (!text.empty() && win32::WidenInto(text, nid.szInfo, room) == 0) {
        win32::TraceLastError(L"MultiByteToWideChar (balloon)");
        return false;
    }
    const int titleRoom = static_cast<int>(sizeof nid.szInfoTitle / sizeof nid.szInfoTitle[0]) - 1;
    m_appName.copy(nid.szInfoTitle, static_cast<std::size_t>(titleRoom));
    if (Shell_NotifyIconW(NIM_MODIFY, &nid)) return true;
    win32::TraceLastError(L"Shell_NotifyIconW(NIM_MODIFY, NIF_INFO)");
    return false;
}

void Win32Desktop::Activate() {
    SetForegroundWindow(m_hwnd);
    SetActiveWindow(m_hwnd);
}

int Win32Desktop::ShowMessageBox(const std::string& text, unsigned type) {
    const std::wstring wide = win32::Widen(text);
    const int pressed = ::MessageBoxW(m_hwnd, wide.c_str(), m_appName.c_str(), type | MB_ICONEXCLAMATION);
    if (pressed == 0) win32::TraceLastError(L"MessageBoxW");
    // A box with only OK has nothing else to press: Esc and the close box
    // end it as OK on Windows but as Cancel on Wine, and a caller that waits
    // for the notice's OK would wait for ever.
    if ((type & MB_TYPEMASK) == MB_OK && pressed == IDCANCEL) return IDOK;
    return pressed;
}

namespace {
// A message for the main window. Without one, PostMessage would put it in
// the thread's queue, where no window procedure ever sees it.
void PostToWindow(HWND hwnd, UINT msg, WPARAM wParam) {
    if (!hwnd) {
        win32::TraceFailure(L"PostMessageW (no window)", ERROR_INVALID_WINDOW_HANDLE);
        return;
    }
    if (!PostMessageW(hwnd, msg, wParam, 0)) win32::TraceLastError(L"PostMessageW");
}
}  // namespace

void Win32Desktop::PostCommand(std::uint32_t id) { PostToWindow(m_hwnd, WM_COMMAND, id); }

void Win32Desktop::PostClose() { PostToWindow(m_hwnd, WM_CLOSE, 0); }

namespace {
HMENU Menu(MenuHandle m) { return reinterpret_cast<HMENU>(m); }
}  // namespace

MenuHandle Win32Desktop::CreatePopupMenu() {
    const HMENU menu = ::CreatePopupMenu();
    if (!menu) win32::TraceLastError(L"CreatePopupMenu");
    return reinterpret_cast<MenuHandle>(menu);
}

void Win32Desktop::AppendMenuItem(MenuHandle menu, std::uint32_t flags, std::uint32_t id, const std::string& text) {
    BOOL ok;
    if (flags & menu::kSeparator) {
        ok = AppendMenuW(Menu(menu), flags, 0, nullptr);
    } else {
        const std::wstring wide = win32::Widen(text);
        ok = AppendMenuW(Menu(menu), flags, id, wide.c_str());
    }
    if (!ok) win32::TraceLastError(L"AppendMenuW");
}

ScreenPoint Win32Desktop::CursorPos() {
    POINT pt{};
    GetCursorPos(&pt);
    return ScreenPoint{pt.x, pt.y};
}

void Win32Desktop::TrackPopupMenu(MenuHandle menu, ScreenPoint at) {
    // The chosen item arrives as WM_COMMAND, so the result is only "none
    // chosen or failed"; the last error tells the two apart.
    SetLastError(ERROR_SUCCESS);
    if (!::TrackPopupMenu(Menu(menu), 0, at.x, at.y, 0, m_hwnd, nullptr) && GetLastError() != ERROR_SUCCESS)
        win32::TraceLastError(L"TrackPopupMenu");
    // Without a message after it, a menu of a window in the background does
    // not close on the next click elsewhere.
    PostToWindow(m_hwnd, WM_NULL, 0);
}

void Win32Desktop::DestroyMenu(MenuHandle menu) {
    if (!::DestroyMenu(Menu(menu))) win32::TraceLastError(L"DestroyMenu");
}

void Win32Desktop::Trace(const std::string& line) { win32::TraceText(line.c_str()); }
