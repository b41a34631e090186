// The history under faults: appends that are whole or absent, a kill at every
// file call of a call's end and of the recovery after it, and files that a
// user, a spreadsheet or a crash of the machine left in a state the program
// never writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/CallHistory.h"
#include "dialogs/HistoryDlg.h"
#include "fakes/FakeDialogControls.h"
#include "resource.h"
#include "unit/ConnectionFixture.h"

namespace {

const LocalTime kNow{2026, 12, 20, 12, 0, 0};

std::string Line(LocalTime start, std::uint32_t seconds, std::int64_t yen, const std::string& entry = "a") {
    history::CallFields f;
    f.start = start;
    f.end = start;
    f.end.minute += static_cast<int>(seconds / 60);
    f.seconds = seconds;
    f.entry = entry;
    f.yen = yen;
    f.reason = history::Reason::HungUp;
    f.received = 1000;
    f.sent = 200;
    history::LineBuffer out;
    history::FormatLine(f, out);
    return std::string(out.view());
}

const std::string kHeader(history::Header());
const std::string kOne = Line({2026, 12, 1, 10, 0, 0}, 300, 40);
const std::string kTwo = Line({2026, 12, 2, 10, 0, 0}, 600, 70);

}  // namespace

TEST(HistoryAppend, AWriteThatFailsPartwayIsCutBackAndTheNextOneStandsAlone) {
    FakeHistoryFile f;
    f.file = kHeader + kOne;
    f.room = 10;  // the disk fills up in the middle of the line
    EXPECT_FALSE(f.Append(kHeader, kTwo, kNow).written);
    EXPECT_EQ(f.file, kHeader + kOne) << "no fragment left";
    f.room = -1;
    EXPECT_TRUE(f.Append(kHeader, kTwo, kNow).written);
    EXPECT_EQ(f.file, kHeader + kOne + kTwo);
    EXPECT_TRUE(f.bad.empty());

    // A new file gets the header; a full disk there leaves it empty again.
    FakeHistoryFile fresh;
    fresh.room = 5;
    EXPECT_FALSE(fresh.Append(kHeader, kOne, kNow).written);
    EXPECT_EQ(fresh.file, "");
}

// The program killed after each file call of a call's end, and again after
// each file call of the start that follows; then one more start. Every call
// is in the history once, in order, and the month's budget is their sum.
class HistoryKillTest : public ConnectionFixture {};

TEST_F(HistoryKillTest, AKillAtEveryStepLeavesEveryCallOnceInOrder) {
    // Returns how many file calls the call's end made, and the start after
    // it: a start's count depends on what the kill left.
    struct Used {
        int end = 0;
        int recovery = 0;
    };
    const auto run = [&](int killAt, int recoverKillAt, std::size_t torn) {
        Reset();
        history = FakeHistoryFile{};
        history.file = kHeader + kOne;
        history.tornBytes = torn;
        {
            CTrayWnd w{Ports()};
            w.OnCreate();
            clock.SetTime(20, 0, 0);
            w.Dial();
            Settle(w);
            Ticks(130, w);  // checkpoints at 0, 60 and 120 s
            history.fileCalls = 0;
            history.killAfter = killAt;
            w.HangUp();
            g_hRasConn = 0;
        }
        Used used;
        used.end = history.fileCalls;
        history.Restart();
        ras.connections.clear();
        {
            history.killAfter = recoverKillAt;
            CTrayWnd w{Ports()};
            w.OnCreate();
        }
        used.recovery = history.fileCalls;
        history.Restart();
        CTrayWnd last{Ports()};
        last.OnCreate();
        return used;
    };
    const int steps = run(-1, -1, 0).end;
    ASSERT_GT(steps, 2);
    for (int kill = 0; kill <= steps; ++kill)
        for (const std::size_t torn : {std::size_t{0}, std::size_t{30}})
            for (int recover = -1, recoverySteps = run(kill, -1, torn).recovery; recover <= recoverySteps; ++recover) {
                SCOPED_TRACE("killed after " + std::to_string(kill) + " file calls, recovery after " +
                             std::to_string(recover) + ", torn at " + std::to_string(torn));
                run(kill, recover, torn);
                const std::vector<history::Call> calls = Calls();
                ASSERT_EQ(calls.size(), 2u) << history.file;
                EXPECT_EQ(calls[0].start, (LocalTime{2026, 12, 1, 10, 0, 0}));
                EXPECT_EQ(calls[1].start, (LocalTime{2026, 12, 20, 20, 0, 0}));
                EXPECT_EQ(history::UnreadableLines(history.file), 0u) << history.file;
                EXPECT_FALSE(history.checkpoint);
            }
}

