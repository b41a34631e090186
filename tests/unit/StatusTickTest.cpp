#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "connection/Meter.h"
#include "connection/RasEnum.h"
#include "unit/ConnectionFixture.h"

namespace {

class StatusTickTest : public ConnectionFixture {
protected:
    // The redial window runs from 9:00 to 17:00. Tests set the clock to 10:00 to be inside it and
    // to 20:00 to be outside.
    static constexpr const char* kWindow = "StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\n";

    // Journal lines after the last status poll.
    std::vector<std::string> AfterPoll() const {
        const auto& lines = journal.lines();
        std::size_t at = lines.size();
        // The poll is the last status asked of the line that was up; a dial
        // again asks after that handle once more, to know its port is gone.
        while (at > 0 && !(lines[at - 1].starts_with("GetConnectStatus") &&
                           (at == lines.size() || !lines[at].starts_with("Dial "))))
            --at;
        return std::vector<std::string>(lines.begin() + static_cast<long>(at), lines.end());
    }
};

// Builds the expected meter text by hand, in the program's own byte encoding, so the tests do not
// lean on the code they check. The yen amount is passed in rather than worked out from the time,
// because tariff rules can change it.
std::string Meter(int h, int m, int s, int yen) {
    // Pads with a space to two characters, so 3 becomes " 3" and 59 stays "59". The widths must
    // match the program's format, since whole tips are compared.
    auto two = [](int v) { return (v < 10 ? " " : "") + std::to_string(v); };
    return " " + two(h) + "\x8E\x9E\x8A\xD4" + two(m) + "\x95\xAA" + two(s) + "\x95\x62\x8C\x6F\x89\xDF  \x96\xF1" +
           std::to_string(yen) + "\x89\x7E";
}

}  // namespace

// The poll result is looked at before the state: a result of 6 means reconnect or report even when
// the state says connected. Other non-zero results hang up and report whatever the window says.
// With a result of 0 just the disconnected state leads to action, and unfamiliar states such as
// 0x1000 leave the line alone.
TEST(StatusOutcome, FirstMatchingRowInsideAndOutsideTheWindow) {
    struct Case {
        std::uint32_t result, state;
        StatusOutcome inside, outside;
    };
    const Case cases[] = {
        {6, ras::kStateConnected, StatusOutcome::Reconnect, StatusOutcome::ReportGone},
        {6, ras::kStateDisconnected, StatusOutcome::Reconnect, StatusOutcome::ReportGone},
        {5, ras::kStateConnected, StatusOutcome::HangUpAndReport, StatusOutcome::HangUpAndReport},
        {5, ras::kStateDisconnected, StatusOutcome::HangUpAndReport, StatusOutcome::HangUpAndReport},
        {0xFFFFFFFFu, 0, StatusOutcome::HangUpAndReport, StatusOutcome::HangUpAndReport},
        {0, ras::kStateDisconnected, StatusOutcome::Reconnect, StatusOutcome::LineDropped},
        {0, ras::kStateConnected, StatusOutcome::Keep, StatusOutcome::Keep},
        {0, 0, StatusOutcome::Keep, StatusOutcome::Keep},
        {0, 0x1000, StatusOutcome::Keep, StatusOutcome::Keep},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseStatusOutcome(c.result, c.state, true), c.inside) << c.result << " " << c.state;
        EXPECT_EQ(ChooseStatusOutcome(c.result, c.state, false), c.outside) << c.result << " " << c.state;
    }
}

