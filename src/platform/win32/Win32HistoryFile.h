// The call history and its checkpoint over KERNEL32. The history is Shift-JIS
// as the program writes it, or UTF-8 once a spreadsheet has saved it so (its
// header line says which): the program's side sees Shift-JIS either way, and
// a UTF-8 file is appended to in UTF-8, so it stays one encoding.
#pragma once

#include <string>
#include <string_view>

#include "billing/HistoryFile.h"

class Win32HistoryFile final : public IHistoryFile {
public:
    // The full names of both files (and the checkpoint's temporary and the
    // side file), fixed here once; the program gives them from the folder it
    // started in.
    Win32HistoryFile(std::wstring history, std::wstring checkpoint);

    AppendResult Append(std::string_view header, std::string_view lines, const LocalTime& now) override;
    bool Read(std::string& out) override;
    bool SetAside(std::string_view lines, const LocalTime& now) override;
    // Allocates nothing: it runs once a minute for as long as a call lasts.
    bool WriteCheckpoint(std::string_view bytes) override;
    bool ReadCheckpoint(std::string& out) override;
    bool RemoveCheckpoint() override;

private:
    std::wstring m_history;
    std::wstring m_checkpoint;
    std::wstring m_checkpointTemp;
    std::wstring m_aside;
};

namespace win32 {
// True when a history file's first bytes are those of a UTF-8 file: a byte-
// order mark, or the header line in UTF-8.
bool HistoryIsUtf8(std::string_view head);
// Between the code page 932 bytes the program keeps and UTF-8; a character
// that has no form in the other is written as the system's default one.
std::string Utf8FromCp932(std::string_view cp932);
std::string Cp932FromUtf8(std::string_view utf8);
}  // namespace win32
