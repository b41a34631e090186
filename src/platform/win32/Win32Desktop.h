// The desktop port over USER32 and SHELL32 for the hidden main window.
#pragma once

#include <windows.h>

#include <string>

#include "app/Desktop.h"

class Win32Desktop final : public IDesktop {
public:
    Win32Desktop(HINSTANCE instance, std::wstring appName);

    // The window procedure attaches the window at its first message and
    // detaches it at its last: the handle is known inside creation already,
    // and a destroyed window's handle (which the system may give to another
    // window) is never used.
    void Attach(HWND hwnd) { m_hwnd = hwnd; }
    void Detach() { m_hwnd = nullptr; }
    HWND hwnd() const { return m_hwnd; }
    const std::wstring& appName() const { return m_appName; }
    HICON LoadIconGroup(IconId id);

    std::uintptr_t WindowHandle() override;
    std::uint32_t SetTimer(std::uint32_t id, std::uint32_t intervalMs) override;
    void KillTimer(std::uint32_t id) override;
    bool NotifyIcon(TrayOp op, const TrayIconData& data) override;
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
    HICON m_online = nullptr;
    HICON m_offline = nullptr;
};
