#include "billing/CallHistory.h"

#include <charconv>

#include "connection/RasRecords.h"
#include "text/Literals.h"
#include "text/Sjis.h"

namespace history {

namespace {

constexpr std::size_t kFields = 9;

struct ReasonName {
    Reason reason;
    const char* text;
};
constexpr ReasonName kReasons[] = {
    {Reason::HungUp, text::kReasonHungUp},   {Reason::EndMinute, text::kReasonEndMinute},
    {Reason::Dropped, text::kReasonDropped}, {Reason::StatusError, text::kReasonStatusError},
    {Reason::Budget, text::kReasonBudget},   {Reason::Exit, text::kReasonExit},
    {Reason::Crashed, text::kReasonCrashed},
};

// Splits one line into its fields, their quotes undone. Shift-JIS trail bytes
// never take the values of a comma or a quote, so a byte-wise scan is safe.
// A field is a view into the line, or, where quotes were undone, into scratch
// (reserved to the line's size first, so no view moves).
bool SplitFields(std::string_view line, std::string_view (&fields)[kFields], std::string& scratch) {
    scratch.clear();
    scratch.reserve(line.size());
    std::size_t count = 0;
    std::size_t at = 0;
    for (;;) {
        if (count == kFields) return false;
        std::string_view field;
        if (at < line.size() && line[at] == '"') {
            const std::size_t begin = scratch.size();
            ++at;
            bool closed = false;
            while (at < line.size()) {
                const char c = line[at++];
                if (c != '"') {
                    scratch += c;
                } else if (at < line.size() && line[at] == '"') {
                    scratch += '"';
                    ++at;
                } else {
                    closed = true;
                    break;
                }
            }
            // A quote opened in a field is closed in it, and the field ends there.
            if (!closed || (at < line.size() && line[at] != ',')) return false;
            field = std::string_view(scratch).substr(begin);
        } else {
            const std::size_t comma = line.find(',', at);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            field = line.substr(at, end - at);
            if (field.find('"') != std::string_view::npos) return false;
            at = end;
        }
        fields[count++] = field;
        if (at >= line.size()) break;
        ++at;  // the comma; a line that ends in one has an empty last field
    }
    return count == kFields;
}

template <typename T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Empty: no value; otherwise a number, or the line is no call.
bool ParseOptional(std::string_view s, std::optional<std::uint32_t>& out) {
    out.reset();
    if (s.empty()) return true;
    std::uint32_t n = 0;
    if (!ParseNumber(s, n)) return false;
    out = n;
    return true;
}

// minWidth to maxWidth digits at s[at]; at moves past them.
bool Digits(std::string_view s, std::size_t& at, std::size_t minWidth, std::size_t maxWidth, int& out) {
    out = 0;
    std::size_t n = 0;
    while (at < s.size() && n < maxWidth && s[at] >= '0' && s[at] <= '9') {
        out = out * 10 + (s[at++] - '0');
        ++n;
    }
    return n >= minWidth;
}

bool Expect(std::string_view s, std::size_t& at, char c) {
    if (at >= s.size() || s[at] != c) return false;
    ++at;
    return true;
}

bool IsHeader(std::string_view line) {
    std::string_view header = text::kHistoryHeader;
    header.remove_suffix(2);
    // A spreadsheet that saved the file in UTF-8 may put a byte-order mark first.
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    return line == header;
}

}  // namespace

bool ParseLine(std::string_view line, CallFields& call, std::string& scratch) {
    // The program never writes a CR inside a line: one there is a line
    // break of another system, or damage.
    if (line.find('\r') != std::string_view::npos) return false;
    std::string_view f[kFields];
    if (!SplitFields(line, f, scratch)) return false;
    const std::optional<LocalTime> start = ParseTime(f[0]);
    const std::optional<LocalTime> end = ParseTime(f[1]);
    const std::optional<Reason> reason = ReasonOf(f[5]);
    if (!start || !end || !reason) return false;
    // A NUL is no part of any name the service gives; a line holding one is
    // what a crash of the machine leaves.
    if (f[3].find('\0') != std::string_view::npos) return false;
    std::uint32_t yen = 0;
    if (!ParseNumber(f[2], call.seconds) || !ParseNumber(f[4], yen) || yen > kMaxCallYen ||
        !ParseOptional(f[6], call.code) || !ParseOptional(f[7], call.received) || !ParseOptional(f[8], call.sent))
        return false;
    call.start = *start;
    call.end = *end;
    call.reason = *reason;
    call.entry = f[3];
    call.yen = yen;
    return true;
}

CallReader::CallReader(std::string_view file) : m_file(file) {}

bool CallReader::Next(CallFields& call) {
    while (m_at < m_file.size()) {
        const bool first = m_at == 0;
        const std::size_t lf = m_file.find('\n', m_at);
        const std::size_t next = lf == std::string_view::npos ? m_file.size() : lf + 1;
        std::string_view line = m_file.substr(m_at, (lf == std::string_view::npos ? m_file.size() : lf) - m_at);
        m_at = next;
        // CR LF ends a line; so does a CR left at the very end of the file.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // A blank line holds nothing to count.
        if (line.empty()) continue;
        if (ParseLine(line, call, m_scratch)) return true;
        if (first && IsHeader(line)) continue;
        ++m_unreadable;
    }
    return false;
}

std::size_t UnreadableLines(std::string_view file) {
    CallReader reader(file);
    CallFields call;
    while (reader.Next(call)) {
    }
    return reader.Unreadable();
}

Call Kept(const CallFields& f) {
    Call c;
    c.start = f.start;
    c.end = f.end;
    c.seconds = f.seconds;
    c.entry.assign(f.entry);
    c.yen = f.yen;
    c.reason = f.reason;
    c.code = f.code;
    c.received = f.received;
    c.sent = f.sent;
    return c;
}

std::string_view ReasonText(Reason reason) {
    for (const ReasonName& r : kReasons)
        if (r.reason == reason) return r.text;
    return text::kReasonCrashed;
}

std::optional<Reason> ReasonOf(std::string_view s) {
    for (const ReasonName& r : kReasons)
        if (s == r.text) return r.reason;
    return std::nullopt;
}

std::string_view Header() { return text::kHistoryHeader; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 30;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return kDays[month - 1];
}

void LineBuffer::Field(std::string_view s) {
    // One line is one call: a line break in a name would split its line in two.
    const auto put = [this](char c) { Put(c == '\r' || c == '\n' ? ' ' : c); };
    bool quote = false;
    for (const char c : s) quote = quote || c == ',' || c == '"';
    if (!quote) {
        for (const char c : s) put(c);
        return;
    }
    Put('"');
    for (const char c : s) {
        if (c == '"') Put('"');
        put(c);
    }
    Put('"');
}

void LineBuffer::Number(std::uint64_t n) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) Put(digits[--count]);
}

