#include "platform/win32/Win32Desktop.h"

#include <shellapi.h>

#include <cstring>

#include "platform/win32/Win32Text.h"
#include "resource.h"

static_assert(static_cast<int>(IconId::Online) == IDI_ONLINE);
static_assert(static_cast<int>(IconId::Offline) == IDI_OFFLINE);

// The core keeps the icon data in the first, 88-byte form of the ANSI record;
// on screen it goes through the wide record of the same first version.
static_assert(NOTIFYICONDATAA_V1_SIZE == TrayIconData::kSize);

Win32Desktop::Win32Desktop(HINSTANCE instance, std::wstring appName)
    : m_instance(instance), m_appName(std::move(appName)) {}

HICON Win32Desktop::LoadIconGroup(IconId id) {
    // Loaded once and kept for the life of the process.
    HICON& slot = id == IconId::Online ? m_online : m_offline;
    if (!slot && id != IconId::None)
        slot = LoadIconW(m_instance, MAKEINTRESOURCEW(static_cast<WORD>(id)));
    return slot;
}

std::uintptr_t Win32Desktop::WindowHandle() { return reinterpret_cast<std::uintptr_t>(m_hwnd); }

std::uint32_t Win32Desktop::SetTimer(std::uint32_t id, std::uint32_t intervalMs) {
    return static_cast<std::uint32_t>(::SetTimer(m_hwnd, id, intervalMs, nullptr));
}

void Win32Desktop::KillTimer(std::uint32_t id) { ::KillTimer(m_hwnd, id); }

bool Win32Desktop::NotifyIcon(TrayOp op, const TrayIconData& data) {
    NOTIFYICONDATAW nid;
    std::memset(&nid, 0, sizeof nid);
    nid.cbSize = NOTIFYICONDATAW_V1_SIZE;
    nid.hWnd = reinterpret_cast<HWND>(data.hWnd);
    nid.uID = data.uID;
    nid.uFlags = data.uFlags;
    nid.uCallbackMessage = data.uCallbackMessage;
    nid.hIcon = LoadIconGroup(data.hIcon);
    const std::size_t tipLen = strnlen(data.szTip, sizeof data.szTip);
    const std::wstring tip = win32::Widen(std::string_view(data.szTip, tipLen));
    // 63 Shift-JIS bytes never make more than 63 UTF-16 units.
    const std::size_t n = tip.size() < 63 ? tip.size() : 63;
    std::memcpy(nid.szTip, tip.data(), n * sizeof(wchar_t));

    const DWORD message = op == TrayOp::Add ? NIM_ADD : op == TrayOp::Modify ? NIM_MODIFY : NIM_DELETE;
    return Shell_NotifyIconW(message, &nid) != FALSE;
}

void Win32Desktop::Activate() {
    SetForegroundWindow(m_hwnd);
    SetActiveWindow(m_hwnd);
}

int Win32Desktop::ShowMessageBox(const std::string& text, unsigned type) {
    const std::wstring wide = win32::Widen(text);
    return ::MessageBoxW(m_hwnd, wide.c_str(), m_appName.c_str(), type | MB_ICONEXCLAMATION);
}

void Win32Desktop::PostCommand(std::uint32_t id) { PostMessageW(m_hwnd, WM_COMMAND, id, 0); }

void Win32Desktop::PostClose() { PostMessageW(m_hwnd, WM_CLOSE, 0, 0); }

namespace {
HMENU Menu(MenuHandle m) { return reinterpret_cast<HMENU>(m); }
}  // namespace

MenuHandle Win32Desktop::CreatePopupMenu() { return reinterpret_cast<MenuHandle>(::CreatePopupMenu()); }

void Win32Desktop::AppendMenuItem(MenuHandle menu, std::uint32_t flags, std::uint32_t id, const std::string& text) {
    if (flags & menu::kSeparator) {
        AppendMenuW(Menu(menu), flags, 0, nullptr);
        return;
    }
    const std::wstring wide = win32::Widen(text);
    AppendMenuW(Menu(menu), flags, id, wide.c_str());
}

ScreenPoint Win32Desktop::CursorPos() {
    POINT pt{};
    GetCursorPos(&pt);
    return ScreenPoint{pt.x, pt.y};
}

void Win32Desktop::TrackPopupMenu(MenuHandle menu, ScreenPoint at) {
    ::TrackPopupMenu(Menu(menu), 0, at.x, at.y, 0, m_hwnd, nullptr);
    // Without a message after it, a menu of a window in the background does
    // not close on the next click elsewhere.
    PostMessageW(m_hwnd, WM_NULL, 0, 0);
}

void Win32Desktop::DestroyMenu(MenuHandle menu) { ::DestroyMenu(Menu(menu)); }