TEST_F(HistoryKillTest, ACheckpointThatCannotBeRemovedIsToldAndNeverWrittenTwice) {
    history.file = kHeader + kOne;
    Start("");
    clock.SetTime(20, 0, 0);
    Connect();
    Ticks(200);
    history.checkpointStuck = true;  // the append lands, the checkpoint stays
    wnd.HangUp();
    EXPECT_EQ(desktop.balloons, std::vector<std::string>{text::kCheckpointNotRemoved});
    ASSERT_TRUE(history.checkpoint);
    for (int start = 0; start < 3; ++start) {
        Reset();
        CTrayWnd again{Ports()};
        again.OnCreate();
        EXPECT_EQ(Calls().size(), 2u) << "start " << start;
        EXPECT_EQ(desktop.balloons, std::vector<std::string>{text::kCheckpointNotRemoved}) << "told once a run";
    }
    // Nor does the history dialog show it again as a call under way.
    FakeDialogControls controls{journal};
    CHistoryDlg dlg(controls, DialogPorts{.profile = &profile, .history = &history, .clock = &clock});
    dlg.OnInitDialog();
    const std::string two = text::kTotalsCalls + std::string("2") + text::kHistoryCalls;
    EXPECT_EQ(controls.texts[IDC_HIST_TOTALS].substr(0, two.size()), two);
    // Once it can go, it goes, and nothing more is written.
    history.checkpointStuck = false;
    CTrayWnd freed{Ports()};
    freed.OnCreate();
    EXPECT_FALSE(history.checkpoint);
    EXPECT_EQ(Calls().size(), 2u);
}

// Files the program never writes: what the history dialog shows, what the
// budget counts, what is told, and what a call's end does to the file.
class HostileHistoryTest : public ConnectionFixture {};

