// The call history: one CSV line per call that connected, in Shift-JIS with
// CR LF line ends and a header line, quoted as RFC 4180 has it, but never with
// a line break inside a field, so that one line is always one call. The same
// line form, with the reason 異常終了 and the time it was written, is the
// checkpoint of the call under way, so a start after a crash appends what of
// the checkpoint the history does not hold yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/HistoryFile.h"
#include "schedule/Clock.h"

namespace history {

inline constexpr char kFile[] = "Pellowdraxim.csv";
inline constexpr char kCheckpointFile[] = "Pellowdraxim.call";

// How a call ended, in the 理由 column.
enum class Reason {
    HungUp,       // 切断: the user hung up
    EndMinute,    // 終了時刻: the watch window's end minute
    Dropped,      // 回線切断: the line dropped, inside the window or outside
    StatusError,  // 状態エラー: the status poll failed
    Budget,       // 予算: hung up at the monthly budget
    Exit,         // 終了: the program was ended with the line up
    Crashed,      // 異常終了: the program died; recovered at the next start
};

std::string_view ReasonText(Reason reason);
std::optional<Reason> ReasonOf(std::string_view text);

// The header line, CR LF included.
std::string_view Header();

// No call costs more than this, the same bound as the budget's: a line
// holding more (or a sign) is no call the program can have reckoned.
inline constexpr std::int64_t kMaxCallYen = 99999999;

// One call: as it is written, its entry the bytes of the name the caller
// holds, and as it is read back, with a name of its own.
template <typename Entry>
struct BasicCall {
    LocalTime start;
    LocalTime end;
    std::uint32_t seconds = 0;
    Entry entry;
    std::int64_t yen = 0;
    Reason reason = Reason::HungUp;
    std::optional<std::uint32_t> code;
    std::optional<std::uint32_t> received;
    std::optional<std::uint32_t> sent;

    bool operator==(const BasicCall&) const = default;
};
using CallFields = BasicCall<std::string_view>;
using Call = BasicCall<std::string>;

// Two records of one call: a call is known by its start and its entry, so a
// checkpoint's line and the history's line of the same call match.
template <typename A, typename B>
bool SameCall(const BasicCall<A>& a, const BasicCall<B>& b) {
    return a.start == b.start && a.entry == b.entry;
}

// A line is formatted into a buffer of its own, so the checkpoint written
// once a minute during a call allocates nothing. The longest line (an entry
// name of 256 bytes that are all quotes) fits.
class LineBuffer {
public:
    static constexpr std::size_t kCapacity = 1024;
    std::string_view view() const { return std::string_view(m_bytes, m_size); }

private:
    friend void FormatLine(const CallFields& call, LineBuffer& out);
    void Put(char c) {
        if (m_size < kCapacity) m_bytes[m_size++] = c;
    }
    void Put(std::string_view s) {
        for (const char c : s) Put(c);
    }
    void Field(std::string_view s);
    void Number(std::uint64_t n);
    void Time(const LocalTime& t);

    char m_bytes[kCapacity];
    std::size_t m_size = 0;
};

// The call's line, CR LF included; an entry name longer than the service's
// 256 bytes is cut there (on a character boundary), and a CR or LF in it is
// written as a space.
void FormatLine(const CallFields& call, LineBuffer& out);

// The days of a month of the Gregorian calendar; 30 for a month that is none.
int DaysInMonth(int year, int month);

// A date and time into a LocalTime: `YYYY/MM/DD HH:MM:SS` as the program
// writes it, or as a spreadsheet saves it (`2024/1/5 9:03`: no padding, no
// seconds); nothing for any other text or a time that does not exist.
std::optional<LocalTime> ParseTime(std::string_view text);

// One line of the history without its line end into call; false when it is
// no call: not nine fields, a quote opened in a field and not closed in it, a
// time that is none, 秒 or a byte count beyond 0 to 4,294,967,295 (the byte
// counts may be empty), 料金 beyond 0 to 99,999,999, an unknown 理由, or a
// コード that is neither empty nor a number. The entry's unquoted bytes go
// into scratch, which call.entry then views.
bool ParseLine(std::string_view line, CallFields& call, std::string& scratch);

// Reads a history's bytes a line at a time: a line is one record, ended by
// CR LF or by LF alone, and the last one may have no end. The header and
// blank lines are passed over; any other line that is no call is passed over
// and counted, so one bad line never hides the calls after it. Allocates
// nothing beyond the entry of a quoted name.
class CallReader {
public:
    explicit CallReader(std::string_view file);
    // The next call, valid until the next Next; false at the end.
    bool Next(CallFields& call);
    // The lines passed over so far, the header not counted.
    std::size_t Unreadable() const { return m_unreadable; }

private:
    std::string_view m_file;
    std::size_t m_at = 0;
    std::size_t m_unreadable = 0;
    std::string m_scratch;
};

// The file's lines that are no call, the header not counted.
std::size_t UnreadableLines(std::string_view file);

// A call as it is kept, its entry copied.
Call Kept(const CallFields& call);

// Every call line of a history file's bytes, in file order.
std::vector<Call> ParseCalls(std::string_view file);
// The calls that started in that month (a call belongs to the month it
// began), picked while the file is read; unreadable, if given, counts the
// lines of the whole file that are no call.
std::vector<Call> CallsOfMonth(std::string_view file, int year, int month, std::size_t* unreadable = nullptr);
// The same, read from the history file; false when it cannot be read.
bool ReadMonth(IHistoryFile& file, int year, int month, std::vector<Call>& out, std::size_t* unreadable = nullptr);

}  // namespace history
