// Each call's line in the history, through the window with the fakes: every
// way a call ends, the checkpoint of the call under way, the start after a
// crash, and a history that cannot be written.
#include <algorithm>
#include <functional>

#include "billing/CallHistory.h"
#include "unit/ConnectionFixture.h"

namespace {

class CallRecordTest : public ConnectionFixture {
protected:
    static constexpr const char* kWindow = "StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\n";

    std::vector<history::Call> CheckpointCalls() const {
        return history.checkpoint ? history::ParseCalls(*history.checkpoint) : std::vector<history::Call>{};
    }
};

}  // namespace

TEST_F(CallRecordTest, EveryEndOfACallWritesItsLineWithHowItEnded) {
    struct Case {
        const char* name;
        std::string settings;
        int hour;  // when the call is made
        std::function<void()> end;
        history::Reason reason;
        std::optional<std::uint32_t> code;
        bool counters;  // the line's counters were there to read
    };
    const Case cases[] = {
        {"hung up by the user", "", 12, [&] { wnd.RequestDisconnect(); }, history::Reason::HungUp, {}, true},
        {"the end minute", std::string(kWindow) + "TimerFlag=1\r\n", 16,
         [&] {
             clock.SetTime(17, 0, 0);
             wnd.OnTimer(kMonitor);
         },
         history::Reason::EndMinute, {}, true},
        {"dropped outside the window", kWindow, 20,
         [&] {
             ras.connections[0].state = ras::kStateDisconnected;
             wnd.StatusTick();
         },
         history::Reason::Dropped, {}, true},
        {"handle gone inside the window, dialled again", std::string(kWindow) + "TimerFlag=1\r\n", 12,
         [&] {
             ras.connections.clear();
             wnd.StatusTick();
         },
         history::Reason::Dropped, 6u, false},
        {"status poll failed", kWindow, 12,
         [&] {
             ras.failNext["GetConnectStatus"] = {5};
             wnd.StatusTick();
         },
         history::Reason::StatusError, 5u, true},
        {"handle gone outside the window", kWindow, 20,
         [&] {
             // The service has cleaned the line up already: nothing to count.
             ras.connections.clear();
             wnd.StatusTick();
         },
         history::Reason::StatusError, 6u, false},
        {"program ended with the line up", "", 12, [&] { wnd.OnClose(); }, history::Reason::Exit, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        history = FakeHistoryFile{};
        // What the line counted at the connect is not the call's.
        ras.bytesReceived = 1000;
        ras.bytesSent = 300;
        Start(c.settings);
        clock.SetTime(c.hour, 59, 0);
        Connect();
        Ticks(59);
        if (!ras.connections.empty()) {
            ras.connections[0].received = 49000;
            ras.connections[0].sent = 5500;
        }
        c.end();
        const std::vector<history::Call> calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        const history::Call& call = calls[0];
        EXPECT_EQ(call.reason, c.reason);
        EXPECT_EQ(call.code, c.code);
        EXPECT_EQ(call.entry, kKaisha);
        EXPECT_EQ(call.start, (LocalTime{2026, 12, 20, c.hour, 59, 0}));
        EXPECT_GE(call.seconds, 59u);
        EXPECT_LE(call.seconds, 61u);
        EXPECT_EQ(call.yen, 10);
        EXPECT_EQ(call.received, c.counters ? std::optional<std::uint32_t>(48000) : std::nullopt);
        EXPECT_EQ(call.sent, c.counters ? std::optional<std::uint32_t>(5200) : std::nullopt);
        EXPECT_FALSE(history.checkpoint) << "the checkpoint goes with the line";
        EXPECT_FALSE(wnd.callUnderWay());
        EXPECT_EQ(history.file.substr(0, history::Header().size()), history::Header());
    }
}

TEST_F(CallRecordTest, TheCountersAreReadBeforeTheHangUpAndLeftEmptyWithoutTheCall) {
    Start("");
    Connect();
    ras.connections[0].received = 7;
    wnd.HangUp();
    EXPECT_LT(journal.IndexOf("GetConnectionStatistics 20480"), journal.IndexOf("HangUp 20480"));
    ras.noStatistics = true;
    Connect();
    wnd.HangUp();
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].received, 7u);
    EXPECT_FALSE(calls[1].received);
    EXPECT_FALSE(calls[1].sent);
    EXPECT_EQ(history.file.substr(history.file.size() - 4), ",,\r\n");
}

TEST_F(CallRecordTest, ALineDroppedAndDialledAgainInsideTheWindowIsTwoCalls) {
    Start(std::string(kWindow) + "TimerFlag=1\r\n");
    clock.SetTime(10, 0);
    Connect();
    Ticks(200);
    ras.connections[0].state = ras::kStateDisconnected;
    wnd.StatusTick();
    Settle();
    ASSERT_EQ(g_hRasConn, 0x5001u) << "dialled again";
    Ticks(30);
    wnd.HangUp();
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].reason, history::Reason::Dropped);
    EXPECT_EQ(calls[0].seconds, 200u);
    EXPECT_EQ(calls[0].yen, 20);
    EXPECT_EQ(calls[1].reason, history::Reason::HungUp);
    EXPECT_EQ(calls[1].seconds, 30u);
    EXPECT_EQ(calls[1].start, calls[0].end) << "the second begins as the first ends";
}

