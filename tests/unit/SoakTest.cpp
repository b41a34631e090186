// Two months of a resident program on the fakes: a daily watch window, busy
// lines, drops inside and outside the window, connections made by hand, menus
// and notices, a launch list after every connection, and tick-count wraps,
// one virtual second at a time. After every day the state must still be sound
// and nothing may have piled up.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "unit/ConnectionFixture.h"

namespace {

class Soak : public ConnectionFixture {
protected:
    static constexpr std::uint32_t kLaunch = kMonitor + 2;
    static constexpr std::uint32_t kPauseMs = 30000;
    static inline const std::string kProgs[3] = {"c:\\mail.exe", "c:\\\x95\x5C\\news.exe", "c:\\clock.exe"};

    struct Open {
        std::uint32_t tick;
        std::string path;
    };
    std::vector<std::uint32_t> sequenceStarts;  // ticks of the connects that begin a list
    std::vector<Open> opens;
    std::size_t opensSeen = 0;
    int totalSequences = 0;

    struct Event {
        int at;  // seconds since midnight
        std::function<void()> run;
        bool done = false;
    };

    // Each timer whose interval has passed gets its event; one stopped by an
    // earlier event of the same moment still arrives, as a queued message
    // would. After every event the dial's notices and the sounds' ends that
    // it set off arrive, as the message loop hands them over.
    void FireTimers() {
        for (const std::uint32_t id : desktop.DueTimers(clock.TickCount())) {
            wnd.OnTimer(id);
            // The status poll only ever dials a dropped line again.
            if (id == kStatus && DialUnderWay()) reconnecting = true;
            Deliver();
            Observe();
        }
    }

    void Run(const std::function<void()>& event) {
        event();
        Deliver();
        Observe();
    }

    void Deliver() {
        while (DeliverNext(wnd)) {}
    }

    bool DialUnderWay() const {
        const dialrules::Phase p = wnd.Phase();
        return p == dialrules::Phase::Question || p == dialrules::Phase::EndWait || p == dialrules::Phase::Attempt ||
               p == dialrules::Phase::RedialWait;
    }

    // A line that came up since the last look, with the meter running: a
    // connect. Every connect but that of a dropped line dialled again begins
    // a launch list.
    void Observe() {
        const bool up = g_hRasConn != 0 && wnd.statusTimer() != 0;
        if (up && g_hRasConn != lastUp) {
            const int hour = clock.Now().hour;
            if (hour >= 9 && hour < 17) ++connectsInWindow;
            if (!reconnecting) sequenceStarts.push_back(clock.TickCount());
            reconnecting = false;
        }
        lastUp = up ? g_hRasConn : 0;
        for (; opensSeen < shell.opened.size(); ++opensSeen) opens.push_back({clock.TickCount(), shell.opened[opensSeen]});
    }
    ras::ConnHandle lastUp = 0;
    bool reconnecting = false;
    int connectsInWindow = 0;

    // Every list of the day ran whole: its three programs in order, the first
    // on connecting, the others one pause apart.
    void CheckLaunches(int day) {
        SCOPED_TRACE("day " + std::to_string(day));
        ASSERT_EQ(opens.size(), 3 * sequenceStarts.size());
        for (std::size_t i = 0; i < sequenceStarts.size(); ++i) {
            for (std::size_t k = 0; k < 3; ++k) {
                const Open& o = opens[3 * i + k];
                EXPECT_EQ(o.path, kProgs[k]);
                EXPECT_EQ(o.tick - sequenceStarts[i], k * kPauseMs) << "list " << i << " program " << k;
            }
        }
        totalSequences += static_cast<int>(sequenceStarts.size());
        sequenceStarts.clear();
        opens.clear();
        shell.opened.clear();
        opensSeen = 0;
    }

    void ShowMenu() {
        wnd.OnTrayNotify(kRButtonDown);
        ASSERT_EQ(desktop.posted, std::vector<std::string>{"WM_COMMAND 102"});
        desktop.posted.clear();
        wnd.OnCommand(IDM_SHOWMENU);
    }

