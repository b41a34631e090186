#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "billing/CallHistory.h"
#include "dialogs/Exchange.h"
#include "dialogs/HistoryDlg.h"
#include "dialogs/TariffDlg.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeHistoryFile.h"
#include "resource.h"
#include "text/Literals.h"
#include "unit/DialogFixture.h"

namespace {

std::string Line(LocalTime start, std::uint32_t seconds, const char* entry, std::int64_t yen,
                 history::Reason reason = history::Reason::HungUp) {
    history::CallFields f;
    f.start = start;
    f.end = start;  // not shown by the dialog
    f.seconds = seconds;
    f.entry = entry;
    f.yen = yen;
    f.reason = reason;
    history::LineBuffer out;
    history::FormatLine(f, out);
    return std::string(out.view());
}

LocalTime At(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) { return LocalTime{y, mo, d, h, mi, s}; }

std::string Yen(std::int64_t n) { return std::to_string(n) + text::kMeterYen; }

// The totals line as the dialog labels it; yen given as shown.
std::string Totals(const char* calls, const char* time, const char* yen) {
    return text::kTotalsCalls + std::string(calls) + text::kHistoryCalls + text::kTotalsTime + time +
           text::kTotalsYen + yen + text::kMeterYen;
}
std::string BudgetUsed(const char* budget, const char* percent) {
    return text::kBudgetOf + std::string(budget) + text::kBudgetUsedBefore + percent + text::kBudgetUsedAfter;
}
std::string BudgetPassed(const char* budget, const char* percent) {
    return text::kBudgetOf + std::string(budget) + text::kBudgetPassedBefore + percent + text::kBudgetPassedAfter;
}

class HistoryDlg : public DialogFixture {
protected:
    FakeClock clock{journal};
    FakeHistoryFile history;
    FakeDialogs dialogs{journal, profile};
    std::optional<CHistoryDlg> dlg;

    history::SaveTrouble trouble;
    DialogPorts HistoryPorts() {
        DialogPorts p = Ports();
        p.saveTrouble = &trouble;
        p.history = &history;
        p.clock = &clock;
        p.dialogs = &dialogs;
        p.csvPath = "C:\\Pellowdraxim\\Pellowdraxim.csv";
        return p;
    }
    void Open(const std::string& ini = "") {
        controls.Reset();
        Ini(ini);
        dlg.emplace(controls, HistoryPorts());
        controls.Bind(&*dlg);
        EXPECT_FALSE(dlg->OnInitDialog()) << "the dialog sets the focus itself";
    }
    void History(const std::vector<std::string>& lines) {
        history.file = history::Header();
        for (const std::string& l : lines) history.file += l;
    }
    std::string Month() { return controls.Text(IDC_HIST_MONTH); }
    const std::vector<std::string>& Rows() { return controls.lists[IDC_HIST_LIST]; }
};

// Three months around a new year, a call across midnight at the end of a
// month, and one of another year's December.
std::vector<std::string> ThreeMonths() {
    return {
        Line(At(2025, 12, 3, 10, 0, 0), 600, "prov", 40),
        Line(At(2026, 11, 30, 23, 58, 0), 3600, "prov", 200, history::Reason::Dropped),  // ends in December
        Line(At(2026, 12, 1, 8, 5, 9), 61, "night", 0, history::Reason::EndMinute),
        Line(At(2026, 12, 19, 21, 0, 0), 3725, "prov", 130),
        Line(At(2027, 1, 2, 0, 0, 0), 10, "prov", 10),
    };
}

}  // namespace

