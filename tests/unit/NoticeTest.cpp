// The program's own notices against every state of a dial: each comes as a
// balloon, one at a time, and a refused one becomes a box that opens only
// once no handler of the window runs, never inside the end-minute question
// or another box. Nothing re-enters a dial, a hang-up or a tick, and nothing
// is shown twice.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "unit/ConnectionFixture.h"

namespace {

using dialrules::Phase;

class NoticeTable : public ConnectionFixture, public ::testing::WithParamInterface<std::tuple<Phase, bool>> {
protected:
    // Outside the watch window with the watch off, redial on a busy line,
    // a rule that does not parse, and a budget of 20 yen that hangs up: the
    // call's first units pass 100 %, the next would pass the budget.
    static constexpr const char* kSettings =
        "ReDial=1\r\nReCount=3\r\nStartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=0\r\n"
        "Sound=c:\\ring.wav\r\nSoundEnd=c:\\bye.wav\r\n"
        "[Tariff]\r\nRule2=23:00-06:00,0\r\n[Budget]\r\nMonth=20\r\nAction=1\r\n";

    static inline const std::string kRule2Bad =
        text::kBadRulesBefore + std::string("Rule2") + text::kBadRulesAfter;
    static inline const std::string kRules23Bad =
        text::kBadRulesBefore + std::string("Rule2") + text::kBadRulesBetween + "Rule3" + text::kBadRulesAfter;

    const std::vector<std::string> kOurs = {kRule2Bad,         kRules23Bad,          text::kHistoryNotSaved,
                                            text::kBudgetFull, text::kBudgetHungUp};

    bool Ours(const std::string& text) const {
        for (const std::string& o : kOurs)
            if (o == text) return true;
        return false;
    }

    int boxDepth = 0;     // boxes open now, as the fake's loops nest
    bool atRest = false;  // a posted message handed over by the outermost loop
    std::map<std::string, int> shown;

    // The posted box request, as a message loop hands it over; false when
    // none waits.
    bool DeliverPosted() {
        for (auto it = desktop.posted.begin(); it != desktop.posted.end(); ++it) {
            if (*it != "WM_COMMAND " + std::to_string(IDM_SHOWTOLD)) continue;
            desktop.posted.erase(it);
            const bool was = atRest;
            atRest = boxDepth == 0;
            wnd.OnCommand(IDM_SHOWTOLD);
            atRest = was;
            return true;
        }
        return false;
    }

    // The window's message loop: posted messages, the line's notices and
    // sounds, then the timers, until nothing more comes.
    void Pump() {
        for (int step = 0; step < 100000; ++step) {
            if (DeliverPosted() || DeliverNext(wnd)) continue;
            if (wnd.dialTimer() != 0) {
                clock.Advance(desktop.runningTimers[wnd.dialTimer()]);
                wnd.OnTimer(wnd.dialTimer());
                continue;
            }
            if (wnd.balloonTimer() != 0) {
                wnd.OnTimer(wnd.balloonTimer());
                continue;
            }
            if (g_hRasConn != 0 && wnd.statusTimer() != 0) {
                clock.Advance(1000);
                wnd.OnTimer(wnd.statusTimer());
                continue;
            }
            return;
        }
        ADD_FAILURE() << "the window never came to rest";
    }

    // A dialog closed with a second rule that does not parse: its notice
    // is given in whatever state the dial is.
    void CloseDialogWithAnotherBadRule() {
        dialogs.whileOpen = [&](const std::string&) {
            profile.WriteString("Tariff", "Rule3", "x", settings::kFile);
        };
        wnd.OnCommand(IDM_SETTINGS);
        dialogs.whileOpen = nullptr;
    }

