// The crash-safe replace's file calls on POSIX systems, for the native build.
//
// Renaming a file that is still in the page cache over the old one can leave
// an empty file after a power cut, so the data is forced to disk first; the
// standard streams cannot do that, so the system calls are used.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "settings/RawFiles.h"

namespace {

namespace fs = std::filesystem;

class PosixRawFiles final : public IRawFiles {
public:
    Created CreateNew(const Path& path, std::optional<std::uint32_t> keep, Handle& out) override {
        // The mode the file had (or the usual one for a new file); O_EXCL
        // never reuses a name that exists.
        const mode_t mode = keep ? static_cast<mode_t>(*keep & 07777) : 0666;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) return errno == EEXIST ? Created::Exists : Created::Failed;
        // The umask may have taken bits away from the file's own mode.
        if (keep && ::fchmod(fd, mode) != 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return Created::Failed;
        }
        out = fd;
        return Created::Open;
    }

    bool Write(Handle file, std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(static_cast<int>(file), bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    bool Flush(Handle file) override { return ::fsync(static_cast<int>(file)) == 0; }

    bool Close(Handle file) override { return ::close(static_cast<int>(file)) == 0; }

    bool Replace(const Path& from, const Path& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return false;
        // Makes the rename itself durable; the new content is complete either way.
        const fs::path folder = fs::path(to).parent_path();
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        return true;
    }

    bool Remove(const Path& path) override { return ::unlink(path.c_str()) == 0; }

    // A writer that is still busy only loses its own write: its rename
    // fails and the file stays whole.
    void RemoveWhere(const Path& file, bool (*leftover)(Ending ending)) override {
        const fs::path full(file);
        const fs::path dir = full.parent_path().empty() ? fs::path(".") : full.parent_path();
        const std::string name = full.filename().string();
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string found = it->path().filename().string();
            std::error_code typeError;
            if (found.size() > name.size() && found.compare(0, name.size(), name) == 0 &&
                leftover(Ending(found).substr(name.size())) && !it->is_directory(typeError))
                ::unlink(it->path().c_str());
        }
    }

    std::uint64_t Seed() override {
        const auto clock = std::chrono::steady_clock::now().time_since_epoch().count();
        return static_cast<std::uint64_t>(clock) ^ (static_cast<std::uint64_t>(::getpid()) << 16);
    }
};

}  // namespace

IRawFiles& settings::SystemRawFiles() {
    static PosixRawFiles files;
    return files;
}
