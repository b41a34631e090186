// The monthly budget: the month's total (a call belongs to the month it
// began), its notices once a month, the hang-up before a unit that would
// pass it, no dial by itself after that in the month, and the question of a
// dial by hand.
#include <algorithm>
#include <functional>

#include "app/TrayMenu.h"
#include "billing/Budget.h"
#include "billing/CallHistory.h"
#include "fakes/ForwardingProfile.h"
#include "unit/ConnectionFixture.h"

namespace {

TEST(BudgetRules, SharesPassingAndWhatIsRemembered) {
    struct Share {
        std::int64_t total, budget;
        int reached;
    };
    for (const Share& c : {Share{0, 100, 0}, Share{79, 100, 0}, Share{80, 100, 80}, Share{99, 100, 80},
                           Share{100, 100, 100}, Share{250, 100, 100}, Share{500, 0, 0}, Share{7, 9, 0},
                           Share{8, 9, 80}, Share{99999999, 99999999, 100}})
        EXPECT_EQ(budget::Reached(c.total, c.budget), c.reached) << c.total << " of " << c.budget;

    EXPECT_FALSE(budget::WouldPass(20, 10, 30)) << "reaching the budget is not passing it";
    EXPECT_TRUE(budget::WouldPass(21, 10, 30));
    EXPECT_FALSE(budget::WouldPass(1000, 10, 0)) << "no budget";
    EXPECT_FALSE(budget::WouldPass(30, 0, 30)) << "a flat-rate unit passes nothing";

    struct Told {
        const char* text;
        budget::Told told;
    };
    for (const Told& c : {Told{"202612,80", {202612, 80, 0}}, Told{"202701,100,5000", {202701, 100, 5000}},
                          Told{"202612,0", {202612, 0, 0}}, Told{"", {}}, Told{"202612", {}}, Told{"202613,80", {}},
                          Told{"202612,50", {}}, Told{"202612,80,", {}}, Told{"202612,80,0", {}},
                          Told{"202612,80,5,1", {}}, Told{"20261,80", {}}, Told{"202612,+80", {}},
                          Told{"202612, 80", {}}}) {
        EXPECT_EQ(budget::ParseTold(c.text), c.told) << c.text;
        if (c.told.month != 0) {
            EXPECT_EQ(budget::FormatTold(c.told), c.text);
        }
    }
    EXPECT_EQ(budget::ToldFor({202611, 100, 30}, 202612), (budget::Told{202612, 0, 0})) << "last month's is nothing";
}

class BudgetTest : public ConnectionFixture {
protected:
    static constexpr const char* kWindow = "StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=0\r\n";

