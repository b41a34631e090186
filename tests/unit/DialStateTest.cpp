// A dial does not hold the window's thread: every click, command and tick can
// arrive while it runs. These tests bring the window into each state of a
// dial, do one thing a user or the schedule can do there, let everything run
// to its end, and check what the line and the user saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "unit/ConnectionFixture.h"

namespace {

using dialrules::Phase;

class DialState : public ConnectionFixture {
protected:
    // Outside the watch window (9:00 to 17:00) with the watch off, so no
    // disconnect is refused; 17:00 is the end minute.
    static constexpr const char* kSettings =
        "ReDial=1\r\nReCount=3\r\nStartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\nTimerFlag=0\r\n"
        "SoundEnd=c:\\bye.wav\r\n";

    enum class Act { LeftDouble, RightDouble, Connect, Disconnect, Exit, WatchTick, EndMinuteTick, DialogClosed };

    void Do(Act act) {
        switch (act) {
            case Act::LeftDouble:
                wnd.OnTrayNotify(kLButtonDblClk);
                break;
            case Act::RightDouble:
                wnd.OnTrayNotify(kRButtonDblClk);
                break;
            case Act::Connect:
                wnd.OnCommand(IDM_CONNECT);
                break;
            case Act::Disconnect:
                wnd.OnCommand(IDM_DISCONNECT);
                break;
            case Act::Exit:
                wnd.OnCommand(IDM_EXIT);
                // The posted close, handled by the window's message loop.
                if (!desktop.posted.empty() && desktop.posted.back() == "WM_CLOSE") wnd.OnClose();
                break;
            case Act::WatchTick: {
                const LocalTime was = clock.Now();
                clock.SetTime(10, 0);
                wnd.MonitorTick();
                clock.SetTime(was.hour, was.minute, was.second);
                break;
            }
            case Act::EndMinuteTick: {
                const LocalTime was = clock.Now();
                clock.SetTime(17, 0, 30);
                wnd.MonitorTick();
                clock.SetTime(was.hour, was.minute, was.second);
                break;
            }
            case Act::DialogClosed:
                wnd.OnCommand(IDM_SETTINGS);
                break;
        }
    }

    // Hands over only the dial-up service's notices, so the dial stops at
    // its next wait.
    void DeliverDialNotices() {
        while (const std::optional<FakeRas::DialEvent> e = ras.TakeEvent()) wnd.OnDialEvent(e->conn, e->state, e->error);
    }

    // Brings the window into phase; act runs there (inside the question's
    // own message loop for Question). The journal starts afresh once the
    // phase is reached.
    void Reach(Phase phase, const std::function<void()>& act) {
        Reset();
        Start(kSettings);
        clock.SetTime(20, 0);
        switch (phase) {
            case Phase::Idle:
                journal.Clear();
                act();
                return;
            case Phase::Question:
                clock.SetTime(17, 0, 10);
                journal.Clear();
                desktop.whileNoticeOpen = [&](const std::string& text) {
                    if (text != text::kEndTimeQuestion) return;
                    desktop.whileNoticeOpen = nullptr;
                    ASSERT_EQ(wnd.Phase(), Phase::Question);
                    act();
                };
                wnd.Dial();
                return;
            case Phase::EndWait:
                clock.SetTime(17, 0, 10);
                wnd.Dial();
                break;
            case Phase::Attempt:
                wnd.Dial();
                break;
            case Phase::RedialWait:
                ras.dialResults = {ras::kErrorLineBusy};
                wnd.Dial();
                DeliverDialNotices();
                break;
            case Phase::Connected:
                DialAndSettle();
                break;
            case Phase::Closing:
                ras.dialResults = {692};
                DialAndSettle();
                desktop.posted.clear();
                break;
            case Phase::kCount:
                break;
        }
        ASSERT_EQ(wnd.Phase(), phase);
        journal.Clear();
        desktop.notices.clear();
        act();
    }
};

struct Outcome {
    int dials;    // numbers dialled from the state on
    int hangUps;  // hang-ups from the state on
    bool closes;  // the program closes
    Phase end;    // where the window stands once everything has run
};

const char* Name(Phase p) {
    static const char* names[] = {"idle", "question", "end wait", "attempt", "redial wait", "connected", "closing"};
    return names[static_cast<int>(p)];
}

}  // namespace

