// The settings file survives a writer that dies at any moment, a full disk
// and a folder it may not write in: each leaves the old file whole, and a
// failed write says so. The writers run in child processes, so a kill, a
// file-size limit or dropped rights never touch the test process itself.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "settings/ProfileStore.h"

namespace fs = std::filesystem;

namespace {

constexpr char kIni[] = ".\\Pellowdraxim.ini";
constexpr char kName[] = "Pellowdraxim.ini";

// Large enough that writing it takes a while, so kills land mid-write too.
std::string FileWith(const std::string& value) {
    return "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=" + value + "\r\nSound=C:\\" +
           std::string(256 * 1024, 's') + ".wav\r\n[ProgSet]\r\n1=a.exe\r\n";
}

const std::vector<std::string>& Values() {
    static const std::vector<std::string> v = {"0", "1", "22", "333", "4444"};
    return v;
}

bool IsTemporary(const std::string& name) { return name.rfind(std::string(kName) + ".~", 0) == 0; }

int Runs(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    return text ? std::max(1, std::atoi(text)) : fallback;
}

// The status a child ended with, after waiting for it.
int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

TEST(ProfileCrashSafety, KilledWriterLeavesTheOldOrTheNewFileWhole) {
    const int runs = Runs("PELLOW_KILL_RUNS", 300);
    std::set<std::string> allowed;
    for (const std::string& v : Values()) allowed.insert(FileWith(v));
    std::mt19937 rng(20240611);
    std::set<std::string> seen;
    std::set<std::string> temporaries;  // every one a killed writer left
    TempDir dir;
    dir.Write(kName, FileWith(Values()[0]));
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProfileStore store(dir.path());
            for (unsigned i = static_cast<unsigned>(getpid());; ++i)
                store.WriteString("TimeSet", "TimerFlag", Values()[i % Values().size()].c_str(), kIni);
        }
        // From at once to a few writes in.
        usleep(std::uniform_int_distribution<useconds_t>(0, 8000)(rng));
        kill(child, SIGKILL);
        const int status = Reap(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const std::string now = dir.Read(kName);
        ASSERT_TRUE(allowed.count(now)) << "the file was left half written (" << now.size() << " bytes)";
        seen.insert(now);
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            ASSERT_TRUE(name == kName || IsTemporary(name)) << name;
            if (IsTemporary(name)) temporaries.insert(name);
        }
        // The first write of the restarted program takes a killed writer's
        // temporary away.
        if (run % 10 == 9) {
            ProfileStore store(dir.path());
            const std::string next = now == FileWith("0") ? "1" : "0";  // a write that does replace the file
            ASSERT_TRUE(store.WriteString("TimeSet", "TimerFlag", next.c_str(), kIni));
            EXPECT_TRUE(dir.Read(kName) == FileWith(next));
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
            EXPECT_EQ(names, std::set<std::string>{kName});
        }
    }
    // The kills fell between writes and inside them, or the test proved nothing.
    EXPECT_GT(seen.size(), 1u);
    RecordProperty("distinct_files", static_cast<int>(seen.size()));
    RecordProperty("left_temporaries", static_cast<int>(temporaries.size()));
}

// Runs body in a child and gives its exit code (or 128 + the signal).
template <typename Body>
int InChild(Body body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) _exit(body());
    const int status = Reap(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProfileCrashSafety, FullDiskLeavesTheOldFileAndReportsTheFailure) {
    const std::string before = FileWith("1");
    // From nothing at all fitting to the new file missing its last byte.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4096}, static_cast<rlim_t>(before.size() / 2),
                               static_cast<rlim_t>(before.size())}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        TempDir dir;
        dir.Write(kName, before);
        const int code = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = limit;
            if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 2;
            ProfileStore store(dir.path());
            // One byte longer than the old file, so it fits under none of the limits.
            return store.WriteString("TimeSet", "TimerFlag", "22", kIni) ? 1 : 0;
        });
        EXPECT_EQ(code, 0) << "the write did not report its failure";
        EXPECT_TRUE(dir.Read(kName) == before) << "the old file changed";
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{kName});
    }
}

TEST(ProfileCrashSafety, ReadOnlyFolderLeavesTheOldFileAndReportsTheFailure) {
    // Root writes in any folder whatever its mode bits say, so as root the
    // writer gives up its rights first and the folder is closed to it by
    // ownership; otherwise the mode bits alone close it.
    const bool root = geteuid() == 0;
    TempDir dir;
    const std::string before = FileWith("1");
    dir.Write(kName, before);
    // The file itself may be written: only the folder stands in the way.
    fs::permissions(dir / kName, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path(), root ? open : open & ~fs::perms::owner_write);
    const int code = InChild([&] {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
        if (access(dir.path().c_str(), W_OK) == 0) return 3;  // the folder is not closed: the test would prove nothing
        ProfileStore store(dir.path());
        const bool changed = store.WriteString("TimeSet", "TimerFlag", "0", kIni);
        const bool added = store.WriteString("ProgSet", "2", "b.exe", kIni);
        const bool created = store.WriteString("A", "K", "1", ".\\new.ini");
        return changed || added || created ? 1 : 0;
    });
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(code, 0) << (code == 3 ? "the folder could still be written" : "a write reported success");
    EXPECT_TRUE(dir.Read(kName) == before) << "the old file changed";
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{kName});
}

}  // namespace
