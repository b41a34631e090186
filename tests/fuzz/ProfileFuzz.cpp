// libFuzzer target for the portable settings store. An input is a settings
// file's bytes, optionally followed by "\n#ops\n" and a script of operations
// run through the entry points the program uses (reads with any buffer size,
// writes, refused writes, renames, the start-up steps), with a full disk, a
// read-only file and hand edits in between. Beyond not crashing, every step
// is checked against what a user relies on: a write reads back as written, a
// write changes one line or adds lines and leaves every other byte, a read
// changes nothing, a failed write leaves the file whole, and no temporary
// file is ever left behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz/ProfileAlphabet.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"
#include "text/Sjis.h"

namespace fs = std::filesystem;
namespace pa = profile_alphabet;

namespace {

constexpr std::string_view kScriptMarker = "\n#ops\n";
constexpr std::size_t kMaxOps = 32;

// Without a script: the program's own start, one write of each kind, and the
// reads of the start-up steps again.
constexpr unsigned char kDefaultScript[] = {5, 2, 0, 8, 2, 0, 1, 2, 1, 0, 0, 8, 6, 0, 7, 2, 0, 2, 0, 1, 0, 0, 0, 8, 2};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "oracle failure: %s\n", what.c_str());
    std::abort();
}

void Check(bool holds, const std::string& what) {
    if (!holds) Fail(what);
}

fs::path& WorkRoot() {
    static fs::path root;
    return root;
}

void MakeWorkRoot() {
    const char* env = std::getenv("PELLOW_FUZZ_DIR");
    fs::path base = env ? fs::path(env) : fs::path("/dev/shm");
    std::error_code ec;
    if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) base = fs::temp_directory_path();
    std::string pattern = (base / "pellow-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Fail("no work folder");
    WorkRoot() = pattern;
}

// Bytes as a C string literal would spell them, for the failure message.
std::string Shown(std::string_view bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        char hex[8];
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// File name to bytes; found by a name's view without making a string of it.
using Snapshot = std::map<std::string, std::string, std::less<>>;

// Every name the program may give a file of the folder: the settings files
// and their backups.
const std::vector<std::string>& KnownNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v(pa::kFileNames.begin(), pa::kFileNames.end());
        for (int n = 1; n <= settings::kMaxBackupSuffix; ++n) v.push_back(settings::BackupName(n).substr(2));
        return v;
    }();
    return names;
}

// Plain system calls, into the string the last snapshot held for that name:
// the folder is read after every step, and streams, paths and fresh strings
// cost more than the step itself.
void ReadInto(int dirFd, const char* name, std::string& bytes) {
    bytes.clear();
    const int fd = ::openat(dirFd, name, O_RDONLY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0) bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (ssize_t n = 1; got < bytes.size() && n > 0; got += static_cast<std::size_t>(n > 0 ? n : 0))
        n = ::read(fd, bytes.data() + got, bytes.size() - got);
    bytes.resize(got);
    ::close(fd);
}

// Every file of the folder, into s. A name the program could not have made,
// a temporary file above all, fails at once.
void Take(DIR* d, Snapshot& s) {
    ::rewinddir(d);  // the folder as it is now
    std::vector<const std::string*> seen;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        const auto& known = KnownNames();
        Check(std::find(known.begin(), known.end(), name) != known.end(), "stray file " + std::string(name));
        auto it = s.find(name);
        if (it == s.end()) it = s.emplace(std::string(name), std::string()).first;
        ReadInto(::dirfd(d), e->d_name, it->second);
        seen.push_back(&it->first);
    }
    for (auto it = s.begin(); it != s.end();)
        it = std::find(seen.begin(), seen.end(), &it->first) == seen.end() ? s.erase(it) : std::next(it);
}

