// Other programs' top-level windows, read from outside and asked to close:
// what the pop-up closer needs of the window system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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
    // The class name or title as Shift-JIS bytes in the caller's buffer, cut
    // to out.size() - 1 bytes without splitting a character and ended with a
    // zero; returns the bytes written before the zero. A window that is gone
    // gives "". The caller's buffer keeps a pass free of allocations.
    virtual std::size_t ClassName(WindowRef w, std::span<char> out) = 0;
    virtual std::size_t Title(WindowRef w, std::span<char> out) = 0;
    // True when the window and all its ancestors are visible.
    virtual bool IsVisible(WindowRef w) = 0;
    virtual std::uint32_t Style(WindowRef w) = 0;
    // The bottom of the client rectangle; none when it cannot be read (a
    // window that has gone), which is not the same as a height of 0.
    virtual std::optional<int> ClientHeight(WindowRef w) = 0;
    // Queues WM_CLOSE for the window's own program; returns at once.
    virtual void PostClose(WindowRef w) = 0;
};
