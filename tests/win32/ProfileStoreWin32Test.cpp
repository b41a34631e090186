// The settings store over the Windows file calls, where it goes beyond the
// shared table of cases: the file stays in the folder it was given whatever
// the current directory does later, a read-only file is left alone, other
// programs holding the file open, and the temporaries of a killed writer.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "contract/ProfileContract.h"
#include "platform/win32/Win32LogFile.h"
#include "platform/win32/Win32Profile.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;

namespace {

constexpr char kIni[] = "Pellowdraxim.ini";

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Bytes(const fs::path& path) { return profile_contract::ReadBytes(path).value_or("<missing>"); }

std::set<std::wstring> Names(const fs::path& dir) {
    std::set<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().wstring());
    return names;
}

// The current directory put back however a test ends.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard() : m_saved(fs::current_path()) {}
    ~CurrentDirectoryGuard() {
        std::error_code ec;
        fs::current_path(m_saved, ec);
    }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    fs::path m_saved;
};

// The file chooser moves the current directory as the user browses; the
// settings file and the log stay in the start folder. That folder's name
// (Korean) has no code page 932 form, so only its wide path can name it.
TEST(Win32Store, FileAndLogStayInTheStartFolderWhenTheCurrentDirectoryMoves) {
    profile_contract::ScratchFolder scratch;
    CurrentDirectoryGuard guard;
    const fs::path start = scratch.path() / L"\uD55C\uAE00";
    const fs::path other = scratch.path() / L"other";
    fs::create_directories(start);
    fs::create_directories(other);
    WriteBytes(start / kIni, "[TimeSet]\r\nTimerFlag=0\r\n");
    ASSERT_TRUE(SetCurrentDirectoryW(start.c_str()));

    ProfileStore store(fs::current_path());
    Win32LogFile log(fs::current_path());
    ASSERT_TRUE(SetCurrentDirectoryW(other.c_str()));

    EXPECT_EQ(store.GetInt("TimeSet", "TimerFlag", 7, settings::kFile), 0);
    EXPECT_TRUE(store.WriteString("TimeSet", "TimerFlag", "1", settings::kFile));
    EXPECT_TRUE(store.WriteString("ProgSet", "1", "a.exe", settings::kFile));
    EXPECT_EQ(store.GetInt("TimeSet", "TimerFlag", 7, settings::kFile), 1);
    EXPECT_EQ(store.RenameFile(settings::kFile, settings::kBackupFile), IProfile::MoveResult::Moved);
    EXPECT_TRUE(store.WriteString("TimeSet", "TimerFlag", "0", settings::kFile));
    EXPECT_TRUE(log.Append("Pellowdraxim.log", "line\r\n"));

    EXPECT_EQ(Bytes(start / "Pellowdraxim.10x"), "[TimeSet]\r\nTimerFlag=1\r\n[ProgSet]\r\n1=a.exe\r\n");
    EXPECT_EQ(Bytes(start / kIni), "[TimeSet]\r\nTimerFlag=0\r\n");
    EXPECT_EQ(Bytes(start / "Pellowdraxim.log"), "line\r\n");
    EXPECT_TRUE(Names(other).empty()) << "something landed in the browsed folder";
}

// The attribute the user sets in the file's properties; as an administrator
// the replace itself could succeed, so the store checks it first.
TEST(Win32Store, ReadOnlyFileIsNeverReplacedAndOtherAttributesAreKept) {
    profile_contract::ScratchFolder folder;
    const fs::path file = folder.path() / kIni;
    const std::string before = "[TimeSet]\r\nTimerFlag=0\r\n";
    WriteBytes(file, before);
    ProfileStore store(folder.path());

    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(store.WriteString("TimeSet", "TimerFlag", "1", settings::kFile));
    EXPECT_FALSE(store.WriteString("TimeSet", "Added", "1", settings::kFile));
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(Names(folder.path()), std::set<std::wstring>{L"Pellowdraxim.ini"});
    EXPECT_EQ(store.GetInt("TimeSet", "TimerFlag", 7, settings::kFile), 0) << "a read-only file is still read";

    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(store.WriteString("TimeSet", "TimerFlag", "1", settings::kFile));
    EXPECT_EQ(Bytes(file), "[TimeSet]\r\nTimerFlag=1\r\n");
    const DWORD after = GetFileAttributesW(file.c_str());
    EXPECT_TRUE(after & FILE_ATTRIBUTE_HIDDEN) << std::hex << after;
    EXPECT_FALSE(after & FILE_ATTRIBUTE_READONLY) << std::hex << after;
}

