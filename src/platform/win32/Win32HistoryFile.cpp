#include "platform/win32/Win32HistoryFile.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/win32/Trace.h"
#include "settings/ProfileStore.h"

namespace {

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

}  // namespace

Win32HistoryFile::Win32HistoryFile(std::wstring history, std::wstring checkpoint)
    : m_history(std::move(history)), m_checkpoint(std::move(checkpoint)), m_checkpointTemp(m_checkpoint + L".tmp") {}

bool Win32HistoryFile::Append(std::string_view header, std::string_view line) {
    if (m_history.empty()) return false;
    // Append access for the writes, so every one lands at the end whatever
    // another writer did; read access to look at the last byte.
    HANDLE h = CreateFileW(m_history.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        win32::TraceLastError(L"CreateFileW(history)");
        return false;
    }
    LARGE_INTEGER size{};
    bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size);
    std::string bytes;
    if (ok && size.QuadPart == 0) {
        bytes.assign(header);
    } else if (ok) {
        // A line that a crash cut short is ended, so the new one is read as
        // a line of its own.
        LARGE_INTEGER last{};
        last.QuadPart = size.QuadPart - 1;
        char end = '\n';
        DWORD got = 0;
        ok = SetFilePointerEx(h, last, nullptr, FILE_BEGIN) && ReadFile(h, &end, 1, &got, nullptr) && got == 1;
        if (ok && end != '\n') bytes = "\r\n";
    }
    bytes.append(line);
    // One write for the whole, then on the disk before the call returns.
    ok = ok && WriteAll(h, bytes.data(), bytes.size()) && FlushFileBuffers(h);
    if (!ok) win32::TraceLastError(L"WriteFile(history)");
    if (!CloseHandle(h)) ok = false;
    return ok;
}

bool Win32HistoryFile::Read(std::string& out) {
    // No history yet is an empty one.
    return settings::ReadWholeFile(m_history, out) != settings::FileRead::Unusable;
}

bool Win32HistoryFile::WriteCheckpoint(std::string_view bytes) {
    if (m_checkpoint.empty()) return false;
    HANDLE h =
        CreateFileW(m_checkpointTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        win32::TraceLastError(L"CreateFileW(checkpoint)");
        return false;
    }
    // On the disk before it takes the checkpoint's name, so a power cut
    // after the move cannot leave an empty checkpoint.
    bool ok = WriteAll(h, bytes.data(), bytes.size()) && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    ok = ok && MoveFileExW(m_checkpointTemp.c_str(), m_checkpoint.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        win32::TraceLastError(L"MoveFileExW(checkpoint)");
        DeleteFileW(m_checkpointTemp.c_str());
    }
    return ok;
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
