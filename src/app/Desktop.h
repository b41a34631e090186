// What the hidden main window needs of the desktop: the notification-area
// icon and its balloons, boxes, foreground activation, posted messages and
// the tray menu, with the timers and the trace that it shares with the
// topics below it.
#pragma once

#include <cstdint>
#include <string>

#include "schedule/Timers.h"
#include "text/Trace.h"

// Icon groups in the program's resources.
enum class IconId : std::uint32_t {
    None = 0,
    Online = 128,   // IDI_ONLINE: a connection is up; also the window class icon
    Offline = 133,  // IDI_OFFLINE: no connection
};

// The tray icon's data in the first, 88-byte form of the system's record:
// the platform copies it field by field. The tip holds at most 63 bytes of
// Shift-JIS text and a terminating zero.
struct TrayIconData {
    static constexpr std::uint32_t kSize = 88;
    static constexpr std::uint32_t kFlags = 7;  // message, icon and tip are valid
    static constexpr std::uint32_t kCallbackMessage = 0x464;
    static constexpr std::size_t kTipBytes = 64;

    std::uint32_t cbSize = 0;
    std::uintptr_t hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    IconId hIcon = IconId::None;
    char szTip[kTipBytes] = {};
};

// In the 32-bit program the record has exactly the system's first layout.
static_assert(sizeof(void*) != 4 || sizeof(TrayIconData) == TrayIconData::kSize);

enum class TrayOp { Add, Modify, Delete };

// The tray menu, built afresh at each right-button press.
using MenuHandle = std::uintptr_t;

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

namespace menu {
inline constexpr std::uint32_t kString = 0x0;       // MF_STRING, unchecked, enabled
inline constexpr std::uint32_t kChecked = 0x8;      // MF_CHECKED
inline constexpr std::uint32_t kSeparator = 0x800;  // MF_SEPARATOR
}  // namespace menu

namespace notice {
inline constexpr unsigned kOk = 0x0;        // MB_OK
inline constexpr unsigned kOkCancel = 0x1;  // MB_OKCANCEL
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
}  // namespace notice

// The window's own operations, with the timers and the trace that the
// topics below the window reach through their own small ports.
class IDesktop : public ITimers, public ITrace {
public:
    virtual bool NotifyIcon(TrayOp op, const TrayIconData& data) = 0;
    // A balloon over the icon the record names (its window and id only),
    // titled with the program's name, with the info icon and the text
    // (Shift-JIS). It opens no message loop. false when the notification
    // area did not take it.
    virtual bool ShowBalloon(const TrayIconData& icon, const std::string& text) = 0;

    // Foreground and active window, so a box or menu of ours gets the focus.
    virtual void Activate() = 0;

    // A modal box with the application name as caption and the exclamation
    // icon; returns the button pressed. Runs a nested message loop.
    virtual int ShowMessageBox(const std::string& text, unsigned type) = 0;

    virtual void PostCommand(std::uint32_t id) = 0;
    virtual void PostClose() = 0;

    // An empty pop-up menu; 0 when none could be made.
    virtual MenuHandle CreatePopupMenu() = 0;
    // Adds an item at the end: text (Shift-JIS) and id, or a separator.
    virtual void AppendMenuItem(MenuHandle menu, std::uint32_t flags, std::uint32_t id, const std::string& text) = 0;
    virtual ScreenPoint CursorPos() = 0;
    // Shows the menu with its top-left corner at the point, owned by the main
    // window; the chosen item arrives there as WM_COMMAND with its id. Runs a
    // nested message loop until the menu closes.
    virtual void TrackPopupMenu(MenuHandle menu, ScreenPoint at) = 0;
    virtual void DestroyMenu(MenuHandle menu) = 0;
};