    void Run(Phase phase, bool refuseBalloons) {
        Reset();
        shown.clear();
        boxDepth = 0;
        desktop.failBalloon = refuseBalloons;
        history.unwritable = true;
        history.checkpointUnwritable = true;
        // Every box runs a loop that hands over posted messages; what is
        // shown is counted, and ours must come from the outermost loop.
        desktop.whileNoticeOpen = [&](const std::string& text) {
            if (Ours(text)) {
                ++shown[text];
                EXPECT_TRUE(atRest) << "a box of ours inside a handler or another box";
            }
            if (text == text::kEndTimeQuestion && phase == Phase::Question) CloseDialogWithAnotherBadRule();
            ++boxDepth;
            while (DeliverPosted()) {
            }
            --boxDepth;
        };
        clock.SetTime(20, 0);
        Start(kSettings);
        switch (phase) {
            case Phase::Idle:
                CloseDialogWithAnotherBadRule();
                wnd.OnCommand(IDM_CONNECT);  // a dial always begins inside a handler
                break;
            case Phase::Question:
            case Phase::EndWait:
                clock.SetTime(17, 0, 10);
                wnd.OnCommand(IDM_CONNECT);  // a dial always begins inside a handler
                ASSERT_EQ(wnd.Phase(), Phase::EndWait);
                if (phase == Phase::EndWait) CloseDialogWithAnotherBadRule();
                break;
            case Phase::Attempt:
                wnd.OnCommand(IDM_CONNECT);  // a dial always begins inside a handler
                ASSERT_EQ(wnd.Phase(), Phase::Attempt);
                CloseDialogWithAnotherBadRule();
                break;
            case Phase::RedialWait:
                ras.dialResults = {ras::kErrorLineBusy};
                wnd.OnCommand(IDM_CONNECT);  // a dial always begins inside a handler
                while (const std::optional<FakeRas::DialEvent> e = ras.TakeEvent())
                    wnd.OnDialEvent(e->conn, e->state, e->error);
                ASSERT_EQ(wnd.Phase(), Phase::RedialWait);
                CloseDialogWithAnotherBadRule();
                break;
            case Phase::Connected:
                DialAndSettle();
                ASSERT_EQ(wnd.Phase(), Phase::Connected);
                CloseDialogWithAnotherBadRule();
                break;
            default:
                FAIL();
        }
        const std::size_t hangUpsBefore = journal.Starting("HangUp ").size();
        Pump();

        ASSERT_EQ(wnd.Phase(), Phase::Idle) << "the budget hung the call up";
        EXPECT_EQ(journal.Starting("HangUp ").size(), hangUpsBefore + 1) << "one hang-up of the call";
        EXPECT_TRUE(log.files.empty()) << "no failure reported";
        EXPECT_TRUE(desktop.posted.empty() || desktop.posted.back() != "WM_CLOSE") << "the program runs on";
        EXPECT_EQ(wnd.noticesWaiting(), 0u);
        for (const std::string& o : kOurs) {
            const int balloons = static_cast<int>(std::count(desktop.balloons.begin(), desktop.balloons.end(), o));
            EXPECT_EQ(balloons + shown[o], 1) << "each notice once: " << o;
            EXPECT_EQ(shown[o], refuseBalloons ? 1 : 0) << "a box only for a refused balloon: " << o;
        }
        EXPECT_EQ(std::count(desktop.notices.begin(), desktop.notices.end(), std::string(text::kEndTimeQuestion)),
                  phase == Phase::Question || phase == Phase::EndWait ? 1 : 0);
    }
};

}  // namespace

// Each case with a window of its own: what a window has told stays told.
TEST_P(NoticeTable, EveryNoticeOnceAndABoxOnlyAtRest) { Run(std::get<0>(GetParam()), std::get<1>(GetParam())); }

INSTANTIATE_TEST_SUITE_P(States, NoticeTable,
                         ::testing::Combine(::testing::Values(Phase::Idle, Phase::Question, Phase::EndWait,
                                                              Phase::Attempt, Phase::RedialWait, Phase::Connected),
                                            ::testing::Bool()));

namespace {

// The line operations themselves, with the history and the checkpoint not
// writable and the balloon refused, so the notice is a box.
class LineFirst : public ConnectionFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ConnectionFixture::SetUp();
        desktop.failBalloon = true;
    }
    // The posted box request, handed over by the window's message loop.
    void DeliverPostedBoxes() {
        const std::string request = "WM_COMMAND " + std::to_string(IDM_SHOWTOLD);
        while (std::find(desktop.posted.begin(), desktop.posted.end(), request) != desktop.posted.end()) {
            desktop.posted.erase(std::find(desktop.posted.begin(), desktop.posted.end(), request));
            wnd.OnCommand(IDM_SHOWTOLD);
        }
    }
};

class ConnectFirst : public LineFirst {};

}  // namespace