    void CheckSound(int day) {
        SCOPED_TRACE("day " + std::to_string(day));
        for (const auto& [id, interval] : desktop.runningTimers) {
            EXPECT_TRUE(id == kMonitor || id == kStatus || id == kLaunch) << id << ": no dial runs at midnight";
            EXPECT_EQ(interval, id == kLaunch ? kPauseMs : 1000u) << id;
        }
        EXPECT_EQ(desktop.runningTimers.count(kMonitor), wnd.monitorTimer() != 0 ? 1u : 0u);
        EXPECT_EQ(desktop.runningTimers.count(kStatus), wnd.statusTimer() != 0 ? 1u : 0u);
        EXPECT_EQ(desktop.runningTimers.count(kLaunch), 0u) << "every list of the day has ended";
        EXPECT_EQ(wnd.launchTimer(), 0u);
        EXPECT_EQ(wnd.nextSlot(), 0);
        EXPECT_FALSE(DialUnderWay());
        EXPECT_EQ(wnd.dialTimer(), 0u);
        EXPECT_EQ(wnd.monitorTimer(), kMonitor) << "the watch never stops for good";
        EXPECT_EQ(wnd.statusTimer() != 0, g_hRasConn != 0);
        ASSERT_TRUE(desktop.shown);
        EXPECT_EQ(desktop.shown->icon, g_hRasConn != 0 ? IconId::Online : IconId::Offline);
        if (g_hRasConn == 0) {
            EXPECT_EQ(desktop.shown->tip, text::kNotConnected);
        } else {
            EXPECT_TRUE(desktop.shown->tip.starts_with(wnd.status()));
        }
        EXPECT_LE(ras.connections.size(), 1u);
        if (!ras.connections.empty()) {
            EXPECT_EQ(ras.connections[0].handle, g_hRasConn);
        }
        EXPECT_TRUE(desktop.menus.empty());
        EXPECT_EQ(wnd.heldMenu(), 0u);
        EXPECT_TRUE(desktop.posted.empty()) << "the program never closes";
        EXPECT_FALSE(wnd.noticeShown());
        EXPECT_TRUE(log.files.empty()) << "no failure at all";
        EXPECT_EQ(wnd.settings().TimerFlag, 1);
    }
};

int At(int h, int m, int s = 0) { return (h * 60 + m) * 60 + s; }

}  // namespace

