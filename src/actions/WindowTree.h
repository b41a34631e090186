// Other programs' top-level windows, read from outside and asked to close:
// what the pop-up closer needs of the window system.
#pragma once

#include <cstdint>
#include <string>

// A window of any program; 0 is none.
using WindowRef = std::uintptr_t;

class IWindowTree {
public:
    virtual ~IWindowTree() = default;
    // The first top-level window in stacking order, topmost first.
    virtual WindowRef FirstTopLevel() = 0;
    // The next window of the same level in stacking order.
    virtual WindowRef Next(WindowRef w) = 0;
    virtual WindowRef FirstChild(WindowRef w) = 0;
    // Class name cut to 79 bytes, title cut to 1023 bytes (Shift-JIS).
    virtual std::string ClassName(WindowRef w) = 0;
    virtual std::string Title(WindowRef w) = 0;
    // True when the window and all its ancestors are visible.
    virtual bool IsVisible(WindowRef w) = 0;
    virtual std::uint32_t Style(WindowRef w) = 0;
    // The bottom of the client rectangle.
    virtual int ClientHeight(WindowRef w) = 0;
    // Queues WM_CLOSE for the window's own program; returns at once.
    virtual void PostClose(WindowRef w) = 0;
};