TEST_F(HostileHistoryTest, EachFileShowsWhatItCanAndKeepsItsBytes) {
    const std::string one = kOne.substr(0, kOne.size() - 2);
    const std::string two = kTwo.substr(0, kTwo.size() - 2);
    const std::string kept = kHeader + kOne + kTwo;
    const auto crOnly = [](std::string s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (!(s[i] == '\n' && i > 0 && s[i - 1] == '\r')) out += s[i];
        return out;
    };
    const std::string heavy = "2026/12/03 10:00:00,2026/12/03 10:05:00,";
    const std::string tail = "," + std::string(text::kReasonHungUp) + ",,,\r\n";
    struct Case {
        const char* name;
        std::string file;
        std::size_t calls;       // December's calls in the dialog
        std::size_t unreadable;  // lines it passed over
        std::int64_t budget;     // the month's finished yen
        std::string before;      // what stands before the next call's line; "" for the file as it was
        bool setAside;           // the last line went to the side file
    };
    const Case cases[] = {
        {"as the program writes it", kept, 2, 0, 110, "", false},
        {"garbage between calls", kHeader + kOne + "\x8A\xFF garbage \xE0\r\n" + kTwo, 2, 1, 110, "", false},
        {"a byte-order mark before the header", "\xEF\xBB\xBF" + kept, 2, 0, 110, "", false},
        {"an open quote", kHeader + kOne + heavy + "600,\"x,50" + tail + kTwo, 2, 1, 110, "", false},
        {"NUL bytes at the end", kept + std::string(16, '\0'), 2, 1, 110, kept, true},
        {"CR alone ends the lines", crOnly(kept), 0, 1, 0, kHeader, true},
        {"LF alone ends the lines", kHeader + one + "\n" + two + "\n", 2, 0, 110, "", false},
        {"no final line break", kHeader + kOne + two, 2, 0, 110, kept, false},
        {"out-of-range numbers",
         kHeader + kOne + heavy + "4294967296,x,10" + tail + heavy + "1,x,100000000" + tail + heavy + "1,x,-99962" +
             tail + kTwo,
         2, 3, 110, "", false},
        {"a very long line", kHeader + kOne + std::string(200000, 'x') + "\r\n" + kTwo, 2, 1, 110, "", false},
        {"a spreadsheet's times", kHeader + kOne + "2026/12/5 9:03,2026/12/5 9:13,600,x,70" + tail, 2, 0, 110, "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        history = FakeHistoryFile{};
        history.file = c.file;
        dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\n[Budget]\r\nMonth=100000\r\n");
        CTrayWnd w{Ports()};
        w.OnCreate();

        FakeDialogControls controls{journal};
        CHistoryDlg dlg(controls, DialogPorts{.profile = &profile, .history = &history, .clock = &clock});
        dlg.OnInitDialog();
        const std::string count = text::kTotalsCalls + std::to_string(c.calls) + text::kHistoryCalls;
        EXPECT_EQ(controls.texts[IDC_HIST_TOTALS].substr(0, count.size()), count);
        EXPECT_EQ(controls.texts[IDC_HIST_UNREADABLE],
                  c.unreadable == 0 ? std::string()
                                    : text::kUnreadableBefore + std::to_string(c.unreadable) + text::kUnreadableAfter);
        EXPECT_EQ(history.file, c.file) << "reading changes nothing";

        clock.SetTime(20, 0, 0);
        w.Dial();
        Settle(w);
        ASSERT_NE(g_hRasConn, 0u);
        EXPECT_EQ(w.budgetTotal() - w.yen(), c.budget);
        Ticks(30, w);
        w.HangUp();
        const std::string added = history.file.substr(history.file.rfind('\n', history.file.size() - 3) + 1);
        EXPECT_EQ(history.file, (c.before.empty() ? c.file : c.before) + added) << "no other byte changes";
        EXPECT_EQ(history::UnreadableLines(history.file), c.setAside ? 0u : c.unreadable);

        std::vector<std::string> told;
        if (c.unreadable > 0)
            told.push_back(std::string(text::kHistoryFileName) + text::kUnreadableBefore +
                           std::to_string(c.unreadable) + text::kUnreadableAfter + text::kUnreadableNotCounted);
        if (c.setAside) told.push_back(text::kHistorySetAside);
        PassBalloons(w);
        EXPECT_EQ(desktop.balloons, told);
        EXPECT_EQ(history.bad.empty(), !c.setAside);
    }
}

TEST_F(HostileHistoryTest, AHistoryInPlaceOfAFileIsToldAndCountsNothing) {
    history.unreadable = true;
    history.unwritable = true;
    Start("[Budget]\r\nMonth=100000\r\n");
    FakeDialogControls controls{journal};
    CHistoryDlg dlg(controls, DialogPorts{.profile = &profile, .history = &history, .clock = &clock});
    dlg.OnInitDialog();
    EXPECT_EQ(controls.messages, std::vector<std::string>{text::kHistoryNotRead});
    Connect();
    EXPECT_EQ(wnd.budgetTotal() - wnd.yen(), 0);
    Ticks(10);
    wnd.HangUp();
    EXPECT_EQ(BalloonsOf(text::kHistoryNotSaved), 1);
    ASSERT_TRUE(history.checkpoint) << "the line waits in the checkpoint";
}

TEST_F(HostileHistoryTest, ACheckpointLineThatIsNoCallIsSetAsideAndTheGoodOnesWritten) {
    history.file = kHeader + kOne;
    history.checkpoint = "junk, not a call\r\n" + kOne + kTwo;
    Start("");
    EXPECT_EQ(history.file, kHeader + kOne + kTwo) << "the line already there is not written again";
    EXPECT_EQ(history.bad, "[2026/12/20 12:00:00]\r\njunk, not a call\r\n");
    EXPECT_FALSE(history.checkpoint);
    EXPECT_EQ(desktop.balloons, std::vector<std::string>{text::kCheckpointSetAside});
}

TEST_F(HostileHistoryTest, ACheckpointThatCannotBeWrittenNamesTheCheckpoint) {
    history.checkpointUnwritable = true;  // a folder in its place
    Start("");
    Connect();
    Ticks(130);
    wnd.HangUp();
    EXPECT_EQ(desktop.balloons, std::vector<std::string>{text::kCheckpointNotSaved}) << "told once";
    EXPECT_EQ(NoticesOf(text::kHistoryNotSaved), 0) << "the history itself was written";
    EXPECT_EQ(Calls().size(), 1u);
}
