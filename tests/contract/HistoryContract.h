// One table of cases for every IHistoryFile: the tests' file in memory
// natively, and the history and checkpoint files over the Windows file calls
// under Wine. Each case starts with no files at all; where it gives a file's
// bytes, both must hold exactly those bytes.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "billing/CallHistory.h"
#include "billing/HistoryFile.h"

namespace history_contract {

// The files a case works on, as the implementation under test keeps them.
class Files {
public:
    virtual ~Files() = default;
    virtual IHistoryFile& File() = 0;
    // The history's bytes, put there as a hand edit or a crash would leave them.
    virtual void SetHistory(const std::string& bytes) = 0;
    // A file that is not there holds no bytes.
    virtual std::string History() = 0;
    virtual std::string Aside() = 0;
    virtual std::optional<std::string> Checkpoint() = 0;
};

inline const LocalTime kAt{2026, 12, 20, 12, 0, 0};
// The program's own header, whose bytes also tell a file's encoding.
inline const std::string kHead(history::Header());
// 会社, 切断
inline const std::string kOne =
    "2026/12/01 10:00:00,2026/12/01 10:05:00,300,\x89\xEF\x8E\xD0,40,\x90\xD8\x92\x66,,1000,200\r\n";
inline const std::string kTwo =
    "2026/12/02 10:00:00,2026/12/02 10:10:00,600,\x89\xEF\x8E\xD0,70,\x90\xD8\x92\x66,,,\r\n";

struct Step {
    enum class Kind {
        SetHistory,
        Append,
        Read,
        SetAside,
        WriteCheckpoint,
        ReadCheckpoint,
        RemoveCheckpoint,
        HistoryIs,
        AsideIs,
        CheckpointIs,
        NoCheckpoint
    };
    Kind kind;
    std::string bytes;  // what is set, appended, set aside or written; what a read or a file gives
    bool ok = true;     // what the call returns (Append: written)
    bool setAside = false;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using K = Step::Kind;

inline std::vector<Case> Cases() {
    const std::string noEnd = kOne.substr(0, kOne.size() - 2);
    return {
        {"ANewHistoryGetsTheHeaderFirst",
         {{K::Read, ""},
          {K::Append, kOne},
          {K::Append, kTwo},
          {K::HistoryIs, kHead + kOne + kTwo},
          {K::Read, kHead + kOne + kTwo},
          {K::AsideIs, ""}}},
        {"AnEmptyHistoryGetsTheHeaderToo", {{K::SetHistory, ""}, {K::Append, kTwo}, {K::HistoryIs, kHead + kTwo}}},
        {"ATornLastLineGoesWholeToTheSideFileDated",
         {{K::SetHistory, kHead + kOne + "2026/12/03 1"},
          {K::Append, kTwo, true, true},
          {K::HistoryIs, kHead + kOne + kTwo},
          {K::AsideIs, "[2026/12/20 12:00:00]\r\n2026/12/03 1\r\n"}}},
        {"AHistoryThatIsOnlyAFragmentStartsAgainWithTheHeader",
         {{K::SetHistory, "\x89\xEF"},
          {K::Append, kOne, true, true},
          {K::HistoryIs, kHead + kOne},
          {K::AsideIs, "[2026/12/20 12:00:00]\r\n\x89\xEF\r\n"}}},
        {"ALastCallWithoutItsLineEndGetsOne",
         {{K::SetHistory, kHead + noEnd},
          {K::Append, kTwo},
          {K::HistoryIs, kHead + kOne + kTwo},
          {K::SetHistory, kHead + noEnd + "\r"},
          {K::Append, kTwo},
          {K::HistoryIs, kHead + kOne + kTwo},
          {K::AsideIs, ""}}},
        {"LinesSetAsideAreDatedAndEnded",
         {{K::SetAside, "not a call"},
          {K::SetAside, "two\r\nlines\r\n"},
          {K::AsideIs, "[2026/12/20 12:00:00]\r\nnot a call\r\n[2026/12/20 12:00:00]\r\ntwo\r\nlines\r\n"},
          {K::HistoryIs, ""}}},
        {"TheCheckpointIsReplacedWholeReadAndRemoved",
         {{K::ReadCheckpoint, "", false},
          {K::RemoveCheckpoint, "", true},
          {K::WriteCheckpoint, "first line\r\n"},
          {K::WriteCheckpoint, "second\r\n"},
          {K::ReadCheckpoint, "second\r\n"},
          {K::CheckpointIs, "second\r\n"},
          {K::RemoveCheckpoint, ""},
          {K::NoCheckpoint, ""},
          {K::ReadCheckpoint, "", false},
          {K::HistoryIs, ""}}},
        {"NulBytesACrashLeftGoWholeToTheSideFile",
         {{K::SetHistory, kHead + kOne + std::string(8, '\0')},
          {K::Append, kTwo, true, true},
          {K::HistoryIs, kHead + kOne + kTwo},
          {K::AsideIs, "[2026/12/20 12:00:00]\r\n" + std::string(8, '\0') + "\r\n"}}},
        {"AFileOfLinesEndedByCrAloneGoesWholeToTheSideFile",
         {{K::SetHistory, "x\ry\r"},
          {K::Append, kTwo, true, true},
          {K::HistoryIs, kHead + kTwo},
          {K::AsideIs, "[2026/12/20 12:00:00]\r\nx\ry\r\r\n"}}},
        {"AFragmentLongerThanOneReadGoesWholeToTheSideFile",
         {{K::SetHistory, kHead + std::string(10000, 'z')},
          {K::Append, kTwo, true, true},
          {K::HistoryIs, kHead + kTwo},
          {K::AsideIs, "[2026/12/20 12:00:00]\r\n" + std::string(10000, 'z') + "\r\n"}}},
        {"AnEmptyCheckpointIsOneAllTheSame",
         {{K::WriteCheckpoint, ""}, {K::ReadCheckpoint, ""}, {K::CheckpointIs, ""}}},
    };
}

inline void Run(const Case& c, Files& files) {
    IHistoryFile& file = files.File();
    int index = 0;
    for (const Step& s : c.steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        std::string out = "junk";
        switch (s.kind) {
            case K::SetHistory:
                files.SetHistory(s.bytes);
                break;
            case K::Append: {
                const AppendResult r = file.Append(kHead, s.bytes, kAt);
                EXPECT_EQ(r.written, s.ok);
                EXPECT_EQ(r.setAside, s.setAside);
                break;
            }
            case K::Read:
                ASSERT_EQ(file.Read(out), s.ok);
                if (s.ok) {
                    EXPECT_EQ(out, s.bytes);
                }
                break;
            case K::SetAside:
                EXPECT_EQ(file.SetAside(s.bytes, kAt), s.ok);
                break;
            case K::WriteCheckpoint:
                EXPECT_EQ(file.WriteCheckpoint(s.bytes), s.ok);
                break;
            case K::ReadCheckpoint:
                ASSERT_EQ(file.ReadCheckpoint(out), s.ok);
                if (s.ok) {
                    EXPECT_EQ(out, s.bytes);
                }
                break;
            case K::RemoveCheckpoint:
                EXPECT_EQ(file.RemoveCheckpoint(), s.ok);
                break;
            case K::HistoryIs:
                EXPECT_EQ(files.History(), s.bytes);
                break;
            case K::AsideIs:
                EXPECT_EQ(files.Aside(), s.bytes);
                break;
            case K::CheckpointIs:
                EXPECT_EQ(files.Checkpoint(), std::optional<std::string>(s.bytes));
                break;
            case K::NoCheckpoint:
                EXPECT_EQ(files.Checkpoint(), std::nullopt);
                break;
        }
    }
}

}  // namespace history_contract
