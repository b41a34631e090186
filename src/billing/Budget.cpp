#include "billing/Budget.h"

#include <charconv>

#include "text/Decimal.h"

namespace budget {

std::int64_t MonthYen(std::span<const history::Call> calls, int year, int month) {
    std::int64_t yen = 0;
    for (const history::Call& c : calls)
        if (c.start.year == year && c.start.month == month) yen += c.yen;
    return yen;
}

int Reached(std::int64_t total, std::int64_t budget) {
    if (budget <= 0) return 0;
    // Tested first, since a full total also meets the near share.
    if (total >= budget) return kFullPercent;
    // The budget is at most eight digits: the product cannot overflow.
    if (total * 100 >= budget * kNearPercent) return kNearPercent;
    return 0;
}

// Landing exactly on the budget does not pass it: with 3000, 2990 + 10 gives false and 2991 + 10
// true.
bool WouldPass(std::int64_t total, std::int64_t yen, std::int64_t budget) { return budget > 0 && total + yen > budget; }

namespace {

// A whole field of decimal digits, nothing else.
bool Number(std::string_view field, std::int64_t& out) {
    // At most nine digits, so ParseTold's casts to int cannot overflow.
    if (field.empty() || field.size() > 9) return false;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
    return ec == std::errc{} && end == field.data() + field.size() && field.front() != '-' && field.front() != '+';
}

}  // namespace

Told ParseTold(std::string_view text) {
    std::string_view fields[3];
    std::size_t n = 0;
    while (n < 3) {
        const std::size_t comma = text.find(',');
        fields[n++] = text.substr(0, comma);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        // Even a trailing comma counts: "202612,80,3000," gives an empty Told.
        if (n == 3) return {};  // a fourth field
    }
    if (n < 2) return {};
    std::int64_t month = 0;
    std::int64_t percent = 0;
    std::int64_t stoppedAt = 0;
    if (fields[0].size() != 6 || !Number(fields[0], month) || month % 100 < 1 || month % 100 > 12) return {};
    if (!Number(fields[1], percent) || (percent != 0 && percent != kNearPercent && percent != kFullPercent)) return {};
    if (n == 3 && (!Number(fields[2], stoppedAt) || stoppedAt <= 0)) return {};
    return Told{.month = static_cast<int>(month), .percent = static_cast<int>(percent), .stoppedAt = stoppedAt};
}

std::string FormatTold(const Told& told) {
    // Appended piece by piece: GCC 12 at -O2 and above sees a false overlap in
    // the memcpy of "," + a temporary (-Wrestrict), and a Release build stopped.
    std::string text = text::Decimal(told.month);
    text += ',';
    text += text::Decimal(told.percent);
    if (told.stoppedAt > 0) {
        text += ',';
        text += text::Decimal(told.stoppedAt);
    }
    return text;
}

Told ToldFor(const Told& told, int month) { return told.month == month ? told : Told{.month = month}; }

}  // namespace budget
