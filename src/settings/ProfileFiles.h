// The settings store's own file calls besides the crash-safe replace, given
// by the platform: the rules of the file format never touch a file
// themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/Profile.h"
#include "settings/RawFiles.h"

class IProfileFiles {
public:
    using Path = IRawFiles::Path;

    // Missing: no file and no folder of that name. Unusable: a folder, a
    // device or a file that cannot be read; reads take it as missing, writes
    // leave it alone.
    enum class State { Missing, Present, Unusable };

    // What a write has to know about the file it is going to replace.
    struct Target {
        Path path;  // the file to replace (a link's target, where links are followed)
        State state = State::Missing;
        bool readOnly = false;   // the user's mark that the file must not change
        std::uint32_t keep = 0;  // what the new file takes over: mode bits or attributes
    };

    virtual ~IProfileFiles() = default;
    // The path of file (code page 932 bytes, '\\' separating folders) in base.
    virtual Path Join(const Path& base, const std::string& file) = 0;
    // The whole file into out, reusing its buffer; others may read and write
    // it meanwhile.
    virtual State ReadWhole(const Path& path, std::string& out) = 0;
    virtual Target Inspect(const Path& path) = 0;
    // Renames from to to, never over anything of that name, never a folder.
    virtual IProfile::MoveResult RenameNoReplace(const Path& from, const Path& to) = 0;
};

namespace settings {

// The platform's own file calls.
IProfileFiles& SystemProfileFiles();

// The store reads the file into the same buffer each time: a start reads it
// some thirty times. A buffer grown by one large file is let go once the file
// is small again, so a program that runs for months does not keep it.
inline void Reuse(std::string& buffer, std::size_t size) {
    constexpr std::size_t kKeep = std::size_t{1} << 20;
    if (buffer.capacity() > kKeep && size <= kKeep) std::string().swap(buffer);
    buffer.resize(size);
}

// Reads to the end into out, which already has the size the file had when it
// was opened. A file that grew since is read to its end all the same; the
// read that finds the end goes to a small buffer, so that it does not grow
// the string. read(dest, max) gives the bytes read, 0 at the end, or -1.
template <typename Read>
bool ReadToEnd(std::string& out, Read read) {
    std::size_t got = 0;
    char more[4096];
    for (;;) {
        const bool full = got == out.size();
        const long long n = full ? read(more, sizeof more) : read(out.data() + got, out.size() - got);
        if (n <= 0) {
            out.resize(got);
            return n == 0;
        }
        if (full) out.append(more, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
}

}  // namespace settings
