// The call history and its checkpoint over KERNEL32.
#pragma once

#include <string>
#include <string_view>

#include "billing/HistoryFile.h"

class Win32HistoryFile final : public IHistoryFile {
public:
    // The full names of both files (and the checkpoint's temporary), fixed
    // here once; the program gives them from the folder it started in.
    Win32HistoryFile(std::wstring history, std::wstring checkpoint);

    bool Append(std::string_view header, std::string_view line) override;
    bool Read(std::string& out) override;
    // Allocates nothing: it runs once a minute for as long as a call lasts.
    bool WriteCheckpoint(std::string_view bytes) override;
    bool ReadCheckpoint(std::string& out) override;
    bool RemoveCheckpoint() override;

private:
    std::wstring m_history;
    std::wstring m_checkpoint;
    std::wstring m_checkpointTemp;
};
