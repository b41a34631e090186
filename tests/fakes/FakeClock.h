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
    // The date from now on (2026/12/20 unless set); days roll over into the
    // next month and year.
    void SetDate(int year, int month, int day) {
        m_year = year;
        m_month = month;
        m_day = day;
    }
    void Advance(std::uint32_t ms) {
        m_tick += ms;  // wraps like the system's tick
        m_msOfDay += ms;
        while (m_msOfDay >= kDayMs) {
            m_msOfDay -= kDayMs;
            NextDay();
        }
    }

    LocalTime Now() override {
        const std::uint64_t s = m_msOfDay / 1000;
        return LocalTime{m_year,
                         m_month,
                         m_day,
                         static_cast<int>(s / 3600),
                         static_cast<int>(s / 60 % 60),
                         static_cast<int>(s % 60)};
    }
    std::uint32_t TickCount() override { return m_tick; }
    void Sleep(std::uint32_t ms) override {
        m_journal.Add("Sleep " + std::to_string(ms));
        Advance(ms);
    }

private:
    static constexpr std::uint64_t kDayMs = 24ull * 3600 * 1000;
    void NextDay() {
        constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (m_year % 4 == 0 && m_year % 100 != 0) || m_year % 400 == 0;
        const int days = m_month == 2 && leap ? 29 : kDays[(m_month - 1) % 12];
        if (++m_day <= days) return;
        m_day = 1;
        if (++m_month <= 12) return;
        m_month = 1;
        ++m_year;
    }
    Journal& m_journal;
    std::uint64_t m_msOfDay = 12ull * 3600 * 1000;
    std::uint32_t m_tick = 100000;
    int m_year = 2026;
    int m_month = 12;
    int m_day = 20;
};
