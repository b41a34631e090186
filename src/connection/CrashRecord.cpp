#include "connection/CrashRecord.h"

#include "text/Literals.h"

namespace {

// Appends into a fixed buffer and drops what does not fit.
class Writer {
public:
    Writer(char* out, std::size_t capacity) : m_out(out), m_capacity(capacity) {}

    void Put(const char* s) {
        while (*s != '\0') Byte(*s++);
    }
    void Byte(char c) {
        if (m_size < m_capacity) m_out[m_size++] = c;
    }
    // Right-aligned in width places with spaces, as the log's "%2d" does.
    void Decimal(std::int64_t value, int width = 0) {
        char digits[24];
        int n = 0;
        std::uint64_t v = value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (value < 0) digits[n++] = '-';
        for (int pad = width - n; pad > 0; --pad) Byte(' ');
        while (n > 0) Byte(digits[--n]);
    }
    // "0x" and eight upper-case digits, as an exception code is written.
    void Hex(std::uint64_t value) {
        Put("0x");
        for (int shift = 28; shift >= 0; shift -= 4) Byte("0123456789ABCDEF"[(value >> shift) & 0xFu]);
    }
    void LineEnd() { Put("\r\n"); }
    std::size_t Size() const { return m_size; }

private:
    char* m_out;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

const char* RuntimeName(CrashCause cause) {
    switch (cause) {
        case CrashCause::Terminate:
            return "terminate";
        case CrashCause::Abort:
            return "abort";
        case CrashCause::InvalidParameter:
            return "invalid parameter";
        case CrashCause::Exception:
            break;
    }
    return "?";
}

}  // namespace

std::size_t FormatCrashRecord(char* out, std::size_t capacity, const LocalTime& when, const CrashFacts& facts) {
    Writer w(out, capacity);
    // The date fields exactly as the failure report writes them.
    w.Decimal(when.year, 4);
    w.Byte('/');
    w.Decimal(when.month, 2);
    w.Byte('/');
    w.Decimal(when.day, 2);
    w.Byte(' ');
    w.Decimal(when.hour, 2);
    w.Byte(':');
    w.Decimal(when.minute, 2);
    w.Byte(':');
    w.Decimal(when.second, 2);
    if (facts.cause == CrashCause::Exception) {
        w.Put(text::kCrashException);
        w.Hex(facts.code);
    } else {
        w.Put(text::kCrashRuntimeError);
        w.Put(RuntimeName(facts.cause));
    }
    w.Put(text::kCrashEnded);
    w.LineEnd();

    w.Put(text::kLogCodeLabel);
    w.Decimal(static_cast<std::int32_t>(facts.code));
    w.LineEnd();

    w.Put(text::kLogTextLabel);
    if (facts.cause == CrashCause::Exception && facts.address != 0) {
        w.Put(text::kCrashAddress);
        w.Hex(facts.address);
        w.Put(text::kCrashComma);
    }
    switch (facts.line) {
        case CrashLine::None:
            w.Put(text::kCrashNoLine);
            break;
        case CrashLine::HungUp:
            w.Put(text::kCrashLineHungUp);
            break;
        case CrashLine::HangUpFailed:
            w.Put(text::kCrashHangUpFailed);
            w.Decimal(static_cast<std::int32_t>(facts.hangUpResult));
            break;
    }
    w.LineEnd();
    return w.Size();
}
