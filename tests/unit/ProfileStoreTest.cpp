// The portable settings store where it goes beyond the system's own profile
// functions: it keeps every byte a write does not touch, survives any file
// content, and replaces the file whole.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "settings/ProfileStore.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// The same file under two names: kIni is the Windows-style path handed to the store, kName the
// plain name the tests use to prepare and inspect the folder behind the store's back. Both must
// change together.
constexpr char kIni[] = ".\\Pellowdraxim.ini";
constexpr char kName[] = "Pellowdraxim.ini";

// The arguments of one WriteString call. They go to the store through c_str(), so a zero byte
// inside one would cut it short there, while the read-back check would still compare the whole
// string.
struct Write {
    std::string section;
    std::string key;
    std::string value;
};

// Lists the direct entries of a folder without descending. Comparing the whole set catches a
// leftover temporary file as well as a lost one, and the set hides the unspecified order of
// directory_iterator.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Compares whole files byte for byte, so a changed line end or a lost blank line fails as surely
// as a wrong value. The writes of a case run in order on one store, each starting from the file
// the one before it left.
TEST(ProfileStoreWrite, ChangesOnlyTheLineOfItsKey) {
    const std::string longJunk(100000, 'g');
    const std::string longValue(100000, 'v');
    struct Case {
        const char* name;
        std::string before;
        std::vector<Write> writes;
        std::string after;
    };
    // In the mixed-ends case K=5 keeps the \r\n of the line it replaces, while the new L=3 takes
    // \n because the first line, [A], ends that way. In the duplicates case L=5 lands after K=2,
    // the last key line of the first [A], and not in the second [A]. Texts with a zero byte inside
    // need the s suffix: without it the std::string would end at the first zero.
    const Case cases[] = {
        {"comments, odd and blank lines kept",
         "; settings\r\n\r\n[TimeSet]\r\n; the window\r\nStartHour=1\r\ngarbage without equals\r\n\r\n[ProgSet]\r\n  1 = a.exe \r\n",
         {{"TimeSet", "StartHour", "5"}, {"ProgSet", "2", "b.exe"}},
         "; settings\r\n\r\n[TimeSet]\r\n; the window\r\nStartHour=5\r\ngarbage without equals\r\n\r\n[ProgSet]\r\n  1 = a.exe \r\n2=b.exe\r\n"},
        {"new key after the last key line, before blank lines and the next section's comment",
         "[A]\r\nK=1\r\n\r\n; about B\r\n[B]\r\nX=1\r\n", {{"A", "L", "2"}},
         "[A]\r\nK=1\r\nL=2\r\n\r\n; about B\r\n[B]\r\nX=1\r\n"},
        {"section without keys gets the key after its header", "[A]\r\n\r\n[B]\r\n", {{"A", "K", "1"}},
         "[A]\r\nK=1\r\n\r\n[B]\r\n"},
        {"LF file stays LF", "[A]\nK=1\n", {{"A", "L", "2"}, {"B", "X", "3"}}, "[A]\nK=1\nL=2\n[B]\nX=3\n"},
        {"CR file stays CR", "[A]\rK=1\r", {{"A", "L", "2"}}, "[A]\rK=1\rL=2\r"},
        {"mixed ends: new lines take the first line's end, a changed line keeps its own",
         "[A]\nK=1\r\nM=2\r\n", {{"A", "K", "5"}, {"A", "L", "3"}}, "[A]\nK=5\r\nM=2\r\nL=3\n"},
        {"no line end at all", "[A]", {{"A", "K", "1"}}, "[A]\r\nK=1\r\n"},
        {"a lone garbage line without line end", "garbage", {{"A", "K", "1"}}, "garbage\r\n[A]\r\nK=1\r\n"},
        {"changed last line keeps having no line end", "[A]\r\nK=1", {{"A", "K", "2"}}, "[A]\r\nK=2"},
        {"blanks around a changed key go, its line end stays", "[A]\r\n  K = 1 \n[B]\r\n", {{"A", "K", "2"}},
         "[A]\r\nK=2\n[B]\r\n"},
        {"byte order mark kept, LF kept", "\xEF\xBB\xBF[A]\nK=1\n", {{"A", "K", "2"}, {"A", "L", "3"}},
         "\xEF\xBB\xBF[A]\nK=2\nL=3\n"},
        {"file of a byte order mark only", "\xEF\xBB\xBF", {{"A", "K", "1"}}, "\xEF\xBB\xBF[A]\r\nK=1\r\n"},
        {"binary garbage kept", "\0\xFF\xFE\x01junk\0\r\n[A]\r\nK=\0\x80\r\n\xFF\xFF"s,
         {{"A", "L", "1"}, {"B", "X", "2"}},
         "\0\xFF\xFE\x01junk\0\r\n[A]\r\nK=\0\x80\r\nL=1\r\n\xFF\xFF\r\n[B]\r\nX=2\r\n"s},
        {"a file of zero bytes only", std::string(1000, '\0'), {{"A", "K", "1"}},
         std::string(1000, '\0') + "\r\n[A]\r\nK=1\r\n"},
        {"lines of 100 000 bytes", "[A]\r\n" + longJunk + "\r\nK=" + longValue + "\r\nM=" + longValue + "\r\n",
         {{"A", "K", "short"}, {"A", "L", "1"}},
         "[A]\r\n" + longJunk + "\r\nK=short\r\nM=" + longValue + "\r\nL=1\r\n"},
        {"keys before the first section are not part of it", "K=top\r\n[A]\r\nK=1\r\n", {{"A", "K", "2"}},
         "K=top\r\n[A]\r\nK=2\r\n"},
        {"duplicate keys and sections: the first is changed, blank lines stay",
         "[A]\r\nK=1\r\n\r\nK=2\r\n\r\n[A]\r\nK=3\r\n", {{"A", "K", "9"}, {"A", "L", "5"}},
         "[A]\r\nK=9\r\n\r\nK=2\r\nL=5\r\n\r\n[A]\r\nK=3\r\n"},
        // "\x83\x41" and "\x83\x61" are two different characters whose trail
        // bytes happen to be 'A' and 'a'.
        {"two-byte names are not case-folded", "[\x83\x41]\r\nK=1\r\n", {{"\x83\x61", "K", "2"}},
         "[\x83\x41]\r\nK=1\r\n[\x83\x61]\r\nK=2\r\n"},
        {"unchanged value leaves the file as it is", "[A]\n  K =  1  \n", {{"A", "K", "1"}}, "[A]\n  K =  1  \n"},
        // The system's functions keep only the first of these when they
        // write the file back; here a hand-edited line is never lost.
        {"lines without a key name are kept, every one", "=a\r\n=b\r\n[A]\r\n=c\r\n=c\r\n", {{"B", "K", "1"}},
         "=a\r\n=b\r\n[A]\r\n=c\r\n=c\r\n[B]\r\nK=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(kName, c.before);
        ProfileStore store(dir.path());
        for (const Write& w : c.writes)
            EXPECT_TRUE(store.WriteString(w.section.c_str(), w.key.c_str(), w.value.c_str(), kIni));
        EXPECT_EQ(dir.Read(kName), c.after);
        // Reads back only after all writes are done, so a case must not write one key twice with
        // different values: the earlier value would no longer be found.
        for (const Write& w : c.writes)
            EXPECT_EQ(store.GetString(w.section.c_str(), w.key.c_str(), "", 65535, kIni), w.value);
    }
}

// Each case asks for one key in a file no tidy writer would produce. The default "dflt" occurs in
// none of the files, so getting it back can only mean the key was not found.
TEST(ProfileStoreRead, FindsValuesInOddFiles) {
    struct Case {
        const char* name;
        std::string file;
        const char* section;
        const char* key;
        std::string expected;
    };
    // An unclosed "[B" does not end section A, so L=2 below it still belongs to A. The byte order
    // mark case asks for "a" and "k" where the file has "A" and "K", so it also checks that ASCII
    // case is ignored.
    const Case cases[] = {
        {"mixed line ends", "[A]\nK=1\r\nL=2\rM=3", "A", "M", "3"},
        {"byte order mark then LF", "\xEF\xBB\xBF[A]\nK=1\n", "a", "k", "1"},
        {"a zero byte ends the value", "[A]\r\nK=a\0z\r\n"s, "A", "K", "a"},
        {"garbage before the section", "\0\xFF\xFE\x01\r\n\x80\x81\x82\n[A]\r\nK=found\r\n"s, "A", "K", "found"},
        {"an unclosed bracket is no header", "[A]\r\nK=1\r\n[B\r\nL=2\r\n", "A", "L", "2"},
        {"a header is read up to its last bracket", "[A]x]\r\nK=1\r\n", "A]x", "K", "1"},
        {"second section of a name is not read", "[A]\r\nK=1\r\n[A]\r\nL=2\r\n", "A", "L", "dflt"},
        {"empty file", "", "A", "K", "dflt"},
        {"only zero bytes", std::string(5000, '\0'), "A", "K", "dflt"},
        {"100 000-byte line before the key", "[A]\r\n" + std::string(100000, '=') + "\r\nK=1\r\n", "A", "K", "1"},
        {"two-byte section name", "[\x89\xEF\x8E\xD0]\r\nK=1\r\n", "\x89\xEF\x8E\xD0", "K", "1"},
        // "[]" is a header like any other, so what follows it is not part of
        // the lines before the first header (the system's functions merge
        // the two, and the program names neither).
        {"a nameless header ends the lines before the first header", "K=top\r\n[]\r\nL=1\r\n", "", "L", "dflt"},
        {"the lines before the first header are read", "K=top\r\n[]\r\nL=1\r\n", "", "K", "top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write(kName, c.file);
        ProfileStore store(dir.path());
        EXPECT_EQ(store.GetString(c.section, c.key, "dflt", 65535, kIni), c.expected);
    }
}

TEST(ProfileStoreRead, SeesEveryChangeMadeByOthers) {
    TempDir dir;
    dir.Write(kName, "[A]\r\nK=1\r\n");
    ProfileStore store(dir.path());
    // This first read gives the store a chance to remember the file. The next one has to return 2
    // from the same object, so an answer kept from here would show.
    EXPECT_EQ(store.GetInt("A", "K", 0, kIni), 1);
    dir.Write(kName, "[A]\r\nK=2\r\nL=x\r\n");
    EXPECT_EQ(store.GetInt("A", "K", 0, kIni), 2);
    // L=x was put there by someone else after the store was built. Writing M must start from the
    // file as it is now; a write based on remembered content would drop L or bring back K=1.
    EXPECT_TRUE(store.WriteString("A", "M", "3", kIni));
    EXPECT_EQ(dir.Read(kName), "[A]\r\nK=2\r\nL=x\r\nM=3\r\n");
}

// One store serves every file and every call, and nothing of one file or one
// call shows in the next: a file that shrank, a file that is new, a file read
// after one of a few megabytes.
TEST(ProfileStoreRead, NothingCarriesOverFromTheLastCall) {
    TempDir dir;
    // 3u << 20 is 3145728 semicolons in a single comment line, so the key can be found only by
    // reading past all of them.
    const std::string big = "[A]\r\n" + std::string(3u << 20, ';') + "\r\nK=big\r\n";
    dir.Write("big.ini", big);
    dir.Write(kName, "[A]\r\nK=1\r\n[B]\r\nL=2\r\n");
    ProfileStore store(dir.path());
    EXPECT_EQ(store.GetString("B", "L", "dflt", 64, kIni), "2");
    // The file shrinks to its first section. If bytes of the longer text stayed in a reused
    // buffer, the old [B] and L=2 would still be found behind the new end.
    dir.Write(kName, "[A]\r\nK=1\r\n");
    EXPECT_EQ(store.GetString("B", "L", "dflt", 64, kIni), "dflt");
    EXPECT_EQ(store.GetString("A", "K", "dflt", 64, ".\\big.ini"), "big");
    EXPECT_EQ(store.GetString("A", "K", "dflt", 64, kIni), "1");
    EXPECT_EQ(store.GetInt("A", "K", 0, ".\\big.ini"), 0);  // "big" is no number
    // Follows a read of the big file, so the new file has to start from nothing: it may hold its
    // own section and key, and nothing of big.ini.
    EXPECT_TRUE(store.WriteString("C", "M", "3", ".\\new.ini"));
    EXPECT_EQ(dir.Read("new.ini"), "[C]\r\nM=3\r\n");
    EXPECT_EQ(store.GetString("A", "K", "dflt", 64, ".\\new.ini"), "dflt");
    EXPECT_TRUE(store.WriteString("A", "K", "2", ".\\big.ini"));
    EXPECT_EQ(dir.Read("big.ini"), "[A]\r\n" + std::string(3u << 20, ';') + "\r\nK=2\r\n");
    // Both files have a key K in section A. The write to big.ini must not reach this one, which
    // still says 1.
    EXPECT_EQ(dir.Read(kName), "[A]\r\nK=1\r\n");
}

TEST(ProfileStoreReplace, WritesANewFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    dir.Write(kName, "[A]\r\nK=1\r\n");
    // A second name for the old file shows the write went to a new file and
    // never into the old one.
    fs::create_hard_link(dir / kName, dir / "before.ini");
    ProfileStore store(dir.path());
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(store.WriteString("A", "K", std::to_string(i).c_str(), kIni));
    // The hard link still names the old file's data. Had any of the twenty writes gone into that
    // file in place, this name would show the new value too.
    EXPECT_EQ(dir.Read("before.ini"), "[A]\r\nK=1\r\n");
    EXPECT_EQ(dir.Read(kName), "[A]\r\nK=19\r\n");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{kName, "before.ini"}));
}

