// Time of day and the millisecond tick, behind a port so tests can run a
// virtual clock that sleeping advances.
#pragma once

#include <cstdint>

struct LocalTime {
    int year = 0;    // e.g. 2026
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    bool operator==(const LocalTime&) const = default;
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual LocalTime Now() = 0;
    // Milliseconds since the system started; wraps after about 49.7 days.
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
};