    // budget: the lines of [Budget].
    void StartWith(const std::string& timeSet, const std::string& budget) { Start(timeSet + "[Budget]\r\n" + budget); }
    // A finished call of that yen in the history.
    void Finished(LocalTime start, std::int64_t yen) {
        history::CallFields call;
        call.start = start;
        call.end = start;
        call.entry = kKaisha;
        call.yen = yen;
        history::LineBuffer line;
        history::FormatLine(call, line);
        if (history.file.empty()) history.file = std::string(history::Header());
        history.file.append(line.view());
    }
    std::string Told() { return profile.GetString("Budget", "Told", "", 32, ".\\Pellowdraxim.ini"); }
    bool Dialled(CTrayWnd& w) {
        journal.Clear();
        w.OnTimer(kMonitor);
        Settle(w);
        return !journal.Starting("Dial ").empty();
    }
};

TEST_F(BudgetTest, ACallOverMidnightAtTheMonthsEndCountsForTheMonthItBegan) {
    // Last month's calls and next month's never count.
    Finished({2026, 11, 30, 12, 0, 0}, 500);
    Finished({2026, 12, 1, 12, 0, 0}, 780);
    clock.SetDate(2026, 12, 31);
    clock.SetTime(23, 58, 0);
    StartWith("", "Month=1000\r\n");
    Connect();
    EXPECT_EQ(wnd.budgetTotal(), 790);
    // The second unit begins at 00:01 on the first of January: 800 of
    // December's 1000 is its 80 %.
    Ticks(179);
    EXPECT_EQ(BalloonsOf(text::kBudgetNear), 0);
    Ticks(1);
    EXPECT_EQ(wnd.budgetTotal(), 800);
    EXPECT_EQ(BalloonsOf(text::kBudgetNear), 1);
    EXPECT_EQ(Told(), "202612,80");

    wnd.RequestDisconnect();
    const std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(budget::MonthYen(calls, 2026, 12), 800);
    EXPECT_EQ(budget::MonthYen(calls, 2027, 1), 0);
    EXPECT_EQ(wnd.budgetTotal(), 0) << "January has no call yet";
}

TEST_F(BudgetTest, EachNoticeComesOnceAMonthAcrossRestartsAndActionZeroOnlyTells) {
    clock.SetTime(10, 0, 0);
    StartWith(std::string(kWindow) + "TimerFlag=1\r\n", "Month=100\r\nAction=0\r\n");
    Connect();
    // 10 yen per 180 s: 80 yen with the eighth unit, 100 with the tenth.
    Ticks(7 * 180);
    EXPECT_EQ(BalloonsOf(text::kBudgetNear), 1);
    EXPECT_EQ(BalloonsOf(text::kBudgetFull), 0);
    Ticks(2 * 180);
    EXPECT_EQ(BalloonsOf(text::kBudgetFull), 1);
    // Told only: the line stays up past the budget.
    Ticks(5 * 180);
    ASSERT_NE(g_hRasConn, 0u);
    EXPECT_EQ(wnd.yen(), 150);
    EXPECT_EQ(BalloonsOf(text::kBudgetNear), 1);
    EXPECT_EQ(BalloonsOf(text::kBudgetFull), 1);
    EXPECT_EQ(Told(), "202612,100");
    wnd.OnClose();

    // A restart in the same month tells nothing again, and still dials.
    desktop.balloons.clear();
    CTrayWnd again(Ports());
    again.OnCreate();
    ASSERT_TRUE(Dialled(again));
    EXPECT_EQ(again.budgetTotal(), 160);
    Ticks(600, again);
    EXPECT_TRUE(desktop.balloons.empty());
    EXPECT_EQ(again.noticesWaiting(), 0u);
    again.OnClose();

    // A new month is told again.
    clock.SetDate(2027, 1, 4);
    CTrayWnd nextMonth(Ports());
    nextMonth.OnCreate();
    ASSERT_TRUE(Dialled(nextMonth));
    Ticks(7 * 180, nextMonth);
    EXPECT_EQ(BalloonsOf(text::kBudgetNear), 1);
    EXPECT_EQ(Told(), "202701,80");
    nextMonth.OnClose();
}

TEST_F(BudgetTest, TheBudgetHangsUpBeforeAUnitWouldPassItAndNothingDialsByItselfThatMonth) {
    clock.SetTime(10, 0, 0);
    // Free in the afternoon: a call then would cost nothing more.
    StartWith(std::string(kWindow) + "TimerFlag=1\r\n",
              "Month=30\r\nAction=1\r\n[Tariff]\r\nRule1=15:00-17:00,0,180\r\n");
    ASSERT_TRUE(Dialled(wnd)) << "inside the watch window";
    ASSERT_NE(g_hRasConn, 0u);
    // Three units make the 30 yen; the fourth, due at 540 s, would pass it:
    // the line goes in the last second of the third.
    Ticks(538);
    ASSERT_NE(g_hRasConn, 0u);
    EXPECT_EQ(BalloonsOf(text::kBudgetFull), 1);
    Ticks(1);
    EXPECT_EQ(g_hRasConn, 0u);
    EXPECT_EQ(BalloonsOf(text::kBudgetHungUp), 1);
    std::vector<history::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].reason, history::Reason::Budget);
    EXPECT_EQ(calls[0].yen, 30);
    EXPECT_EQ(Told(), "202612,100,30");

    // The schedule, inside its window, dials no more this month: not now,
    // and not after a restart in the free hours either.
    EXPECT_FALSE(Dialled(wnd));
    clock.SetTime(16, 0, 0);
    CTrayWnd again(Ports());
    again.OnCreate();
    EXPECT_FALSE(Dialled(again));
    // A budget raised by the user lets it dial again.
    profile.WriteString("Budget", "Month", "100", ".\\Pellowdraxim.ini");
    again.LoadSettings();
    EXPECT_TRUE(Dialled(again));
    again.OnClose();

    // Next month the schedule dials again under the same budget.
    profile.WriteString("Budget", "Month", "30", ".\\Pellowdraxim.ini");
    clock.SetDate(2027, 1, 4);
    clock.SetTime(10, 0, 0);
    CTrayWnd nextMonth(Ports());
    nextMonth.OnCreate();
    EXPECT_TRUE(Dialled(nextMonth));
    nextMonth.OnClose();
}

