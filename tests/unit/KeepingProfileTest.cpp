// A write the settings file refused is kept: read back in its place, and
// written with the next write the file takes.
#include <gtest/gtest.h>

#include "fakes/ForwardingProfile.h"
#include "fakes/JournalingProfile.h"
#include "fakes/TempDir.h"
#include "settings/KeepingProfile.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"

namespace {

class KeepingProfileTest : public ::testing::Test {
protected:
    Journal journal;
    TempDir dir;
    ProfileStore store{dir.path()};
    JournalingProfile file{store, journal};
    KeepingProfile keeping{file};

    static constexpr const char* kIni = settings::kFile;
    std::string Read(const char* section, const char* key) { return store.GetString(section, key, "<none>", 256, kIni); }
};

}  // namespace

TEST_F(KeepingProfileTest, ARefusedWriteReadsBackUntilTheFileTakesOneAndThenIsWritten) {
    dir.Write("Pellowdraxim.ini", "[TimeSet]\r\nTimerFlag=0\r\nSound=C:\\a.wav\r\n");
    file.failWrites = true;
    EXPECT_FALSE(keeping.WriteString("TimeSet", "TimerFlag", "1", kIni)) << "the caller still hears of the refusal";
    EXPECT_FALSE(keeping.WriteString("TimeSet", "SelectHostName", "\" home \"", kIni));
    EXPECT_EQ(dir.Read("Pellowdraxim.ini"), "[TimeSet]\r\nTimerFlag=0\r\nSound=C:\\a.wav\r\n");
    EXPECT_EQ(keeping.kept(), 2u);

    // Read as the file would give it back, under any case of its names.
    EXPECT_EQ(keeping.GetInt("TimeSet", "TimerFlag", 0, kIni), 1);
    EXPECT_EQ(keeping.GetInt("timeset", " TIMERFLAG ", 0, kIni), 1);
    EXPECT_EQ(keeping.GetString("TimeSet", "TimerFlag", "", 256, kIni), "1");
    EXPECT_EQ(keeping.GetString("TimeSet", "SelectHostName", "", 256, kIni), " home ");
    EXPECT_EQ(keeping.GetString("TimeSet", "SelectHostName", "", 4, kIni), " ho");
    // Other keys, and the same key of another section, come from the file.
    EXPECT_EQ(keeping.GetString("TimeSet", "Sound", "", 256, kIni), "C:\\a.wav");
    EXPECT_EQ(keeping.GetInt("ProgSet", "TimerFlag", 7, kIni), 7);

    // A second refusal of the same key keeps only the latest value.
    EXPECT_FALSE(keeping.WriteString("TimeSet", "TimerFlag", "0", kIni));
    EXPECT_FALSE(keeping.WriteString("TimeSet", "TimerFlag", "1", kIni));
    EXPECT_EQ(keeping.kept(), 2u);

    // The first write the file takes brings the kept ones after it.
    file.failWrites = false;
    journal.Clear();
    EXPECT_TRUE(keeping.WriteString("TimeSet", "CloseFlag", "1", kIni));
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"WriteProfile TimeSet CloseFlag=1",
                                                          "WriteProfile TimeSet TimerFlag=1",
                                                          "WriteProfile TimeSet SelectHostName=\" home \""}));
    EXPECT_EQ(keeping.kept(), 0u);
    EXPECT_EQ(Read("TimeSet", "TimerFlag"), "1");
    EXPECT_EQ(Read("TimeSet", "SelectHostName"), " home ");
    EXPECT_EQ(Read("TimeSet", "CloseFlag"), "1");
}

TEST_F(KeepingProfileTest, AKeyWrittenSinceIsNotOverwrittenByWhatWasKeptOfIt) {
    dir.Write("Pellowdraxim.ini", "[TimeSet]\r\nSelectHost=2\r\n");
    file.failWrites = true;
    EXPECT_FALSE(keeping.WriteString("TimeSet", "SelectHost", "5", kIni));
    file.failWrites = false;
    journal.Clear();
    EXPECT_TRUE(keeping.WriteString("TimeSet", "SelectHost", "2", kIni));
    EXPECT_EQ(journal.lines(), std::vector<std::string>{"WriteProfile TimeSet SelectHost=2"});
    EXPECT_EQ(keeping.kept(), 0u);
    EXPECT_EQ(keeping.GetInt("TimeSet", "SelectHost", 0, kIni), 2);
}

TEST_F(KeepingProfileTest, AWriteNoFileCouldHoldIsRefusedAndNotKept) {
    dir.Write("Pellowdraxim.ini", "[TimeSet]\r\nSound=C:\\a.wav\r\n");
    EXPECT_FALSE(keeping.WriteString("TimeSet", "Sound", "C:\\a.wav\r\n[Evil]", kIni));
    EXPECT_FALSE(keeping.WriteString("TimeSet", "A=B", "1", kIni));
    EXPECT_EQ(keeping.kept(), 0u);
    EXPECT_EQ(keeping.GetString("TimeSet", "Sound", "", 256, kIni), "C:\\a.wav");
}

TEST_F(KeepingProfileTest, AFileThatRefusesAgainWhileTheKeptAreWrittenKeepsTheRest) {
    // A file that takes exactly one write, then refuses again (the disk fills).
    class TakesOne final : public ForwardingProfile {
    public:
        using ForwardingProfile::ForwardingProfile;
        int left = 0;
        bool WriteString(const char* s, const char* k, const char* v, const char* f) override {
            if (left == 0) return false;
            --left;
            return ForwardingProfile::WriteString(s, k, v, f);
        }
    };
    dir.Write("Pellowdraxim.ini", "[TimeSet]\r\n");
    TakesOne disk(store);
    KeepingProfile k(disk);
    EXPECT_FALSE(k.WriteString("TimeSet", "TimerFlag", "1", kIni));
    EXPECT_FALSE(k.WriteString("TimeSet", "CloseFlag", "1", kIni));
    disk.left = 2;
    EXPECT_TRUE(k.WriteString("TimeSet", "ProgFlag", "1", kIni));
    EXPECT_EQ(k.kept(), 1u) << "CloseFlag waits for the next write";
    EXPECT_EQ(Read("TimeSet", "TimerFlag"), "1");
    EXPECT_EQ(Read("TimeSet", "CloseFlag"), "<none>");
    EXPECT_EQ(k.GetInt("TimeSet", "CloseFlag", 0, kIni), 1);
    disk.left = 2;
    EXPECT_TRUE(k.WriteString("TimeSet", "ProgFlag", "0", kIni));
    EXPECT_EQ(k.kept(), 0u);
    EXPECT_EQ(Read("TimeSet", "CloseFlag"), "1");
}
