// Local time, the millisecond tick and sleep over KERNEL32.
#pragma once

#include <cstdint>

#include "schedule/Clock.h"

class Win32Clock final : public IClock {
public:
    LocalTime Now() override;
    std::uint32_t TickCount() override;
    void Sleep(std::uint32_t ms) override;
};