TEST_F(BudgetTest, ADialByHandPastTheBudgetAsksFirstAndIsNeitherHungUpNorDialledAgain) {
    Finished({2026, 12, 2, 12, 0, 0}, 25);
    clock.SetTime(10, 0, 0);
    struct Case {
        const char* name;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"left double-click", [&] { wnd.OnTrayNotify(kLButtonDblClk); }},
        {"接続", [&] { wnd.OnCommand(IDM_CONNECT); }},
        {"the picker", [&] { wnd.OnTrayNotify(kRButtonDblClk); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        history.file.clear();
        Finished({2026, 12, 2, 12, 0, 0}, 25);
        // The first unit, 10 yen, would take 25 past 30.
        StartWith(std::string(kWindow) + "TimerFlag=1\r\n", "Month=30\r\nAction=1\r\n");
        EXPECT_FALSE(Dialled(wnd));

        desktop.noticeAnswers = {notice::kIdCancel};
        c.ask();
        Settle();
        EXPECT_EQ(NoticesOf(text::kBudgetDialQuestion), 1);
        EXPECT_EQ(g_hRasConn, 0u) << "Cancel dials nothing";

        c.ask();
        Settle();
        EXPECT_EQ(NoticesOf(text::kBudgetDialQuestion), 2);
        ASSERT_NE(g_hRasConn, 0u) << "OK dials";
        // The user chose to pass the budget: this call is not hung up for it.
        Ticks(1000);
        ASSERT_NE(g_hRasConn, 0u);
        EXPECT_GT(wnd.budgetTotal(), 30);
        // A drop inside the window is told and not dialled again.
        desktop.notices.clear();
        journal.Clear();
        ras.connections.clear();
        wnd.StatusTick();
        Settle();
        EXPECT_EQ(g_hRasConn, 0u);
        EXPECT_TRUE(journal.Starting("Dial ").empty());
        EXPECT_EQ(NoticesOf(text::kLineDropped), 1);
        const std::vector<history::Call> calls = Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].reason, history::Reason::Dropped);
        wnd.OnClose();
    }
}

TEST_F(BudgetTest, NoBudgetAsksNothingAndAFailedHistoryWriteStillCounts) {
    // Without Action=1 a dial by hand asks nothing, whatever the month cost.
    Finished({2026, 12, 2, 12, 0, 0}, 5000);
    clock.SetTime(10, 0, 0);
    StartWith("", "Month=30\r\n");
    wnd.OnCommand(IDM_CONNECT);
    Settle();
    EXPECT_EQ(NoticesOf(text::kBudgetDialQuestion), 0);
    ASSERT_NE(g_hRasConn, 0u);
    wnd.OnClose();

    // A line the history did not take is in the month's total all the same.
    Reset();
    history = FakeHistoryFile{};
    history.unwritable = true;
    StartWith("", "Month=30\r\nAction=1\r\n");
    wnd.OnCommand(IDM_CONNECT);
    Settle();
    Ticks(400);
    wnd.RequestDisconnect();
    EXPECT_EQ(wnd.budgetTotal(), 30);
    desktop.notices.clear();
    wnd.OnCommand(IDM_CONNECT);
    Settle();
    EXPECT_EQ(NoticesOf(text::kBudgetDialQuestion), 1);
}

}  // namespace

namespace {

using settings::ValueFault;

std::string BadBudget(const char* key, ValueFault fault) {
    const bool month = std::string(key) == "Month";
    return text::kBadBudgetBefore + std::string(key) +
           (!month                               ? text::kBadBudgetNotSwitch
            : fault == ValueFault::NotDigits     ? text::kBadBudgetNotDigits
                                                 : text::kBadBudgetTooLarge) +
           (month ? text::kBadBudgetNoBudget : text::kBadBudgetNoHangUp);
}

}  // namespace