TEST_F(HistoryDlg, OpensOnTheCurrentMonthWithItsCallsTotalsAndProjection) {
    clock.SetDate(2026, 12, 20);
    History(ThreeMonths());
    Open();
    EXPECT_EQ(Month(), std::string("2026") + text::kHistoryYear + "12" + text::kHistoryMonth);
    // The call that began on 30 November is November's, though it ended in
    // December.
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0], std::string("12/01 08:05:09\t0:01:01\tnight\t") + Yen(0) + "\t" + text::kReasonEndMinute);
    EXPECT_EQ(Rows()[1], std::string("12/19 21:00:00\t1:02:05\tprov\t") + Yen(130) + "\t" + text::kReasonHungUp);
    EXPECT_EQ(controls.Text(IDC_HIST_TOTALS), Totals("2", "1:03:06", "130"));
    // 130 yen in 20 days, today counted, of a month of 31: 201 (rounded down).
    EXPECT_EQ(controls.Text(IDC_HIST_PROJECTION), text::kHistoryProjection + Yen(201));
    EXPECT_EQ(controls.Text(IDC_HIST_BUDGET), text::kBudgetNone);
    EXPECT_EQ(controls.tabStops[IDC_HIST_LIST], (std::vector<int>{62, 100, -170, 210}));  // amounts flush right
    EXPECT_EQ(controls.broughtToFront, 1);
    // The focus on the list, not left to the first button, and the latest
    // call selected.
    EXPECT_EQ(controls.focus, IDC_HIST_LIST);
    EXPECT_EQ(controls.ListSelection(IDC_HIST_LIST), 1);
}

TEST_F(HistoryDlg, MonthsMoveBackAcrossTheYearAndNeverPastTheCurrentOne) {
    clock.SetDate(2026, 12, 20);
    History(ThreeMonths());
    Open();
    const std::string past = text::kHistoryMonthTotal;
    struct Step {
        int button;
        const char* month;  // year and month shown, as digits
        std::size_t rows;
        std::string projection;
    };
    const Step steps[] = {
        {IDC_HIST_NEXT, "2026/12", 2, text::kHistoryProjection + Yen(201)},  // the current month stays
        {IDC_HIST_PREV, "2026/11", 1, past + Yen(200)},
        {IDC_HIST_PREV, "2026/10", 0, past + Yen(0)},
        {IDC_HIST_NEXT, "2026/11", 1, past + Yen(200)},
    };
    for (const Step& s : steps) {
        controls.Press(s.button);
        SCOPED_TRACE(s.month);
        EXPECT_EQ(std::to_string(dlg->Year()) + "/" + std::to_string(dlg->Month()).insert(0, dlg->Month() < 10 ? "0" : ""),
                  s.month);
        EXPECT_EQ(Rows().size(), s.rows);
        EXPECT_EQ(controls.Text(IDC_HIST_PROJECTION), s.projection);
    }
    for (int i = 0; i < 11; ++i) controls.Press(IDC_HIST_PREV);
    EXPECT_EQ(dlg->Year(), 2025);
    EXPECT_EQ(dlg->Month(), 12);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(controls.Text(IDC_HIST_TOTALS), Totals("1", "0:10:00", "40"));
}

