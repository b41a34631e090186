// The few file calls a crash-safe replace needs, given by the platform, so
// that the way a file is replaced (SafeWrite.h) is written once for every
// file that must survive a kill.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class IRawFiles {
public:
    // A path in the platform's own form: UTF-16 on Windows, bytes elsewhere.
    using Path = std::filesystem::path::string_type;
    // An open file, as the platform identifies it.
    using Handle = std::intptr_t;
    enum class Created { Open, Exists, Failed };

    virtual ~IRawFiles() = default;
    // Creates path for writing, shared with nobody, and never over a name
    // that exists (Exists). keep: what the file it will replace gives the
    // new one (mode bits or attributes); none for a file of the usual kind.
    virtual Created CreateNew(const Path& path, std::optional<std::uint32_t> keep, Handle& out) = 0;
    // All of bytes, or false (part of them may be written).
    virtual bool Write(Handle file, std::string_view bytes) = 0;
    // Everything written is on the disk.
    virtual bool Flush(Handle file) = 0;
    virtual bool Close(Handle file) = 0;
    // Puts from in the place of to in one step, whether to exists or not,
    // and makes that step itself durable.
    virtual bool Replace(const Path& from, const Path& to) = 0;
    virtual bool Remove(const Path& path) = 0;
    using Ending = std::basic_string_view<Path::value_type>;
    // Removes every file (not folder) in the folder of file whose name is
    // file's own name, as the file system matches names, followed by an
    // ending that leftover accepts.
    virtual void RemoveWhere(const Path& file, bool (*leftover)(Ending ending)) = 0;
    // A number that tells this program apart from another one writing
    // beside it, and this moment from the last: the process id and a fine
    // clock. The platform reads the clock, since the library's would bring
    // its exception tables into the Windows program, which has none.
    virtual std::uint64_t Seed() = 0;
};

namespace settings {
// The platform's own file calls.
IRawFiles& SystemRawFiles();
}  // namespace settings