// Files may grow to no more than a few bytes, so writing the temporary file
// fails part way, as on a full disk.
class FileSizeLimit {
public:
    // Crossing the limit raises SIGXFSZ, which by default ends the process, so the signal is
    // ignored before the limit drops; the write then fails with an error instead. Only the soft
    // limit is lowered: the hard limit stays, so the destructor may raise the soft one again
    // without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse. The limit goes up before the old signal handler returns,
    // so there is no moment when an oversized write could kill the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit when it is destroyed, while the original is still meant to
    // hold it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(ProfileStoreReplace, FailedWriteKeepsTheOldFileWhole) {
    TempDir dir;
    const std::string before = "[A]\r\nK=1\r\n; keep me\r\n";
    dir.Write(kName, before);
    ProfileStore store(dir.path());
    // 20000 bytes against a limit of 4096: the write can begin but cannot finish, which is the
    // point where a careless writer would leave half a file.
    const std::string big(20000, 'x');
    {
        // The limit covers the whole process, so the braces keep it to the two failing writes. The
        // second one has no old file to fall back on, and new.ini must not appear at all.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(store.WriteString("A", "K", big.c_str(), kIni));
        EXPECT_FALSE(store.WriteString("A", "K", big.c_str(), ".\\new.ini"));
    }
    EXPECT_EQ(dir.Read(kName), before);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{kName}));
    // The same store and the same value succeed once the limit is gone, so the failure came from
    // the limit and left nothing behind that blocks later writes.
    EXPECT_TRUE(store.WriteString("A", "K", big.c_str(), kIni));
    EXPECT_EQ(store.GetString("A", "K", "", 65535, kIni), big);
}

