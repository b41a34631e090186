#include "connection/FailureText.h"

#include <cstdio>

#include "text/Literals.h"

namespace {

// "%4d/%2d/%2d %2d:%2d:%2d": every field right-aligned with spaces, never zeros.
std::string DateFields(const LocalTime& t) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%4d/%2d/%2d %2d:%2d:%2d", t.year, t.month, t.day, t.hour,
                                t.minute, t.second);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0u);
}

const char* KindText(FailureKind kind) {
    switch (kind) {
        case FailureKind::DialFailed:
            return text::kDialFailed;
        case FailureKind::HangUpFailed:
            return text::kHangUpFailed;
        case FailureKind::StatusFailed:
            return text::kStatusFailed;
    }
    return text::kDialFailed;
}

// The log has always been written in text mode, where every line feed goes
// out as CR LF; a line feed inside the service's text is no exception.
std::string TextModeLineEnds(std::string_view lf) {
    std::string out;
    out.reserve(lf.size() + 8);
    for (const char c : lf) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

}  // namespace

FailureText FormatFailure(FailureKind kind, std::uint32_t code, const LocalTime& when, std::string_view errorText) {
    const std::string date = DateFields(when);
    const std::string signedCode = std::to_string(static_cast<std::int32_t>(code));
    const std::string headline = date + KindText(kind) + "\n";

    std::string log = headline;
    log += text::kLogCodeLabel + signedCode + "\n";
    log += text::kLogTextLabel;
    log.append(errorText);
    log += "\n";

    std::string message = headline;
    if (kind == FailureKind::HangUpFailed) message += text::kPortLeftOpen;
    message += "ErrorCode = " + signedCode + "\n";
    message += "ErrorMessage = ";
    message.append(errorText);
    message += "\n\n";
    message += text::kSeeErrorList;

    return FailureText{TextModeLineEnds(log), std::move(message)};
}
