// The monthly budget: what the month's calls have cost, the share of the
// budget that is told (80 % and 100 %, each once a month), and whether the
// next unit of a call would pass it. A call belongs to the month it began,
// the one under way included.
//
// Pure rules over values. The finished calls' total is read from the history
// at connect and after each call; what the status tick asks of these every
// second is integer arithmetic only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "billing/CallHistory.h"
#include "schedule/Clock.h"

namespace budget {

// The shares of the budget that are told.
inline constexpr int kNearPercent = 80;
inline constexpr int kFullPercent = 100;

// A month as one number, 202612 for December 2026.
constexpr int MonthOf(int year, int month) { return year * 100 + month; }
constexpr int MonthOf(const LocalTime& t) { return MonthOf(t.year, t.month); }

// The yen of the calls of that month, as the history reads them: a line
// whose yen is below 0 or above history::kMaxCallYen (a hand-edited one) is
// no call, so no total can be made nonsense by it.
std::int64_t MonthYen(std::span<const history::Call> calls, int year, int month);

// The highest told share the total has reached: 0, 80 or 100. A budget of
// 0 (none) reaches nothing.
int Reached(std::int64_t total, std::int64_t budget);

// True when a unit of price yen, begun now, would take the total past the
// budget. A budget of 0 is none and is never passed.
bool WouldPass(std::int64_t total, std::int64_t yen, std::int64_t budget);

// What this program remembers of a month's budget in [Budget] Told:
// "YYYYMM,L" with L the share last told (0, 80 or 100), and ",B" after it
// once the budget B stopped a call that month, so that nothing dials again
// by itself. A stop is kept only for the budget it was reached under: a
// budget changed since lets the schedule dial again.
struct Told {
    int month = 0;  // MonthOf; 0 when the text says nothing usable
    int percent = 0;
    std::int64_t stoppedAt = 0;  // the budget that stopped a call; 0: none

    bool operator==(const Told&) const = default;
};

// Anything that does not read as above is a month with nothing told.
Told ParseTold(std::string_view text);
std::string FormatTold(const Told& told);

// What was told of that month: a Told of another month counts as nothing.
Told ToldFor(const Told& told, int month);

}  // namespace budget
