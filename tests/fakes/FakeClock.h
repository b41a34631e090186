// A virtual clock: time stands still until a test or a Sleep moves it.
#pragma once

#include <cstdint>

#include "fakes/Journal.h"
#include "schedule/Clock.h"

class FakeClock final : public IClock {
public:
    explicit FakeClock(Journal& journal) : m_journal(journal) {}

    // Seconds since midnight of the current day; days roll over.
    void SetTime(int hour, int minute, int second = 0) {
        m_msOfDay = ((static_cast<std::uint64_t>(hour) * 60 + static_cast<std::uint64_t>(minute)) * 60 +
                     static_cast<std::uint64_t>(second)) *
                    1000;
    }
    void SetTick(std::uint32_t tick) { m_tick = tick; }
    void Advance(std::uint32_t ms) {
        m_tick += ms;  // wraps like the system's tick
        m_msOfDay += ms;
        while (m_msOfDay >= kDayMs) {
            m_msOfDay -= kDayMs;
            ++m_day;
        }
    }

    LocalTime Now() override {
        const std::uint64_t s = m_msOfDay / 1000;
        return LocalTime{
            2026, 12, m_day, static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
    }
    std::uint32_t TickCount() override { return m_tick; }
    void Sleep(std::uint32_t ms) override {
        m_journal.Add("Sleep " + std::to_string(ms));
        Advance(ms);
    }

private:
    static constexpr std::uint64_t kDayMs = 24ull * 3600 * 1000;
    Journal& m_journal;
    std::uint64_t m_msOfDay = 12ull * 3600 * 1000;
    std::uint32_t m_tick = 100000;
    int m_day = 20;
};
