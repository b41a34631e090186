#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "actions/LaunchList.h"
#include "unit/ConnectionFixture.h"

namespace {

using Slots = std::array<std::string, settings::kProgSlots>;

// Slots filled with "p1".."p10" at the given numbers, the rest empty.
Slots Filled(std::initializer_list<int> filled) {
    Slots s;
    for (const int k : filled) s[static_cast<std::size_t>(k - 1)] = "p" + std::to_string(k);
    return s;
}

class LaunchList : public ConnectionFixture {
protected:
    static constexpr std::uint32_t kLaunch = kMonitor + 2;
    static constexpr const char* kWindow = "StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\n";

    // ProgFlag 1, the slots given as "3=c:\\x.exe" lines, and the pause.
    void StartList(const std::vector<std::string>& slots, const std::string& time, const std::string& timeSet = "") {
        std::string ini = timeSet + "ProgFlag=1\r\n[ProgSet]\r\n";
        for (const std::string& s : slots) ini += s + "\r\n";
        ini += "Time=" + time + "\r\n";
        Start(ini);
    }

    // The launch timer's event, as the window receives it.
    void Fire() { wnd.OnTimer(kLaunch); }

    bool LaunchRunning() const { return desktop.runningTimers.count(kLaunch) != 0; }
};

}  // namespace

TEST(FindSlot, OneCallPassesEmptySlotsAndStartsAtMostOne) {
    struct Case {
        std::initializer_list<int> filled;
        int from;
        int open, next;
    };
    const Case cases[] = {
        {{1, 3, 7}, 1, 1, 2},       {{1, 3, 7}, 2, 3, 4},     {{1, 3, 7}, 4, 7, 8},
        {{1, 3, 7}, 8, 0, 0},       {{}, 1, 0, 0},            {{10}, 1, 10, 0},
        {{10}, 10, 10, 0},          {{9}, 1, 9, 10},          {{9}, 10, 0, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5, 5, 6},           {{2}, 2, 2, 3},
        // Outside the slots nothing opens and the position stays.
        {{1, 10}, 0, 0, 0},         {{1, 10}, 11, 0, 11},     {{1, 10}, -3, 0, -3},
        {{1, 10}, INT_MIN, 0, INT_MIN},                       {{1, 10}, INT_MAX, 0, INT_MAX},
    };
    for (const Case& c : cases) {
        const launch::SlotStep step = launch::FindSlot(Filled(c.filled), c.from);
        EXPECT_EQ(step.open, c.open) << "from " << c.from;
        EXPECT_EQ(step.next, c.next) << "from " << c.from;
    }
}

TEST(LaunchInterval, PauseHeldToTheDialogsRangeSoTheIntervalNeverWraps) {
    struct Case {
        int seconds;
        std::uint32_t ms;
    };
    const Case cases[] = {
        {0, 0},           {1, 1000},         {5, 5000},       {180, 180000},   {181, 180000},
        {4294968, 180000}, {2147484, 180000}, {INT_MAX, 180000}, {-1, 0},       {INT_MIN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(launch::IntervalMs(c.seconds), c.ms) << c.seconds;
}

TEST_F(LaunchList, ThirtySecondsApartSlotsOneThreeSeven) {
    StartList({"1=c:\\a.exe", "3=c:\\b.exe", "7=c:\\c.exe"}, "30");
    DialAndSettle();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"c:\\a.exe"});
    EXPECT_EQ(wnd.nextSlot(), 2);
    EXPECT_EQ(wnd.launchTimer(), kLaunch);
    EXPECT_EQ(desktop.runningTimers.at(kLaunch), 30000u);
    const std::vector<std::string> connectEnd = {"ShellOpen c:\\a.exe", "SetTimer 4658 30000",
                                                 "GetConnectionStatistics 20480"};
    ASSERT_GE(journal.lines().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(journal.lines().end() - 3, journal.lines().end()), connectEnd)
        << "the first program starts after the connect sound, then the timer, then the call's checkpoint";

    journal.Clear();
    Fire();
    EXPECT_EQ(shell.opened.back(), "c:\\b.exe");
    EXPECT_EQ(wnd.nextSlot(), 4);
    Fire();
    EXPECT_EQ(shell.opened.back(), "c:\\c.exe");
    EXPECT_EQ(wnd.nextSlot(), 8);
    EXPECT_TRUE(LaunchRunning());
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"ShellOpen c:\\b.exe", "ShellOpen c:\\c.exe"}))
        << "the running timer is neither set again nor doubled";

    journal.Clear();
    Fire();
    EXPECT_EQ(shell.opened.size(), 3u);
    EXPECT_EQ(wnd.nextSlot(), 0);
    EXPECT_EQ(wnd.launchTimer(), 0u);
    EXPECT_FALSE(LaunchRunning());
    EXPECT_EQ(journal.lines(), std::vector<std::string>{"KillTimer 4658"});

    Fire();  // a late event of the stopped timer
    EXPECT_EQ(shell.opened.size(), 3u);
    EXPECT_FALSE(LaunchRunning());
}

