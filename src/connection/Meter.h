// The call meter: elapsed time from the tick count, the estimated charge of
// 10 yen for each started 3 minutes, and the text shown after the entry name.
// Integer arithmetic only and no allocation: it runs every second for as
// long as a connection lasts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "connection/RasRecords.h"

namespace meter {

inline constexpr std::uint32_t kUnitSeconds = 180;
inline constexpr int kMaxShownHours = 99;
// The meter text is formatted into a buffer of this size.
inline constexpr std::size_t kTextBuffer = 256;

// Whole seconds since startTick; unsigned 32-bit arithmetic, so a tick count
// that wrapped once in between still gives the true time.
constexpr std::uint32_t ElapsedSeconds(std::uint32_t startTick, std::uint32_t now) { return (now - startTick) / 1000u; }
constexpr int Units(std::uint32_t seconds) { return static_cast<int>(seconds / kUnitSeconds); }
constexpr int Yen(int units) { return units * 10 + 10; }

// " %2d時間%2d分%2d秒経過  約%d円" for seconds (hours shown at most 99, the
// minutes and seconds stay true) and yen, zero-terminated in out; returns
// its length. out must hold kTextBuffer bytes.
std::size_t Format(char* out, std::size_t size, std::uint32_t seconds, int yen);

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