TEST_F(StatusTickTest, PausesTheTimerShowsTheMeterThenPolls) {
    // The digit stands at index 10 of "CloseFlag=0", which is how the expected journal below knows
    // whether the closer's pass over the desktop belongs in it.
    for (const char* close : {"CloseFlag=0\r\n", "CloseFlag=1\r\n"}) {
        SCOPED_TRACE(close);
        Reset();
        Start(close);
        Connect();
        // 3723 s is 1 h 2 min 3 s. It holds 20 full units of 180 s, and the unit under way is
        // charged too, so the meter shows 20 * 10 + 10 = 210 yen.
        clock.Advance(3723 * 1000);
        wnd.StatusTick();
        // Past the minute, the call's checkpoint reads the line's counters.
        std::vector<std::string> expected{"KillTimer 4657", "SetTimer 4657 1000", "NotifyIcon Modify",
                                          "GetConnectStatus 20480", "GetConnectionStatistics 20480"};
        // The pop-up closer's pass over an empty desktop, while the timer is paused.
        if (close[10] == '1') expected.insert(expected.begin() + 1, "FirstTopLevel");
        // The order matters as much as the calls: the timer stops first and is set again before
        // the icon changes, and the poll comes after the meter is shown, so a poll that ends the
        // call finds the timer running and has to stop it.
        EXPECT_EQ(journal.lines(), expected);
        // The tip holds at most 63 bytes. This entry name is long enough for the cut to be applied
        // to the expected text as well.
        EXPECT_EQ(desktop.shown->tip, (Connected(kKaisha) + Meter(1, 2, 3, 210)).substr(0, 63));
        EXPECT_EQ(desktop.shown->icon, IconId::Online);
        EXPECT_EQ(wnd.status(), Connected(kKaisha)) << "the meter is shown after it, never kept in it";
        EXPECT_EQ(wnd.statusTimer(), kStatus);
        EXPECT_EQ(desktop.runningTimers.count(kStatus), 1u);
    }
}

TEST_F(StatusTickTest, MeterUnitsAndYenAcrossTicksAndATickCountWrap) {
    ras.entries[0].name = "isp";  // short, so the whole meter fits in the tip
    Start("");
    // Puts the tick count 60001 ms before its wrap to 0, so the call's elapsed time has to be
    // taken as an unsigned 32-bit difference to stay right.
    clock.SetTick(0xFFFFFFFFu - 60000);
    Connect();
    struct Step {
        std::uint32_t advanceMs;
        int units, yen;
        std::string meter;
    };
    // Advances add up: 999 ms still shows 0 s and 1000 ms shows 1 s. The yen step comes exactly at
    // 180000 ms, where one unit is complete and the second begins, giving 20 yen. At 3599 s there
    // are 19 complete units and 200 yen, and one second later 20 and 210.
    const Step steps[] = {
        {999, 0, 10, Meter(0, 0, 0, 10)},
        {1, 0, 10, Meter(0, 0, 1, 10)},
        {178000, 0, 10, Meter(0, 2, 59, 10)},  // the tick count wrapped in here
        {1000, 1, 20, Meter(0, 3, 0, 20)},
        {180000, 2, 30, Meter(0, 6, 0, 30)},
        {3600000 - 360000 - 1000, 19, 200, Meter(0, 59, 59, 200)},
        {1000, 20, 210, Meter(1, 0, 0, 210)},
    };
    for (const Step& s : steps) {
        clock.Advance(s.advanceMs);
        wnd.StatusTick();
        EXPECT_EQ(wnd.units(), s.units);
        EXPECT_EQ(wnd.yen(), s.yen);
        EXPECT_EQ(desktop.shown->tip, "isp" + std::string(text::kConnectedSuffix) + s.meter);
    }
    // A count that started just below the 32-bit limit can be in the lower half only after passing
    // 0. Without this check a changed start value could leave the wrap untested.
    EXPECT_LT(clock.TickCount(), 0x80000000u) << "the tick count did wrap";
}