TEST_F(LaunchList, EachEventStartsOneProgramUntilTheLastSlotIsPassed) {
    struct Case {
        std::initializer_list<int> filled;
        std::vector<int> opened;  // per call, 0 for none: the connect, then each event
    };
    const Case cases[] = {
        {{}, {0}},
        {{10}, {10}},
        {{1, 10}, {1, 10}},
        {{9}, {9, 0}},
        {{2}, {2, 0}},
        {{1, 2}, {1, 2, 0}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.filled)));
        Reset();
        shell.opened.clear();
        std::vector<std::string> slots;
        for (const int k : c.filled) slots.push_back(std::to_string(k) + "=p" + std::to_string(k));
        StartList(slots, "5");
        std::vector<int> opened;
        std::size_t seen = 0;
        auto record = [&] {
            opened.push_back(shell.opened.size() > seen ? std::stoi(shell.opened.back().substr(1)) : 0);
            EXPECT_LE(shell.opened.size(), seen + 1) << "one program per call";
            seen = shell.opened.size();
        };
        DialAndSettle();
        record();
        for (int events = 0; LaunchRunning() && events < 20; ++events) {
            EXPECT_EQ(desktop.runningTimers.at(kLaunch), 5000u);
            Fire();
            record();
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_FALSE(LaunchRunning()) << "no timer remains";
        EXPECT_EQ(wnd.launchTimer(), 0u);
        EXPECT_EQ(wnd.nextSlot(), 0);
        EXPECT_EQ(journal.Starting("SetTimer 4658").size(), 1u);
    }
}

TEST_F(LaunchList, PauseOfZeroAndPausesOutsideTheDialogsRange) {
    struct Case {
        const char* time;
        std::uint32_t ms;
    };
    for (const Case c : {Case{"0", 0}, Case{"-1", 0}, Case{"-2147483648", 0}, Case{"181", 180000},
                         Case{"4294968", 180000}, Case{"2147483647", 180000}}) {
        SCOPED_TRACE(c.time);
        Reset();
        shell.opened.clear();
        StartList({"1=c:\\a.exe", "2=c:\\b.exe"}, c.time);
        DialAndSettle();
        EXPECT_EQ(journal.Starting("SetTimer 4658"), std::vector<std::string>{"SetTimer 4658 " + std::to_string(c.ms)});
        // The remaining programs follow one per event, however short the pause.
        Fire();
        Fire();
        EXPECT_EQ(shell.opened, (std::vector<std::string>{"c:\\a.exe", "c:\\b.exe"}));
        EXPECT_FALSE(LaunchRunning());
    }
}

TEST_F(LaunchList, PathThatDoesNotOpenIsPassedOver) {
    StartList({"1=c:\\gone.exe", "2=c:\\b.exe"}, "5");
    shell.missing = {"c:\\gone.exe"};
    DialAndSettle();
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(journal.Has("ShellOpen c:\\gone.exe"));
    EXPECT_TRUE(LaunchRunning()) << "the list goes on";
    EXPECT_TRUE(desktop.notices.empty());
    EXPECT_TRUE(log.files.empty()) << "not a failure of the dial-up service";
    Fire();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"c:\\b.exe"});
}

TEST_F(LaunchList, PathLongerThanTheShellTakesIsPassedOverWithoutReachingIt) {
    const std::string zen = "\x83\x5C";  // ソ, two bytes, the second a backslash's
    // A path of exactly n bytes: "c:\", its filler as often as it fits, then 'a's.
    const auto path = [](const std::string& filler, std::size_t n) {
        std::string p = "c:\\";
        while (p.size() + filler.size() <= n) p += filler;
        p.resize(n, 'a');
        return p;
    };
    struct Case {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {path("a", 259), true},    {path("a", 260), false},  {path("a", 1024), false},
        {path(zen, 259), true},    {path(zen, 260), false},  {path("a", 65534), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        Reset();
        shell.opened.clear();
        StartList({"1=" + c.path, "2=c:\\b.exe"}, "5");
        DialAndSettle();
        ASSERT_EQ(wnd.settings().Prog[0].size(), c.path.size()) << "the fixture's path is held whole";
        if (c.opens) {
            EXPECT_EQ(shell.opened, std::vector<std::string>{c.path});
            EXPECT_FALSE(journal.Has("ShellTooLong " + std::to_string(c.path.size())));
        } else {
            EXPECT_TRUE(journal.Starting("ShellOpen").empty()) << "the shell never sees it";
            EXPECT_TRUE(journal.Has("ShellTooLong " + std::to_string(c.path.size()))) << "it is traced";
        }
        // Either way the slot keeps its place: the next one follows a pause later.
        EXPECT_EQ(wnd.nextSlot(), 2);
        EXPECT_TRUE(LaunchRunning());
        EXPECT_TRUE(desktop.notices.empty());
        EXPECT_TRUE(log.files.empty());
        Fire();
        EXPECT_EQ(shell.opened.back(), "c:\\b.exe");
    }
}

TEST_F(LaunchList, NoTimerMeansTheRestWaitsForTheNextDial) {
    StartList({"1=c:\\a.exe", "2=c:\\b.exe"}, "5");
    desktop.failSetTimer = true;
    DialAndSettle();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"c:\\a.exe"});
    EXPECT_EQ(wnd.launchTimer(), 0u);
    EXPECT_TRUE(journal.Starting("KillTimer").empty());
    Fire();  // no event can come; a stray one with this id runs nothing
    EXPECT_EQ(shell.opened.size(), 1u);
}