TEST(ProfileStoreReplace, KeepsPermissionBits) {
    TempDir dir;
    dir.Write(kName, "[A]\r\nK=1\r\n");
    // Mode 0640 is chosen to stand out: a plainly created file under umask 022 gets 0644 and one
    // from mkstemp gets 0600. The replacement can end up with 0640 there only if the mode is
    // carried over from the old file.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir / kName, mode);
    ProfileStore store(dir.path());
    EXPECT_TRUE(store.WriteString("A", "K", "2", kIni));
    EXPECT_EQ(fs::status(dir / kName).permissions(), mode);
}

TEST(ProfileStoreReplace, FollowsALinkToTheFile) {
    TempDir dir;
    fs::create_directory(dir / "real");
    dir.Write("real/settings.ini", "[A]\r\nK=1\r\n");
    // The target is relative, so it resolves from the folder that holds the link. Renaming a new
    // file onto the link's own name would replace the link and leave real/settings.ini unchanged;
    // the two checks at the end rule out both.
    fs::create_symlink("real/settings.ini", dir / kName);
    ProfileStore store(dir.path());
    EXPECT_TRUE(store.WriteString("A", "K", "2", kIni));
    EXPECT_TRUE(fs::is_symlink(dir / kName));
    EXPECT_EQ(dir.Read("real/settings.ini"), "[A]\r\nK=2\r\n");
}