TEST_F(StatusTickTest, EveryOutcomeInsideAndOutsideTheWindow) {
    const std::string report = "KillTimer 4656";
    // The call's counters are read before its line is hung up.
    const std::vector<std::string> redial = {"KillTimer 4657",
                                             "GetConnectionStatistics 20480",
                                             "HangUp 20480",
                                             "EnumEntries 264",
                                             "EnumEntries 528",
                                             "GetEntryDialParams " + kKaisha,
                                             "GetEntryProperties " + kKaisha,
                                             "NotifyIcon Modify",
                                             // the port hung up is gone before the dial again
                                             "GetConnectStatus 20480",
                                             "Dial " + kKaisha + " " + kNumber,
                                             // the attempt's own status poll, stopped at its outcome
                                             "SetTimer 4659 5000",
                                             "KillTimer 4659",
                                             "SetTimer 4657 1000",
                                             "NotifyIcon Modify",
                                             "GetConnectionStatistics 20481"};
    struct Case {
        const char* name;
        std::uint32_t result;  // scripted poll result; 0 lets the line answer
        std::uint32_t state;
        bool inside;
        std::vector<std::string> after;  // the journal after the poll, up to the first notice
        ras::ConnHandle handle;          // g_hRasConn afterwards
        bool closing;
    };
    const Case cases[] = {
        {"gone inside", 6, ras::kStateConnected, true, redial, 20481, false},
        {"gone outside", 6, ras::kStateConnected, false, {"KillTimer 4657", "GetConnectionStatistics 20480", report, "GetErrorString 6"}, 20480, true},
        {"error inside", 5, ras::kStateConnected, true,
         {"KillTimer 4657", "GetConnectionStatistics 20480", "HangUp 20480", report, "GetErrorString 5"}, 0, true},
        {"error outside", 5, ras::kStateConnected, false,
         {"KillTimer 4657", "GetConnectionStatistics 20480", "HangUp 20480", report, "GetErrorString 5"}, 0, true},
        {"dropped inside", 0, ras::kStateDisconnected, true, redial, 20481, false},
        {"dropped outside", 0, ras::kStateDisconnected, false,
         {"KillTimer 4657", "KillTimer 4656", "NotifyIcon Modify", "GetConnectionStatistics 20480", "HangUp 20480",
          "Activate",
          std::string("ShowMessageBox 0 ") + text::kLineDropped, "SetTimer 4656 1000"},
         0, false},
        {"up inside", 0, ras::kStateConnected, true, {}, 20480, false},
        {"up outside", 0, ras::kStateConnected, false, {}, 20480, false},
        {"other state outside", 0, 0x100C, false, {}, 20480, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start(std::string(kWindow) + "TimerFlag=1\r\n");
        clock.SetTime(c.inside ? 10 : 20, 0);
        Connect();
        ras.connections[0].state = c.state;
        if (c.result != 0) ras.failNext["GetConnectStatus"] = {c.result};
        wnd.StatusTick();
        Settle();

        std::vector<std::string> after = AfterPoll();
        const auto notice = std::find_if(after.begin(), after.end(),
                                         [](const std::string& l) { return l == "AppendLog Pellowdraxim.log"; });
        after.erase(notice, after.end());
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(g_hRasConn, c.handle);
        EXPECT_EQ(desktop.posted, c.closing ? std::vector<std::string>{"WM_CLOSE"} : std::vector<std::string>{});
        if (c.closing) {
            ASSERT_EQ(desktop.notices.size(), 1u);
            EXPECT_NE(desktop.notices[0].find(text::kStatusFailed), std::string::npos);
            EXPECT_EQ(wnd.statusTimer(), 0u);
            EXPECT_EQ(desktop.runningTimers.count(kStatus), 0u) << "no tick inside the report's message";
        }
    }
}

// Outside the window a dropped line is told to the user and not dialled again. The watch restarts
// only for TimerFlag=1; the value 2 counts as off, just like 0.
TEST_F(StatusTickTest, DroppedLineOutsideTheWindow) {
    struct Case {
        const char* timerFlag;
        bool watchAgain;
    };
    for (const Case c : {Case{"TimerFlag=1\r\n", true}, Case{"TimerFlag=0\r\n", false}, Case{"TimerFlag=2\r\n", false}}) {
        SCOPED_TRACE(c.timerFlag);
        Reset();
        Start(std::string(kWindow) + c.timerFlag + "SoundEnd=c:\\bye.wav\r\n");
        clock.SetTime(20, 0);
        Connect();
        ras.connections[0].state = ras::kStateDisconnected;
        bool checked = false;
        // Runs while the message box is open, when the window can still receive input and timer
        // messages. Both timers must be stopped and the handle cleared by then, not after the user
        // has answered. The checked flag proves that the box did open, since otherwise these
        // expectations would silently not run.
        desktop.whileNoticeOpen = [&](const std::string& text) {
            checked = true;
            EXPECT_EQ(text, text::kLineDropped);
            EXPECT_EQ(wnd.monitorTimer(), 0u);
            EXPECT_EQ(desktop.runningTimers.count(kMonitor), 0u);
            EXPECT_EQ(desktop.runningTimers.count(kStatus), 0u);
            EXPECT_EQ(g_hRasConn, 0u) << "a double-click during the notice may dial";
            EXPECT_EQ(desktop.shown->tip, text::kNotConnected);
            EXPECT_EQ(desktop.shown->icon, IconId::Offline);
        };
        wnd.StatusTick();
        EXPECT_TRUE(checked);
        EXPECT_EQ(wnd.monitorTimer(), c.watchAgain ? kMonitor : 0u);
        EXPECT_EQ(desktop.runningTimers.count(kMonitor), c.watchAgain ? 1u : 0u);
        EXPECT_TRUE(sound.played.empty()) << "no end sound for a dropped line";
        // The status text still names the old connection although the tip already says there is
        // none. The two are kept separately.
        EXPECT_EQ(wnd.status(), Connected(kKaisha));
        EXPECT_TRUE(ras.connections.empty());
        sound.played.clear();
    }
}

// An adopted line has run no launch list, so nextSlot is still 0 with ProgFlag=1. If the redial
// treated itself as an ordinary connect, the list would start now, and the slot number would show
// it.
TEST_F(StatusTickTest, ReconnectStartsNoLaunchListAndKeepsProgFlag) {
    ras.connections = {{0x77, kKaisha}};
    Start(std::string(kWindow) + "ProgFlag=1\r\nSoundEnd=c:\\bye.wav\r\n");  // adopted: no launch list ran
    ASSERT_EQ(g_hRasConn, 0x77u);
    clock.SetTime(10, 0);
    ras.connections[0].state = ras::kStateDisconnected;
    // Makes Tips() start here, so the icon changes made while adopting the line are not counted
    // among the three expected below.
    m_firstIconCall = desktop.iconCalls.size();
    wnd.StatusTick();
    // The dial is under way and carries "start nothing" itself: the menu's
    // check mark meanwhile still shows the user's choice.
    EXPECT_EQ(wnd.Phase(), dialrules::Phase::Attempt);
    EXPECT_EQ(wnd.settings().ProgFlag, 1);
    Settle();

    EXPECT_EQ(wnd.nextSlot(), 0) << "the launch list does not run again";
    EXPECT_EQ(wnd.settings().ProgFlag, 1);
    EXPECT_TRUE(journal.Starting("WriteProfile").empty()) << "ProgFlag changes in memory only";
    EXPECT_TRUE(sound.played.empty());
    const std::vector<std::string> tips = Tips();
    // The first tip is the meter that the tick shows before it polls. After it come the dialling
    // text and then the connected text, with no "not connected" in between.
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[1], kKaisha + text::kDiallingSuffix) << "no tip change before dialling";
    EXPECT_EQ(tips[2], Connected(kKaisha));
    // The adopted line's handle came from the list, so this redial is the fake's first dial and
    // gets 0x5000, the 20480 of the other tests.
    EXPECT_EQ(g_hRasConn, 0x5000u);
    EXPECT_EQ(wnd.statusTimer(), kStatus);
}

