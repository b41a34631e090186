// The call meter: elapsed time from the tick count and the text shown after
// the entry name; the charge in it is the tariff's (billing/Tariff.h).
// Integer arithmetic only and no allocation: it runs every second for as
// long as a connection lasts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "connection/RasRecords.h"

namespace meter {

inline constexpr int kMaxShownHours = 99;
// The meter text is formatted into a buffer of this size.
inline constexpr std::size_t kTextBuffer = 256;

// Whole seconds since startTick; unsigned 32-bit arithmetic, so a tick count
// that wrapped once in between still gives the true time.
constexpr std::uint32_t ElapsedSeconds(std::uint32_t startTick, std::uint32_t now) { return (now - startTick) / 1000u; }

// " %2d時間%2d分%2d秒経過  約%d円" for seconds (hours shown at most 99, the
// minutes and seconds stay true) and yen, zero-terminated in out; returns
// its length. out must hold kTextBuffer bytes.
std::size_t Format(char* out, std::size_t size, std::uint32_t seconds, std::int64_t yen);

}  // namespace meter

// What a status poll's answer leads to.
enum class StatusOutcome {
    Keep,             // the line is up: nothing more
    Reconnect,        // gone inside the watch window: dial again
    ReportGone,       // handle invalid outside the window: report, keep the handle
    HangUpAndReport,  // any other error: hang up, forget the handle, report
    LineDropped,      // dropped outside the window: tell the user
};

StatusOutcome ChooseStatusOutcome(std::uint32_t result, std::uint32_t state, bool inWatchWindow);
