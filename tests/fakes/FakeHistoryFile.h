// The call history and its checkpoint kept in memory, with switches for a
// history or a checkpoint that cannot be written. Not journalled: tests read
// what the files hold.
#pragma once

#include <optional>
#include <string>

#include "billing/HistoryFile.h"

class FakeHistoryFile final : public IHistoryFile {
public:
    std::string file;
    std::optional<std::string> checkpoint;
    bool unwritable = false;
    bool checkpointUnwritable = false;
    bool unreadable = false;
    int checkpointWrites = 0;

    bool Append(std::string_view header, std::string_view line) override {
        if (unwritable) return false;
        if (file.empty()) file.assign(header);
        else if (file.back() != '\n') file += "\r\n";
        file.append(line);
        return true;
    }
    bool Read(std::string& out) override {
        if (unreadable) return false;
        out = file;
        return true;
    }
    bool WriteCheckpoint(std::string_view bytes) override {
        if (checkpointUnwritable) return false;
        ++checkpointWrites;
        checkpoint.emplace(bytes);
        return true;
    }
    bool ReadCheckpoint(std::string& out) override {
        if (!checkpoint) return false;
        out = *checkpoint;
        return true;
    }
    bool RemoveCheckpoint() override {
        checkpoint.reset();
        return true;
    }
};