TEST_F(StatusTickTest, ReconnectThatFailsLeavesProgFlagAsSet) {
    Start(std::string(kWindow) + "ProgFlag=1\r\n");
    clock.SetTime(10, 0);
    Connect();
    ras.connections[0].state = ras::kStateDisconnected;
    // Set after Connect, so the first dial succeeds and it is the redial that meets 692. That
    // failure gives one notice, leaves no handle behind and must not change the user's ProgFlag on
    // the way.
    ras.dialResults = {692};
    wnd.StatusTick();
    Settle();
    EXPECT_EQ(wnd.settings().ProgFlag, 1);
    EXPECT_EQ(desktop.notices.size(), 1u);
    EXPECT_EQ(g_hRasConn, 0u);
}

// A handle of 0 does not stop the tick from polling, but the answer leads to nothing: no hang-up,
// no redial and no notice, and the timer set again at the start stays set.
TEST_F(StatusTickTest, TickWithoutAConnectionEndsAfterThePoll) {
    Start("");
    Connect();
    g_hRasConn = 0;
    wnd.StatusTick();
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"KillTimer 4657", "SetTimer 4657 1000", "NotifyIcon Modify",
                                                         "GetConnectStatus 0"}));
    EXPECT_TRUE(desktop.notices.empty());
}