TEST_F(HistoryDlg, ProjectionCountsTodayAndEndsAtTheMonthsTotal) {
    struct Case {
        std::int64_t total;
        int today, days;
        std::int64_t expected;
    };
    const Case cases[] = {
        {100, 1, 31, 3100}, {100, 31, 31, 100}, {290, 29, 29, 290}, {0, 15, 30, 0}, {7, 2, 28, 98}, {10, 3, 31, 103},
    };
    for (const Case& c : cases) EXPECT_EQ(history::Projection(c.total, c.today, c.days), c.expected) << c.today;
    EXPECT_EQ(history::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(history::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(history::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(history::DaysInMonth(2026, 4), 30);
    EXPECT_EQ(history::DaysInMonth(2026, 12), 31);
}

TEST_F(HistoryDlg, AmountsAndTimesAreWrittenWithTheirSeparators) {
    struct Case {
        std::int64_t n;
        const char* grouped;
    };
    const Case amounts[] = {
        {0, "0"},         {999, "999"},           {1000, "1,000"},       {4000, "4,000"},
        {12345, "12,345"}, {999999, "999,999"},   {1000000, "1,000,000"}, {99999999, "99,999,999"},
        {-1500, "-1,500"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : amounts) EXPECT_EQ(history::Grouped(c.n), c.grouped) << c.n;
    EXPECT_EQ(history::Yen(3000), std::string("3,000") + text::kMeterYen);

    struct Time {
        std::uint64_t seconds;
        const char* shown;
    };
    const Time times[] = {{0, "0:00:00"}, {59, "0:00:59"}, {3600, "1:00:00"}, {70170, "19:29:30"}, {360000, "100:00:00"}};
    for (const Time& t : times) EXPECT_EQ(history::Duration(t.seconds), t.shown) << t.seconds;

    history::Totals t;
    t.calls = 20;
    t.seconds = 70170;
    t.yen = 4000;
    EXPECT_EQ(history::TotalsText(t), Totals("20", "19:29:30", "4,000"));
    EXPECT_EQ(history::BudgetText(4000, 3000), BudgetPassed("3,000", "133"));
    EXPECT_EQ(history::BudgetText(0, 0), text::kBudgetNone);
    EXPECT_EQ(history::MonthText(2027, 1), std::string("2027") + text::kHistoryYear + "1" + text::kHistoryMonth);

    // A row: the start's fields two digits each, the amount grouped.
    history::Call call;
    call.start = At(2027, 1, 2, 3, 4, 5);
    call.seconds = 4000;
    call.entry = "a\tb";
    call.yen = 12340;
    EXPECT_EQ(history::ListRow(call, false),
              std::string("01/02 03:04:05\t1:06:40\ta b\t12,340") + text::kMeterYen + "\t" + text::kReasonHungUp);
}

TEST_F(HistoryDlg, BudgetUseIsTheMonthsTotalOverTheBudget) {
    clock.SetDate(2026, 12, 20);
    struct Case {
        const char* ini;
        std::string shown;
    };
    const Case cases[] = {
        {"", text::kBudgetNone},
        {"[Budget]\r\nMonth=0\r\n", text::kBudgetNone},
        {"[Budget]\r\nMonth=1000\r\n", BudgetUsed("1,000", "13")},
        // Reached is not passed; a yen more is.
        {"[Budget]\r\nMonth=130\r\n", BudgetUsed("130", "100")},
        {"[Budget]\r\nMonth=129\r\n", BudgetPassed("129", "100")},
        {"[Budget]\r\nMonth=100\r\n", BudgetPassed("100", "130")},
        {"[Budget]\r\nMonth=99999999\r\n", BudgetUsed("99,999,999", "0")},
    };
    History(ThreeMonths());
    for (const Case& c : cases) {
        Open(c.ini);
        EXPECT_EQ(controls.Text(IDC_HIST_BUDGET), c.shown) << c.ini;
    }
}

TEST_F(HistoryDlg, TheCallUnderWayCountsFromItsCheckpoint) {
    clock.SetDate(2026, 12, 20);
    History(ThreeMonths());
    history.checkpoint = Line(At(2026, 12, 20, 11, 0, 0), 1800, "prov", 70, history::Reason::Crashed);
    Open("[Budget]\r\nMonth=400\r\n");
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[2], std::string("12/20 11:00:00\t0:30:00\tprov\t") + Yen(70) + "\t" + text::kHistoryUnderWay);
    EXPECT_EQ(controls.Text(IDC_HIST_TOTALS), Totals("3", "1:33:06", "200"));
    EXPECT_EQ(controls.Text(IDC_HIST_BUDGET), BudgetUsed("400", "50"));
    EXPECT_EQ(controls.ListSelection(IDC_HIST_LIST), 2) << "the call under way is the latest";
    // Not November's.
    controls.Press(IDC_HIST_PREV);
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(HistoryDlg, AnUnreadableHistoryIsToldOnceAndShowsAnEmptyMonth) {
    clock.SetDate(2026, 12, 20);
    History(ThreeMonths());
    history.unreadable = true;
    Open();
    controls.Press(IDC_HIST_PREV);
    EXPECT_EQ(controls.messages, std::vector<std::string>{text::kHistoryNotRead});
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(controls.Text(IDC_HIST_TOTALS), Totals("0", "0:00:00", "0"));
    EXPECT_EQ(controls.ListSelection(IDC_HIST_LIST), -1);
}

TEST_F(HistoryDlg, TheTariffButtonOpensItsDialogAndTheBudgetShownFollowsTheFile) {
    clock.SetDate(2026, 12, 20);
    History(ThreeMonths());
    Open();
    // The tariff dialog's OK, as its real one writes.
    dialogs.whileOpen = [&](const std::string& name) {
        if (name == "Tariff") profile.WriteString(settings::kBudgetSection, "Month", "260", settings::kFile);
    };
    const std::size_t mark = Mark();
    controls.Press(IDC_HIST_TARIFF);
    EXPECT_EQ(Since(mark, "Dialog"), std::vector<std::string>{"Dialog Tariff"});
    EXPECT_EQ(controls.Text(IDC_HIST_BUDGET), BudgetUsed("260", "50"));
    EXPECT_FALSE(controls.ended);
    // The press left the focus on the button; the dialog gives it back to the list.
    EXPECT_EQ(controls.focus, IDC_HIST_LIST);
}

TEST_F(HistoryDlg, CsvButtonOpensTheHistoryAndTellsWhenItCannot) {
    clock.SetDate(2026, 12, 20);
    Open();
    controls.Press(IDC_HIST_OPENCSV);
    EXPECT_EQ(shell.opened, std::vector<std::string>{"C:\\Pellowdraxim\\Pellowdraxim.csv"});
    EXPECT_TRUE(controls.messages.empty());

    shell.missing.insert("C:\\Pellowdraxim\\Pellowdraxim.csv");
    controls.Press(IDC_HIST_OPENCSV);
    EXPECT_EQ(controls.messages, std::vector<std::string>{text::kCsvNotOpened});

    // A folder too deep for the shell: nothing is handed to it.
    controls.Reset();
    DialogPorts p = HistoryPorts();
    p.csvPath = "C:\\" + std::string(300, 'a') + "\\Pellowdraxim.csv";
    CHistoryDlg deep(controls, p);
    controls.Bind(&deep);
    deep.OnInitDialog();
    const std::size_t mark = Mark();
    controls.Press(IDC_HIST_OPENCSV);
    EXPECT_EQ(Since(mark, "Shell"), std::vector<std::string>{"ShellTooLong 320"});
    EXPECT_EQ(controls.messages, std::vector<std::string>{text::kCsvNotOpened});
}

TEST_F(HistoryDlg, CloseEscAndEnterEndItWritingNothing) {
    clock.SetDate(2026, 12, 20);
    for (const int button : {dlgcode::kIdCancel, dlgcode::kIdOk}) {
        Open("[Budget]\r\nMonth=5\r\n");
        const std::string before = FileText();
        if (button == dlgcode::kIdOk) controls.PressEnter(); else controls.PressEsc();
        EXPECT_EQ(controls.ended, button);
        EXPECT_EQ(FileText(), before);
    }
}

// --- The tariff and budget dialog.

namespace {

class TariffDlg : public DialogFixture {
protected:
    std::optional<CTariffDlg> dlg;

    void Open(const std::string& ini) {
        controls.Reset();
        Ini(ini);
        dlg.emplace(controls, Ports());
        controls.Bind(&*dlg);
        EXPECT_TRUE(dlg->OnInitDialog());
    }
};

constexpr char kStored[] =
    "[Tariff]\r\nRule1=23:00-08:00,0,60\r\nRule3=08:00-23:00,10,180,\x8C\x8E\x89\xCE\r\n"  // 月火
    "[Budget]\r\nMonth=3000\r\nAction=1\r\n";

}  // namespace

TEST_F(TariffDlg, ShowsTheStoredRulesAndBudget) {
    Open(kStored);
    EXPECT_EQ(controls.Text(IDC_RULE1), "23:00-08:00,0,60");
    EXPECT_EQ(controls.Text(IDC_RULE2), "");
    EXPECT_EQ(controls.Text(IDC_RULE3), "08:00-23:00,10,180,\x8C\x8E\x89\xCE");
    EXPECT_EQ(controls.Text(IDC_RULE10), "");
    EXPECT_EQ(controls.Text(IDC_BUDGET_MONTH), "3000");
    EXPECT_TRUE(controls.Checked(IDC_BUDGET_ACTION));
    EXPECT_EQ(controls.limits[IDC_RULE1], settings::kRuleBuffer - 1);
    EXPECT_EQ(controls.broughtToFront, 1);

    Open("");
    EXPECT_EQ(controls.Text(IDC_BUDGET_MONTH), "0");
    EXPECT_FALSE(controls.Checked(IDC_BUDGET_ACTION));
}

TEST_F(TariffDlg, OkWritesEveryRuleAndTheBudgetThroughTheKeys) {
    Open(kStored);
    controls.SetText(IDC_RULE1, "");
    controls.SetText(IDC_RULE10, "10:45-10:15,5,30");
    controls.SetText(IDC_BUDGET_MONTH, " 99999999 ");
    controls.SetChecked(IDC_BUDGET_ACTION, false);
    controls.PressEnter();
    EXPECT_EQ(controls.ended, dlgcode::kIdOk);
    EXPECT_TRUE(controls.messages.empty());
    EXPECT_EQ(Stored("Tariff", "Rule1"), "");
    EXPECT_EQ(Stored("Tariff", "Rule3"), "08:00-23:00,10,180,\x8C\x8E\x89\xCE");
    EXPECT_EQ(Stored("Tariff", "Rule10"), "10:45-10:15,5,30");
    EXPECT_EQ(Stored("Budget", "Month"), "99999999");
    EXPECT_EQ(Stored("Budget", "Action"), "0");
}

TEST_F(TariffDlg, ABadRuleOrBudgetIsRefusedNamedWithTheFocusOnItsBox) {
    struct Case {
        int box;
        const char* typed;
        std::string message;
    };
    // The format, then an example on a line of its own.
    const std::string example = std::string("\n") + text::kBadRuleExample;
    const std::string bad2 = text::kBadRulesBefore + std::string("Rule2") + text::kBadRuleTyped + example;
    const std::string bad10 = text::kBadRulesBefore + std::string("Rule10") + text::kBadRuleTyped + example;
    const Case cases[] = {
        {IDC_RULE2, "24:00-08:00,10,180", bad2},         // hour out of range
        {IDC_RULE2, "23:00-08:00,10,0", bad2},           // no unit length
        {IDC_RULE2, "23:00-08:00,10", bad2},             // a field short
        {IDC_RULE2, " 23:00-08:00,10,180", bad2},        // a blank
        {IDC_RULE10, "23:00-08:00,10,180,\x8C\x8E\x8C\x8E", bad10},  // a day twice
        {IDC_BUDGET_MONTH, "100000000", dialogs::RangeMessage(0, 99999999)},
        {IDC_BUDGET_MONTH, "-1", dialogs::RangeMessage(0, 99999999)},
        {IDC_BUDGET_MONTH, "1e3", dialogs::NeedIntegerMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open(kStored);
        const std::string before = FileText();
        controls.SetText(c.box, c.typed);
        const std::size_t mark = Mark();
        controls.PressEnter();
        EXPECT_EQ(controls.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(Since(mark, "FocusAndSelect"), std::vector<std::string>{"FocusAndSelect " + std::to_string(c.box)});
        EXPECT_FALSE(controls.ended);
        EXPECT_EQ(FileText(), before);
    }
}

TEST_F(TariffDlg, CancelWritesNothing) {
    Open(kStored);
    const std::string before = FileText();
    controls.SetText(IDC_RULE1, "bad");
    controls.SetText(IDC_RULE2, "00:00-00:00,0,60");
    controls.SetText(IDC_BUDGET_MONTH, "12");
    controls.PressEsc();
    EXPECT_EQ(controls.ended, dlgcode::kIdCancel);
    EXPECT_TRUE(controls.messages.empty());
    EXPECT_EQ(FileText(), before);
}

// Calls the window could not write are said in the dialog for as long as
// they wait, whichever month is shown, since their balloon may have gone
// unseen.
TEST_F(HistoryDlg, SaysSoWhileCallsWaitToBeWritten) {
    clock.SetDate(2026, 12, 20);
    History(ThreeMonths());
    Open();
    EXPECT_EQ(controls.Text(IDC_HIST_UNSAVED), "");
    for (const history::SaveTrouble t : {history::SaveTrouble{true, false}, history::SaveTrouble{false, true}}) {
        trouble = t;
        controls.Press(IDC_HIST_PREV);
        EXPECT_EQ(controls.Text(IDC_HIST_UNSAVED), text::kHistoryUnsaved);
    }
    trouble = {};
    controls.Press(IDC_HIST_NEXT);
    EXPECT_EQ(controls.Text(IDC_HIST_UNSAVED), "") << "gone once the history takes them";
}
