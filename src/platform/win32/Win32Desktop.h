// The desktop port over USER32 and SHELL32 for the hidden main window.
#pragma once

#include <windows.h>

#include <string>

#include "app/Desktop.h"
#include "platform/win32/Owned.h"

namespace win32 {

// The DPI of the display a window is on (of the system, for no window).
using DpiSource = UINT (*)(HWND);
UINT DisplayDpi(HWND hwnd);
// The system's small-icon size at a DPI: the size the notification area
// draws its icons at.
int SmallIconSize(UINT dpi);

}  // namespace win32

class Win32Desktop final : public IDesktop {
public:
    // dpi says which DPI the tray icons are drawn for; tests give their own.
    Win32Desktop(HINSTANCE instance, std::wstring appName, win32::DpiSource dpi = win32::DisplayDpi);

    // The window procedure attaches the window at its first message and
    // detaches it at its last: the handle is known inside creation already,
    // and a destroyed window's handle (which the system may give to another
    // window) is never used.
    void Attach(HWND hwnd) { m_hwnd = hwnd; }
    void Detach() { m_hwnd = nullptr; }
    HWND hwnd() const { return m_hwnd; }
    const std::wstring& appName() const { return m_appName; }
    // The icon of a group at the small-icon size of the window's DPI, as the
    // notification area shows it; loaded on first use and kept.
    HICON LoadIconGroup(IconId id);
    int IconSize() const { return m_iconSize; }
    // After a change of the display (DPI, resolution, the taskbar): when the
    // small-icon size is no longer the one the icons were loaded at, loads
    // them again at the new one and says so. The icons replaced stay valid
    // until ReleaseReplacedIcons, so the notification area can still be
    // holding one while it is told of the new.
    bool FollowIconSize();
    void ReleaseReplacedIcons();

    std::uintptr_t WindowHandle() override;
    std::uint32_t SetTimer(std::uint32_t id, std::uint32_t intervalMs) override;
    void KillTimer(std::uint32_t id) override;
    bool NotifyIcon(TrayOp op, const TrayIconData& data) override;
    bool ShowBalloon(const TrayIconData& icon, const std::string& text) override;
    void Activate() override;
    int ShowMessageBox(const std::string& text, unsigned type) override;
    void PostCommand(std::uint32_t id) override;
    void PostClose() override;
    MenuHandle CreatePopupMenu() override;
    void AppendMenuItem(MenuHandle menu, std::uint32_t flags, std::uint32_t id, const std::string& text) override;
    ScreenPoint CursorPos() override;
    void TrackPopupMenu(MenuHandle menu, ScreenPoint at) override;
    void DestroyMenu(MenuHandle menu) override;
    void Trace(const std::string& line) override;

private:
    HINSTANCE m_instance;
    std::wstring m_appName;
    HWND m_hwnd = nullptr;
    win32::DpiSource m_dpi;
    int m_iconSize = 0;  // 0: no icon loaded yet
    win32::OwnedIcon m_online;
    win32::OwnedIcon m_offline;
    win32::OwnedIcon m_replaced[2];
};