TEST_F(StatusTickTest, HangUpSwitchesTheTipThenPlaysTheEndSound) {
    Start("SoundEnd=c:\\bye.wav\r\n");
    Connect();
    bool checked = false;
    // Checks the state at the moment the sound starts, which the final state could not show. The
    // line must already be down and the tip switched, so that a long sound does not hold up what
    // the user sees.
    sound.onPlay = [&](const std::string&) {
        checked = true;
        EXPECT_EQ(desktop.shown->tip, text::kNotConnected);
        EXPECT_EQ(desktop.shown->icon, IconId::Offline);
        EXPECT_EQ(g_hRasConn, 0u);
    };
    EXPECT_TRUE(wnd.HangUp());
    EXPECT_TRUE(checked);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"GetConnectionStatistics 20480", "HangUp 20480",
                                                         "KillTimer 4657", "NotifyIcon Modify",
                                                         "PlaySound c:\\bye.wav"}));
    EXPECT_EQ(wnd.statusTimer(), 0u);
    EXPECT_EQ(wnd.status(), Connected(kKaisha)) << "the status text stays";
    EXPECT_TRUE(desktop.posted.empty());
}

TEST_F(StatusTickTest, HangUpWithoutAnEndSoundPlaysNothing) {
    Start("");
    Connect();
    EXPECT_TRUE(wnd.HangUp());
    EXPECT_TRUE(journal.Starting("PlaySound").empty());
}

// When RAS refuses the hang-up the line may still be up, so the handle, the timer, the icon and
// the tip must keep saying so. The end sound stays silent, the user is told that the port was left
// open and the program goes on to close. The watch stays off in spite of TimerFlag=1.
TEST_F(StatusTickTest, FailedHangUpLeavesEverythingAndCloses) {
    Start("SoundEnd=c:\\bye.wav\r\nTimerFlag=1\r\n");
    Connect();
    // Two seconds and one tick put a meter into the tip. The later comparison would then notice a
    // tip that had been redrawn without it.
    clock.Advance(2000);
    wnd.StatusTick();
    const std::string tip = desktop.shown->tip;
    ras.failNext["HangUp"] = {633};
    EXPECT_FALSE(wnd.HangUp());
    EXPECT_EQ(g_hRasConn, 20480u);
    EXPECT_EQ(wnd.statusTimer(), kStatus);
    EXPECT_EQ(desktop.runningTimers.count(kStatus), 1u);
    EXPECT_EQ(desktop.shown->tip, tip);
    EXPECT_EQ(desktop.shown->icon, IconId::Online);
    EXPECT_TRUE(sound.played.empty());
    ASSERT_EQ(desktop.notices.size(), 1u);
    EXPECT_NE(desktop.notices[0].find(text::kPortLeftOpen), std::string::npos);
    EXPECT_EQ(desktop.posted, (std::vector<std::string>{"WM_CLOSE", "WM_CLOSE"}));
    EXPECT_EQ(wnd.monitorTimer(), 0u);
}

// The list's order decides, not the settings: "home" comes first and is adopted, although the
// second connection is to kKaisha.
TEST_F(StatusTickTest, AdoptsOnlyTheFirstConnectionWhateverItsEntry) {
    ras.connections = {{0x77, "home"}, {0x78, kKaisha}};
    Start("SelectHost=0\r\nSound=c:\\hi.wav\r\nProgFlag=1\r\n");
    EXPECT_EQ(g_hRasConn, 0x77u);
    EXPECT_EQ(wnd.status(), Connected("home"));
    EXPECT_EQ(desktop.shown->tip, Connected("home"));
    EXPECT_EQ(desktop.shown->icon, IconId::Online);
    EXPECT_EQ(wnd.statusTimer(), kStatus);
    EXPECT_EQ(wnd.yen(), 10);
    EXPECT_TRUE(sound.played.empty()) << "no connect sound for an adopted line";
    EXPECT_EQ(wnd.nextSlot(), 0) << "no launch list either";

    // The meter of an adopted line counts from the moment of adoption, since that is when the
    // window starts its clock. Three seconds later it shows 3 s and the first unit's 10 yen.
    clock.Advance(3000);
    wnd.StatusTick();
    EXPECT_EQ(desktop.shown->tip, Connected("home") + Meter(0, 0, 3, 10));
}