// The two snapshots agree on every file but name.
bool SameExcept(const Snapshot& a, const Snapshot& b, const std::string& name) {
    auto i = a.begin();
    auto j = b.begin();
    for (;;) {
        if (i != a.end() && i->first == name) ++i;
        if (j != b.end() && j->first == name) ++j;
        if (i == a.end() || j == b.end()) return i == a.end() && j == b.end();
        if (*i != *j) return false;
        ++i;
        ++j;
    }
}

std::optional<std::string> FileOf(const Snapshot& s, const std::string& name) {
    const auto it = s.find(name);
    if (it == s.end()) return std::nullopt;
    return it->second;
}

// The bytes that differ between before and after lie inside one line of
// before (no line end among them), or after only adds bytes.
void CheckOneLineChanged(const std::string& before, const std::string& after) {
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view removed = std::string_view(before).substr(prefix, before.size() - prefix - suffix);
    Check(removed.find_first_of("\r\n") == std::string_view::npos, "a write touched more than one line");
}

class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_pos >= m_size; }
    unsigned Byte() { return m_pos < m_size ? m_data[m_pos++] : 0u; }
    std::size_t Word() { return Byte() | (static_cast<std::size_t>(Byte()) << 8); }
    std::string Raw(std::size_t max) {
        const std::size_t n = std::min<std::size_t>(Byte() % (max + 1), m_size - std::min(m_pos, m_size));
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s.substr(0, s.find('\0'));  // what a C string holds
    }
    std::string RawLong() {
        const std::size_t n = std::min(Word(), m_size - std::min(m_pos, m_size));
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }
    // An entry of list; 0xF0 and above take raw bytes from the script instead.
    std::string From(const std::vector<std::string>& list, std::size_t rawMax) {
        const unsigned i = Byte();
        return i >= 0xF0 ? Raw(rawMax) : list[i % list.size()];
    }
    std::string Value() {
        const unsigned i = Byte();
        if (i == 0xEF) return pa::HugeValue();
        return i >= 0xF0 ? Raw(64) : pa::Values()[i % pa::Values().size()];
    }
    unsigned File() { return Byte() % pa::kFiles.size(); }
    std::size_t BufferSize() {
        const unsigned b = Byte();
        if (b < pa::kBufferSizes.size()) return pa::kBufferSizes[b];
        return Word() % 65535 + 1;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class Run {
public:
    explicit Run(const fs::path& dir) : m_dir(dir), m_store(dir), m_listing(::opendir(dir.c_str())) {
        if (!m_listing) Fail("the work folder cannot be read");
        Take(m_listing, m_last);
    }
    ~Run() { ::closedir(m_listing); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void Step(Script& sc) {
        const unsigned op = sc.Byte() % 9;
        switch (op) {
            case 0:
                ReadText(sc);
                break;
            case 1:
                ReadInt(sc);
                break;
            case 2:
                Write(sc, Limit::None);
                break;
            case 3:
                RefusedWrite(sc);
                break;
            case 4:
                Rename(sc);
                break;
            case 5:
                Start();
                break;
            case 6:
                Write(sc, Limit::FullDisk);
                break;
            case 7:
                Write(sc, Limit::ReadOnly);
                break;
            case 8:
                HandEdit(sc);
                break;
        }
        // What the step saw last is where the next one starts.
        if (m_taken) {
            m_last.swap(m_now);
            m_taken = false;
        }
    }

    // Every value written and not overwritten since still reads back.
    void CheckModel() {
        for (const auto& [where, value] : m_model) {
            const auto& [file, section, key] = where;  // matched names read the same line
            const std::string got = m_store.GetString(section.c_str(), key.c_str(), "", 65535, pa::kFiles[file]);
            Check(got == sjis::Fit(value, 65534), "an earlier write was lost: [" + section + "] " + key);
        }
        Now();
    }

private:
    enum class Limit { None, FullDisk, ReadOnly };
    using Where = std::tuple<unsigned, std::string, std::string>;

    void Forget(unsigned file) {
        for (auto it = m_model.begin(); it != m_model.end();)
            it = std::get<0>(it->first) == file ? m_model.erase(it) : ++it;
    }
    static Where At(unsigned file, const std::string& section, const std::string& key) {
        return {file, pa::MatchName(section), pa::MatchName(key)};
    }

    void ReadText(Script& sc) {
        const std::string section = sc.From(pa::Sections(), 12);
        const std::string key = sc.From(pa::Keys(), 12);
        const std::size_t size = sc.BufferSize();
        const unsigned file = sc.File();
        const Snapshot& before = m_last;
        const std::string got =
            m_store.GetString(section.c_str(), key.c_str(), "\x89\xEF\x8E\xD0-dflt", size, pa::kFiles[file]);
        const std::string whole =
            m_store.GetString(section.c_str(), key.c_str(), "\x89\xEF\x8E\xD0-dflt", 65535, pa::kFiles[file]);
        Check(got.size() <= size - 1, "read longer than its buffer");
        Check(whole.compare(0, got.size(), got) == 0, "a cut read is no prefix of the whole value");
        Check(sjis::FitLength(got, got.size()) == got.size(), "a read ends in half a character");
        // At most the one byte of a character that did not fit is left out.
        Check(got.size() + 1 >= std::min(whole.size(), size - 1), "a read was cut short");
        Check(Now() == before, "a read changed a file");
    }

    void ReadInt(Script& sc) {
        const std::string section = sc.From(pa::Sections(), 12);
        const std::string key = sc.From(pa::Keys(), 12);
        const unsigned file = sc.File();
        const Snapshot& before = m_last;
        const int got = m_store.GetInt(section.c_str(), key.c_str(), -7, pa::kFiles[file]);
        const auto it = m_model.find(At(file, section, key));
        if (it != m_model.end()) {
            const std::string& v = it->second;
            // The program's decimal form of every int reads back as that int.
            const long long n = std::strtoll(v.c_str(), nullptr, 10);
            if (n >= INT32_MIN && n <= INT32_MAX && v == std::to_string(n))
                Check(got == static_cast<int>(n), "integer read of " + v + " gave " + std::to_string(got));
            if (v.empty()) Check(got == -7, "an empty value reads as the default");
        }
        Check(Now() == before, "a read changed a file");
    }

    void Write(Script& sc, Limit limit) {
        const std::string section = sc.From(pa::Sections(), 12);
        const std::string key = sc.From(pa::Keys(), 12);
        const std::string value = sc.Value();
        const unsigned file = sc.File();
        const std::size_t fsize = limit == Limit::FullDisk ? sc.Word() : 0;
        const std::string name = pa::kFileNames[file];
        const Snapshot& before = m_last;
        const std::optional<std::string> old = FileOf(before, name);
        if (limit == Limit::ReadOnly && !old) return;

        bool ok = false;
        if (limit == Limit::FullDisk) {
            rlimit saved{};
            ::getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limited = saved;
            limited.rlim_cur = static_cast<rlim_t>(fsize);
            // Past the limit a write must fail with EFBIG, not end the process;
            // libFuzzer has its own handler for the signal, so it is set here.
            const auto handler = std::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &limited);
            ok = m_store.WriteString(section.c_str(), key.c_str(), value.c_str(), pa::kFiles[file]);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
        } else if (limit == Limit::ReadOnly) {
            fs::permissions(m_dir / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            ok = m_store.WriteString(section.c_str(), key.c_str(), value.c_str(), pa::kFiles[file]);
            fs::permissions(m_dir / name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            Check(!ok, "a write to a read-only file succeeded");
        } else {
            ok = m_store.WriteString(section.c_str(), key.c_str(), value.c_str(), pa::kFiles[file]);
            const bool refused = !IProfile::CanWrite(section.c_str(), key.c_str(), value.c_str());
            Check(ok != refused, std::string(ok ? "a write that cannot be held was made" : "a plain write failed") +
                                     ": [" + Shown(section) + "] " + Shown(key) + "=" + Shown(value.substr(0, 64)) +
                                     " in " + name);
        }

        const Snapshot& after = Now();
        if (!ok) {
            Check(after == before, "a failed write changed a file");
            m_model.erase(At(file, section, key));
            return;
        }
        Check(SameExcept(before, after, name), "a write changed another file");
        const std::optional<std::string> now = FileOf(after, name);
        Check(now.has_value(), "a write left no file");
        if (old) {
            CheckOneLineChanged(*old, *now);
        } else {
            const std::string_view s = pa::Trim(section);
            const std::string line = std::string(pa::Trim(key)) + "=" + value + "\r\n";
            Check(*now == (s.empty() ? line : "[" + std::string(s) + "]\r\n" + line), "a new file's bytes");
        }
        m_model.erase(At(file, section, key));
        if (pa::RoundTrips(section, key, value)) {
            const std::string got = m_store.GetString(section.c_str(), key.c_str(), "dflt", 65535, pa::kFiles[file]);
            Check(got == sjis::Fit(value, 65534), "a write does not read back: [" + section + "] " + key);
            m_model[At(file, section, key)] = value;
        }
    }

    void RefusedWrite(Script& sc) {
        const std::string section = sc.From(pa::Sections(), 12);
        const std::string key = sc.From(pa::Keys(), 12);
        const unsigned how = sc.Byte() % 4;
        const unsigned file = sc.File();
        const Snapshot& before = m_last;
        const char* f = pa::kFiles[file];
        bool ok = true;
        switch (how) {
            case 0:
                ok = m_store.WriteString(section.c_str(), key.c_str(), nullptr, f);
                break;
            case 1:
                ok = m_store.WriteString(section.c_str(), nullptr, "1", f);
                break;
            case 2:
                ok = m_store.WriteString(nullptr, key.c_str(), "1", f);
                break;
            case 3:
                ok = m_store.WriteString(section.c_str(), key.c_str(), "1\r\n[B]\r\nK=2", f);
                break;
        }
        Check(!ok, "a refused write reported success");
        Check(Now() == before, "a refused write changed a file");
    }

    void Rename(Script& sc) {
        const unsigned from = sc.File();
        const unsigned to = sc.File();
        if (from == to) return;
        const Snapshot& before = m_last;
        const IProfile::MoveResult r = m_store.RenameFile(pa::kFiles[from], pa::kFiles[to]);
        const Snapshot& after = Now();
        const auto src = FileOf(before, pa::kFileNames[from]);
        const auto dst = FileOf(before, pa::kFileNames[to]);
        if (!src) {
            Check(r == IProfile::MoveResult::NoSource && after == before, "rename of a missing file");
        } else if (dst) {
            Check(r == IProfile::MoveResult::Taken && after == before, "rename onto a taken name");
        } else {
            Check(r == IProfile::MoveResult::Moved, "rename failed");
            Snapshot expect = before;
            expect.erase(pa::kFileNames[from]);
            expect[pa::kFileNames[to]] = *src;
            Check(after == expect, "rename moved something else");
            Forget(from);
            Forget(to);
        }
    }

    // CheckSettingsVersion, LoadSettings and the Version write, as at start.
    void Start() {
        const Snapshot& before = m_last;
        const std::string version = m_store.GetString(settings::kAppSection, settings::kVersionKey, "",
                                                      settings::kVersionBuffer, settings::kFile);
        Settings record;
        const settings::VersionCheck check = settings::CheckSettingsVersion(record, m_store);
        settings::LoadSettings(record, m_store);
        if (check != settings::VersionCheck::OldFileKept) settings::WriteCurrentVersion(m_store);
        const Snapshot& after = Now();
        const auto oldIni = FileOf(before, pa::kFileNames[0]);
        const auto newIni = FileOf(after, pa::kFileNames[0]);
        Forget(0);
        if (!version.empty()) {
            Check(check == settings::VersionCheck::Current, "a file with a Version was migrated");
            Check(newIni.has_value(), "the start lost the file");
            CheckOneLineChanged(*oldIni, *newIni);
            Check(SameExcept(after, before, pa::kFileNames[0]), "the start changed another file");
        } else {
            Check(check == settings::VersionCheck::Migrated, "the old file could not be kept");
            // What a first start leaves, and the old file whole under the first
            // free backup name.
            Check(newIni == std::optional<std::string>(kFirstStart()), "the first-start file's bytes");
            Snapshot expect = before;
            expect[pa::kFileNames[0]] = kFirstStart();
            if (oldIni) {
                int n = 0;
                while (before.count(settings::BackupName(n).substr(2))) ++n;
                expect[settings::BackupName(n).substr(2)] = *oldIni;
                if (n == 0) Forget(1);
            }
            Check(after == expect, "the old file was not kept whole");
        }
        Check(m_store.GetString(settings::kAppSection, settings::kVersionKey, "", 64, settings::kFile) ==
                  settings::kCurrentVersion,
              "the Version after start");
    }

    void HandEdit(Script& sc) {
        const unsigned file = sc.File();
        const unsigned how = sc.Byte() % 4;
        const fs::path p = m_dir / pa::kFileNames[file];
        std::error_code ec;
        if (how == 0) {
            fs::remove(p, ec);
        } else if (how == 3) {
            // A line of up to 128 KiB of one byte, from a few bytes of script.
            const char fill = static_cast<char>(sc.Byte());
            const std::string head = sc.Raw(16);
            std::ofstream(p, std::ios::binary | std::ios::app) << head << std::string(sc.Word() * 2, fill) << "\r\n";
        } else {
            std::ofstream(p, std::ios::binary | (how == 1 ? std::ios::trunc : std::ios::app)) << sc.RawLong();
        }
        Forget(file);
        Now();
    }

    static const std::string& kFirstStart() {
        static const std::string s =
            "[Pellowdraxim]\r\nVersion=3.07\r\n"
            "[TimeSet]\r\nStartHour=0\r\nStartMin=0\r\nEndHour=0\r\nEndMin=0\r\nTimerFlag=0\r\nShutDown=0\r\n"
            "CloseFlag=0\r\nProgFlag=0\r\nReDial=0\r\nReCount=0\r\nPhoneNumber=\r\nParusu=0\r\n"
            "[ProgSet]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n10=\r\nTime=0\r\n";
        return s;
    }

    // The folder as it is now. It becomes the next step's starting point
    // (m_last) when this step ends: only the steps change the folder, so no
    // step reads every file twice.
    const Snapshot& Now() {
        Take(m_listing, m_now);
        m_taken = true;
        return m_now;
    }

    fs::path m_dir;
    ProfileStore m_store;
    Snapshot m_last;
    Snapshot m_now;
    bool m_taken = false;
    // Opened once: each opening costs a buffer of its own.
    DIR* m_listing;
    std::map<Where, std::string> m_model;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeWorkRoot();
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(WorkRoot(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = input.rfind(kScriptMarker);
    const std::string_view file = marker == std::string_view::npos ? input : input.substr(0, marker);
    const std::uint8_t* script = kDefaultScript;
    std::size_t scriptSize = sizeof kDefaultScript;
    if (marker != std::string_view::npos) {
        script = data + marker + kScriptMarker.size();
        scriptSize = size - marker - kScriptMarker.size();
    }

    const fs::path dir = WorkRoot() / "d";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directory(dir);
    // An empty file part stands for a first start: no file at all.
    if (!file.empty()) std::ofstream(dir / pa::kFileNames[0], std::ios::binary) << file;

    Run run(dir);
    Script sc(script, scriptSize);
    for (std::size_t i = 0; i < kMaxOps && !sc.Done(); ++i) run.Step(sc);
    run.CheckModel();
    return 0;
}