// The whole table: every action in every state, with what follows.
TEST_F(DialState, EveryActionInEveryState) {
    constexpr Phase kPhases[] = {Phase::Idle,       Phase::Question,  Phase::EndWait, Phase::Attempt,
                                 Phase::RedialWait, Phase::Connected, Phase::Closing};
    // What the state comes to with no action: the dial runs its course.
    const Outcome left[] = {
        // A double-click dials from idle, is no answer to the question, and
        // cancels a dial under way: the attempt under way is hung up.
        {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {0, 0, false, Phase::Idle},
        {0, 1, false, Phase::Idle},      {0, 0, false, Phase::Idle},      {0, 1, false, Phase::Idle},
        {0, 0, false, Phase::Closing}};
    const Outcome right[] = {
        // The picker opens only where a dial could begin.
        {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected},
        {0, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {0, 0, false, Phase::Connected},
        {0, 0, false, Phase::Closing}};
    const Outcome connect[] = {
        {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected},
        {0, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {0, 0, false, Phase::Connected},
        {0, 0, false, Phase::Closing}};
    const Outcome disconnect[] = {
        {0, 0, false, Phase::Idle}, {1, 0, false, Phase::Connected}, {0, 0, false, Phase::Idle},
        {0, 1, false, Phase::Idle}, {0, 0, false, Phase::Idle},      {0, 1, false, Phase::Idle},
        {0, 0, false, Phase::Closing}};
    const Outcome exit[] = {
        // At once, in every state: a dial under way is hung up, never waited for.
        {0, 0, true, Phase::Closing}, {0, 0, true, Phase::Closing}, {0, 0, true, Phase::Closing},
        {0, 1, true, Phase::Closing}, {0, 0, true, Phase::Closing}, {0, 1, true, Phase::Closing},
        {0, 0, true, Phase::Closing}};
    const Outcome watchTick[] = {
        {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected},
        {0, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {0, 0, false, Phase::Connected},
        {0, 0, false, Phase::Closing}};
    const Outcome endMinuteTick[] = {
        // Only a line that is up is hung up at the end minute.
        {0, 0, false, Phase::Idle},      {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected},
        {0, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {0, 1, false, Phase::Idle},
        {0, 0, false, Phase::Closing}};
    const Outcome dialogClosed[] = {
        // A dialog's close reloads the settings and never dials.
        {0, 0, false, Phase::Idle},      {1, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected},
        {0, 0, false, Phase::Connected}, {1, 0, false, Phase::Connected}, {0, 0, false, Phase::Connected},
        {0, 0, false, Phase::Closing}};
    const struct {
        const char* name;
        Act act;
        const Outcome* row;
    } actions[] = {{"left double-click", Act::LeftDouble, left},   {"right double-click", Act::RightDouble, right},
                   {"connect", Act::Connect, connect},            {"disconnect", Act::Disconnect, disconnect},
                   {"exit", Act::Exit, exit},                     {"watch tick", Act::WatchTick, watchTick},
                   {"end-minute tick", Act::EndMinuteTick, endMinuteTick},
                   {"dialog closed", Act::DialogClosed, dialogClosed}};

    for (const auto& a : actions) {
        for (std::size_t p = 0; p < std::size(kPhases); ++p) {
            SCOPED_TRACE(std::string(a.name) + " in " + Name(kPhases[p]));
            Reach(kPhases[p], [&] { Do(a.act); });
            Settle();
            const Outcome& want = a.row[p];
            EXPECT_EQ(static_cast<int>(journal.Starting("Dial ").size()), want.dials);
            EXPECT_EQ(static_cast<int>(journal.Starting("HangUp ").size()), want.hangUps);
            EXPECT_EQ(std::find(desktop.posted.begin(), desktop.posted.end(), "WM_CLOSE") != desktop.posted.end(),
                      want.closes);
            EXPECT_EQ(wnd.Phase(), want.end);
            EXPECT_EQ(journal.Starting("ShowMessageBox 1 ").size(), kPhases[p] == Phase::Question ? 1u : 0u)
                << "the end-minute question is never asked twice";
            EXPECT_TRUE(journal.Starting("AppendLog").empty()) << "no failure reported";
            EXPECT_EQ(wnd.dialTimer(), 0u);
            // A cancelled dial says so; no end sound follows, as no call was made.
            if (want.end == Phase::Idle && kPhases[p] != Phase::Idle && kPhases[p] != Phase::Connected) {
                EXPECT_EQ(desktop.shown->tip, text::kNotConnected);
                EXPECT_EQ(desktop.shown->icon, IconId::Offline);
                EXPECT_TRUE(journal.Starting("PlaySound").empty());
            }
            if (want.end == Phase::Connected) {
                EXPECT_EQ(desktop.shown->icon, IconId::Online);
            }
        }
    }
}

// The window acts on the table it is given, cell by cell: a cell changed
// changes what the action does in that state, and nothing else.
TEST_F(DialState, AChangedCellChangesWhatHappens) {
    using dialrules::Action;
    using dialrules::Response;
    const struct {
        const char* name;
        Act act;
        Action action;
        Phase phase;
        Response changed;
        Outcome want;
    } cases[] = {
        {"connect does nothing", Act::Connect, Action::Connect, Phase::Idle, Response::Nothing,
         {0, 0, false, Phase::Idle}},
        {"disconnect dials", Act::Disconnect, Action::Disconnect, Phase::Idle, Response::Dial,
         {1, 0, false, Phase::Connected}},
        {"exit stays", Act::Exit, Action::Exit, Phase::Connected, Response::Nothing,
         {0, 0, false, Phase::Connected}},
        {"the end minute keeps the line", Act::EndMinuteTick, Action::EndMinuteTick, Phase::Connected,
         Response::Nothing, {0, 0, false, Phase::Connected}},
        // The close is posted; the window's message loop would end the line.
        {"a double-click closes", Act::LeftDouble, Action::LeftDoubleClick, Phase::Connected, Response::Close,
         {0, 0, true, Phase::Connected}},
        {"the watch tick hangs up", Act::WatchTick, Action::WatchTick, Phase::Connected, Response::HangUp,
         {0, 1, false, Phase::Idle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialrules::Table rules{};
        std::copy(&dialrules::kTable[0][0], &dialrules::kTable[0][0] + dialrules::kActions * dialrules::kPhases,
                  &rules[0][0]);
        ASSERT_NE(rules[static_cast<int>(c.action)][static_cast<int>(c.phase)], c.changed);
        rules[static_cast<int>(c.action)][static_cast<int>(c.phase)] = c.changed;
        Reach(c.phase, [&] {
            wnd.UseRules(rules);
            Do(c.act);
        });
        Settle();
        EXPECT_EQ(static_cast<int>(journal.Starting("Dial ").size()), c.want.dials);
        EXPECT_EQ(static_cast<int>(journal.Starting("HangUp ").size()), c.want.hangUps);
        EXPECT_EQ(std::find(desktop.posted.begin(), desktop.posted.end(), "WM_CLOSE") != desktop.posted.end(),
                  c.want.closes);
        EXPECT_EQ(wnd.Phase(), c.want.end);
        wnd.UseRules(dialrules::kTable);
    }
}

// Two double-clicks in the end minute, the second while the first's question
// is open, with a pick and the schedule's tick there too: one question, one
// dial, one connection, no report.
TEST_F(DialState, EverythingInsideTheEndMinuteQuestionStartsNoSecondDial) {
    Start(std::string(kSettings) + "TimerFlag=1\r\n");
    clock.SetTime(17, 0, 5);
    int questions = 0;
    desktop.whileNoticeOpen = [&](const std::string& text) {
        if (text != text::kEndTimeQuestion) return;
        ++questions;
        wnd.OnTrayNotify(kLButtonDblClk);
        wnd.OnTrayNotify(kRButtonDblClk);
        wnd.OnCommand(IDM_CONNECT);
        clock.SetTime(10, 0);  // a tick inside the window
        wnd.MonitorTick();
        clock.SetTime(17, 0, 6);
    };
    wnd.OnTrayNotify(kLButtonDblClk);
    EXPECT_EQ(wnd.Phase(), Phase::EndWait);
    Settle();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(journal.Starting("Dialog EntryPicker").empty());
    EXPECT_EQ(Dialled(), std::vector<std::string>{kNumber + "0"});
    EXPECT_TRUE(journal.Starting("HangUp").empty());
    EXPECT_EQ(ras.connections.size(), 1u);
    EXPECT_EQ(wnd.Phase(), Phase::Connected);
    EXPECT_TRUE(log.files.empty());
    EXPECT_TRUE(desktop.posted.empty());
}

// A cancel hangs up the attempt under way once, and nothing of that dial
// follows: no redial, no late notice taken for the next dial.
TEST_F(DialState, ACancelledAttemptLeavesNothingBehind) {
    Start(kSettings);
    clock.SetTime(20, 0);
    wnd.Dial();
    const ras::ConnHandle cancelled = g_hRasConn;
    ASSERT_NE(cancelled, 0u);
    journal.Clear();
    wnd.OnCommand(IDM_DISCONNECT);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"KillTimer 4659", "HangUp " + std::to_string(cancelled),
                                                         "NotifyIcon Modify"}));
    Settle();
    EXPECT_EQ(journal.lines().size(), 3u) << "nothing after the hang-up";

    // The service's last word on the cancelled attempt arrives late, while
    // a new dial is under way: it moves nothing on.
    ras.dialResults = {ras::kErrorLineBusy};
    wnd.Dial();
    const ras::ConnHandle current = g_hRasConn;
    ASSERT_NE(current, cancelled);
    wnd.OnDialEvent(cancelled, ras::kStateConnected, 0);
    wnd.OnDialEvent(cancelled, ras::kStateConnectDevice, ras::kErrorNoAnswer);
    EXPECT_EQ(wnd.Phase(), Phase::Attempt);
    EXPECT_EQ(g_hRasConn, current);
    EXPECT_EQ(wnd.statusTimer(), 0u);
    EXPECT_EQ(desktop.traces.size(), 2u);
    Settle();
    EXPECT_EQ(Dialled().back(), kNumber + "1") << "the new dial runs its own course";
    EXPECT_EQ(wnd.Phase(), Phase::Connected);
}

// What a dial needs is taken at its start: a dialog closed during its wait
// changes none of it.
TEST_F(DialState, ADialogClosedDuringTheWaitChangesNothingOfTheDial) {
    Start(std::string(kSettings) + "Parusu=1\r\nProgFlag=1\r\nSound=c:\\hi.wav\r\n[ProgSet]\r\n1=c:\\mail.exe\r\n");
    clock.SetTime(20, 0);
    ras.dialResults = {ras::kErrorLineBusy};
    wnd.Dial();
    DeliverDialNotices();
    ASSERT_EQ(wnd.Phase(), Phase::RedialWait);
    dialogs.whileOpen = [&](const std::string&) {
        dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nReDial=0\r\nReCount=0\r\n"
                                      "Parusu=0\r\nSelectHost=1\r\nProgFlag=0\r\nSound=c:\\other.wav\r\n"
                                      "[ProgSet]\r\n1=c:\\mail.exe\r\n");
    };
    wnd.OnCommand(IDM_SETTINGS);
    EXPECT_EQ(wnd.settings().SelectHost, 1);
    Settle();
    EXPECT_EQ(Dialled(), (std::vector<std::string>{"P" + kNumber + "0", "P" + kNumber + "1"}));
    EXPECT_EQ(sound.played, std::vector<std::string>{"c:\\hi.wav"});
    EXPECT_EQ(shell.opened, std::vector<std::string>{"c:\\mail.exe"}) << "started, as the dial began with ProgFlag 1";
}

// The launch list waits for the connect sound's end, and a line that is
// gone by then starts nothing.
TEST_F(DialState, TheLaunchListFollowsTheConnectSound) {
    for (const bool hungUpWhilePlaying : {false, true}) {
        SCOPED_TRACE(hungUpWhilePlaying);
        Reset();
        shell.opened.clear();
        Start(std::string(kSettings) + "ProgFlag=1\r\nSound=c:\\hi.wav\r\n[ProgSet]\r\n1=c:\\mail.exe\r\n");
        clock.SetTime(20, 0);
        wnd.Dial();
        DeliverDialNotices();
        ASSERT_EQ(wnd.Phase(), Phase::Connected);
        ASSERT_EQ(sound.playing.size(), 1u);
        EXPECT_TRUE(shell.opened.empty()) << "not while the sound plays";
        wnd.OnTimer(kStatus);  // the meter runs meanwhile
        if (hungUpWhilePlaying) wnd.OnCommand(IDM_DISCONNECT);
        Settle();
        EXPECT_EQ(shell.opened.size(), hungUpWhilePlaying ? 0u : 1u);
    }
}