TEST_F(StatusTickTest, AdoptionThatFindsNothingOrCannotReadTheList) {
    struct Case {
        const char* name;
        std::vector<FakeRas::Connection> connections;
        // Results for successive EnumConnections calls, where 0 lets a call through. {0, 5} thus
        // passes the first call and fails the second.
        std::deque<std::uint32_t> failures;
        std::uint32_t claimed;
        std::vector<std::string> notices;
        std::size_t calls;
    };
    const std::vector<std::string> detectionFailed = {text::kDetectionFailed};
    // One call is enough when nothing is up or when the claimed count is over kMaxRecords, which
    // is refused before a second read. The other cases need two: the first learns the count and
    // the second reads the records. Finding nothing is normal and stays silent, as does a record
    // with a null handle, which must not be adopted because 0 in g_hRasConn means no connection.
    const Case cases[] = {
        {"none up", {}, {}, 0, {}, 1},
        {"reading fails", {{0x77, "home"}, {0x78, "isp"}}, {0, 5}, 0, detectionFailed, 2},
        {"absurd count", {}, {}, ras::kMaxRecords + 1, detectionFailed, 1},
        {"null handle", {{0, "home"}}, {}, 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ras.connections = c.connections;
        ras.failNext["EnumConnections"] = c.failures;
        ras.claimedCount = c.claimed;
        journal.Clear();
        dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n");
        wnd.OnCreate();
        // The fake also writes lines with "fails" for scripted failures. They are left out, so the
        // number compared is that of the calls themselves.
        const auto enumCalls = journal.Starting("EnumConnections");
        EXPECT_EQ(std::count_if(enumCalls.begin(), enumCalls.end(),
                                [](const std::string& l) { return l.find("fails") == std::string::npos; }),
                  static_cast<long>(c.calls));
        EXPECT_EQ(desktop.notices, c.notices);
        EXPECT_EQ(g_hRasConn, 0u);
        EXPECT_EQ(wnd.statusTimer(), 0u);
        EXPECT_EQ(desktop.shown->tip, text::kNotConnected);
        EXPECT_TRUE(desktop.posted.empty());
        ras.claimedCount = 0;
    }
}

// Closing removes the icon first and then asks for the line's state. A state other than connected,
// be it 0 or 0x1000, leaves the line without a hang-up and so without an end sound.
TEST_F(StatusTickTest, CloseHangsUpOnlyAConnectedLine) {
    struct Case {
        std::uint32_t state;
        bool hangsUp;
    };
    for (const Case c : {Case{ras::kStateConnected, true}, Case{ras::kStateDisconnected, false}, Case{0, false},
                         Case{0x1000, false}}) {
        SCOPED_TRACE(c.state);
        Reset();
        Start("SoundEnd=c:\\bye.wav\r\n");
        Connect();
        ras.connections[0].state = c.state;
        // An ordinary hang-up changes the icon to offline. While closing that change must not be
        // made, so the count may grow by the one delete alone.
        const std::size_t iconCalls = desktop.iconCalls.size();
        wnd.OnClose();
        EXPECT_EQ(journal.lines().front(), "NotifyIcon Delete");
        EXPECT_EQ(journal.Has("HangUp 20480"), c.hangsUp);
        EXPECT_EQ(sound.played.size(), c.hangsUp ? 1u : 0u) << "the end sound plays before the window goes";
        EXPECT_EQ(desktop.iconCalls.size(), iconCalls + 1) << "the removed icon is not modified again";
        EXPECT_FALSE(desktop.shown);
        wnd.OnTaskbarCreated();
        EXPECT_FALSE(desktop.shown) << "a restarted notification area gets no icon of a closing program";
        sound.played.clear();
    }
}

// The poll is made even with handle 0. Its answer is not a connected line, so no HangUp may follow
// in the journal.
TEST_F(StatusTickTest, CloseWithoutAConnectionTriesNoHangUp) {
    Start("");
    wnd.OnClose();
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"NotifyIcon Delete", "GetConnectStatus 0"}));
}

// The schedule's watch has no say in dialling a dropped line again: inside
// the window it is dialled with the watch on or off.
TEST_F(StatusTickTest, ALineDroppedInsideTheWindowIsDialledAgainWithTheWatchOff) {
    // The two ways a line is found lost: the poll succeeds and reports the disconnected state, or
    // the poll itself fails because the handle is no longer valid. Both must lead to exactly one
    // dial.
    for (const std::uint32_t result : {0u, ras::kErrorInvalidHandle}) {
        SCOPED_TRACE(result);
        Reset();
        Start(std::string(kWindow) + "TimerFlag=0\r\n");
        clock.SetTime(10, 0);
        Connect();
        if (result == 0) ras.connections[0].state = ras::kStateDisconnected;
        else ras.failNext["GetConnectStatus"] = {result};
        wnd.StatusTick();
        Settle();
        EXPECT_EQ(journal.Starting("Dial ").size(), 1u);
        EXPECT_NE(g_hRasConn, 0u);
        EXPECT_EQ(wnd.statusTimer(), kStatus);
        EXPECT_TRUE(desktop.notices.empty());
    }
}