TEST(ProfileStoreRefuse, ReadOnlyFileIsNotWritten) {
    // The tests run with every right, so only the mode bits can say read-only.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                                 fs::perms::none}) {
        TempDir dir;
        dir.Write(kName, "[A]\r\nK=1\r\n");
        fs::permissions(dir / kName, mode);
        ProfileStore store(dir.path());
        // Tries a change to an existing key and then a new section, since both replace the file
        // and both must be refused.
        EXPECT_FALSE(store.WriteString("A", "K", "2", kIni));
        EXPECT_FALSE(store.WriteString("B", "X", "2", kIni));
        // Reading still works, even with mode none. That holds only for a process the mode bits do
        // not bind, such as root; an ordinary user could not open the file.
        EXPECT_EQ(store.GetInt("A", "K", 0, kIni), 1);
        // The mode must also be untouched, so a write may not open the file up for itself and then
        // give up.
        EXPECT_EQ(fs::status(dir / kName).permissions(), mode);
        EXPECT_EQ(dir.Read(kName), "[A]\r\nK=1\r\n");
        EXPECT_EQ(Names(dir.path()), (std::set<std::string>{kName}));
    }
}

TEST(ProfileStoreRefuse, FolderOfThatNameReadsAsMissingAndStays) {
    TempDir dir;
    fs::create_directory(dir / kName);
    // A file inside makes the folder more than an empty name: the last checks show that neither
    // the folder nor its content was removed to make room.
    dir.Write("Pellowdraxim.ini/inside", "x");
    ProfileStore store(dir.path());
    EXPECT_EQ(store.GetString("A", "K", "dflt", 64, kIni), "dflt");
    EXPECT_EQ(store.GetInt("A", "K", 99, kIni), 99);
    EXPECT_FALSE(store.WriteString("A", "K", "1", kIni));
    EXPECT_TRUE(store.Unreadable(kIni)) << "something is there, unlike a missing file";
    EXPECT_TRUE(fs::is_directory(dir / kName));
    EXPECT_EQ(dir.Read("Pellowdraxim.ini/inside"), "x");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{kName}));
}

