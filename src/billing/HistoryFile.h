// The call history and the checkpoint of the call under way: two files beside
// the settings file, whose full names the platform fixes once at start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "schedule/Clock.h"

// What one append did.
struct AppendResult {
    bool written = false;   // the lines are in the history, whole
    bool setAside = false;  // a torn last line was moved to the side file first
};

class IHistoryFile {
public:
    virtual ~IHistoryFile() = default;
    // Appends lines (whole lines, each ending in CR LF) and flushes them to
    // the disk before returning, by history::AppendWhole's rules: a file that
    // is new or empty gets header first; a last line without its line end is
    // ended when it is a call and set aside when it is not; a write that
    // fails partway is cut back, so the lines are in the file whole or not
    // at all. now dates what is set aside.
    virtual AppendResult Append(std::string_view header, std::string_view lines, const LocalTime& now) = 0;
    // The whole history into out, in Shift-JIS whatever the file's own
    // encoding; a missing file reads as empty. False when it is there but
    // cannot be read.
    virtual bool Read(std::string& out) = 0;
    // Appends lines that are no call, dated now, to the side file beside the
    // history (Pellowdraxim.csv.bad), so what the history cannot use is kept
    // and never joined to a call.
    virtual bool SetAside(std::string_view lines, const LocalTime& now) = 0;
    // Replaces the checkpoint crash-safely: a temporary beside it, flushed,
    // then moved over it, so a killed program leaves the old checkpoint or
    // the new one, never a torn one.
    virtual bool WriteCheckpoint(std::string_view bytes) = 0;
    // The checkpoint into out; false when there is none (or it cannot be read).
    virtual bool ReadCheckpoint(std::string& out) = 0;
    // True once no checkpoint is left.
    virtual bool RemoveCheckpoint() = 0;
};

// The raw steps of an append, in the file's own bytes: the platform's file
// calls give them, and so does the tests' file in memory, so both keep the
// history by the same rules (history::AppendWhole).
class IHistoryBytes {
public:
    virtual ~IHistoryBytes() = default;
    virtual bool Size(std::uint64_t& size) = 0;
    // count bytes from offset into out (fewer only at the end).
    virtual bool ReadAt(std::uint64_t offset, std::size_t count, std::string& out) = 0;
    // Writes at the end; when it fails, part of bytes may be in the file.
    virtual bool Write(std::string_view bytes) = 0;
    // Everything written is on the disk.
    virtual bool Flush() = 0;
    // Cuts the file back to size bytes.
    virtual bool Truncate(std::uint64_t size) = 0;
    // Appends bytes to the side file, flushed.
    virtual bool SetAside(std::string_view bytes) = 0;
    // Bytes of the file as Shift-JIS, to judge its last line.
    virtual std::string Decoded(std::string_view bytes) { return std::string(bytes); }
};

namespace history {

// Appends lines (already in the file's encoding, as header is) by the rules
// IHistoryFile::Append states.
AppendResult AppendWhole(IHistoryBytes& file, std::string_view header, std::string_view lines, const LocalTime& now);

// What the side file receives for lines set aside at now: a line with the
// date, then the lines, each ending in CR LF.
std::string AsideRecord(std::string_view lines, const LocalTime& now);

// Whether the history or the checkpoint refused its last write: set by the
// window, which writes them, and shown by the history dialog until both
// are written again, since a balloon can pass unseen.
struct SaveTrouble {
    bool history = false;
    bool checkpoint = false;
    bool Any() const { return history || checkpoint; }
};

}  // namespace history
