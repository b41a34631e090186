#include <gtest/gtest.h>

#include <string>

#include "unit/ConnectionFixture.h"

namespace {

class MonitorTickTest : public ConnectionFixture {
protected:
    // One second of the watch, as the timer delivers it.
    void Tick(int hour, int minute, int second = 0) {
        clock.SetTime(hour, minute, second);
        wnd.OnTimer(kMonitor);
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
    journal.Clear();
    Tick(10, 0, 1);
    EXPECT_TRUE(journal.lines().empty()) << "not retried tick after tick";
}
