/*
 * Pins down the settings file byte for byte and the values read back from it, using real files in
 * a temporary folder. A test usually writes raw text, runs the start sequence or a single settings
 * call, then compares both the resulting Settings and the file. The start sequence has a fixed
 * order: the version check may move an old file aside, the load reads what is then in place, and
 * the stamp comes last. An absent file and an absent key give different results: a first start
 * yields hours and minutes of 0, a missing key yields 99.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "fakes/TempDir.h"
#include "settings/Keys.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"

namespace {

// Compared with the whole file, so section order, key order and the CRLF line ends all count.
// Sound, SoundEnd, SelectHost and the tariff rules have no line here because a first start does
// not write them.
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
        // Must come after the check: once stamped, a file that had no version would look current
        // and would never be moved aside.
        settings::WriteCurrentVersion(store);
        return s;
    }
    std::string File() const { return dir.Read("Pellowdraxim.ini"); }

    // Declared before store, because members are initialised in declaration order and store takes
    // its path from dir.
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

// The stamp comes from the build's version (the file VERSION): the first-start
// file and every start keep writing 3.07, whole within the 4-byte read.
TEST(SettingsVersion, StampIsTheProgramsVersion307) {
    // The literal is deliberate: a version change has to be made here, in kFirstStartFile and in
    // the other expected file texts as well as in the build.
    EXPECT_STREQ(settings::kCurrentVersion, "3.07");
    EXPECT_STREQ(settings::kCurrentVersion, PELLOW_VERSION_TEXT);
}

// The check must write the fresh file before the load runs. StartHour shows it: the old file says
// 9, a missing key would give 99, and the 0 can only come from the new file's own line.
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
    // An older number, plain text and a value longer than the four bytes read all count as a
    // version, so none of them causes a move. Only an empty or missing one does.
    for (const std::string version : {"3.00", "2.50", "abc", "12345678"}) {
        SCOPED_TRACE(version);
        const std::string original = "[Pellowdraxim]\r\nVersion=" + version +
                                     "\r\n[TimeSet]\r\nStartHour=9\r\nSound=\x89\xEF\x8E\xD0.wav\r\n";
        dir.Write("Pellowdraxim.ini", original);
        const Settings s = Start();
        EXPECT_FALSE(dir.Exists("Pellowdraxim.10x"));
        EXPECT_EQ(s.StartHour, 9);
        // StartMin is missing from the file, so it reads as 99. The file comparison below shows
        // that this default is not written back.
        EXPECT_EQ(s.StartMin, 99);
        EXPECT_EQ(s.Sound, "\x89\xEF\x8E\xD0.wav");
        EXPECT_EQ(File(), "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nStartHour=9\r\nSound=\x89\xEF\x8E\xD0.wav\r\n");
    }
}

TEST_F(SettingsFile, VersionIsReadAsItsFirstFourBytes) {
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=x\r\n");
    EXPECT_EQ(store.GetString("Pellowdraxim", "Version", "", settings::kVersionBuffer, settings::kFile), "x");
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.0712\r\n");
    // Six characters come back as four, so a longer version that begins with 3.07 cannot be told
    // from 3.07 itself.
    EXPECT_EQ(store.GetString("Pellowdraxim", "Version", "", settings::kVersionBuffer, settings::kFile), "3.07");
}

TEST_F(SettingsFile, OldFileGoesToTheFirstFreeBackupName) {
    // Earlier migrations left backups behind, one of them a folder: each
    // stays as it is, and the file goes to the first name still free.
    const std::string old = "[TimeSet]\r\nStartHour=9\r\nTimerFlag=1\r\nShutDown=1\r\nProgFlag=1\r\nCloseFlag=1\r\n";
    dir.Write("Pellowdraxim.10x", "first");
    // A folder occupies a name just as a file does. The search therefore passes the plain name, .1
    // and .2, and settles on .3.
    std::filesystem::create_directory(dir / "Pellowdraxim.10x.1");
    dir.Write("Pellowdraxim.10x.2", "third");
    dir.Write("Pellowdraxim.ini", old);
    Settings s;
    // Called directly rather than through Start, since the returned outcome is part of what is
    // tested.
    EXPECT_EQ(settings::CheckSettingsVersion(s, store), settings::VersionCheck::Migrated);
    EXPECT_EQ(dir.Read("Pellowdraxim.10x"), "first");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Pellowdraxim.10x.1"));
    EXPECT_EQ(dir.Read("Pellowdraxim.10x.2"), "third");
    EXPECT_EQ(dir.Read("Pellowdraxim.10x.3"), old);
    settings::LoadSettings(s, store);
    settings::WriteCurrentVersion(store);
    EXPECT_EQ(File(), kFirstStartFile);
    EXPECT_EQ(s.TimerFlag + s.ShutDown + s.ProgFlag + s.CloseFlag, 0);
}

TEST_F(SettingsFile, OldFileThatCannotBeKeptAnywhereIsLeftAsItIsWithItsSwitchesOff) {
    const std::string old = "[TimeSet]\r\nStartHour=9\r\nTimerFlag=1\r\nShutDown=1\r\nProgFlag=1\r\nCloseFlag=1\r\n"
                            "ReCount=5\r\n[ProgSet]\r\nTime=30\r\n";
    // Takes all 100 names, suffixes 0 to 99, so the search has nowhere left to go. substr(2) drops
    // the leading ".\" because dir wants a bare file name.
    for (int n = 0; n <= settings::kMaxBackupSuffix; ++n)
        dir.Write(settings::BackupName(n).substr(2), "backup " + std::to_string(n));
    dir.Write("Pellowdraxim.ini", old);
    Settings s;
    // Set to 1 beforehand, so that the zeros below prove the check cleared the switches and did
    // not merely leave them alone.
    s.TimerFlag = s.ShutDown = s.ProgFlag = s.CloseFlag = 1;
    EXPECT_EQ(settings::CheckSettingsVersion(s, store), settings::VersionCheck::OldFileKept);
    EXPECT_EQ(File(), old) << "the user's only copy is never reset";
    EXPECT_EQ(s.TimerFlag + s.ShutDown + s.ProgFlag + s.CloseFlag, 0);
    for (int n = 0; n <= settings::kMaxBackupSuffix; ++n)
        EXPECT_EQ(dir.Read(settings::BackupName(n).substr(2)), "backup " + std::to_string(n));
    // The search ends at the limit and does not go on to invent a suffix of 100.
    EXPECT_FALSE(dir.Exists("Pellowdraxim.10x.100"));

    Settings loaded;
    settings::LoadSettings(loaded, store);
    // Has to follow the load, which reads the four switches from the kept file as 1 again. Only
    // the switches are held off: StartHour, ReCount and Time keep the file's 9, 5 and 30.
    settings::HoldSwitches(loaded, s);
    EXPECT_EQ(loaded.TimerFlag + loaded.ShutDown + loaded.ProgFlag + loaded.CloseFlag, 0);
    EXPECT_EQ(loaded.StartHour, 9);
    EXPECT_EQ(loaded.ReCount, 5);
    EXPECT_EQ(loaded.Time, 30);
}

TEST_F(SettingsFile, BackupNames) {
    EXPECT_EQ(settings::BackupName(0), ".\\Pellowdraxim.10x");
    EXPECT_EQ(settings::BackupName(1), ".\\Pellowdraxim.10x.1");
    // Suffix 0 stands for the plain name without a number, so the last suffix of 99 makes 100
    // names in all.
    EXPECT_EQ(settings::BackupName(settings::kMaxBackupSuffix), ".\\Pellowdraxim.10x.99");
}

TEST_F(SettingsFile, OnOffAndCountValuesAreWrittenAsDecimalNumbersThatReadBack) {
    // A hand-edited file may hold any of these; a write of one character per
    // value turned 12 into '<' and could not hold INT_MIN at all.
    const int values[] = {-1, 0, 1, 9, 10, 12, INT_MIN, INT_MAX};
    for (const int v : values) {
        SCOPED_TRACE(v);
        const std::string decimal = std::to_string(v);
        EXPECT_EQ(settings::DigitText(v), decimal);

        // Starts each value without a file, so a line left by the previous value cannot satisfy
        // the search below. On the first pass there is nothing to remove, which is not an error.
        std::filesystem::remove(dir / "Pellowdraxim.ini");
        Settings s;
        s.TimerFlag = s.ShutDown = s.CloseFlag = s.ProgFlag = s.ReDial = s.Parusu = v;
        s.ReCount = s.StartHour = s.Time = v;
        settings::WriteAllSettings(s, store);
        // The search text includes both line breaks, so the key must begin its line and the number
        // must end it: "ReDial=1" is not found in "ReDial=12".
        for (const char* key : {"TimerFlag", "ShutDown", "CloseFlag", "ProgFlag", "ReDial", "Parusu", "ReCount"})
            EXPECT_NE(File().find(std::string("\r\n") + key + "=" + decimal + "\r\n"), std::string::npos) << key;
        Settings back;
        settings::LoadSettings(back, store);
        EXPECT_EQ(back.TimerFlag, v);
        EXPECT_EQ(back.ShutDown, v);
        EXPECT_EQ(back.CloseFlag, v);
        EXPECT_EQ(back.ProgFlag, v);
        EXPECT_EQ(back.ReDial, v);
        EXPECT_EQ(back.Parusu, v);
        // The limit applies on reading only: INT_MAX stands in the file in full, as checked above,
        // yet comes back as 99, and -1 comes back as 0.
        EXPECT_EQ(back.ReCount, v < 0 ? 0 : v > 99 ? 99 : v) << "held to the dialog's range as it is read";
        EXPECT_EQ(back.Time, v);

        std::filesystem::remove(dir / "Pellowdraxim.ini");
        // With no file present, writing one key creates the file with just that key and its
        // section header.
        EXPECT_TRUE(settings::WriteKey(settings::KeyOf(settings::KeyId::CloseFlag), s, store));
        EXPECT_EQ(File(), "[TimeSet]\r\nCloseFlag=" + decimal + "\r\n");
        // The default of 7 is not among the tested values, so a read that fell back to it would
        // fail here.
        EXPECT_EQ(store.GetInt("TimeSet", "CloseFlag", 7, settings::kFile), v);
    }
}

TEST_F(SettingsFile, ReadsEveryKeyIntoItsField) {
    // TimerFlag=2 and SelectHost=-1 show that integers arrive as written and are not reduced to 0
    // or 1.
    std::string file =
        "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=2\r\nCloseFlag=1\r\nProgFlag=1\r\nStartHour=8\r\n"
        "StartMin=40\r\nEndHour=17\r\nEndMin=5\r\nSelectHost=-1\r\nReDial=1\r\nReCount=12\r\n"
        "PhoneNumber=012345678901234567890123456789\r\nShutDown=1\r\nParusu=1\r\nSound=c:\\on.wav\r\n"
        "SoundEnd=c:\\off.wav\r\n[ProgSet]\r\n";
    // Slots and rules are numbered from 1 in the file but from 0 in the arrays, so key 10 lands in
    // Prog[9].
    for (int slot = 1; slot <= 10; ++slot) file += std::to_string(slot) + "=prog" + std::to_string(slot) + ".exe\r\n";
    file += "Time=30\r\n[Tariff]\r\n";
    for (int rule = 1; rule <= 9; ++rule) file += "Rule" + std::to_string(rule) + "=0" + std::to_string(rule) + ":00\r\n";
    // Far longer than any rule: read cut, as a text no rule can be.
    file += "Rule10=" + std::string(100, '9') + "\r\n";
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
    EXPECT_TRUE(s.PhoneNumberTooLong) << "the cut start of a number is marked, never to be dialled";
    EXPECT_EQ(s.ShutDown, 1);
    EXPECT_EQ(s.Parusu, 1);
    EXPECT_EQ(s.Sound, "c:\\on.wav");
    EXPECT_EQ(s.SoundEnd, "c:\\off.wav");
    for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(s.Prog[slot - 1], "prog" + std::to_string(slot) + ".exe");
    EXPECT_EQ(s.Time, 30);
    for (int rule = 1; rule <= 9; ++rule) EXPECT_EQ(s.Rule[rule - 1], "0" + std::to_string(rule) + ":00");
    // One byte of the buffer goes to the terminator, so the 100 nines are cut to kRuleBuffer - 1.
    EXPECT_EQ(s.Rule[9], std::string(settings::kRuleBuffer - 1, '9'));
}

TEST_F(SettingsFile, RedialCountIsHeldToTheDialogsRangeAsItIsRead) {
    struct Case {
        const char* value;
        int held;
    };
    // Numbers are held to 0 through 99, so 100 becomes 99 and -5 becomes 0. Text that is no
    // number, and an empty value, read as 0.
    const Case cases[] = {
        {"-5", 0}, {"0", 0}, {"99", 99}, {"100", 99}, {"100000", 99}, {"2147483647", 99}, {"abc", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        dir.Write("Pellowdraxim.ini", std::string("[TimeSet]\r\nReCount=") + c.value + "\r\nStartHour=100000\r\n");
        Settings s;
        settings::LoadSettings(s, store);
        EXPECT_EQ(s.ReCount, c.held);
        EXPECT_EQ(s.StartHour, 100000) << "no other integer is held";
    }
}

TEST_F(SettingsFile, MissingKeysReadAsTheirDefaults) {
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n");
    Settings s;
    // Stale values show that the load assigns a field even when its key is missing, so a reused
    // Settings keeps nothing from before.
    s.Sound = "stale";
    s.Prog[4] = "stale";
    settings::LoadSettings(s, store);
    Settings expected;
    // Only these four times default to 99. The remaining fields must equal those of a fresh
    // Settings.
    expected.StartHour = expected.StartMin = expected.EndHour = expected.EndMin = 99;
    EXPECT_EQ(s, expected);
}

TEST_F(SettingsFile, WriteAllLeavesSoundsAndSelectedEntryAlone) {
    dir.Write("Pellowdraxim.ini",
              "[TimeSet]\r\nSound=a.wav\r\nSoundEnd=b.wav\r\nSelectHost=3\r\nSelectHostName=\x89\xEF\x8E\xD0\r\n");
    // The sounds and the selected entry stay empty or 0 here. If the write included them, it would
    // wipe the lines already in the file, and the reads below would show it.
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
    EXPECT_EQ(back.SelectHostName, "\x89\xEF\x8E\xD0");
    EXPECT_EQ(back.StartHour, -5);
    EXPECT_EQ(back.ReCount, 99);
    EXPECT_EQ(back.PhoneNumber, "0312345678");
    EXPECT_EQ(back.Prog[9], "c:\\\x89\xEF\x8E\xD0\\x.exe");
    EXPECT_EQ(back.Time, 180);
    EXPECT_NE(File().find("[ProgSet]\r\n1=\r\n"), std::string::npos) << "an empty slot keeps its key line";
    EXPECT_EQ(File().find("[Tariff]"), std::string::npos) << "the tariff rules are the user's own to write";
}

TEST_F(SettingsFile, FolderOfTheFilesNameGivesDefaultsAndStaysAsItIs) {
    std::filesystem::create_directory(dir / "Pellowdraxim.ini");
    dir.Write("Pellowdraxim.ini/note.txt", "keep");
    const Settings s = Start();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Pellowdraxim.ini"));
    EXPECT_EQ(dir.Read("Pellowdraxim.ini/note.txt"), "keep");
    EXPECT_FALSE(dir.Exists("Pellowdraxim.10x"));
    // 99 rather than the first start's 0: with a folder in the way no fresh file can be written,
    // so the keys count as missing.
    EXPECT_EQ(s.StartHour, 99);
    EXPECT_EQ(s.TimerFlag, 0);
}

// A phonebook entry's name may begin or end with blanks or stand in quotes,
// which the file's read takes off a value: the chosen entry's name must read
// back byte for byte, or it would no longer match the entry it names.
TEST_F(SettingsFile, ChosenEntryNameReadsBackExactly) {
    struct Case {
        const char* name;
        const char* line;  // as the file then holds it
    };
    // Quotes are added only where reading would strip something: a blank at either end, or a
    // matching pair around the whole name. "ISP" with its own quotes gets a second pair, and the
    // read removes just the outer one. A "B" starts without a quote and a lone quote has no
    // partner, so both are written bare.
    const Case cases[] = {
        {"\x8E\xA9\x91\xEE", "SelectHostName=\x8E\xA9\x91\xEE\r\n"},  // 自宅, written as it always is
        {"A \"B\"", "SelectHostName=A \"B\"\r\n"},
        {" Home", "SelectHostName=\" Home\"\r\n"},
        {"Home\t", "SelectHostName=\"Home\t\"\r\n"},
        {"\"ISP\"", "SelectHostName=\"\"ISP\"\"\r\n"},
        {"'ISP'", "SelectHostName=\"'ISP'\"\r\n"},
        {"\"", "SelectHostName=\"\r\n"},
        {"", "SelectHostName=\r\n"},
    };
    const settings::Key& key = settings::KeyOf(settings::KeyId::SelectHostName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SelectHost=1 must survive although s holds 0, which shows that writing one key leaves
        // its neighbours alone and adds the new line at the end of the section.
        dir.Write("Pellowdraxim.ini", "[TimeSet]\r\nSelectHost=1\r\n");
        Settings s;
        s.SelectHostName = c.name;
        ASSERT_TRUE(settings::WriteKey(key, s, store));
        EXPECT_EQ(File(), std::string("[TimeSet]\r\nSelectHost=1\r\n") + c.line);
        Settings back;
        settings::LoadSettings(back, store);
        EXPECT_EQ(back.SelectHostName, c.name);
    }
}
