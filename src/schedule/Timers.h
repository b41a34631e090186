// The main window's timers, by id: what the watch, the dial's course and the
// launch list need of the desktop to be called back later.
#pragma once

#include <cstdint>

class ITimers {
public:
    virtual ~ITimers() = default;
    // Starts (or restarts) the window's timer id; returns id, or 0 on failure.
    virtual std::uint32_t SetTimer(std::uint32_t id, std::uint32_t intervalMs) = 0;
    virtual void KillTimer(std::uint32_t id) = 0;
};
