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

// The fields of one record at a time, their quotes undone. Shift-JIS trail bytes never take
// the values of a comma, a quote, CR or LF, so a byte-wise scan is safe.
class RecordReader {
public:
    explicit RecordReader(std::string_view file) : m_file(file) {}

    // The next record's fields; false at the end. whole is false for a last
    // record that has no line end.
    bool Next(std::vector<std::string>& fields, bool& whole) {
        fields.clear();
        if (m_at >= m_file.size()) return false;
        std::string field;
        bool quoted = false;
        bool inQuotes = false;
        while (m_at < m_file.size()) {
            const char c = m_file[m_at++];
            if (inQuotes) {
                if (c != '"') {
                    field += c;
                } else if (m_at < m_file.size() && m_file[m_at] == '"') {
                    field += '"';
                    ++m_at;
                } else {
                    inQuotes = false;
                }
                continue;
            }
            if (c == '"' && field.empty() && !quoted) {
                inQuotes = quoted = true;
            } else if (c == ',') {
                fields.push_back(std::move(field));
                field.clear();
                quoted = false;
            } else if (c == '\n' || c == '\r') {
                // CR LF ends the record; a lone LF or CR does as well.
                if (c == '\r' && m_at < m_file.size() && m_file[m_at] == '\n') ++m_at;
                fields.push_back(std::move(field));
                whole = true;
                return true;
            } else {
                field += c;
            }
        }
        fields.push_back(std::move(field));
        whole = false;
        return true;
    }

private:
    std::string_view m_file;
    std::size_t m_at = 0;
};

template <typename T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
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

bool Digits(std::string_view s, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

bool ParseCall(const std::vector<std::string>& f, Call& call) {
    if (f.size() != kFields) return false;
    const std::optional<LocalTime> start = ParseTime(f[0]);
    const std::optional<LocalTime> end = ParseTime(f[1]);
    const std::optional<Reason> reason = ReasonOf(f[5]);
    if (!start || !end || !reason) return false;
    call.start = *start;
    call.end = *end;
    call.reason = *reason;
    call.entry = f[3];
    return ParseNumber(std::string_view(f[2]), call.seconds) && ParseNumber(std::string_view(f[4]), call.yen) &&
           ParseOptional(f[6], call.code) && ParseOptional(f[7], call.received) && ParseOptional(f[8], call.sent);
}

}  // namespace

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
    bool quote = false;
    for (const char c : s) quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
    if (!quote) {
        Put(s);
        return;
    }
    Put('"');
    for (const char c : s) {
        if (c == '"') Put('"');
        Put(c);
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
    // YYYY/MM/DD HH:MM:SS
    if (s.size() != 19 || s[4] != '/' || s[7] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    LocalTime t;
    if (!Digits(s, 0, 4, t.year) || !Digits(s, 5, 2, t.month) || !Digits(s, 8, 2, t.day) || !Digits(s, 11, 2, t.hour) ||
        !Digits(s, 14, 2, t.minute) || !Digits(s, 17, 2, t.second))
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::vector<Call> ParseCalls(std::string_view file) {
    std::vector<Call> calls;
    RecordReader reader(file);
    std::vector<std::string> fields;
    fields.reserve(kFields + 1);
    bool whole = false;
    while (reader.Next(fields, whole)) {
        if (!whole) break;
        Call call;
        if (ParseCall(fields, call)) calls.push_back(std::move(call));
    }
    return calls;
}

std::vector<Call> CallsOfMonth(std::string_view file, int year, int month) {
    std::vector<Call> calls = ParseCalls(file);
    std::erase_if(calls, [&](const Call& c) { return c.start.year != year || c.start.month != month; });
    return calls;
}

bool ReadMonth(IHistoryFile& file, int year, int month, std::vector<Call>& out) {
    std::string bytes;
    if (!file.Read(bytes)) return false;
    out = CallsOfMonth(bytes, year, month);
    return true;
}

}  // namespace history
