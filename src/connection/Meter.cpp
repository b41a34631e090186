#include "connection/Meter.h"

#include <cstring>

#include "text/Literals.h"

namespace meter {
namespace {

// Appends to a fixed buffer and never runs past it.
class Writer {
public:
    Writer(char* out, std::size_t size) : m_out(out), m_size(size) {}

    void Put(const char* s) {
        for (; *s; ++s) PutChar(*s);
    }
    // Right-aligned in width places with spaces, as "%2d" does.
    void Number(long long value, int width) {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long long v =
            negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (negative) digits[n++] = '-';
        for (int pad = width - n; pad > 0; --pad) PutChar(' ');
        while (n > 0) PutChar(digits[--n]);
    }
    std::size_t Finish() {
        if (m_size == 0) return 0;
        m_out[m_len < m_size ? m_len : m_size - 1] = '\0';
        return m_len < m_size ? m_len : m_size - 1;
    }

private:
    void PutChar(char c) {
        if (m_len + 1 < m_size) m_out[m_len] = c;
        ++m_len;
    }
    char* m_out;
    std::size_t m_size;
    std::size_t m_len = 0;
};

}  // namespace

std::size_t Format(char* out, std::size_t size, std::uint32_t seconds, std::int64_t yen) {
    const std::uint32_t h = seconds / 3600;
    const std::uint32_t rest = seconds - h * 3600;
    const std::uint32_t shownHours = h > static_cast<std::uint32_t>(kMaxShownHours) ? kMaxShownHours : h;

    Writer w(out, size);
    w.Put(" ");
    w.Number(shownHours, 2);
    w.Put(text::kMeterHours);
    w.Number(rest / 60, 2);
    w.Put(text::kMeterMinutes);
    w.Number(rest % 60, 2);
    w.Put(text::kMeterSecondsAbout);
    w.Number(yen, 0);
    w.Put(text::kMeterYen);
    return w.Finish();
}

}  // namespace meter

StatusOutcome ChooseStatusOutcome(std::uint32_t result, std::uint32_t state, bool inWatchWindow) {
    if (result == ras::kErrorInvalidHandle) return inWatchWindow ? StatusOutcome::Reconnect : StatusOutcome::ReportGone;
    if (result != ras::kSuccess) return StatusOutcome::HangUpAndReport;
    if (state == ras::kStateDisconnected) return inWatchWindow ? StatusOutcome::Reconnect : StatusOutcome::LineDropped;
    return StatusOutcome::Keep;
}