void LineBuffer::Time(const LocalTime& t) {
    // Zero-padded to its width; a field out of its range is written as it is.
    const auto two = [this](int v) {
        if (v >= 0 && v < 10) Put('0');
        Number(static_cast<std::uint64_t>(v < 0 ? 0 : v));
    };
    const int y = t.year < 0 ? 0 : t.year;
    for (int scale = 1000; scale > 1 && y < scale; scale /= 10) Put('0');
    Number(static_cast<std::uint64_t>(y));
    Put('/');
    two(t.month);
    Put('/');
    two(t.day);
    Put(' ');
    two(t.hour);
    Put(':');
    two(t.minute);
    Put(':');
    two(t.second);
}

void FormatLine(const CallFields& call, LineBuffer& out) {
    out.m_size = 0;
    out.Time(call.start);
    out.Put(',');
    out.Time(call.end);
    out.Put(',');
    out.Number(call.seconds);
    out.Put(',');
    // Byte for byte as the service named it; only a name beyond its limit is
    // cut, on a character boundary.
    out.Field(call.entry.size() <= ras::kMaxEntryName
                  ? call.entry
                  : call.entry.substr(0, sjis::FitLength(call.entry, ras::kMaxEntryName)));
    out.Put(',');
    const std::int64_t yen = call.yen;
    if (yen < 0) out.Put('-');
    out.Number(static_cast<std::uint64_t>(yen < 0 ? -yen : yen));
    out.Put(',');
    out.Put(ReasonText(call.reason));
    out.Put(',');
    if (call.code) out.Number(*call.code);
    out.Put(',');
    if (call.received) out.Number(*call.received);
    out.Put(',');
    if (call.sent) out.Number(*call.sent);
    out.Put("\r\n");
}

std::optional<LocalTime> ParseTime(std::string_view s) {
    // YYYY/M/D H:MM[:SS]: the program writes every field at its full width,
    // a spreadsheet drops the padding and the seconds.
    LocalTime t;
    std::size_t at = 0;
    if (!Digits(s, at, 4, 4, t.year) || !Expect(s, at, '/') || !Digits(s, at, 1, 2, t.month) || !Expect(s, at, '/') ||
        !Digits(s, at, 1, 2, t.day) || !Expect(s, at, ' ') || !Digits(s, at, 1, 2, t.hour) || !Expect(s, at, ':') ||
        !Digits(s, at, 2, 2, t.minute))
        return std::nullopt;
    t.second = 0;
    if (at < s.size() && (!Expect(s, at, ':') || !Digits(s, at, 2, 2, t.second))) return std::nullopt;
    if (at != s.size()) return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::vector<Call> ParseCalls(std::string_view file) {
    std::vector<Call> calls;
    CallReader reader(file);
    CallFields call;
    while (reader.Next(call)) calls.push_back(Kept(call));
    return calls;
}

std::vector<Call> CallsOfMonth(std::string_view file, int year, int month, std::size_t* unreadable) {
    std::vector<Call> calls;
    CallReader reader(file);
    CallFields call;
    while (reader.Next(call))
        if (call.start.year == year && call.start.month == month) calls.push_back(Kept(call));
    if (unreadable) *unreadable = reader.Unreadable();
    return calls;
}

bool ReadMonth(IHistoryFile& file, int year, int month, std::vector<Call>& out, std::size_t* unreadable) {
    std::string bytes;
    if (!file.Read(bytes)) return false;
    out = CallsOfMonth(bytes, year, month, unreadable);
    return true;
}

}  // namespace history