TEST_F(CallRecordTest, AConnectionTakenOverAtStartIsACallFromThen) {
    ras.connections = {{0x77, kKaisha}};
    // Counted before the program took the line over: not this call's.
    ras.connections[0].received = 4294967000u;
    ras.connections[0].sent = 900;
    clock.SetTime(8, 30, 15);
    Start("");
    ASSERT_TRUE(wnd.callUnderWay());
    Ticks(90);
    ras.connections[0].received = 704;  // the counter wrapped meanwhile
    ras.connections[0].sent = 1000;
    wnd.HangUp();
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].start, (LocalTime{2026, 12, 20, 8, 30, 15}));
    EXPECT_EQ(calls[0].seconds, 90u);
    EXPECT_EQ(calls[0].entry, kKaisha);
    EXPECT_EQ(calls[0].received, 1000u);
    EXPECT_EQ(calls[0].sent, 100u);
}

TEST_F(CallRecordTest, TheCheckpointIsWrittenAtConnectAndOnEachMinuteOnly) {
    Start("");
    clock.SetTime(12, 0, 0);
    Connect();
    std::vector<history::Call> kept = CheckpointCalls();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].reason, history::Reason::Crashed);
    EXPECT_EQ(kept[0].seconds, 0u);
    EXPECT_EQ(history.checkpointWrites, 1);

    Ticks(59);
    EXPECT_EQ(history.checkpointWrites, 1) << "nothing between the minutes";
    Ticks(1);
    EXPECT_EQ(history.checkpointWrites, 2);
    kept = CheckpointCalls();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].seconds, 60u);
    EXPECT_EQ(kept[0].end, (LocalTime{2026, 12, 20, 12, 1, 0})) << "the time it was written";

    // A tick that comes late writes at once, and the next is due on the
    // following whole minute of the call.
    clock.Advance(150 * 1000);
    wnd.StatusTick();
    EXPECT_EQ(history.checkpointWrites, 3);
    EXPECT_EQ(CheckpointCalls().at(0).seconds, 210u);
    Ticks(29);
    EXPECT_EQ(history.checkpointWrites, 3);
    Ticks(1);
    EXPECT_EQ(history.checkpointWrites, 4);
    EXPECT_TRUE(history.file.empty()) << "the history has nothing of a call under way";
}

// The history dialog shows the call under way from the checkpoint: opened
// between two minutes, it finds the checkpoint brought up to that second,
// and the minutes' writes keep their times.
TEST_F(CallRecordTest, OpeningTheHistoryBringsTheCheckpointUpToTheSecond) {
    Start("");
    clock.SetTime(12, 0, 0);
    Connect();
    Ticks(25);
    std::vector<history::Call> seen;
    dialogs.whileOpen = [&](const std::string& name) {
        if (name == "History") seen = CheckpointCalls();
    };
    wnd.OnCommand(IDM_HISTORY);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].seconds, 25u);
    EXPECT_EQ(seen[0].yen, 10);
    EXPECT_EQ(seen[0].end, (LocalTime{2026, 12, 20, 12, 0, 25}));
    const int opened = history.checkpointWrites;
    Ticks(34);
    EXPECT_EQ(history.checkpointWrites, opened) << "the next is still the whole minute's";
    Ticks(1);
    EXPECT_EQ(history.checkpointWrites, opened + 1);

    // With no call, the dialog writes nothing.
    wnd.RequestDisconnect();
    const int after = history.checkpointWrites;
    wnd.OnCommand(IDM_HISTORY);
    EXPECT_EQ(history.checkpointWrites, after);
}

TEST_F(CallRecordTest, TheCheckpointGoesOnWhenTheMeterWrapsAfterFiftyDays) {
    Start("");
    Connect();
    clock.Advance(0xFFFFFFFFu - 30000);
    wnd.StatusTick();
    const int before = history.checkpointWrites;
    EXPECT_EQ(CheckpointCalls().at(0).seconds, (0xFFFFFFFFu - 30000) / 1000);
    // The tick count has come round again: the meter reads some 29 s.
    clock.Advance(60000);
    wnd.StatusTick();
    EXPECT_EQ(history.checkpointWrites, before + 1);
    EXPECT_EQ(CheckpointCalls().at(0).seconds, 29u);
    Ticks(30);
    EXPECT_EQ(history.checkpointWrites, before + 1);
    Ticks(1);
    EXPECT_EQ(history.checkpointWrites, before + 2) << "and on each minute from there";
}

