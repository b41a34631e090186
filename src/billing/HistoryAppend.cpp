// How a line goes into the history so that it is there whole or not at all,
// and so that nothing already in the file is joined to it.
#include <cstdint>
#include <string>

#include "billing/CallHistory.h"
#include "billing/HistoryFile.h"

namespace history {

namespace {

constexpr std::size_t kChunk = 4096;

// The offset where the last line begins: just after the last LF before size,
// or 0. Read backwards a chunk at a time, so a long last line costs only its
// own length.
bool LastLineStart(IHistoryBytes& file, std::uint64_t size, std::uint64_t& start) {
    std::uint64_t end = size;
    std::string chunk;
    while (end > 0) {
        const std::uint64_t from = end > kChunk ? end - kChunk : 0;
        if (!file.ReadAt(from, static_cast<std::size_t>(end - from), chunk)) return false;
        const std::size_t lf = chunk.rfind('\n');
        if (lf != std::string::npos) {
            start = from + lf + 1;
            return true;
        }
        end = from;
    }
    start = 0;
    return true;
}

}  // namespace

std::string AsideRecord(std::string_view lines, const LocalTime& now) {
    LineBuffer stamp;
    CallFields when;
    when.start = now;
    FormatLine(when, stamp);
    // The stamp is the first field of a line formatted for the time alone.
    // Appended piece by piece: GCC 12 at -O2 and above sees a false overlap in
    // the memcpy of "[" + a temporary (-Wrestrict), and a Release build stopped.
    std::string record = "[";
    record += stamp.view().substr(0, stamp.view().find(','));
    record += "]\r\n";
    record.append(lines);
    if (!record.ends_with('\n')) record += "\r\n";
    return record;
}

AppendResult AppendWhole(IHistoryBytes& file, std::string_view header, std::string_view lines, const LocalTime& now) {
    AppendResult result;
    std::uint64_t size = 0;
    if (!file.Size(size)) return result;
    std::string last;
    if (size > 0 && (!file.ReadAt(size - 1, 1, last) || last.size() != 1)) return result;
    std::string bytes;
    if (size > 0 && last[0] != '\n') {
        // The last line has no line end: a hand edit that is a call gets one;
        // anything else (the fragment a crash of the machine left) goes to
        // the side file whole, so it is never joined to the new line.
        std::uint64_t start = 0;
        std::string fragment;
        if (!LastLineStart(file, size, start) || !file.ReadAt(start, static_cast<std::size_t>(size - start), fragment))
            return result;
        CallFields call;
        std::string scratch;
        std::string decoded = file.Decoded(fragment);
        if (decoded.ends_with('\r')) decoded.pop_back();
        if (ParseLine(decoded, call, scratch)) {
            bytes = fragment.ends_with('\r') ? "\n" : "\r\n";
        } else {
            if (!file.SetAside(AsideRecord(fragment, now)) || !file.Truncate(start)) return result;
            result.setAside = true;
            size = start;
        }
    }
    if (size == 0) bytes.assign(header);
    bytes.append(lines);
    if (file.Write(bytes) && file.Flush()) {
        result.written = true;
        return result;
    }
    // Whatever part of it reached the file goes again: the lines stay
    // pending, and the next append finds the file as it was.
    if (file.Truncate(size)) file.Flush();
    return result;
}

}  // namespace history
