// A line while it is up, dialled or taken over at start: the once-a-second
// status tick with the call's meter, the hang-up with its end sound, and a
// line that drops (dialled again inside the watch window, told outside it).
// The status timer runs exactly while the line is the program's.
#pragma once

#include <cstdint>
#include <string_view>

#include "billing/BudgetWatch.h"
#include "billing/CallUnderWay.h"
#include "billing/TariffRules.h"
#include "connection/DialCourse.h"
#include "connection/Sound.h"
#include "schedule/Timers.h"
#include "schedule/Watch.h"
#include "settings/Settings.h"

namespace billing {

// What the line tells the window.
class ILineEvents {
public:
    virtual ~ILineEvents() = default;
    // Once a second while the line is up, before the meter moves: the
    // pop-up closer's turn.
    virtual void LineTick() = 0;
    // The meter's text, shown in the tip after the line's own status.
    virtual void LineMeter(std::string_view meter) = 0;
    // The line is down: the tip says not connected.
    virtual void LineDown() = 0;
    // The line dropped and is not dialled again: the notice, as a box.
    virtual void LineDropped() = 0;
    // A hang-up failed and has been reported: the program closes.
    virtual void LineLeftOpen() = 0;
};

class LineInUse {
public:
    // settings: the window's own, read as they stand at each step.
    LineInUse(IRasApi& ras, IClock& clock, ITimers& timers, Sounds& sounds, const Settings& settings,
              CallUnderWay& call, BudgetWatch& budget, const tariff::RulesInForce& tariff, DialCourse& dial,
              schedule::Watch& watch, ILineEvents& events)
        : m_ras(ras),
          m_clock(clock),
          m_timers(timers),
          m_sounds(sounds),
          m_settings(settings),
          m_call(call),
          m_budget(budget),
          m_tariff(tariff),
          m_dial(dial),
          m_watch(watch),
          m_events(events) {}

    std::uint32_t timer() const { return m_nStatusTimer; }
    // The end sound of the last hang-up while it may still play; 0: none.
    std::uint32_t endSound() const { return m_endSoundId; }
    // A new window: no timer of an earlier one runs.
    void ForgetTimer() { m_nStatusTimer = 0; }

    // The line in g_hRasConn is up: the status tick and the meter start.
    // numbered: a dial-up line, priced where no rule holds.
    void Up(bool numbered);
    // The call on the line begins; pastBudget: the user chose to dial past
    // the month's budget, so the budget does not hang it up.
    void BeginCall(std::string_view entry, bool pastBudget = false);

    // The line hung up, the end sound started and the call's line written
    // with reason; false when the hang-up failed (reported, the program
    // closes).
    bool HangUp(history::Reason reason = history::Reason::HungUp) { return HangUpLine(false, reason); }
    // The close: only a line that is up is hung up, its end sound heard to
    // the end; the call ends with the program either way.
    void HangUpAtClose();
    // On the status timer: the meter, the budget, and how the line stands.
    void StatusTick();

private:
    static constexpr std::uint32_t kTickMs = 1000;

    bool HangUpLine(bool waitForSound, history::Reason reason);
    void StartTimer();
    void StopTimer();

    IRasApi& m_ras;
    IClock& m_clock;
    ITimers& m_timers;
    Sounds& m_sounds;
    const Settings& m_settings;
    CallUnderWay& m_call;
    BudgetWatch& m_budget;
    const tariff::RulesInForce& m_tariff;
    DialCourse& m_dial;
    schedule::Watch& m_watch;
    ILineEvents& m_events;

    std::uint32_t m_nStatusTimer = 0;
    std::uint32_t m_endSoundId = 0;
};

}  // namespace billing
