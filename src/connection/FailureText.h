// The failure log's three lines and the message shown for a failure of the
// dial-up service: pure text, so every byte can be checked in a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "schedule/Clock.h"

// Which call of the dial-up service failed. The first three values are
// those the program has always used.
enum class FailureKind : int {
    DialFailed = 0,        // RasDialA
    HangUpFailed = 1,      // RasHangUpA
    StatusFailed = 2,      // RasGetConnectStatusA
    DialParamsFailed = 3,  // RasGetEntryDialParamsA
    PropertiesFailed = 4,  // RasGetEntryPropertiesA
};

inline constexpr char kLogFile[] = "Pellowdraxim.log";

struct FailureText {
    std::string log;      // three lines, each ending in CR LF, ready to append
    std::string message;  // headline and body for the notice
};

// code is the failed call's unsigned result, shown in signed decimal;
// errorText is the service's text for it, held whole however long.
FailureText FormatFailure(FailureKind kind, std::uint32_t code, const LocalTime& when, std::string_view errorText);
