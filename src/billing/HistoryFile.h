// The call history and the checkpoint of the call under way: two files beside
// the settings file, whose full names the platform fixes once at start.
#pragma once

#include <string>
#include <string_view>

class IHistoryFile {
public:
    virtual ~IHistoryFile() = default;
    // Appends line (whole lines, each ending in CR LF) and flushes it to the
    // disk before returning. A file that is new or empty gets header first;
    // a last line that a crash left without its line end is ended first, so
    // the new line stands on its own. Earlier bytes are never rewritten.
    // False when the file could not be written.
    virtual bool Append(std::string_view header, std::string_view line) = 0;
    // The whole history into out; a missing file reads as empty. False when
    // it is there but cannot be read.
    virtual bool Read(std::string& out) = 0;
    // Replaces the checkpoint crash-safely: a temporary beside it, flushed,
    // then moved over it, so a killed program leaves the old checkpoint or
    // the new one, never a torn one.
    virtual bool WriteCheckpoint(std::string_view bytes) = 0;
    // The checkpoint into out; false when there is none (or it cannot be read).
    virtual bool ReadCheckpoint(std::string& out) = 0;
    // True once no checkpoint is left.
    virtual bool RemoveCheckpoint() = 0;
};

namespace history {

// Whether the history or the checkpoint refused its last write: set by the
// window, which writes them, and shown by the history dialog until both
// are written again, since a balloon can pass unseen.
struct SaveTrouble {
    bool history = false;
    bool checkpoint = false;
    bool Any() const { return history || checkpoint; }
};

}  // namespace history
