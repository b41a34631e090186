// The tray menu as a table: sixteen items from top to bottom, three of them
// check marks that follow a setting at the moment of the press.
#pragma once

#include <cstdint>

#include "actions/SupportPage.h"
#include "app/Desktop.h"
#include "settings/Settings.h"

struct TrayMenuItem {
    enum class Check { None, TimerFlag, CloseFlag, ProgFlag };
    std::uint32_t id;  // 0 for a separator
    const char* text;  // Shift-JIS; null for a separator
    Check check;
};

inline constexpr std::size_t kTrayMenuItems = 16;
extern const TrayMenuItem kTrayMenu[kTrayMenuItems];

// MF_STRING (0), MF_CHECKED when the item's flag is exactly 1, or MF_SEPARATOR.
std::uint32_t TrayMenuFlags(const TrayMenuItem& item, const Settings& s);

// Menu command ids.
enum : std::uint32_t {
    IDM_EXIT = 100,
    IDM_ABOUT = 101,
    IDM_SHOWMENU = 102,
    IDM_SETTINGS = 103,
    IDM_TIMERWATCH = 104,
    IDM_CONNECT = 105,
    IDM_DISCONNECT = 106,
    IDM_LAUNCHTOGGLE = 107,
    IDM_LAUNCHSETTINGS = 108,
    IDM_AUTOCLOSE = 109,
    IDM_SUPPORT = 110,
    IDM_HISTORY = 111,
    // Posted to itself: the notices whose balloon was refused, shown as
    // boxes once the message loop is back at rest.
    IDM_SHOWTOLD = 112,
};

// Mouse messages of the icon's callback that the window reacts to.
inline constexpr std::uint32_t kLButtonDblClk = 515;
inline constexpr std::uint32_t kRButtonDown = 516;
inline constexpr std::uint32_t kRButtonDblClk = 518;

// The pop-up menu held between a right-button press and the command that
// shows it. Whatever it still holds is destroyed when it is replaced or
// when the window goes, so no menu is ever leaked.
class HeldMenu {
public:
    explicit HeldMenu(IDesktop* desktop) : m_desktop(desktop) {}
    HeldMenu(const HeldMenu&) = delete;
    HeldMenu& operator=(const HeldMenu&) = delete;
    ~HeldMenu() { Reset(); }

    void Reset(MenuHandle menu = 0) {
        if (m_menu != 0) m_desktop->DestroyMenu(m_menu);
        m_menu = menu;
    }
    MenuHandle get() const { return m_menu; }
    // Hands the menu over to the caller, who destroys it.
    MenuHandle Release() {
        const MenuHandle menu = m_menu;
        m_menu = 0;
        return menu;
    }

private:
    IDesktop* m_desktop;
    MenuHandle m_menu = 0;
};
