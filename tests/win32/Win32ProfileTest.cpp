// Where the Windows port goes beyond the shared table of settings-file cases:
// texts longer than the system's profile functions can hold.
#include <gtest/gtest.h>

#include <string>

#include "contract/ProfileContract.h"
#include "platform/win32/Win32Profile.h"

namespace {

// The system's functions turn a text of more than 32766 bytes into a null
// pointer, which deletes the key and still reports success; the port refuses
// it, so the key keeps its value and the caller learns the write failed.
TEST(Win32Profile, TextTooLongForTheSystemIsRefusedAndTheKeyKept) {
    profile_contract::ScratchFolder folder;
    const std::string before = "[TimeSet]\r\nSound=a.wav\r\n";
    std::ofstream(folder.path() / profile_contract::kIniName, std::ios::binary) << before;
    Win32Profile profile;
    const std::string tooLong(Win32Profile::kMaxWriteBytes + 1, 'x');
    const std::string longest(Win32Profile::kMaxWriteBytes, 'x');
    EXPECT_FALSE(profile.WriteString("TimeSet", "Sound", tooLong.c_str(), settings::kFile));
    EXPECT_FALSE(profile.WriteString("TimeSet", tooLong.c_str(), "1", settings::kFile));
    EXPECT_FALSE(profile.WriteString(tooLong.c_str(), "Sound", "1", settings::kFile));
    EXPECT_TRUE(profile_contract::ReadBytes(folder.path() / profile_contract::kIniName) == before);
    EXPECT_TRUE(profile.WriteString("TimeSet", "Sound", longest.c_str(), settings::kFile));
    EXPECT_TRUE(profile.GetString("TimeSet", "Sound", "", 65535, settings::kFile) == longest);
}

}  // namespace
