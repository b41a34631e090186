// Where the Windows port goes beyond the shared table of settings-file cases:
// texts longer than the system's profile functions can hold.
#include <gtest/gtest.h>

#include <string>

#include "contract/ProfileContract.h"
#include "platform/win32/Win32Profile.h"
#include "settings/Keys.h"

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

// The chosen entry's name is compared byte for byte with the phonebook's, so
// it must come back from the system's own read as it was written: also with
// blanks or quotes at its ends, and at the longest a name can be.
TEST(Win32Profile, ChosenEntryNameReadsBackExactly) {
    profile_contract::ScratchFolder folder;
    Win32Profile profile;
    const settings::Key& key = settings::KeyOf(settings::KeyId::SelectHostName);
    const std::string longest(256, 'n');
    for (const std::string& name : {std::string("\x8E\xA9\x91\xEE"), std::string(" Home"), std::string("Home "),
                                    std::string("\"ISP\""), std::string("'ISP'"), std::string("A \"B\""),
                                    " " + longest.substr(1), longest.substr(1) + " ", "'" + longest.substr(2) + "'",
                                    longest}) {
        SCOPED_TRACE(name);
        Settings s;
        s.SelectHostName = name;
        ASSERT_TRUE(settings::WriteKey(key, s, profile));
        Settings back;
        settings::ReadKey(key, back, profile);
        EXPECT_TRUE(back.SelectHostName == name) << "read back: [" << back.SelectHostName << "]";
    }
}

}  // namespace
