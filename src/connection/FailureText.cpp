#include "connection/FailureText.h"

#include "text/Decimal.h"
#include "text/Literals.h"

namespace {

// Right-aligned in width places with spaces, as "%4d" and "%2d" do. Written
// out here: the C library's formatter would be the largest single piece of
// the Windows program, for six numbers.
void AppendField(std::string& out, int value, int width) {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) digits[n++] = '-';
    for (int pad = width - n; pad > 0; --pad) out.push_back(' ');
    while (n > 0) out.push_back(digits[--n]);
}

// "%4d/%2d/%2d %2d:%2d:%2d": every field right-aligned with spaces, never zeros.
std::string DateFields(const LocalTime& t) {
    std::string out;
    AppendField(out, t.year, 4);
    out.push_back('/');
    AppendField(out, t.month, 2);
    out.push_back('/');
    AppendField(out, t.day, 2);
    out.push_back(' ');
    AppendField(out, t.hour, 2);
    out.push_back(':');
    AppendField(out, t.minute, 2);
    out.push_back(':');
    AppendField(out, t.second, 2);
    return out;
}

const char* KindText(FailureKind kind) {
    switch (kind) {
        case FailureKind::DialFailed:
            return text::kDialFailed;
        case FailureKind::HangUpFailed:
            return text::kHangUpFailed;
        case FailureKind::StatusFailed:
            return text::kStatusFailed;
        case FailureKind::DialParamsFailed:
            return text::kDialParamsFailed;
        case FailureKind::PropertiesFailed:
            return text::kPropertiesFailed;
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
    const std::string signedCode = text::Decimal(static_cast<std::int32_t>(code));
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
