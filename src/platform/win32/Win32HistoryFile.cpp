#include "platform/win32/Win32HistoryFile.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "billing/CallHistory.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32Text.h"
#include "settings/ProfileStore.h"

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool WriteAll(HANDLE h, const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(h, bytes + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// Appends to the side file and flushes it.
bool AppendAside(const std::wstring& path, std::string_view bytes) {
    HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        win32::TraceLastError(L"CreateFileW(history.bad)");
        return false;
    }
    bool ok = WriteAll(h, bytes.data(), bytes.size()) && FlushFileBuffers(h);
    if (!ok) win32::TraceLastError(L"WriteFile(history.bad)");
    if (!CloseHandle(h)) ok = false;
    return ok;
}

// The history's bytes through an open handle, in the file's own encoding.
class HandleBytes final : public IHistoryBytes {
public:
    HandleBytes(HANDLE h, const std::wstring& aside, bool utf8) : m_h(h), m_aside(aside), m_utf8(utf8) {}

    bool Size(std::uint64_t& size) override {
        LARGE_INTEGER s{};
        if (GetFileType(m_h) != FILE_TYPE_DISK || !GetFileSizeEx(m_h, &s)) return false;
        size = static_cast<std::uint64_t>(s.QuadPart);
        return true;
    }
    bool ReadAt(std::uint64_t offset, std::size_t count, std::string& out) override {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        out.assign(count, '\0');
        DWORD got = 0;
        if (!SetFilePointerEx(m_h, at, nullptr, FILE_BEGIN) ||
            !ReadFile(m_h, out.data(), static_cast<DWORD>(count), &got, nullptr))
            return false;
        out.resize(got);
        return true;
    }
    bool Write(std::string_view bytes) override {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(m_h, zero, nullptr, FILE_END) || !WriteAll(m_h, bytes.data(), bytes.size())) {
            win32::TraceLastError(L"WriteFile(history)");
            return false;
        }
        return true;
    }
    bool Flush() override {
        if (FlushFileBuffers(m_h)) return true;
        win32::TraceLastError(L"FlushFileBuffers(history)");
        return false;
    }
    bool Truncate(std::uint64_t size) override {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(size);
        if (SetFilePointerEx(m_h, at, nullptr, FILE_BEGIN) && SetEndOfFile(m_h)) return true;
        win32::TraceLastError(L"SetEndOfFile(history)");
        return false;
    }
    bool SetAside(std::string_view bytes) override { return AppendAside(m_aside, bytes); }
    std::string Decoded(std::string_view bytes) override {
        return m_utf8 ? win32::Cp932FromUtf8(bytes) : std::string(bytes);
    }

private:
    HANDLE m_h;
    const std::wstring& m_aside;
    bool m_utf8;
};

}  // namespace

namespace win32 {

bool HistoryIsUtf8(std::string_view head) {
    if (head.starts_with(kBom)) return true;
    std::string_view header = history::Header();
    header.remove_suffix(2);  // CR LF: a spreadsheet may end its lines otherwise
    return head.starts_with(Utf8FromCp932(header));
}

}  // namespace win32

Win32HistoryFile::Win32HistoryFile(std::wstring history, std::wstring checkpoint)
    : Win32HistoryFile(std::move(history), std::move(checkpoint), settings::SystemRawFiles()) {}

Win32HistoryFile::Win32HistoryFile(std::wstring history, std::wstring checkpoint, IRawFiles& raw)
    : m_history(std::move(history)),
      m_checkpoint(std::move(checkpoint)),
      m_checkpointFiles(raw),
      m_checkpointWriter(m_checkpointFiles),
      m_aside(m_history.empty() ? std::wstring() : m_history + L".bad") {}

AppendResult Win32HistoryFile::Append(std::string_view header, std::string_view lines, const LocalTime& now) {
    if (m_history.empty()) return {};
    // Read and write access: the last line is looked at, and a write that
    // fails partway is cut back. Every write goes to the end.
    HANDLE h = CreateFileW(m_history.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        win32::TraceLastError(L"CreateFileW(history)");
        return {};
    }
    // The header's own bytes tell the file's encoding; a new file is Shift-JIS.
    std::string head;
    HandleBytes probe(h, m_aside, false);
    const std::size_t headSize = 3 + win32::Utf8FromCp932(header).size();
    AppendResult result;
    if (probe.ReadAt(0, headSize, head)) {
        const bool utf8 = win32::HistoryIsUtf8(head);
        HandleBytes bytes(h, m_aside, utf8);
        result = utf8 ? history::AppendWhole(bytes, win32::Utf8FromCp932(header), win32::Utf8FromCp932(lines), now)
                      : history::AppendWhole(bytes, header, lines, now);
    } else {
        win32::TraceLastError(L"ReadFile(history)");
    }
    if (!CloseHandle(h)) result.written = false;
    return result;
}

bool Win32HistoryFile::Read(std::string& out) {
    // No history yet is an empty one.
    if (settings::ReadWholeFile(m_history, out) == settings::FileRead::Unusable) return false;
    if (win32::HistoryIsUtf8(out)) {
        std::string_view utf8 = out;
        if (utf8.starts_with(kBom)) utf8.remove_prefix(3);
        out = win32::Cp932FromUtf8(utf8);
    }
    return true;
}

bool Win32HistoryFile::SetAside(std::string_view lines, const LocalTime& now) {
    if (m_aside.empty()) return false;
    return AppendAside(m_aside, history::AsideRecord(lines, now));
}

bool Win32HistoryFile::WriteCheckpoint(std::string_view bytes) {
    if (m_checkpoint.empty()) return false;
    return m_checkpointWriter.Replace(m_checkpoint, bytes);
}

namespace {
bool Traced(bool ok, const wchar_t* call) {
    if (!ok) win32::TraceLastError(call);
    return ok;
}
}  // namespace

IRawFiles::Created Win32HistoryFile::TracedFiles::CreateNew(const Path& path, std::optional<std::uint32_t> keep,
                                                            Handle& out) {
    const Created created = m_inner.CreateNew(path, keep, out);
    if (created == Created::Failed) win32::TraceLastError(L"CreateFileW(checkpoint)");
    return created;
}
bool Win32HistoryFile::TracedFiles::Write(Handle file, std::string_view bytes) {
    return Traced(m_inner.Write(file, bytes), L"WriteFile(checkpoint)");
}
bool Win32HistoryFile::TracedFiles::Flush(Handle file) {
    return Traced(m_inner.Flush(file), L"FlushFileBuffers(checkpoint)");
}
bool Win32HistoryFile::TracedFiles::Close(Handle file) {
    return Traced(m_inner.Close(file), L"CloseHandle(checkpoint)");
}
bool Win32HistoryFile::TracedFiles::Replace(const Path& from, const Path& to) {
    return Traced(m_inner.Replace(from, to), L"MoveFileExW(checkpoint)");
}
bool Win32HistoryFile::TracedFiles::Remove(const Path& path) {
    return Traced(m_inner.Remove(path), L"DeleteFileW(checkpoint temporary)");
}

bool Win32HistoryFile::ReadCheckpoint(std::string& out) {
    return settings::ReadWholeFile(m_checkpoint, out) == settings::FileRead::Present;
}

bool Win32HistoryFile::RemoveCheckpoint() {
    if (DeleteFileW(m_checkpoint.c_str())) return true;
    const DWORD error = GetLastError();
    if (IsMissing(error)) return true;
    win32::TraceFailure(L"DeleteFileW(checkpoint)", error);
    return false;
}
