#include "platform/win32/Win32Profile.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Trace.h"
#include "text/Sjis.h"

std::string Win32Profile::GetString(const char* section, const char* key, const char* def, std::size_t bufferSize,
                                    const char* file) {
    if (bufferSize == 0) return {};
    const DWORD size = bufferSize > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bufferSize);
    std::vector<char> buffer(size, '\0');
    GetPrivateProfileStringA(section, key, def ? def : "", buffer.data(), size, file);
    // The zero byte, not the returned count, ends the text: some versions count
    // a two-byte character that did not fit.
    buffer.back() = '\0';
    return sjis::Fit(std::string_view(buffer.data(), std::strlen(buffer.data())), size - 1);
}

int Win32Profile::GetInt(const char* section, const char* key, int def, const char* file) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, def, file));
}

bool Win32Profile::Unreadable(const char* file) {
    if (!file) return false;
    // The system's functions look for a name without a folder in the Windows
    // folder, so that is where it is opened here too.
    std::string path = file;
    if (path.find_first_of("\\/") == std::string::npos) {
        char windows[MAX_PATH] = {};
        const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return false;
        path = std::string(windows, n) + "\\" + path;
    }
    // Opened as the system's reads open it, sharing with readers and writers.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    }
    const bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    return !disk;
}

bool Win32Profile::WriteString(const char* section, const char* key, const char* value, const char* file) {
    // The system would write these as they are and report success: a null
    // value deletes the key, a line break or a key like "[x]" turns into
    // lines that hide other settings.
    if (!file || !CanWrite(section, key, value)) return false;
    // Its conversion to UTF-16 holds at most 32767 characters with the
    // ending zero; a longer text arrives as a null pointer, which deletes the
    // key and still reports success. Refused here, the key keeps its value.
    for (const char* text : {section, key, value})
        if (std::strlen(text) > kMaxWriteBytes) return false;
    if (WritePrivateProfileStringA(section, key, value, file)) return true;
    win32::TraceLastError(L"WritePrivateProfileStringA");
    return false;
}

IProfile::MoveResult Win32Profile::RenameFile(const char* from, const char* to) {
    // MoveFileA would move a folder too; only a settings file is moved aside.
    const DWORD attributes = GetFileAttributesA(from);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return MoveResult::Failed;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return MoveResult::NoSource;
    }
    // A folder in the way makes MoveFileA fail with "access denied", not with
    // "exists"; it is a taken name all the same.
    if (GetFileAttributesA(to) != INVALID_FILE_ATTRIBUTES) return MoveResult::Taken;
    if (MoveFileA(from, to)) return MoveResult::Moved;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return MoveResult::NoSource;
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return MoveResult::Taken;
    return MoveResult::Failed;
}