// 切断, the double-click and the end-minute tick: the line is down, its
// handle cleared and the end sound started before the history is written;
// the notice waits for the message loop, where a second hang-up inside it
// finds nothing to hang up and reports nothing.
TEST_P(LineFirst, AHangUpIsDoneBeforeTheHistoryTellsAnything) {
    struct Case {
        const char* name;
        std::function<void(CTrayWnd&)> hangUp;
        history::Reason reason;  // the first call's, in the history
    };
    const Case cases[] = {
        {"disconnect", [](CTrayWnd& w) { w.OnCommand(IDM_DISCONNECT); }, history::Reason::HungUp},
        {"double-click", [](CTrayWnd& w) { w.OnTrayNotify(kLButtonDblClk); }, history::Reason::HungUp},
        {"end minute",
         [this](CTrayWnd& w) {
             clock.SetTime(17, 0, 30);
             w.OnTimer(kMonitor);
         },
         history::Reason::EndMinute},
    };
    // One case a window: a window tells a history not written once.
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        clock.SetTime(20, 0);
        Start("StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=1\r\nSoundEnd=c:\\bye.wav\r\n");
        Connect();
        history.unwritable = true;
        int inside = 0;
        desktop.whileNoticeOpen = [&](const std::string& text) {
            if (text != text::kHistoryNotSaved) return;
            ++inside;
            EXPECT_EQ(g_hRasConn, 0u);
            EXPECT_EQ(wnd.statusTimer(), 0u);
            // What the user or the schedule can do while the box is open.
            wnd.OnTrayNotify(kLButtonDblClk);
            clock.SetTime(17, 0, 40);
            wnd.OnTimer(kMonitor);
        };
        c.hangUp(wnd);
        EXPECT_EQ(inside, 0) << "no box inside the hang-up";
        const long hungUp = journal.IndexOf("HangUp 20480");
        ASSERT_GE(hungUp, 0);
        EXPECT_LT(hungUp, journal.IndexOf("PlaySound c:\\bye.wav"));
        EXPECT_LT(journal.IndexOf("PlaySound c:\\bye.wav"), journal.IndexOf("ShowBalloon " + std::string(text::kHistoryNotSaved)));
        DeliverPostedBoxes();
        EXPECT_EQ(inside, 1) << "the box, once, from the message loop";
        EXPECT_EQ(journal.Starting("HangUp ").size(), 1u) << "no second hang-up";
        EXPECT_TRUE(log.files.empty()) << "no hang-up failure";
        EXPECT_TRUE(std::find(desktop.posted.begin(), desktop.posted.end(), "WM_CLOSE") == desktop.posted.end())
            << "the program runs on";

        EXPECT_TRUE(wnd.saveTrouble().Any()) << "the history dialog says so meanwhile";

        // Once the file is free again the call's line reaches it.
        history.unwritable = false;
        desktop.whileNoticeOpen = nullptr;
        Connect();
        wnd.OnCommand(IDM_DISCONNECT);
        const std::vector<history::Call> calls = Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_FALSE(wnd.saveTrouble().Any());
        EXPECT_EQ(calls[0].reason, c.reason);
    }
}

// A connect with the checkpoint not writable: the connect sound and the
// first launch come first, and the notice then waits without a click.
TEST_P(ConnectFirst, AConnectSoundsAndLaunchesBeforeTheCheckpointTellsAnything) {
    {
        const bool withSound = GetParam() == 0;
        SCOPED_TRACE(withSound ? "with a connect sound" : "without");
        history.checkpointUnwritable = true;
        Start(std::string(withSound ? "Sound=c:\\ring.wav\r\n" : "") + "ProgFlag=1\r\n[ProgSet]\r\n1=c:\\a.exe\r\nTime=0\r\n");
        desktop.whileNoticeOpen = [&](const std::string&) {
            EXPECT_EQ(shell.opened, std::vector<std::string>{"c:\\a.exe"}) << "launched before any box";
        };
        wnd.OnCommand(IDM_CONNECT);
        Settle();
        EXPECT_EQ(shell.opened, std::vector<std::string>{"c:\\a.exe"});
        EXPECT_TRUE(desktop.notices.empty()) << "no box before the message loop";
        const long told = journal.IndexOf("ShowBalloon " + std::string(text::kCheckpointNotSaved));
        ASSERT_GE(told, 0);
        if (withSound) EXPECT_LT(journal.IndexOf("PlaySound c:\\ring.wav"), told);
        else EXPECT_LT(journal.IndexOf("ShellOpen c:\\a.exe"), told);
        DeliverPostedBoxes();
        EXPECT_EQ(desktop.notices, std::vector<std::string>{text::kCheckpointNotSaved});
        EXPECT_NE(g_hRasConn, 0u) << "the line stays up";
        wnd.OnCommand(IDM_DISCONNECT);
    }
}

INSTANTIATE_TEST_SUITE_P(HangUps, LineFirst, ::testing::Values(0, 1, 2));
INSTANTIATE_TEST_SUITE_P(Sounds, ConnectFirst, ::testing::Values(0, 1));