TEST_F(Soak, SixtyDays) {
    Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\nReDial=1\r\nReCount=3\r\n"
          "ProgFlag=1\r\nCloseFlag=1\r\nSoundEnd=c:\\bye.wav\r\nSound=c:\\hi.wav\r\n"
          "[ProgSet]\r\n1=" + kProgs[0] + "\r\n4=" + kProgs[1] + "\r\n10=" + kProgs[2] + "\r\nTime=30\r\n");
    desktop.tickSource = [&] { return clock.TickCount(); };
    clock.SetTime(0, 0, 0);
    clock.SetTick(0xFFFFFFFFu - 5 * 3600 * 1000);  // wraps on the first morning, and again on day 50
    std::uint32_t lastTick = clock.TickCount();
    int wraps = 0;
    int expectedDials = 0;
    int handDials = 0;
    int handConnects = 0;  // hand dials that found the line down
    int reconnects = 0;

    for (int day = 0; day < 60; ++day) {
        const int today = clock.Now().day;
        std::vector<Event> events;
        bool busyMorning = false;
        events.push_back({At(8, 59, 58), [&] { expectedDials += g_hRasConn == 0 ? 1 : 0; }});
        if (day % 4 == 1) {
            ++expectedDials;
            ++reconnects;
        }
        if (day % 3 == 0) {
            events.push_back({At(8, 59, 59), [&] {
                                  // A line left up overnight means no dial this morning.
                                  busyMorning = g_hRasConn == 0;
                                  if (busyMorning) ras.dialResults = {676, 678};
                              }});
            events.push_back({At(9, 0, 5), [&] {
                                  if (!busyMorning) return;
                                  // The menu opens during the wait before the redial,
                                  // and a double-click inside the window is refused
                                  // without ending the dial.
                                  EXPECT_EQ(wnd.Phase(), dialrules::Phase::RedialWait) << day;
                                  ShowMenu();
                                  wnd.OnTrayNotify(kLButtonDblClk);
                                  EXPECT_EQ(wnd.Phase(), dialrules::Phase::RedialWait) << day;
                              }});
        }
        if (day % 4 == 1) {
            events.push_back({At(12, 0), [&] { ras.connections.at(0).state = ras::kStateDisconnected; }});
        }
        events.push_back({At(13, 0), [&] {
                              ShowMenu();
                              wnd.OnTrayNotify(kRButtonDblClk);  // "already connected"
                          }});
        events.push_back({At(14, 0), [&] {
                              wnd.OnTrayNotify(kLButtonDblClk);  // refused inside the window
                          }});
        events.push_back({At(17, 0), [&] {  // before the tick of 17:00 hangs up
                              if (!busyMorning && day % 4 != 1 && day % 7 != 4) {  // up since 9:00:00
                                  const std::string meter = "\x20\x37\x8E\x9E\x8A\xD4\x35\x39\x95\xAA\x35\x39";
                                  EXPECT_NE(desktop.shown->tip.find(meter), std::string::npos) << day << " " << desktop.shown->tip;
                              }
                          }});
        if (day % 5 == 2) {
            events.push_back({At(19, 0), [&] {
                                  handConnects += g_hRasConn == 0 ? 1 : 0;
                                  wnd.OnTrayNotify(kLButtonDblClk);  // dialled by hand outside
                                  ++handDials;
                              }});
            events.push_back({At(20, 0), [&] { ras.connections.at(0).state = ras::kStateDisconnected; }});
        }
        if (day % 6 == 4) {
            events.push_back({At(21, 0), [&] {
                                  handConnects += g_hRasConn == 0 ? 1 : 0;
                                  wnd.OnCommand(IDM_CONNECT);
                                  ++handDials;
                              }});
            events.push_back({At(22, 0), [&] { ShowMenu(); wnd.OnCommand(IDM_DISCONNECT); }});
        }
        if (day % 7 == 3) {
            events.push_back({At(21, 30), [&] {
                                  handConnects += g_hRasConn == 0 ? 1 : 0;
                                  wnd.OnCommand(IDM_CONNECT);  // left up overnight, ended at 17:00
                                  ++handDials;
                              }});
        }

        while (clock.Now().day == today) {
            const LocalTime now = clock.Now();
            const int second = (now.hour * 60 + now.minute) * 60 + now.second;
            for (Event& e : events) {
                if (!e.done && second >= e.at) {
                    e.done = true;
                    Run(e.run);
                }
            }
            FireTimers();
            clock.Advance(1000);
            if (clock.TickCount() < lastTick) ++wraps;
            lastTick = clock.TickCount();
        }

        CheckSound(day);
        CheckLaunches(day);
        EXPECT_LT(journal.lines().size(), 4u * 86400 + 10000) << "four calls a second at most";
        journal.Clear();
        desktop.iconCalls.clear();
        desktop.notices.clear();
        desktop.trackedMenus.clear();
        sound.played.clear();
        if (HasFailure()) break;
    }

    EXPECT_EQ(wraps, 2);
    // Every morning that finds no line left up overnight, and again after
    // each drop inside the window.
    EXPECT_EQ(connectsInWindow, expectedDials);
    EXPECT_GT(expectedDials, 60);
    EXPECT_GT(handDials, 20);
    // A list after every morning's dial and every connect by hand; none after
    // a line dialled again because it dropped.
    EXPECT_EQ(totalSequences, expectedDials - reconnects + handConnects);
}
