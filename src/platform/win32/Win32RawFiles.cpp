// The crash-safe replace's file calls over KERNEL32.
#include <windows.h>

#include "settings/RawFiles.h"

namespace {

// What the new file takes over from the old one. Not the read-only mark
// (such a file is never replaced) nor what the system sets by itself.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE AsHandle(IRawFiles::Handle file) { return reinterpret_cast<HANDLE>(file); }

class Win32RawFiles final : public IRawFiles {
public:
    Created CreateNew(const Path& path, std::optional<std::uint32_t> keep, Handle& out) override {
        const DWORD attributes = keep && (*keep & kKeptAttributes) ? (*keep & kKeptAttributes) : FILE_ATTRIBUTE_NORMAL;
        // Shared with nobody while it is written, so a sweep cannot take it
        // away from a writer that is still busy; CREATE_NEW never reuses a
        // name that exists.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Created::Exists : Created::Failed;
        }
        out = reinterpret_cast<Handle>(h);
        return Created::Open;
    }

    bool Write(Handle file, std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD ask = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
            DWORD written = 0;
            if (!WriteFile(AsHandle(file), bytes.data(), ask, &written, nullptr) || written == 0) return false;
            bytes.remove_prefix(written);
        }
        return true;
    }

    bool Flush(Handle file) override { return FlushFileBuffers(AsHandle(file)) != 0; }

    bool Close(Handle file) override { return CloseHandle(AsHandle(file)) != 0; }

    // MoveFileExW rather than ReplaceFileW: it renames in one step on the
    // same volume (and, without MOVEFILE_COPY_ALLOWED, fails instead of
    // copying elsewhere), while ReplaceFileW can fail halfway and leave the
    // file under neither name, and needs an old file to exist. The
    // attributes ReplaceFileW would carry over are given to the temporary
    // when it is made.
    bool Replace(const Path& from, const Path& to) override {
        return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

    bool Remove(const Path& path) override { return DeleteFileW(path.c_str()) != 0; }

    // A temporary that a writer still has open cannot be deleted (it shares
    // it with nobody), so only those of killed writers go.
    void RemoveWhere(const Path& full, bool (*leftover)(Ending ending)) override {
        const std::size_t slash = full.find_last_of(L"\\/");
        const std::wstring folder = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
        const std::wstring file = slash == std::wstring::npos ? full : full.substr(slash + 1);
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((full + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return;
        do {
            const std::wstring_view name(found.cFileName);
            // The pattern also matches short names: the long name itself
            // must begin with the file's name, in any case as the system
            // matches names.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() <= file.size() ||
                CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name.data(), static_cast<int>(file.size()),
                               file.data(), static_cast<int>(file.size())) != CSTR_EQUAL)
                continue;
            if (leftover(name.substr(file.size()))) DeleteFileW((folder + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }

    std::uint64_t Seed() override {
        LARGE_INTEGER clock;
        QueryPerformanceCounter(&clock);
        return static_cast<std::uint64_t>(clock.QuadPart) ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 16);
    }
};

}  // namespace

IRawFiles& settings::SystemRawFiles() {
    static Win32RawFiles files;
    return files;
}
