// The main window's timers: what the watch, the dial's course and the launch
// list need of the desktop to be called back later. Each timer's id is a
// fixed offset from the window's handle, read each time a timer starts, as
// the window has its handle only once it exists.
#pragma once

#include <cstdint>

class ITimers {
public:
    virtual ~ITimers() = default;
    // The main window's handle value, the base of the timer ids.
    virtual std::uintptr_t WindowHandle() = 0;
    // Starts (or restarts) the window's timer id; returns id, or 0 on failure.
    virtual std::uint32_t SetTimer(std::uint32_t id, std::uint32_t intervalMs) = 0;
    virtual void KillTimer(std::uint32_t id) = 0;
};

enum class TimerSlot : std::uint32_t { Monitor = 0, Status = 1, Launch = 2, Dial = 3, Balloon = 4 };

inline std::uint32_t TimerIdOf(ITimers& timers, TimerSlot slot) {
    return static_cast<std::uint32_t>(timers.WindowHandle()) + static_cast<std::uint32_t>(slot);
}