// A pipe has no end to read to: a read that opened it and waited would hang
// the program.
TEST(ProfileStoreRefuse, PipeOfThatNameReadsAsMissingAndStays) {
    TempDir dir;
    // Mode 0600 lets the owner read and write, so the refusal has to come from the kind of file
    // and not from its permission bits.
    ASSERT_EQ(::mkfifo((dir / kName).c_str(), 0600), 0);
    ProfileStore store(dir.path());
    EXPECT_EQ(store.GetString("A", "K", "dflt", 64, kIni), "dflt");
    EXPECT_EQ(store.GetInt("A", "K", 99, kIni), 99);
    EXPECT_FALSE(store.WriteString("A", "K", "1", kIni));
    EXPECT_TRUE(store.Unreadable(kIni));
    EXPECT_EQ(fs::status(dir / kName).type(), fs::file_type::fifo);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{kName}));
}

// In the Windows profile functions a null key deletes a section and a null value deletes a key.
// Here each null is refused with false, and a null default reads as an empty string.
TEST(ProfileStoreRefuse, NullArgumentsAndMissingFolder) {
    TempDir dir;
    ProfileStore store(dir.path());
    EXPECT_FALSE(store.WriteString(nullptr, "K", "1", kIni));
    EXPECT_FALSE(store.WriteString("A", nullptr, "1", kIni));
    EXPECT_FALSE(store.WriteString("A", "K", nullptr, kIni));
    EXPECT_FALSE(store.WriteString("A", "K", "1", ".\\missing\\x.ini"));
    EXPECT_EQ(store.GetString("A", "K", nullptr, 8, kIni), "");
    // A source in a folder that does not exist counts as a missing source, not as a failed move.
    EXPECT_EQ(store.RenameFile(".\\missing\\x.ini", ".\\y.ini"), IProfile::MoveResult::NoSource);
    // Missing is not unreadable: a file or folder that is not there gives false, as does a null
    // name, while the folder and pipe tests above expect true.
    EXPECT_FALSE(store.Unreadable(kIni));
    EXPECT_FALSE(store.Unreadable(".\\missing\\x.ini"));
    EXPECT_FALSE(store.Unreadable(nullptr));
    // None of the refused calls may leave a trace, neither a temporary file nor a newly made
    // "missing" folder.
    EXPECT_TRUE(Names(dir.path()).empty());
}