// Another program may read and write the file meanwhile, as with the
// system's functions; one that holds it without sharing (an editor, a backup
// tool) makes reads give the defaults and writes fail, never half a file.
TEST(Win32Store, OtherProgramsHoldingTheFileOpen) {
    profile_contract::ScratchFolder folder;
    const fs::path file = folder.path() / kIni;
    const std::string before = "[TimeSet]\r\nTimerFlag=0\r\n";
    WriteBytes(file, before);
    ProfileStore store(folder.path());
    Win32Profile system;
    {
        HANDLE shared = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(shared, INVALID_HANDLE_VALUE);
        EXPECT_EQ(store.GetInt("TimeSet", "TimerFlag", 7, settings::kFile), 0);
        EXPECT_FALSE(store.Unreadable(settings::kFile));
        EXPECT_FALSE(system.Unreadable(settings::kFile));
        CloseHandle(shared);
    }
    HANDLE locked =
        CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(store.GetInt("TimeSet", "TimerFlag", 7, settings::kFile), 7);
    EXPECT_FALSE(store.WriteString("TimeSet", "TimerFlag", "1", settings::kFile));
    // The defaults read then are no settings: the caller can tell.
    EXPECT_TRUE(store.Unreadable(settings::kFile));
    EXPECT_TRUE(system.Unreadable(settings::kFile));
    CloseHandle(locked);
    EXPECT_FALSE(store.Unreadable(settings::kFile));
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(Names(folder.path()), std::set<std::wstring>{L"Pellowdraxim.ini"});
}

// A folder of the file's name is not a settings file: reads give the
// defaults, writes fail, and the backup move neither takes it along nor
// moves a file onto it.
TEST(Win32Store, FolderOfTheFilesNameIsLeftAlone) {
    profile_contract::ScratchFolder folder;
    fs::create_directory(folder.path() / kIni);
    WriteBytes(folder.path() / kIni / "inside.txt", "x");
    ProfileStore store(folder.path());
    EXPECT_EQ(store.GetInt("TimeSet", "TimerFlag", 7, settings::kFile), 7);
    EXPECT_EQ(store.GetString("TimeSet", "Sound", "dflt", 100, settings::kFile), "dflt");
    EXPECT_FALSE(store.WriteString("TimeSet", "TimerFlag", "1", settings::kFile));
    EXPECT_TRUE(store.Unreadable(settings::kFile));
    EXPECT_TRUE(Win32Profile().Unreadable(settings::kFile));
    EXPECT_EQ(store.RenameFile(settings::kFile, settings::kBackupFile), IProfile::MoveResult::Failed);
    WriteBytes(folder.path() / "a.ini", "a");
    EXPECT_EQ(store.RenameFile(".\\a.ini", settings::kFile), IProfile::MoveResult::Taken);
    EXPECT_EQ(Names(folder.path()), (std::set<std::wstring>{L"Pellowdraxim.ini", L"a.ini"}));
    EXPECT_EQ(Bytes(folder.path() / kIni / "inside.txt"), "x");
}

// A killed writer leaves its temporary; the restarted program's first write
// takes it away. A writer still at work keeps its own, and names that only
// look alike stay.
TEST(Win32Store, FirstWriteTakesAwayOnlyTheTemporariesOfKilledWriters) {
    profile_contract::ScratchFolder folder;
    WriteBytes(folder.path() / kIni, "[TimeSet]\r\nTimerFlag=0\r\n");
    WriteBytes(folder.path() / L"Pellowdraxim.ini.~0123abcd", "left");
    WriteBytes(folder.path() / L"Pellowdraxim.ini.~89abcdef", "busy");
    const std::set<std::wstring> alike = {L"Pellowdraxim.ini.~0123abc", L"Pellowdraxim.ini.~0123abcde",
                                          L"Pellowdraxim.ini.~0123abcg", L"Other.ini.~0123abcd",
                                          L"Pellowdraxim.ini.0123abcd"};
    for (const std::wstring& name : alike) WriteBytes(folder.path() / name, "x");
    fs::create_directory(folder.path() / L"Pellowdraxim.ini.~fedcba98");
    const fs::path busy = folder.path() / L"Pellowdraxim.ini.~89abcdef";
    HANDLE writer = CreateFileW(busy.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);

    ProfileStore store(folder.path());
    EXPECT_TRUE(store.WriteString("TimeSet", "TimerFlag", "1", settings::kFile));
    std::set<std::wstring> expected = alike;
    expected.insert({L"Pellowdraxim.ini", L"Pellowdraxim.ini.~89abcdef", L"Pellowdraxim.ini.~fedcba98"});
    EXPECT_EQ(Names(folder.path()), expected);

    CloseHandle(writer);
    ProfileStore restarted(folder.path());
    EXPECT_TRUE(restarted.WriteString("TimeSet", "TimerFlag", "0", settings::kFile));
    expected.erase(L"Pellowdraxim.ini.~89abcdef");
    EXPECT_EQ(Names(folder.path()), expected);
    EXPECT_EQ(Bytes(folder.path() / kIni), "[TimeSet]\r\nTimerFlag=0\r\n");
}

}  // namespace
