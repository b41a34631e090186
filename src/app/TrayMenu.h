// The tray menu as a table: sixteen items from top to bottom, three of them
// check marks that follow a setting at the moment of the press.
#pragma once

#include <cstdint>

#include "actions/SupportPage.h"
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
