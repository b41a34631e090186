// The call history: one CSV line per call that connected, in Shift-JIS with
// CR LF line ends and a header line, quoted as RFC 4180 has it. The same line
// form, with the reason 異常終了 and the time it was written, is the
// checkpoint of the call under way, so a start after a crash appends the
// checkpoint as it stands.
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
// 256 bytes is cut there (on a character boundary).
void FormatLine(const CallFields& call, LineBuffer& out);

// The days of a month of the Gregorian calendar; 30 for a month that is none.
int DaysInMonth(int year, int month);

// `YYYY/MM/DD HH:MM:SS` into a LocalTime; nothing for any other text.
std::optional<LocalTime> ParseTime(std::string_view text);

// Every whole call line of a history file's bytes, in file order. The header,
// a last line without its line end (torn by a crash) and any line that is not
// a call (nine fields, valid times and numbers, a known reason) are passed by.
std::vector<Call> ParseCalls(std::string_view file);
// The calls that started in that month (a call belongs to the month it began).
std::vector<Call> CallsOfMonth(std::string_view file, int year, int month);
// The same, read from the history file; false when it cannot be read.
bool ReadMonth(IHistoryFile& file, int year, int month, std::vector<Call>& out);

}  // namespace history