TEST_F(LaunchList, ShiftJisPathsReachTheShellByteForByte) {
    // 表 and ソ end in 0x5C, the byte of a backslash: nothing may split,
    // escape or double it.
    const std::string folder = "c:\\\x95\x5C\x8E\xA6 \x83\x5C\x83\x74\x83\x67";  // c:\表示 ソフト
    const std::string first = folder + "\\\x83\x5C\x83\x74\x83\x67.exe";          // ...\ソフト.exe
    const std::string second = folder + "\\\x95\x5C.txt";                          // ...\表.txt
    StartList({"1=" + first, "2=" + second}, "3");
    DialAndSettle();
    Fire();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{first, second}));
}

TEST_F(LaunchList, ReconnectInsideTheWindowStartsNothingAgain) {
    StartList({"1=c:\\a.exe", "2=c:\\b.exe"}, "5", kWindow);
    clock.SetTime(10, 0);
    DialAndSettle();
    ASSERT_EQ(shell.opened.size(), 1u);

    ras.connections.at(0).state = ras::kStateDisconnected;
    journal.Clear();
    wnd.OnTimer(kStatus);
    ASSERT_EQ(Dialled().size(), 1u) << "the dropped line is dialled again";
    EXPECT_NE(g_hRasConn, 0u);
    EXPECT_EQ(shell.opened.size(), 1u) << "slot 1 is not started again";
    EXPECT_EQ(wnd.nextSlot(), 2) << "the first sequence runs on";
    EXPECT_TRUE(journal.Starting("SetTimer 4658").empty());
    EXPECT_EQ(wnd.settings().ProgFlag, 1);

    Fire();
    Fire();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"c:\\a.exe", "c:\\b.exe"}));
    EXPECT_FALSE(LaunchRunning());
}

TEST_F(LaunchList, SequenceOutlivesTheLineAndReadsTheListAsItIsNow) {
    StartList({"1=c:\\a.exe", "2=c:\\b.exe", "3=c:\\c.exe", "4=c:\\d.exe"}, "5");
    DialAndSettle();
    ASSERT_TRUE(wnd.HangUp());
    Fire();
    EXPECT_EQ(shell.opened.back(), "c:\\b.exe") << "hanging up does not stop the list";

    // The launch-list dialog cleared slot 3 and changed the pause; the window
    // reloads the file after it.
    ASSERT_TRUE(profile.WriteString("ProgSet", "3", "", ".\\Pellowdraxim.ini"));
    ASSERT_TRUE(profile.WriteString("ProgSet", "Time", "60", ".\\Pellowdraxim.ini"));
    wnd.LoadSettings();
    Fire();
    EXPECT_EQ(shell.opened.back(), "c:\\d.exe");
    EXPECT_EQ(desktop.runningTimers.at(kLaunch), 5000u) << "the pause was taken when the timer started";
}

TEST_F(LaunchList, NewDialWhileASequenceRunsStartsAgainAtSlotOne) {
    StartList({"1=c:\\a.exe", "2=c:\\b.exe", "3=c:\\c.exe"}, "5");
    DialAndSettle();
    Fire();
    ASSERT_EQ(wnd.nextSlot(), 3);
    ASSERT_TRUE(wnd.HangUp());
    journal.Clear();
    DialAndSettle();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"c:\\a.exe", "c:\\b.exe", "c:\\a.exe"}));
    EXPECT_EQ(wnd.nextSlot(), 2);
    EXPECT_EQ(journal.Starting("SetTimer 4658"), std::vector<std::string>{"SetTimer 4658 5000"});
    EXPECT_TRUE(journal.Starting("KillTimer 4658").empty()) << "replaced, not stopped and started";
    EXPECT_EQ(desktop.runningTimers.count(kLaunch), 1u);
}
