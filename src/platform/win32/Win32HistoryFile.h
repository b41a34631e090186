// The call history and its checkpoint over KERNEL32. The history is Shift-JIS
// as the program writes it, or UTF-8 once a spreadsheet has saved it so (its
// header line says which): the program's side sees Shift-JIS either way, and
// a UTF-8 file is appended to in UTF-8, so it stays one encoding.
#pragma once

#include <string>
#include <string_view>

#include "billing/HistoryFile.h"
#include "settings/RawFiles.h"
#include "settings/SafeWrite.h"

class Win32HistoryFile final : public IHistoryFile {
public:
    // The full names of both files (and the side file), fixed here once; the
    // program gives them from the folder it started in.
    Win32HistoryFile(std::wstring history, std::wstring checkpoint);
    // The checkpoint replaced over other file calls than the system's, for tests.
    Win32HistoryFile(std::wstring history, std::wstring checkpoint, IRawFiles& raw);

    AppendResult Append(std::string_view header, std::string_view lines, const LocalTime& now) override;
    bool Read(std::string& out) override;
    bool SetAside(std::string_view lines, const LocalTime& now) override;
    // By the settings file's own crash-safe replace; a checkpoint's temporary
    // that a killed program left goes with the first checkpoint after it.
    bool WriteCheckpoint(std::string_view bytes) override;
    bool ReadCheckpoint(std::string& out) override;
    bool RemoveCheckpoint() override;

private:
    // The raw calls of the checkpoint's replace, each failure traced with its
    // call's name and error at once, before a clean-up can change the error.
    class TracedFiles final : public IRawFiles {
    public:
        explicit TracedFiles(IRawFiles& inner) : m_inner(inner) {}
        Created CreateNew(const Path& path, std::optional<std::uint32_t> keep, Handle& out) override;
        bool Write(Handle file, std::string_view bytes) override;
        bool Flush(Handle file) override;
        bool Close(Handle file) override;
        bool Replace(const Path& from, const Path& to) override;
        bool Remove(const Path& path) override;
        void RemoveWhere(const Path& file, bool (*leftover)(Ending ending)) override {
            m_inner.RemoveWhere(file, leftover);
        }
        std::uint64_t Seed() override { return m_inner.Seed(); }

    private:
        IRawFiles& m_inner;
    };

    std::wstring m_history;
    std::wstring m_checkpoint;
    TracedFiles m_checkpointFiles;
    settings::SafeWriter m_checkpointWriter;
    std::wstring m_aside;
};

namespace win32 {
// True when a history file's first bytes are those of a UTF-8 file: a byte-
// order mark, or the header line in UTF-8.
bool HistoryIsUtf8(std::string_view head);
}  // namespace win32
