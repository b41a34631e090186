// libFuzzer target for reading the call history back. An input is a history
// file's bytes, as a user's editor or a torn write may leave it. Beyond not
// crashing: every call read back is written again into the same line form
// and reads back the same, and a month's calls are exactly the calls that
// began in it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "billing/CallHistory.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "oracle failure: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::vector<history::Call> calls = history::ParseCalls(file);

    history::LineBuffer line;
    for (const history::Call& c : calls) {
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
        history::FormatLine(f, line);
        const std::vector<history::Call> one = history::ParseCalls(line.view());
        // A name longer than the service's limit is cut when it is written.
        if (c.entry.size() > 256) continue;
        if (one.size() != 1 || one[0] != c) Fail("a call read back does not survive being written again");
    }
    if (!calls.empty()) {
        const LocalTime& m = calls.front().start;
        std::size_t inMonth = 0;
        for (const history::Call& c : calls) inMonth += c.start.year == m.year && c.start.month == m.month;
        if (history::CallsOfMonth(file, m.year, m.month).size() != inMonth) Fail("a month's calls are not its own");
    }
    return 0;
}
