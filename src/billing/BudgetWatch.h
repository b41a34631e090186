// The monthly budget as the program keeps it: the month's total, the notices
// at 80 % and 100 % (each once a month, remembered in [Budget] Told), and,
// with Action=1, the hang-up before a unit that would pass the budget, after
// which nothing dials by itself that month; and the question a dial by hand
// asks when the budget would stop it.
//
// A scheduled dial that the budget stops is simply not made: the watch stays
// on and dials again next month, or once the user raises the budget.
#pragma once

#include <cstdint>
#include <string>

#include "billing/Budget.h"
#include "billing/CallUnderWay.h"
#include "billing/HistoryFile.h"
#include "billing/TariffRules.h"
#include "schedule/Clock.h"
#include "settings/Profile.h"
#include "settings/Settings.h"
#include "text/Trace.h"

namespace billing {

// What the budget asks of the window.
class IBudgetEvents {
public:
    virtual ~IBudgetEvents() = default;
    // A notice of the budget's, as a balloon.
    virtual void BudgetNotice(const std::string& text) = 0;
    // The question of a dial by hand past the budget, as a box; true for OK.
    virtual bool BudgetQuestion(const std::string& text) = 0;
    // The line hung up for the budget; false when the hang-up failed (it has
    // been reported and the program is closing).
    virtual bool BudgetHangUp() = 0;
};

class BudgetWatch {
public:
    // settings: the window's own; profile takes the Told key's writes.
    BudgetWatch(Settings& settings, IProfile& profile, IHistoryFile& history, ITrace& trace, CallUnderWay& call,
                const tariff::RulesInForce& rules, IBudgetEvents& events)
        : m_settings(settings),
          m_profile(profile),
          m_history(history),
          m_trace(trace),
          m_call(call),
          m_rules(rules),
          m_events(events) {}

    // The month's total so far: its finished calls and the one under way.
    std::int64_t Total() const;
    // The finished calls' total of a month is read from the history at
    // connect, after each call and when the month changes, never per tick;
    // with no budget set, not at all.
    void ReadMonth(const LocalTime& t);
    // After a settings read: a budget set during a call counts that call's
    // month from now on.
    void KeepMonth();
    // Per status tick, allocating nothing unless it acts: the line hung up
    // before a unit that would pass the budget (true then), and a share of
    // it reached told once a month.
    bool EndsCall(std::uint32_t seconds);
    void TellShare();
    // Whether the budget keeps the schedule and a dial again after a drop
    // from dialling now.
    // outside: what the next call's unit costs outside every rule, where its
    // line is known (a line dialled again after a drop is of the same kind).
    bool StopsDials(const LocalTime& now, tariff::Price outside = tariff::kOutsideRules);
    // A dial the user asked for: one that the budget would stop asks first.
    // false: the user said no; past: OK dials all the same, and the budget
    // does not hang that call up.
    bool HandDialGoesAhead(const LocalTime& now, bool& past);
    // Month or Action values the file holds that are none, told once until
    // they change.
    void TellBadValues();

private:
    // A failed write is told once in a run.
    void RememberTold(const budget::Told& told);

    Settings& m_settings;
    IProfile& m_profile;
    IHistoryFile& m_history;
    ITrace& m_trace;
    CallUnderWay& m_call;
    const tariff::RulesInForce& m_rules;
    IBudgetEvents& m_events;

    // The finished calls' yen of one month, as last read.
    int m_month = 0;  // budget::MonthOf; 0: not read
    std::int64_t m_finishedYen = 0;
    int m_badBudgetTold = 0;       // the faults the last notice named
    bool m_toldWriteTold = false;  // a failed Told write was told in this run
};

}  // namespace billing
