#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/TrayMenu.h"

#include "unit/ConnectionFixture.h"

namespace {

class MonitorTickTest : public ConnectionFixture {
protected:
    // One second of the watch, as the timer delivers it, and whatever it
    // began run to its end.
    void Tick(int hour, int minute, int second = 0) {
        // The clock has to be set before the timer event, since the tick decides by the time it
        // reads. Settle comes last so that a dial or hang-up the tick began has finished before
        // the test looks at the journal.
        clock.SetTime(hour, minute, second);
        wnd.OnTimer(kMonitor);
        Settle();
    }
};

}  // namespace

TEST_F(MonitorTickTest, Situations) {
    struct Case {
        const char* name;
        int hour, minute;
        bool connected;
        const char* shutDown;
        bool hangUpFails;
        bool dials, hangsUp, shutsDown;
    };
    // With a window of 9:00 to 17:00 the start minute belongs to it and the end minute does not:
    // 16:59 without a line dials, 17:00 with a line hangs up, 17:01 with a line does nothing. The
    // shutdown needs three things together: the end minute, a hang-up that succeeded and ShutDown
    // equal to 1, so a value of 2 only hangs up.
    const Case cases[] = {
        {"first minute, none", 9, 0, false, "0", false, true, false, false},
        {"inside, none", 12, 0, false, "0", false, true, false, false},
        {"last minute inside, none", 16, 59, false, "0", false, true, false, false},
        {"inside, up", 12, 0, true, "1", false, false, false, false},
        {"end minute, up", 17, 0, true, "0", false, false, true, false},
        {"end minute, up, shut down", 17, 0, true, "1", false, false, true, true},
        {"end minute, up, ShutDown 2", 17, 0, true, "2", false, false, true, false},
        {"end minute, hang-up fails", 17, 0, true, "1", true, false, true, false},
        {"end minute, none", 17, 0, false, "1", false, false, false, false},
        {"before, none", 8, 59, false, "1", false, false, false, false},
        {"before, up", 8, 59, true, "1", false, false, false, false},
        {"after the end minute, up", 17, 1, true, "1", false, false, false, false},
        {"night, up", 23, 30, true, "1", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start(std::string("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\n") +
              "SoundEnd=c:\\bye.wav\r\nShutDown=" + c.shutDown + "\r\n");
        if (c.connected) {
            clock.SetTime(12, 0);
            Connect();
        }
        if (c.hangUpFails) ras.failNext["HangUp"] = {633};
        // Second 30 rather than 0, so that a rule matching just the first second of a minute would
        // fail here.
        Tick(c.hour, c.minute, 30);

        EXPECT_EQ(journal.Starting("Dial ").size(), c.dials ? 1u : 0u);
        EXPECT_EQ(journal.Starting("HangUp 2").size(), c.hangsUp ? 1u : 0u);
        EXPECT_EQ(journal.Has("ShutDown"), c.shutsDown);
        if (c.shutsDown) {
            EXPECT_LT(journal.IndexOf("PlaySound c:\\bye.wav"), journal.IndexOf("ShutDown"))
                << "the end sound has ended before the shutdown";
        }
    }
}

// These are 122 ticks in all. The one at 17:00:00 hangs up, and the other 59 of that minute must
// neither hang up a second time nor take the missing line as a reason to dial.
TEST_F(MonitorTickTest, OneHangUpInTheEndMinuteAndNoDialAfterIt) {
    Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\n");
    clock.SetTime(16, 59, 58);
    Connect();
    for (int s = 58; s < 60; ++s) Tick(16, 59, s);
    for (int s = 0; s < 60; ++s) Tick(17, 0, s);
    for (int s = 0; s < 60; ++s) Tick(17, 1, s);
    EXPECT_EQ(journal.Starting("HangUp").size(), 1u);
    EXPECT_TRUE(journal.Starting("Dial ").empty());
    EXPECT_EQ(g_hRasConn, 0u);
    EXPECT_EQ(wnd.monitorTimer(), kMonitor) << "the watch goes on for tomorrow";
}

// The start lies after the end, so the window runs over midnight, from 18:00 to 17:59 the next
// day, and just one minute of the day is outside it. At 17:59:30 the line is already down, yet
// nothing may be dialled until the minute is over; 18:00 then opens the next window.
TEST_F(MonitorTickTest, AWindowThatStartsRightAfterItsEndDialsAgainTheNextMinute) {
    Start("StartHour=18\r\nStartMin=0\r\nEndHour=17\r\nEndMin=59\r\nTimerFlag=1\r\n");
    clock.SetTime(17, 58);
    Connect();
    Tick(17, 59, 0);
    EXPECT_EQ(journal.Starting("HangUp").size(), 1u);
    Tick(17, 59, 30);
    EXPECT_TRUE(journal.Starting("Dial ").empty());
    Tick(18, 0, 0);
    EXPECT_EQ(journal.Starting("Dial ").size(), 1u);
    EXPECT_NE(g_hRasConn, 0u);
}

TEST_F(MonitorTickTest, AHandMadeConnectionOutsideTheWindowLastsUntilTheEndMinute) {
    Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\n");
    clock.SetTime(20, 0);
    Connect();
    for (const int hour : {21, 23, 0, 3, 8}) Tick(hour, 0);
    for (const int hour : {9, 12, 16}) Tick(hour, 30);
    // Connect leaves nothing in the journal, so an empty one here shows that all eight ticks, five
    // outside the window and three inside, left the line alone.
    EXPECT_TRUE(journal.lines().empty()) << "nothing at all, whoever made the connection";
    Tick(17, 0);
    EXPECT_EQ(journal.Starting("HangUp").size(), 1u);
}

TEST_F(MonitorTickTest, SettingsThatNeverMatch) {
    struct Case {
        const char* name;
        const char* settings;
        bool hangsUpAtMidnight;
    };
    // An hour of 99 never equals one the clock can show, so neither end of the window is reached.
    // With start and end both 0:00 the window is empty and nothing is dialled, but 0:00 is still
    // an end minute: a line that is up at midnight is hung up, once.
    const Case cases[] = {
        {"keys missing (99)", "", false},
        {"first-start settings", "StartHour=0\r\nStartMin=0\r\nEndHour=0\r\nEndMin=0\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start(std::string(c.settings) + "TimerFlag=1\r\n");
        for (int hour = 0; hour < 24; ++hour)
            for (const int minute : {0, 1, 30, 59}) Tick(hour, minute);
        EXPECT_TRUE(journal.Starting("Dial ").empty()) << "never a scheduled dial";

        clock.SetTime(23, 0);
        Connect();
        Tick(0, 0);
        EXPECT_EQ(journal.Starting("HangUp").size(), c.hangsUpAtMidnight ? 1u : 0u);
        for (int hour = 1; hour < 24; ++hour) Tick(hour, 0);
        EXPECT_EQ(journal.Starting("HangUp").size(), c.hangsUpAtMidnight ? 1u : 0u);
    }
}

TEST_F(MonitorTickTest, WatchOffMeansNoTick) {
    Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=0\r\n");
    Tick(12, 0);
    EXPECT_TRUE(journal.lines().empty());
    clock.SetTime(12, 0);
    Connect();
    // 17:00 is the end minute, when a running watch would hang up. With TimerFlag=0 the event is
    // dropped and the line made by hand stays.
    Tick(17, 0);
    EXPECT_TRUE(journal.lines().empty());
    EXPECT_NE(g_hRasConn, 0u);
}

TEST_F(MonitorTickTest, ADialThatFailsLeavesTheWatchOffInTheFile) {
    Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\n");
    ras.dialResults = {692};
    Tick(10, 0);
    EXPECT_EQ(FileValue("TimerFlag"), "0");
    EXPECT_EQ(wnd.monitorTimer(), 0u);
    // Cleared so that the next tick is judged alone. It is still inside the window with no line,
    // where a running watch would dial again.
    journal.Clear();
    Tick(10, 0, 1);
    EXPECT_TRUE(journal.lines().empty()) << "not retried tick after tick";
}

namespace {

// The watch as the user and the schedule see it: the menu's check mark,
// TimerFlag held in memory, the window's timer member and the timer the
// desktop really runs must all say the same.
class WatchTest : public MonitorTickTest {
protected:
    // The window makes a tick at 10:00 want to dial, and SelectHost=7 makes that dial a refused
    // one. Unlike the failed dial above, which writes TimerFlag=0 to the file, a refusal only
    // pauses the watch.
    static constexpr const char* kRefused = "StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\n"
                                            "TimerFlag=1\r\nSelectHost=7\r\n";

    bool MarkShown() {
        // The count is compared before and after so that back() is the menu opened by this very
        // call and not one left from an earlier check. Each call therefore opens one more menu.
        const std::size_t before = desktop.trackedMenus.size();
        wnd.OnTrayNotify(kRButtonDown);
        wnd.OnCommand(IDM_SHOWMENU);
        EXPECT_EQ(desktop.trackedMenus.size(), before + 1);
        return desktop.trackedMenus.back().at(1).flags == menu::kChecked;
    }

    void ExpectWatch(bool on, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(MarkShown(), on) << "check mark";
        EXPECT_EQ(wnd.settings().TimerFlag == 1, on) << "TimerFlag in memory";
        EXPECT_EQ(wnd.monitorTimer() != 0, on) << "the window's timer";
        EXPECT_EQ(desktop.runningTimers.count(kMonitor) == 1, on) << "the desktop's timer";
    }
};

}  // namespace

// The refusal sends the user to the settings. Closing the dialog there lets
// the watch run again, but only once the refusal itself has been closed, so
// no second refusal stacks on the first.
TEST_F(WatchTest, ASettingsDialogClosedDuringARefusalRunsTheWatchOnceTheNoticeCloses) {
    for (const std::uint32_t dialog : {IDM_SETTINGS, IDM_LAUNCHSETTINGS}) {
        SCOPED_TRACE(dialog);
        Reset();
        Start(kRefused);
        int shown = 0;
        desktop.whileNoticeOpen = [&](const std::string&) {
            // Were a second refusal to open, its callback would only be counted and return,
            // without opening the dialog again; the check for exactly one then reports it.
            if (shown++ != 0) return;
            ExpectWatch(false, "refusal shown");
            wnd.OnCommand(dialog);
            ExpectWatch(false, "dialog closed, refusal still shown");
        };
        Tick(10, 0);
        ASSERT_EQ(shown, 1);
        desktop.whileNoticeOpen = nullptr;
        ExpectWatch(true, "refusal closed");
        EXPECT_EQ(FileValue("TimerFlag"), "1");
    }
}

// Switched on by the user while the refusal shows, the watch stays on: a
// later pick for one call neither pauses it nor clears its flag.
TEST_F(WatchTest, SwitchedOnDuringARefusalTheWatchStaysOn) {
    Start(kRefused);
    desktop.whileNoticeOpen = [&](const std::string&) {
        ExpectWatch(false, "refusal shown");
        wnd.OnCommand(IDM_TIMERWATCH);
        ExpectWatch(true, "switched on, refusal still shown");
    };
    Tick(10, 0);
    desktop.whileNoticeOpen = nullptr;
    ExpectWatch(true, "refusal closed");

    dialogs.pickedEntry = 1;
    wnd.OnTrayNotify(kRButtonDblClk);
    ASSERT_EQ(Dialled().size(), 1u);
    Settle();
    ExpectWatch(true, "after the pick");
    EXPECT_EQ(FileValue("TimerFlag"), "1");
    EXPECT_EQ(FileValue("SelectHost"), "7");
}

// A pause lasts for the run: a pick, a plain reload and a line-dropped notice
// leave it paused; the watch switched on or a dialog closed end it.
TEST_F(WatchTest, APauseLastsUntilTheUserActs) {
    Start(kRefused);
    Tick(10, 0);
    ExpectWatch(false, "paused");

    dialogs.pickedEntry = 1;
    wnd.OnTrayNotify(kRButtonDblClk);
    Settle();
    ASSERT_NE(g_hRasConn, 0u);
    ExpectWatch(false, "after a pick");
    // A reload reads the settings again, and the flag it finds in the file must not bring a paused
    // watch back to life.
    wnd.LoadSettings();
    ExpectWatch(false, "after a reload");

    // Outside the window the dropped line is only told about.
    clock.SetTime(18, 0);
    ras.connections[0].state = ras::kStateDisconnected;
    // The check inside the callback would be skipped without a word if no notice opened, so this
    // records that one did.
    bool inNotice = false;
    desktop.whileNoticeOpen = [&](const std::string&) {
        inNotice = true;
        ExpectWatch(false, "drop notice");
    };
    wnd.OnTimer(kStatus);
    ASSERT_TRUE(inNotice);
    desktop.whileNoticeOpen = nullptr;
    ExpectWatch(false, "after the drop notice");

    wnd.OnCommand(IDM_TIMERWATCH);
    ExpectWatch(true, "switched on");
    EXPECT_EQ(FileValue("TimerFlag"), "1");
}

// The line-dropped notice holds a running watch while it shows, and the
// watch runs again after it unless the user has changed it meanwhile.
TEST_F(WatchTest, TheLineDroppedNoticeHoldsTheWatch) {
    struct Case {
        const char* name;
        std::function<void(CTrayWnd&, FakeRas&)> during;
        bool onDuring, onAfter;
        const char* file;  // TimerFlag in the file afterwards
    };
    // What happens during the notice decides what follows it. Closing a dialog starts nothing
    // while the notice shows, and the watch resumes afterwards as it would have anyway. Switching
    // on takes effect at once. Switching on and off again is a choice, so the file gets 0 and the
    // end of the notice must not undo it. A refused dial puts its own pause on top, which outlasts
    // this notice but leaves 1 in the file.
    const Case cases[] = {
        {"nothing", [](CTrayWnd&, FakeRas&) {}, false, true, "1"},
        {"a dialog closed", [](CTrayWnd& w, FakeRas&) { w.OnCommand(IDM_SETTINGS); }, false, true, "1"},
        {"switched on", [](CTrayWnd& w, FakeRas&) { w.OnCommand(IDM_TIMERWATCH); }, true, true, "1"},
        {"switched on and off",
         [](CTrayWnd& w, FakeRas&) {
             w.OnCommand(IDM_TIMERWATCH);
             w.OnCommand(IDM_TIMERWATCH);
         },
         false, false, "0"},
        {"a refused dial",
         [](CTrayWnd& w, FakeRas& r) {
             r.failNext["EnumEntries"] = {0, 5};
             w.OnCommand(IDM_CONNECT);
         },
         false, false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\n");
        clock.SetTime(18, 0);
        Connect();
        ras.connections[0].state = ras::kStateDisconnected;
        int shown = 0;
        desktop.whileNoticeOpen = [&](const std::string& text) {
            // The act of the last case can open a notice of its own inside this one; without the
            // test on the text the act would be repeated from there.
            if (text != text::kLineDropped) return;
            ++shown;
            ExpectWatch(false, "drop notice");
            c.during(wnd, ras);
            ExpectWatch(c.onDuring, "after the user's act");
        };
        wnd.OnTimer(kStatus);
        ASSERT_EQ(shown, 1);
        desktop.whileNoticeOpen = nullptr;
        ExpectWatch(c.onAfter, "after the drop notice");
        EXPECT_EQ(FileValue("TimerFlag"), c.file);
    }
}

// Once a failure has been reported the program is closing: the watch never
// runs again, whatever the user does while the report shows, and the menu
// still records the user's choice for the next start.
TEST_F(WatchTest, AReportEndsTheWatchForGood) {
    Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\n");
    clock.SetTime(18, 0);
    Connect();
    ras.failNext["GetConnectStatus"] = {5};
    // ExpectWatch does not fit here, since the flag and the timer are meant to part: the two menu
    // picks write 0 and then 1 to the file, while the timer stays off throughout. Closing the
    // settings, which ends an ordinary pause, must not start it either.
    desktop.whileNoticeOpen = [&](const std::string&) {
        EXPECT_EQ(wnd.monitorTimer(), 0u);
        wnd.OnCommand(IDM_SETTINGS);
        wnd.OnCommand(IDM_TIMERWATCH);
        EXPECT_EQ(FileValue("TimerFlag"), "0");
        wnd.OnCommand(IDM_TIMERWATCH);
        EXPECT_EQ(FileValue("TimerFlag"), "1");
        EXPECT_EQ(wnd.monitorTimer(), 0u);
        EXPECT_EQ(desktop.runningTimers.count(kMonitor), 0u);
    };
    wnd.OnTimer(kStatus);
    // The whole list is compared, so the window is asked to close exactly once, however much was
    // done while the report showed.
    ASSERT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
    EXPECT_EQ(wnd.monitorTimer(), 0u);
    EXPECT_EQ(desktop.runningTimers.count(kMonitor), 0u);
}

// The end-minute shutdown waits, on the dial's timer, for the port it hung up
// to be gone (at most 3 s), as the program's own end does; nothing dials
// meanwhile.
TEST_F(MonitorTickTest, TheShutdownWaitsForThePortHungUp) {
    struct Case {
        const char* name;
        int closingPolls;
        std::uint32_t waited;
    };
    const Case cases[] = {
        {"gone at once", 0, 0},
        {"closes after four asks", 4, 200},
        {"never closes", 1000000, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ras.closingPolls = c.closingPolls;
        Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\nShutDown=1\r\n");
        clock.SetTime(12, 0);
        Connect();
        clock.SetTime(17, 0, 30);
        const std::uint32_t began = clock.TickCount();
        wnd.OnTimer(kMonitor);
        if (c.closingPolls > 0) {
            EXPECT_FALSE(journal.Has("ShutDown")) << "not while the port closes";
            wnd.OnTrayNotify(kLButtonDblClk);
            EXPECT_TRUE(journal.Starting("Dial ").empty()) << "nothing dials while the computer goes down";
        }
        Settle();
        EXPECT_TRUE(journal.Has("ShutDown"));
        EXPECT_EQ(clock.TickCount() - began, c.waited);
        EXPECT_EQ(journal.Starting("Dial ").size(), 0u);
    }
}

// A failure reported while the end sound plays closes the program for good:
// the shutdown the settings ask for still follows the sound, and nothing
// dials after it, whatever the system made of the shutdown.
TEST_F(MonitorTickTest, AFailureDuringTheEndSoundLeavesTheProgramClosingAfterTheShutdown) {
    Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\nSoundEnd=c:\\bye.wav\r\n"
          "ShutDown=1\r\n");
    clock.SetTime(12, 0);
    Connect();
    clock.SetTime(17, 0, 30);
    wnd.OnTimer(kMonitor);
    ASSERT_EQ(journal.Starting("HangUp").size(), 1u);
    ASSERT_FALSE(journal.Has("ShutDown")) << "the end sound still plays";
    wnd.ReportRasFailure(633, FailureKind::StatusFailed);
    Settle();
    EXPECT_TRUE(journal.Has("ShutDown"));
    EXPECT_EQ(wnd.Phase(), dialrules::Phase::Closing);
    wnd.OnTrayNotify(kLButtonDblClk);
    Tick(9, 30);
    EXPECT_TRUE(journal.Starting("Dial ").empty());
}

// A dial the user asks for and confirms while the end sound plays goes on
// when the sound ends: the shutdown comes at once, and a system that does
// not go down leaves the dial to run its course.
TEST_F(MonitorTickTest, ADialConfirmedDuringTheEndSoundOutlivesAShutdownThatDoesNotCome) {
    Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\nSoundEnd=c:\\bye.wav\r\n"
          "ShutDown=1\r\n");
    clock.SetTime(12, 0);
    Connect();
    clock.SetTime(17, 0, 30);
    wnd.OnTimer(kMonitor);
    ASSERT_FALSE(journal.Has("ShutDown")) << "the end sound still plays";
    wnd.OnTrayNotify(kLButtonDblClk);
    ASSERT_EQ(wnd.Phase(), dialrules::Phase::EndWait) << "the end-minute question was answered OK";
    Settle();
    EXPECT_TRUE(journal.Has("ShutDown"));
    EXPECT_EQ(journal.Starting("Dial ").size(), 1u);
    EXPECT_EQ(wnd.Phase(), dialrules::Phase::Connected);
    EXPECT_NE(wnd.statusTimer(), 0u);
}