TEST_F(BudgetTest, MonthAndActionAreReadAsAsciiDigitsInRangeOrAreNoneAndNamed) {
    struct Case {
        const char* key;
        std::string value;
        int read;
        ValueFault fault;
    };
    const Case cases[] = {
        {"Month", "1000", 1000, ValueFault::None},
        {"Month", "0", 0, ValueFault::None},
        {"Month", "99999999", 99999999, ValueFault::None},
        {"Month", "00001000", 1000, ValueFault::None},
        {"Month", "", 0, ValueFault::None},
        {"Month", "\x82\x50\x82\x4F\x82\x4F\x82\x4F", 0, ValueFault::NotDigits},  // full-width 1000
        {"Month", "abc", 0, ValueFault::NotDigits},
        {"Month", "1000yen", 0, ValueFault::NotDigits},
        {"Month", "-1000", 0, ValueFault::NotDigits},
        {"Month", "+1000", 0, ValueFault::NotDigits},
        {"Month", "1 000", 0, ValueFault::NotDigits},
        {"Month", "100000000", 0, ValueFault::OutOfRange},
        {"Month", "2147483648", 0, ValueFault::OutOfRange},
        {"Month", "99999999999", 0, ValueFault::OutOfRange},
        {"Month", std::string(40, '9'), 0, ValueFault::OutOfRange},
        {"Month", std::string(40, '0') + "5", 0, ValueFault::OutOfRange},
        {"Action", "1", 1, ValueFault::None},
        {"Action", "0", 0, ValueFault::None},
        {"Action", "2", 0, ValueFault::OutOfRange},
        {"Action", "-1", 0, ValueFault::NotDigits},
        {"Action", "4294967297", 0, ValueFault::OutOfRange},
        {"Action", "yes", 0, ValueFault::NotDigits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Reset();
        CTrayWnd w(Ports());
        dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[Budget]\r\n" + std::string(c.key) + "=" +
                                          c.value + "\r\n");
        w.OnCreate();
        const Settings& s = w.settings();
        const bool month = std::string(c.key) == "Month";
        EXPECT_EQ(month ? s.BudgetMonth : s.BudgetAction, c.read);
        EXPECT_EQ(month ? s.BudgetMonthFault : s.BudgetActionFault, c.fault);
        if (c.fault == ValueFault::None) EXPECT_TRUE(desktop.balloons.empty());
        else EXPECT_EQ(desktop.balloons, std::vector<std::string>{BadBudget(c.key, c.fault)});
        w.OnClose();
    }
}

TEST_F(BudgetTest, AValueThatIsNoneIsToldOnceUntilItChanges) {
    StartWith("", "Month=abc\r\nAction=7\r\n");
    const std::string both = BadBudget("Month", ValueFault::NotDigits) + BadBudget("Action", ValueFault::OutOfRange);
    EXPECT_EQ(desktop.balloons, std::vector<std::string>{both}) << "one balloon names both";
    EXPECT_TRUE(desktop.notices.empty()) << "no box at start";

    // A dialog that left them as they were says nothing again.
    wnd.OnCommand(IDM_SETTINGS);
    PassBalloons();
    EXPECT_EQ(desktop.balloons.size(), 1u);

    // Broken another way, it is told again; mended, nothing; broken as
    // before after that, told again.
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[Budget]\r\nMonth=100000000\r\nAction=7\r\n");
    wnd.OnCommand(IDM_SETTINGS);
    PassBalloons();
    ASSERT_EQ(desktop.balloons.size(), 2u);
    EXPECT_EQ(desktop.balloons[1],
              BadBudget("Month", ValueFault::OutOfRange) + BadBudget("Action", ValueFault::OutOfRange));
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[Budget]\r\nMonth=1000\r\nAction=1\r\n");
    wnd.OnCommand(IDM_SETTINGS);
    PassBalloons();
    EXPECT_EQ(desktop.balloons.size(), 2u);
    EXPECT_EQ(wnd.settings().BudgetMonth, 1000);
    EXPECT_EQ(wnd.settings().BudgetAction, 1);
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[Budget]\r\nMonth=abc\r\n");
    wnd.OnCommand(IDM_SETTINGS);
    PassBalloons();
    ASSERT_EQ(desktop.balloons.size(), 3u);
    EXPECT_EQ(desktop.balloons[2], BadBudget("Month", ValueFault::NotDigits));
}

TEST_F(BudgetTest, CallsWhoseYenNoCallCanCostAddNothingToTheMonth) {
    // Hand-edited lines: a negative or huge cost would make the month's
    // total nonsense (a negative use of the budget, or a wrapped one).
    Finished({2026, 12, 1, 12, 0, 0}, -99999);
    Finished({2026, 12, 2, 12, 0, 0}, 100000000);
    Finished({2026, 12, 3, 12, 0, 0}, 40);
    Finished({2026, 12, 4, 12, 0, 0}, 99999999);
    clock.SetDate(2026, 12, 10);
    StartWith("", "Month=1000\r\n");
    Connect();
    EXPECT_EQ(wnd.budgetTotal(), 40 + 99999999 + 10);
}