TEST(ProfileStorePaths, ResolvesWindowsNamesAgainstTheBaseFolder) {
    TempDir dir;
    // The subfolder has to exist first, because a write into a missing folder is refused.
    fs::create_directory(dir / "sub");
    ProfileStore store(dir.path());
    // Each path form writes its own value, 1, 2 or 3, so the reads below show which call reached
    // which file.
    EXPECT_TRUE(store.WriteString("A", "K", "1", ".\\sub\\a.ini"));
    EXPECT_TRUE(store.WriteString("A", "K", "2", "./sub/b.ini"));
    // The trail byte of "\x83\x5C" is a backslash, not a separator.
    EXPECT_TRUE(store.WriteString("A", "K", "3", ".\\\x83\x5C.ini"));
    EXPECT_EQ(dir.Read("sub/a.ini"), "[A]\r\nK=1\r\n");
    EXPECT_EQ(dir.Read("sub/b.ini"), "[A]\r\nK=2\r\n");
    EXPECT_EQ(dir.Read("\x83\x5C.ini"), "[A]\r\nK=3\r\n");
}

TEST(ProfileStoreMove, NeverMovesAFolderNorOntoOne) {
    TempDir dir;
    fs::create_directory(dir / "from");
    fs::create_directory(dir / "taken");
    dir.Write("file", "x");
    ProfileStore store(dir.path());
    // A target that exists gives Taken even though it is a folder. The file must not slip inside
    // it, as the mv command would do; the name check below would then miss "file".
    EXPECT_EQ(store.RenameFile(".\\file", ".\\taken"), IProfile::MoveResult::Taken);
    // Source and target are both folders here, and the result is Failed rather than Taken: the
    // kind of the source decides first.
    EXPECT_EQ(store.RenameFile(".\\from", ".\\taken"), IProfile::MoveResult::Failed);
    // The target name is free this time, so only the source being a folder can explain the
    // failure.
    EXPECT_EQ(store.RenameFile(".\\from", ".\\moved"), IProfile::MoveResult::Failed);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"file", "from", "taken"}));
    EXPECT_EQ(dir.Read("file"), "x");
}

}  // namespace