// A close-time hang-up that fails is reported like any other; the program
// is closing already, so the icon it removed stays removed.
TEST_F(StatusTickTest, CloseWithAHangUpThatFailsReportsIt) {
    Start("");
    Connect();
    ras.failNext["HangUp"] = {668};
    wnd.OnClose();
    ASSERT_EQ(desktop.notices.size(), 1u);
    EXPECT_NE(desktop.notices[0].find(text::kHangUpFailed), std::string::npos);
    // The notice gives the message, and the RAS error number must also reach the log.
    EXPECT_NE(log.Contents("Pellowdraxim.log").find("668"), std::string::npos);
    EXPECT_FALSE(desktop.shown);
    EXPECT_FALSE(desktop.posted.empty());
}

namespace {

// The meter exactly as the program has always formatted it: wsprintfA's
// format, and 10 yen for each started 3 minutes.
std::string TodaysMeter(unsigned s) {
    // Hours are capped at 99 in the text only, while minutes and seconds are taken from the true
    // hour. At 360300 s the hour is 100, shown as 99, and the minutes are still (360300 - 360000)
    // / 60 = 5.
    const unsigned h = s / 3600;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  " %2u\x8E\x9E\x8A\xD4%2u\x95\xAA%2u\x95\x62\x8C\x6F\x89\xDF  \x96\xF1%u\x89\x7E", h > 99 ? 99 : h,
                  (s - h * 3600) / 60, (s - h * 3600) % 60, s / 180 * 10 + 10);
    return buffer;
}

// A flat night rate: units that begin from 23:00 up to but not including 06:00 cost 0 yen and last
// 180 s.
const std::string kFlatNight = "[Tariff]\r\nRule1=23:00-06:00,0,180\r\n";

}  // namespace

TEST_F(StatusTickTest, WithoutTariffRulesTheTipIsTodaysEverySecondFor48Hours) {
    // A file with the section but nothing that is a rule counts as none.
    for (const char* tariff : {"", "[Tariff]\r\nRule1=\r\n"}) {
        SCOPED_TRACE(tariff);
        Reset();
        ras.entries[0].name = "isp";  // short, so the whole meter fits in the tip
        Start(tariff);
        Connect();
        const std::string status = "isp" + std::string(text::kConnectedSuffix);
        // The tick comes before the clock moves, so second 0 is checked too, and the end value is
        // included.
        for (unsigned s = 0; s <= 48 * 3600; ++s) {
            wnd.StatusTick();
            const std::string want = status + TodaysMeter(s);
            // Stops at the first difference, because one wrong second would usually be followed by
            // thousands more of the same.
            if (desktop.shown->tip != want || wnd.yen() != static_cast<std::int64_t>(s / 180 * 10 + 10) || wnd.units() != static_cast<int>(s / 180)) {
                ADD_FAILURE() << "at " << s << " s: " << desktop.shown->tip << " / " << wnd.yen() << " / "
                              << wnd.units();
                break;
            }
            clock.Advance(1000);
            // Each tick adds to the journal and the icon list. Emptying them now and then keeps
            // about 170000 ticks from piling up in memory.
            if (s % 4096 == 0) {
                journal.Clear();
                desktop.iconCalls.clear();
            }
        }
    }
}