namespace {

// The real file behind, taken by another program once armed, from the next
// question whether it can be read: every read after it gives its default.
class TakenWhenArmed final : public ForwardingProfile {
public:
    explicit TakenWhenArmed(JournalingProfile& inner) : ForwardingProfile(inner), m_inner(inner) {}
    bool armed = false;
    bool Unreadable(const char* file) override {
        const bool taken = ForwardingProfile::Unreadable(file);
        if (armed) {
            armed = false;
            m_inner.failReads = true;
        }
        return taken;
    }

private:
    JournalingProfile& m_inner;
};

}  // namespace

// A reload after a dialog that finds the file taken while it reads keeps the
// settings the window held, the budget's among them: the call is still hung
// up before the unit that would pass the budget.
TEST_F(BudgetTest, AReloadThatFindsTheFileTakenKeepsTheBudgetOfTheCallUnderWay) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken during the reload" : "readable");
        Reset();
        history.file.clear();  // the month holds no call of an earlier case
        TakenWhenArmed file(profile);
        TrayPorts ports = Ports();
        ports.profile = &file;
        CTrayWnd w(ports);
        dir.Write("Pellowdraxim.ini",
                  "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\n[Budget]\r\nMonth=30\r\nAction=1\r\n");
        clock.SetTime(10, 0, 0);
        w.OnCreate();
        w.Dial();
        Settle(w);
        ASSERT_NE(g_hRasConn, 0u);
        Ticks(100, w);
        file.armed = taken;
        w.OnCommand(IDM_LAUNCHSETTINGS);
        profile.failReads = false;
        Ticks(438, w);
        ASSERT_NE(g_hRasConn, 0u) << "the third unit is still within the budget";
        Ticks(1, w);
        EXPECT_EQ(g_hRasConn, 0u) << "the budget ends the call before its fourth unit";
        w.OnClose();
    }
}

TEST_F(BudgetTest, AToldWriteTheFileRefusedIsToldOnceInARunByBalloon) {
    clock.SetTime(10, 0, 0);
    StartWith(std::string(kWindow), "Month=100\r\nAction=0\r\n");
    Connect();
    profile.failWrites = true;
    desktop.balloons.clear();
    Ticks(7 * 180);  // 80 %: Told written, refused
    EXPECT_EQ(BalloonsOf(text::kBudgetNear), 1);
    EXPECT_EQ(BalloonsOf(text::kBudgetToldNotSaved), 1);
    Ticks(2 * 180);  // 100 %: refused again, not told again
    EXPECT_EQ(BalloonsOf(text::kBudgetFull), 1);
    EXPECT_EQ(BalloonsOf(text::kBudgetToldNotSaved), 1);
    EXPECT_EQ(Told(), "") << "the file kept what it had";
}

// A VPN or broadband line is flat-rate: outside every rule it spends nothing
// of the budget, so the budget never hangs it up, and a drop inside the
// window is dialled again even when a numbered line's first unit would pass.
TEST_F(BudgetTest, AFlatRateLineIsNeitherHungUpNorKeptFromRedialling) {
    clock.SetTime(10, 0, 0);
    ras.entries[0].deviceType = "PPPoE";
    StartWith(std::string(kWindow) + "TimerFlag=1\r\n", "Month=30\r\nAction=1\r\n");
    wnd.OnCommand(IDM_CONNECT);
    Settle();
    ASSERT_NE(g_hRasConn, 0u);
    EXPECT_EQ(NoticesOf(text::kBudgetDialQuestion), 0);
    // A numbered line would be hung up before its fourth unit, at 539 s.
    Ticks(4000);
    ASSERT_NE(g_hRasConn, 0u) << "never hung up for the budget";
    EXPECT_EQ(wnd.yen(), 0);
    EXPECT_EQ(NoticesOf(text::kBudgetHungUp), 0);
    wnd.OnClose();

    // 25 yen spent this month: a numbered line's first unit would pass 30,
    // so the dial by hand asks; the flat-rate line dropped inside the window
    // is dialled again all the same.
    Reset();
    history.file.clear();
    Finished({2026, 12, 2, 12, 0, 0}, 25);
    StartWith(std::string(kWindow) + "TimerFlag=1\r\n", "Month=30\r\nAction=1\r\n");
    desktop.noticeAnswers = {notice::kIdOk};
    wnd.OnCommand(IDM_CONNECT);
    Settle();
    ASSERT_NE(g_hRasConn, 0u);
    journal.Clear();
    ras.connections.clear();
    wnd.StatusTick();
    Settle();
    EXPECT_NE(g_hRasConn, 0u) << "dialled again after the drop";
    EXPECT_EQ(journal.Starting("Dial ").size(), 1u);
    EXPECT_EQ(NoticesOf(text::kLineDropped), 0);
    wnd.OnClose();
}
