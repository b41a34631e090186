// The settings store's file calls on POSIX systems, for the native build;
// the rules of the file format stay in the store.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "settings/ProfileFiles.h"
#include "text/Sjis.h"

namespace {

namespace fs = std::filesystem;

class PosixProfileFiles final : public IProfileFiles {
public:
    Path Join(const Path& base, const std::string& file) override {
        // Backslashes separate folders as on Windows, but not the 0x5C trail
        // byte of a two-byte character such as "\x83\x5C".
        std::string name(file);
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (sjis::IsLeadByte(static_cast<unsigned char>(name[i]))) ++i;
            else if (name[i] == '\\') name[i] = '/';
        }
        return (fs::path(base) / fs::path(name)).native();
    }

    // Every read and write of a setting comes through here, so the bytes go
    // straight into the string: no stream object and no buffer of its own.
    State ReadWhole(const Path& path, std::string& out) override {
        // Without O_NONBLOCK a pipe of that name would wait for a writer; the
        // type is taken from the open file, so it cannot change after the test.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? State::Missing : State::Unusable;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return State::Unusable;
        }
        settings::Reuse(out, static_cast<std::size_t>(st.st_size));
        const bool whole = settings::ReadToEnd(out, [fd](char* dest, std::size_t max) -> long long {
            ssize_t n = 0;
            do n = ::read(fd, dest, max);
            while (n < 0 && errno == EINTR);
            return n;
        });
        ::close(fd);
        return whole ? State::Present : State::Unusable;
    }

    Target Inspect(const Path& path) override {
        Target t;
        t.path = path;
        std::error_code ec;
        // A link to the settings file stays a link: the file it names is replaced.
        if (fs::is_symlink(fs::symlink_status(path, ec))) {
            t.path = fs::weakly_canonical(path, ec).native();
            if (ec) {
                t.state = State::Unusable;
                return t;
            }
        }
        const fs::file_status st = fs::status(t.path, ec);
        if (st.type() == fs::file_type::not_found) return t;
        if (ec || st.type() != fs::file_type::regular) {
            t.state = State::Unusable;
            return t;
        }
        t.state = State::Present;
        // Mode bits rather than an access check: a process with every right
        // must still honour a file the user made read-only.
        constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        t.readOnly = (st.permissions() & anyWrite) == fs::perms::none;
        t.keep = static_cast<std::uint32_t>(st.permissions());
        return t;
    }

    IProfile::MoveResult RenameNoReplace(const Path& sourceName, const Path& targetName) override {
        const fs::path source(sourceName);
        const fs::path target(targetName);
        using MoveResult = IProfile::MoveResult;
        std::error_code ec;
        const fs::file_type sourceType = fs::symlink_status(source, ec).type();
        if (sourceType == fs::file_type::not_found) return MoveResult::NoSource;
        // Only a settings file is moved aside; a folder of that name is not ours.
        if (sourceType == fs::file_type::none || sourceType == fs::file_type::directory) return MoveResult::Failed;
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return MoveResult::Taken;
        // A hard link is created only where no name exists yet, so a target
        // that appears meanwhile is still never replaced.
        fs::create_hard_link(source, target, ec);
        if (!ec) {
            fs::remove(source, ec);
            if (!ec) return MoveResult::Moved;
            fs::remove(target, ec);
            return MoveResult::Failed;
        }
        if (ec == std::errc::file_exists) return MoveResult::Taken;
        // File systems without hard links: a plain rename.
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return MoveResult::Taken;
        fs::rename(source, target, ec);
        return ec ? MoveResult::Failed : MoveResult::Moved;
    }
};

}  // namespace

IProfileFiles& settings::SystemProfileFiles() {
    static PosixProfileFiles files;
    return files;
}
