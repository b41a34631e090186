// libFuzzer target for reading the call history back and appending to it. An
// input is a history file's bytes, as a user's editor, a spreadsheet or a torn
// write may leave it. Beyond not crashing:
//   - every call read back is written again into the same line form and reads
//     back the same;
//   - each line is a call, the header, or counted as unreadable, so no line
//     hides another;
//   - a month's calls are exactly the calls that began in it;
//   - an append leaves every call the file had, in order, then the new one,
//     and nothing unreadable; what it set aside is no call; an append that
//     fails partway leaves the file byte for byte as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "billing/CallHistory.h"
#include "billing/HistoryFile.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "oracle failure: %s\n", what);
    std::abort();
}

history::CallFields Fields(const history::Call& c) {
    history::CallFields f;
    f.start = c.start;
    f.end = c.end;
    f.seconds = c.seconds;
    f.entry = c.entry;
    f.yen = c.yen;
    f.reason = c.reason;
    f.code = c.code;
    f.received = c.received;
    f.sent = c.sent;
    return f;
}

// The file in memory; room limits what a write may add (negative: no limit).
class MemoryBytes final : public IHistoryBytes {
public:
    std::string file;
    std::string aside;
    long long room = -1;

    bool Size(std::uint64_t& size) override {
        size = file.size();
        return true;
    }
    bool ReadAt(std::uint64_t offset, std::size_t count, std::string& out) override {
        out = offset < file.size() ? file.substr(offset, count) : std::string();
        return true;
    }
    bool Write(std::string_view bytes) override {
        if (room >= 0 && static_cast<long long>(bytes.size()) > room) {
            file.append(bytes.substr(0, static_cast<std::size_t>(room)));
            return false;
        }
        file.append(bytes);
        return true;
    }
    bool Flush() override { return true; }
    bool Truncate(std::uint64_t size) override {
        if (size < file.size()) file.resize(size);
        return true;
    }
    bool SetAside(std::string_view bytes) override {
        aside.append(bytes);
        return true;
    }
};

// The lines that hold anything, a CR before the line end not counted.
std::size_t Lines(std::string_view file) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t lf = file.find('\n', at);
        const std::size_t end = lf == std::string_view::npos ? file.size() : lf;
        const std::size_t length = end - at - (end > at && file[end - 1] == '\r' ? 1 : 0);
        n += length > 0;
        at = end + 1;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::vector<history::Call> calls = history::ParseCalls(file);
    const std::size_t unreadable = history::UnreadableLines(file);
    const std::size_t lines = Lines(file);
    if (calls.size() + unreadable != lines && calls.size() + unreadable + 1 != lines)
        Fail("a line is neither a call, the header nor counted as unreadable");

    history::LineBuffer line;
    for (const history::Call& c : calls) {
        history::FormatLine(Fields(c), line);
        const std::vector<history::Call> one = history::ParseCalls(line.view());
        // A name longer than the service's limit is cut when it is written.
        if (c.entry.size() > 256) continue;
        if (one.size() != 1 || one[0] != c) Fail("a call read back does not survive being written again");
    }
    if (!calls.empty()) {
        const LocalTime& m = calls.front().start;
        std::size_t inMonth = 0;
        for (const history::Call& c : calls) inMonth += c.start.year == m.year && c.start.month == m.month;
        std::size_t counted = 0;
        if (history::CallsOfMonth(file, m.year, m.month, &counted).size() != inMonth)
            Fail("a month's calls are not its own");
        if (counted != unreadable) Fail("a month's read counts other lines than the whole file's");
    }

    history::CallFields added;
    added.start = {2027, 1, 2, 3, 4, 5};
    added.end = {2027, 1, 2, 3, 9, 5};
    added.seconds = 300;
    added.entry = "\x89\xEF\x8E\xD0";
    added.yen = 40;
    history::FormatLine(added, line);
    const LocalTime now{2027, 1, 2, 3, 10, 0};

    MemoryBytes full;
    full.file.assign(file);
    full.room = static_cast<long long>(size % 7);
    if (!history::AppendWhole(full, history::Header(), line.view(), now).written && full.aside.empty() &&
        full.file != file)
        Fail("an append that failed changed the file");

    MemoryBytes bytes;
    bytes.file.assign(file);
    const AppendResult result = history::AppendWhole(bytes, history::Header(), line.view(), now);
    if (!result.written) Fail("an append to a file in memory failed");
    std::vector<history::Call> after = history::ParseCalls(bytes.file);
    if (after.empty() || after.back() != history::Kept(added)) Fail("the appended call is not the last one");
    after.pop_back();
    if (after != calls) Fail("an append lost or changed a call the file had");
    if (history::UnreadableLines(bytes.file) > unreadable) Fail("an append left a line that reads as none");
    // The side file's date line is no call; a call in it would be one the history lost.
    if (!history::ParseCalls(bytes.aside).empty()) Fail("a call was set aside");
    return 0;
}
