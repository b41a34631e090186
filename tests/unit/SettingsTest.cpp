#include <gtest/gtest.h>

#include <string>

#include "fakes/TempDir.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"

namespace {

const std::string kFirstStartFile =
    "[Pellowdraxim]\r\nVersion=3.07\r\n"
    "[TimeSet]\r\nStartHour=0\r\nStartMin=0\r\nEndHour=0\r\nEndMin=0\r\nTimerFlag=0\r\nShutDown=0\r\n"
    "CloseFlag=0\r\nProgFlag=0\r\nReDial=0\r\nReCount=0\r\nPhoneNumber=\r\nParusu=0\r\n"
    "[ProgSet]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n10=\r\nTime=0\r\n";

class SettingsFile : public ::testing::Test {
protected:
    // What OnCreate does with the file: check, load, stamp the version.
    Settings Start() {
        Settings s;
        settings::CheckSettingsVersion(s, store);
        settings::LoadSettings(s, store);
        settings::WriteCurrentVersion(store);
        return s;
    }
    std::string File() const { return dir.Read("Pellowdraxim.ini"); }

    TempDir dir;
    ProfileStore store{dir.path()};
};

}  // namespace

TEST_F(SettingsFile, FirstStartLeavesExactlyTheFirstStartFile) {
    const Settings s = Start();
    EXPECT_EQ(File(), kFirstStartFile);
    EXPECT_FALSE(dir.Exists("Pellowdraxim.10x"));
    EXPECT_EQ(s, Settings{});  // every integer 0, every string empty
}

TEST_F(SettingsFile, FileWithoutVersionIsMovedAsideAndNotCarriedOver) {
    const std::string old = "[TimeSet]\r\nStartHour=9\r\nTimerFlag=1\r\nSound=c:\\a.wav\r\n";
    dir.Write("Pellowdraxim.ini", old);
    const Settings s = Start();
    EXPECT_EQ(dir.Read("Pellowdraxim.10x"), old);
    EXPECT_EQ(File(), kFirstStartFile);
    EXPECT_EQ(s.StartHour, 0);
    EXPECT_EQ(s.TimerFlag, 0);
    EXPECT_EQ(s.Sound, "");
}

TEST_F(SettingsFile, AnyNonEmptyVersionIsKeptAsItIsAndRestamped) {
    for (const std::string version : {"3.00", "2.50", "abc", "12345678"}) {
        SCOPED_TRACE(version);
        const std::string original = "[Pellowdraxim]\r\nVersion=" + version +
                                     "\r\n[TimeSet]\r\nStartHour=9\r\nSound=\x89\xEF\x8E\xD0.wav\r\n";
        dir.Write("Pellowdraxim.ini", original);
        const Settings s = Start();
        EXPECT_FALSE(dir.Exists("Pellowdraxim.10x"));
        EXPECT_EQ(s.StartHour, 9);
        EXPECT_EQ(s.StartMin, 99);
        EXPECT_EQ(s.Sound, "\x89\xEF\x8E\xD0.wav");
        EXPECT_EQ(File(), "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nStartHour=9\r\nSound=\x89\xEF\x8E\xD0.wav\r\n");
    }
}

TEST_F(SettingsFile, VersionIsReadAsItsFirstFourBytes) {
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=x\r\n");
    EXPECT_EQ(store.GetString("Pellowdraxim", "Version", "", settings::kVersionBuffer, settings::kFile), "x");
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.0712\r\n");
    EXPECT_EQ(store.GetString("Pellowdraxim", "Version", "", settings::kVersionBuffer, settings::kFile), "3.07");
}

TEST_F(SettingsFile, UnmovableOldFileKeepsItsValues) {
    // The backup name is taken by an earlier migration: moving fails. Writing
    // the reset values over the file would lose the user's only copy.
    dir.Write("Pellowdraxim.10x", "[TimeSet]\r\nStartHour=1\r\n");
    const std::string old = "[TimeSet]\r\nStartHour=9\r\nTimerFlag=1\r\nReCount=5\r\n";
    dir.Write("Pellowdraxim.ini", old);
    const Settings s = Start();
    EXPECT_EQ(dir.Read("Pellowdraxim.10x"), "[TimeSet]\r\nStartHour=1\r\n");
    EXPECT_EQ(s.StartHour, 9);
    EXPECT_EQ(s.TimerFlag, 1);
    EXPECT_EQ(s.ReCount, 5);
    EXPECT_EQ(File(), old + "[Pellowdraxim]\r\nVersion=3.07\r\n");
}