TEST_F(CallRecordTest, AStartAfterACrashWritesTheCheckpointsLineOnce) {
    history::CallFields crashed;
    crashed.start = {2026, 12, 19, 23, 0, 0};
    crashed.end = {2026, 12, 19, 23, 42, 0};
    crashed.seconds = 2520;
    crashed.entry = kKaisha;
    crashed.yen = 150;
    crashed.reason = history::Reason::Crashed;
    history::LineBuffer line;
    history::FormatLine(crashed, line);
    history.checkpoint = std::string(line.view());
    history.file = std::string(history::Header()) + "2026/12/19 10:00:00,2026/12/19 10:00:05,5,a,10,";  // torn
    Start("");
    EXPECT_FALSE(history.checkpoint);
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].reason, history::Reason::Crashed);
    EXPECT_EQ(calls[0].seconds, 2520u);
    EXPECT_EQ(calls[0].end, crashed.end);

    CTrayWnd again{Ports()};
    again.OnCreate();
    EXPECT_EQ(Calls().size(), 1u) << "written once";

    // What is no call line is not copied into the history.
    history.checkpoint = "not a call\r\n";
    CTrayWnd third{Ports()};
    third.OnCreate();
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_FALSE(history.checkpoint);
}

TEST_F(CallRecordTest, TakingOverTheLineAfterACrashCountsNoSecondTwice) {
    Start("");
    clock.SetTime(12, 0, 0);
    Connect();
    Ticks(150);  // checkpoints at 0, 60 and 120 s
    // The program dies here; the line stays up. The next start, 30 s later,
    // recovers the call and takes the line over as a new call.
    clock.Advance(30 * 1000);
    CTrayWnd restarted{Ports()};
    restarted.OnCreate();
    ASSERT_EQ(g_hRasConn, 0x5000u);
    ASSERT_EQ(Calls().size(), 1u);
    Ticks(100, restarted);
    restarted.HangUp();

    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].reason, history::Reason::Crashed);
    EXPECT_EQ(calls[0].seconds, 120u) << "at most a minute lost";
    EXPECT_EQ(calls[0].end, (LocalTime{2026, 12, 20, 12, 2, 0}));
    EXPECT_EQ(calls[1].reason, history::Reason::HungUp);
    EXPECT_EQ(calls[1].start, (LocalTime{2026, 12, 20, 12, 3, 0})) << "the new call begins at the takeover";
    EXPECT_EQ(calls[1].seconds, 100u);
    EXPECT_LE(calls[0].seconds + calls[1].seconds, 280u) << "no second of the line counted twice";
}

TEST_F(CallRecordTest, AHistoryThatCannotBeWrittenIsToldOnceAndLosesNoLine) {
    history.unwritable = true;
    Start("");
    Connect();
    Ticks(10);
    wnd.HangUp();
    EXPECT_EQ(BalloonsOf(text::kHistoryNotSaved), 1);
    std::vector<history::Call> kept = CheckpointCalls();
    ASSERT_EQ(kept.size(), 1u) << "the finished line waits in the checkpoint";
    EXPECT_EQ(kept[0].reason, history::Reason::HungUp);

    desktop.balloons.clear();
    Connect();
    kept = CheckpointCalls();
    ASSERT_EQ(kept.size(), 2u) << "the call under way is kept after the unwritten line";
    EXPECT_EQ(kept[1].reason, history::Reason::Crashed);
    wnd.HangUp();
    EXPECT_EQ(BalloonsOf(text::kHistoryNotSaved), 0) << "once in a run";
    EXPECT_EQ(CheckpointCalls().size(), 2u);

    history.unwritable = false;
    Connect();
    Ticks(5);
    wnd.HangUp();
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].seconds, 10u);
    EXPECT_EQ(calls[2].seconds, 5u);
    EXPECT_FALSE(history.checkpoint);
}

TEST_F(CallRecordTest, LinesLeftUnwrittenByARunReachTheHistoryAtTheNextStart) {
    history.unwritable = true;
    Start("");
    Connect();
    Ticks(42);
    wnd.OnClose();
    history.unwritable = false;
    CTrayWnd next{Ports()};
    next.OnCreate();
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].reason, history::Reason::Exit) << "as it ended, not as a crash";
    EXPECT_EQ(calls[0].seconds, 42u);
}

TEST_F(CallRecordTest, ACallAcrossMidnightAtTheEndOfTheMonthCarriesItsRealStartAndEnd) {
    clock.SetDate(2026, 12, 31);
    clock.SetTime(23, 58, 30);
    Start("");
    Connect();
    Ticks(300);
    wnd.HangUp();
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].start, (LocalTime{2026, 12, 31, 23, 58, 30}));
    EXPECT_EQ(calls[0].end, (LocalTime{2027, 1, 1, 0, 3, 30}));
    EXPECT_EQ(calls[0].seconds, 300u);
    EXPECT_EQ(history::CallsOfMonth(history.file, 2026, 12).size(), 1u);
    EXPECT_TRUE(history::CallsOfMonth(history.file, 2027, 1).empty());
}

TEST_F(CallRecordTest, AClockSetBackMidCallGivesTheTrueDuration) {
    clock.SetTime(12, 0, 0);
    Start("");
    Connect();
    Ticks(100);
    clock.SetTime(11, 0, 0);
    Ticks(20);
    wnd.HangUp();
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].seconds, 120u);
}
