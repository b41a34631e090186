// The main window's timers: what the watch, the dial's course, the line in
// use, the launch list and the notices need of the desktop to be called back
// later, and which of them an event belongs to. Each timer's id is a fixed
// offset from the window's handle, read each time a timer starts, as the
// window has its handle only once it exists.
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

enum class TimerKind { None, Monitor, Status, Launch, Dial, Balloon };

// Which of the window's timers an event belongs to, by the ids running now.
// A stopped timer's id is 0, so 0 never matches: a late event of a stopped
// timer, or a stray event with id 0, runs nothing.
inline TimerKind ClassifyTimer(std::uint32_t id, std::uint32_t monitor, std::uint32_t status, std::uint32_t launch,
                               std::uint32_t dial, std::uint32_t balloon = 0) {
    if (id == 0) return TimerKind::None;
    if (id == monitor) return TimerKind::Monitor;
    if (id == status) return TimerKind::Status;
    if (id == launch) return TimerKind::Launch;
    if (id == dial) return TimerKind::Dial;
    if (id == balloon) return TimerKind::Balloon;
    return TimerKind::None;
}
