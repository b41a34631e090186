// The settings store's file calls over KERNEL32; the rules of the file format
// stay in the store. Names are code page 932 bytes, turned into UTF-16 for
// the wide functions, so the file is found the same on a Windows of any
// language and in a folder whose name has no code page 932 form.
#include <windows.h>

#include "platform/win32/Win32Text.h"
#include "settings/ProfileFiles.h"

namespace {

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// What the new file takes over from the old one. Not the read-only mark
// (such a file is never replaced) nor what the system sets by itself.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class Win32ProfileFiles final : public IProfileFiles {
public:
    // A name with a drive or beginning with a separator stands alone; any
    // other goes under base.
    Path Join(const Path& base, const std::string& file) override {
        // Converted whole: the 0x5C trail byte of a character such as
        // "\x83\x5C" becomes part of that character, not a folder separator.
        const std::wstring wide = win32::Widen(file);
        const bool standsAlone =
            (!wide.empty() && (wide[0] == L'\\' || wide[0] == L'/')) || (wide.size() >= 2 && wide[1] == L':');
        if (base.empty() || standsAlone) return wide;
        const wchar_t last = base.back();
        return base + (last == L'\\' || last == L'/' ? L"" : L"\\") + wide;
    }

    // Others may read and write the file meanwhile, as the system's own
    // profile functions let them.
    State ReadWhole(const Path& path, std::string& out) override {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return IsMissing(GetLastError()) ? State::Missing : State::Unusable;
        // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all; a
        // device (a name such as NUL) is no settings file either. The size
        // alone is asked for: the call that gives every detail of a file at
        // once costs as much as the whole read under Wine.
        LARGE_INTEGER size{};
        if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) || size.QuadPart < 0) {
            CloseHandle(h);
            return State::Unusable;
        }
        settings::Reuse(out, static_cast<std::size_t>(size.QuadPart));
        const bool whole = settings::ReadToEnd(out, [h](char* dest, std::size_t max) -> long long {
            DWORD got = 0;
            const DWORD ask = max > (1u << 30) ? (1u << 30) : static_cast<DWORD>(max);
            if (!ReadFile(h, dest, ask, &got, nullptr)) return -1;
            return static_cast<long long>(got);
        });
        CloseHandle(h);
        return whole ? State::Present : State::Unusable;
    }

    Target Inspect(const Path& path) override {
        Target t;
        t.path = path;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (!IsMissing(GetLastError())) t.state = State::Unusable;
            return t;
        }
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
            t.state = State::Unusable;
            return t;
        }
        t.state = State::Present;
        t.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        t.keep = attributes & kKeptAttributes;
        return t;
    }

    IProfile::MoveResult RenameNoReplace(const Path& from, const Path& to) override {
        using MoveResult = IProfile::MoveResult;
        // A move would take a folder along too; only a settings file is moved aside.
        const DWORD attributes = GetFileAttributesW(from.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return IsMissing(GetLastError()) ? MoveResult::NoSource : MoveResult::Failed;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return MoveResult::Failed;
        // A folder in the way makes the move fail with "access denied", not
        // with "exists"; it is a taken name all the same.
        if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) return MoveResult::Taken;
        // Neither MOVEFILE_REPLACE_EXISTING nor MOVEFILE_COPY_ALLOWED: a name
        // that appears meanwhile is never replaced, and nothing is copied.
        if (MoveFileExW(from.c_str(), to.c_str(), 0)) return MoveResult::Moved;
        const DWORD error = GetLastError();
        if (IsMissing(error)) return MoveResult::NoSource;
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return MoveResult::Taken;
        return MoveResult::Failed;
    }
};

}  // namespace

IProfileFiles& settings::SystemProfileFiles() {
    static Win32ProfileFiles files;
    return files;
}