TEST_F(SettingsFile, ReadsEveryKeyIntoItsField) {
    std::string file =
        "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=2\r\nCloseFlag=1\r\nProgFlag=1\r\nStartHour=8\r\n"
        "StartMin=40\r\nEndHour=17\r\nEndMin=5\r\nSelectHost=-1\r\nReDial=1\r\nReCount=12\r\n"
        "PhoneNumber=012345678901234567890123456789\r\nShutDown=1\r\nParusu=1\r\nSound=c:\\on.wav\r\n"
        "SoundEnd=c:\\off.wav\r\n[ProgSet]\r\n";
    for (int slot = 1; slot <= 10; ++slot) file += std::to_string(slot) + "=prog" + std::to_string(slot) + ".exe\r\n";
    file += "Time=30\r\n";
    dir.Write("Pellowdraxim.ini", file);

    Settings s;
    settings::LoadSettings(s, store);
    EXPECT_EQ(s.TimerFlag, 2);
    EXPECT_EQ(s.CloseFlag, 1);
    EXPECT_EQ(s.ProgFlag, 1);
    EXPECT_EQ(s.StartHour, 8);
    EXPECT_EQ(s.StartMin, 40);
    EXPECT_EQ(s.EndHour, 17);
    EXPECT_EQ(s.EndMin, 5);
    EXPECT_EQ(s.SelectHost, -1);
    EXPECT_EQ(s.ReDial, 1);
    EXPECT_EQ(s.ReCount, 12);
    EXPECT_EQ(s.PhoneNumber, "01234567890123456789012");  // cut to 23 bytes
    EXPECT_EQ(s.ShutDown, 1);
    EXPECT_EQ(s.Parusu, 1);
    EXPECT_EQ(s.Sound, "c:\\on.wav");
    EXPECT_EQ(s.SoundEnd, "c:\\off.wav");
    for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(s.Prog[slot - 1], "prog" + std::to_string(slot) + ".exe");
    EXPECT_EQ(s.Time, 30);
}

TEST_F(SettingsFile, MissingKeysReadAsTheirDefaults) {
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n");
    Settings s;
    s.Sound = "stale";
    s.Prog[4] = "stale";
    settings::LoadSettings(s, store);
    Settings expected;
    expected.StartHour = expected.StartMin = expected.EndHour = expected.EndMin = 99;
    EXPECT_EQ(s, expected);
}

TEST_F(SettingsFile, WriteAllLeavesSoundsAndSelectedEntryAlone) {
    dir.Write("Pellowdraxim.ini", "[TimeSet]\r\nSound=a.wav\r\nSoundEnd=b.wav\r\nSelectHost=3\r\n");
    Settings s;
    s.StartHour = -5;
    s.ReCount = 99;
    s.PhoneNumber = "0312345678";
    s.Prog[9] = "c:\\\x89\xEF\x8E\xD0\\x.exe";
    s.Time = 180;
    settings::WriteAllSettings(s, store);
    Settings back;
    settings::LoadSettings(back, store);
    EXPECT_EQ(back.Sound, "a.wav");
    EXPECT_EQ(back.SoundEnd, "b.wav");
    EXPECT_EQ(back.SelectHost, 3);
    EXPECT_EQ(back.StartHour, -5);
    EXPECT_EQ(back.ReCount, 99);
    EXPECT_EQ(back.PhoneNumber, "0312345678");
    EXPECT_EQ(back.Prog[9], "c:\\\x89\xEF\x8E\xD0\\x.exe");
    EXPECT_EQ(back.Time, 180);
    EXPECT_NE(File().find("[ProgSet]\r\n1=\r\n"), std::string::npos) << "an empty slot keeps its key line";
}

TEST_F(SettingsFile, FolderOfTheFilesNameGivesDefaultsAndStaysAsItIs) {
    std::filesystem::create_directory(dir / "Pellowdraxim.ini");
    dir.Write("Pellowdraxim.ini/note.txt", "keep");
    const Settings s = Start();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Pellowdraxim.ini"));
    EXPECT_EQ(dir.Read("Pellowdraxim.ini/note.txt"), "keep");
    EXPECT_FALSE(dir.Exists("Pellowdraxim.10x"));
    EXPECT_EQ(s.StartHour, 99);
    EXPECT_EQ(s.TimerFlag, 0);
}