TEST_F(StatusTickTest, AFlatRateRuleGivesZeroYenWhileInsideAndChargesAgainAfter) {
    ras.entries[0].name = "isp";
    // The call starts at 23:30, inside the rule, and is at 00:30 after the first hour. The rule
    // has to hold across midnight for the yen to stay 0 while the units go on counting.
    clock.SetTime(23, 30);
    Start(kFlatNight);
    Connect();
    const std::string status = "isp" + std::string(text::kConnectedSuffix);
    wnd.StatusTick();
    EXPECT_EQ(desktop.shown->tip, status + Meter(0, 0, 0, 0));
    clock.Advance(3600 * 1000);
    wnd.StatusTick();
    EXPECT_EQ(desktop.shown->tip, status + Meter(1, 0, 0, 0));
    EXPECT_EQ(wnd.yen(), 0);
    EXPECT_EQ(wnd.units(), 20);
    // 06:00 is outside the rule: the unit that begins then costs 10 yen.
    clock.Advance((6 * 3600 + 1800 - 180 - 3600) * 1000);
    // 6 h 27 min after 23:30 it is 05:57, and the unit beginning there is still free although it
    // runs right up to 06:00. Three minutes later the next unit starts at 06:00 itself and costs
    // 10 yen.
    wnd.StatusTick();
    EXPECT_EQ(desktop.shown->tip, status + Meter(6, 27, 0, 0));
    clock.Advance(180 * 1000);
    wnd.StatusTick();
    EXPECT_EQ(desktop.shown->tip, status + Meter(6, 30, 0, 10));
    EXPECT_EQ(wnd.units(), 130);
}

TEST_F(StatusTickTest, RulesReloadedDuringACallApplyFromItsNextUnit) {
    Start("");
    Connect();
    clock.Advance(100 * 1000);
    wnd.StatusTick();
    // Writes the rule while the settings dialog is open, as a user editing the file would. The
    // window reads the table again once the dialog closes.
    dialogs.whileOpen = [&](const std::string&) {
        profile.WriteString("Tariff", "Rule1", "00:00-00:00,0,60", settings::kFile);
    };
    wnd.OnCommand(IDM_SETTINGS);
    EXPECT_EQ(wnd.tariffTable().count, 1u);
    clock.Advance(79 * 1000);
    wnd.StatusTick();
    EXPECT_EQ(wnd.yen(), 10);
    // 179 s was still inside the first 180 s unit, bought at the old price. 3601 s more make 3780
    // s: that first unit and (3780 - 180) / 60 = 60 free ones are complete, so units() gives 61.
    clock.Advance(3601 * 1000);
    wnd.StatusTick();
    EXPECT_EQ(wnd.yen(), 10) << "every unit from 180 s on is free";
    EXPECT_EQ(wnd.units(), 61);
}

TEST_F(StatusTickTest, RulesThatDoNotParseAreToldOnceAtStartByTheirKeys) {
    const std::string bad = text::kBadRulesBefore + std::string("Rule2") + text::kBadRulesBetween + "Rule5" +
                            text::kBadRulesAfter;
    Start("[Tariff]\r\nRule1=23:00-06:00,0,180\r\nRule2=23:00-06:00,0\r\nRule5=25:00-01:00,1,60\r\n");
    EXPECT_EQ(desktop.balloons, std::vector<std::string>{bad});
    EXPECT_TRUE(desktop.notices.empty()) << "a balloon, no box";
    EXPECT_EQ(wnd.tariffTable().count, 1u) << "the rule that parses is in force";

    // Let a dialog close with the rules as the file holds them.
    auto reload = [&](const char* rule2, const char* rule5) {
        dialogs.whileOpen = [&, rule2, rule5](const std::string&) {
            profile.WriteString("Tariff", "Rule2", rule2, settings::kFile);
            profile.WriteString("Tariff", "Rule5", rule5, settings::kFile);
        };
        desktop.balloons.clear();
        wnd.OnCommand(IDM_SETTINGS);
        PassBalloons();
        return desktop.balloons;
    };
    EXPECT_TRUE(reload("23:00-06:00,0", "25:00-01:00,1,60").empty()) << "the same rules are not told again";
    EXPECT_EQ(reload("23:00-06:00,0", "").size(), 1u) << "another set is";
    EXPECT_NE(desktop.balloons[0].find("Rule2"), std::string::npos);
    EXPECT_EQ(desktop.balloons[0].find("Rule5"), std::string::npos);
    EXPECT_TRUE(reload("", "").empty());
    EXPECT_EQ(reload("", "x").size(), 1u) << "a rule broken after all were mended is told";
}

TEST_F(StatusTickTest, RulesThatAllParseOrNoneAtAllTellNothing) {
    for (const std::string& tariff : {std::string(""), kFlatNight}) {
        Reset();
        Start(tariff);
        EXPECT_TRUE(desktop.notices.empty());
    }
}
