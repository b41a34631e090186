#include "billing/LineInUse.h"

#include <optional>

#include "connection/Line.h"
#include "connection/Meter.h"
#include "schedule/WatchWindow.h"

namespace billing {

void LineInUse::StartTimer() { m_nStatusTimer = m_timers.SetTimer(TimerIdOf(m_timers, TimerSlot::Status), kTickMs); }

void LineInUse::StopTimer() {
    m_timers.KillTimer(m_nStatusTimer);
    m_nStatusTimer = 0;
}

void LineInUse::Up(bool numbered) {
    // The meter counts from now, also for a line that came up before the
    // program started.
    StartTimer();
    m_call.StartMeter(m_tariff.table(), numbered ? tariff::kOutsideRules : tariff::kOutsideRulesFlat);
}

void LineInUse::BeginCall(std::string_view entry, bool pastBudget) {
    m_call.Begin(entry);
    m_call.DialledPastBudget(pastBudget);
}

bool LineInUse::HangUpLine(bool waitForSound, history::Reason reason) {
    m_endSoundId = 0;
    // The call ends as the hang-up is asked for: its byte counts can only be
    // read while the line is there. Its line is written once the line is
    // down, so nothing the history has to tell keeps the line up.
    m_call.Finish(reason);
    const std::uint32_t h = m_ras.HangUp(g_hRasConn);
    if (h != ras::kSuccess) {
        m_call.WriteFinished();
        m_dial.ReportRasFailure(h, FailureKind::HangUpFailed);
        m_events.LineLeftOpen();
        return false;
    }
    m_dial.LineHungUp(g_hRasConn);
    g_hRasConn = 0;
    StopTimer();
    m_events.LineDown();
    // The program goes on while the end sound plays; only the close waits
    // for it, so that it is heard to its end.
    if (!m_settings.SoundEnd.empty()) {
        if (waitForSound) m_sounds.PlayToEnd(m_settings.SoundEnd);
        else m_endSoundId = m_sounds.Start(m_settings.SoundEnd);
    }
    m_call.WriteFinished();
    return true;
}

void LineInUse::HangUpAtClose() {
    ras::ConnStatus status = ras::EmptyConnStatus();
    // Without a connection the query fails and the state stays 0.
    m_ras.GetConnectStatus(g_hRasConn, &status);
    if (status.rasconnstate == ras::kStateConnected) HangUpLine(true, history::Reason::Exit);
    // A call whose line was not up any more, or whose hang-up failed, ends
    // with the program all the same.
    m_call.End(history::Reason::Exit);
}

void LineInUse::StatusTick() {
    // Paused while the pop-up closer runs, so no second tick can start.
    m_timers.KillTimer(m_nStatusTimer);
    m_events.LineTick();
    StartTimer();

    const std::uint32_t seconds = m_call.Seconds();
    // Before the unit that would pass the budget is charged.
    if (m_budget.EndsCall(seconds)) return;
    m_call.Advance(m_tariff.table(), seconds);
    {
        // A fixed buffer: this runs every second for months and allocates
        // nothing.
        char meterText[meter::kTextBuffer];
        const std::size_t meterLen = meter::Format(meterText, sizeof meterText, seconds, m_call.yen());
        m_events.LineMeter(std::string_view(meterText, meterLen));
    }

    ras::ConnStatus status = ras::EmptyConnStatus();
    const std::uint32_t r = m_ras.GetConnectStatus(g_hRasConn, &status);
    if (g_hRasConn == 0) return;

    const LocalTime now = m_clock.Now();
    // A line that dropped with a cause gives that code to its history line.
    const std::optional<std::uint32_t> dropCode =
        r != ras::kSuccess ? std::optional<std::uint32_t>(r)
                           : (status.dwError != 0 ? std::optional<std::uint32_t>(status.dwError) : std::nullopt);
    switch (ChooseStatusOutcome(r, status.rasconnstate, InWatchWindow(m_settings, now.hour, now.minute))) {
        case StatusOutcome::Keep:
            m_call.Checkpoint(seconds);
            // Last, after the checkpoint: what it tells is a balloon.
            m_budget.TellShare();
            return;
        case StatusOutcome::Reconnect:
            StopTimer();
            // A line dialled again is a call of its own.
            m_call.End(history::Reason::Dropped, dropCode);
            // Ended first, so the month's total counts it: once the budget
            // has stopped a call, a line that drops is not dialled again
            // this month, and is told as a drop outside the window.
            if (!m_budget.StopsDials(now, m_call.charge().outside)) {
                m_dial.Reconnect();
                return;
            }
            [[fallthrough]];
        case StatusOutcome::LineDropped:
            if (m_nStatusTimer != 0) StopTimer();
            // No scheduled dial may start while the notice is open.
            m_watch.HoldForNotice();
            m_events.LineDown();
            m_call.Finish(history::Reason::Dropped, dropCode);
            m_dial.DropLine();
            m_call.WriteFinished();
            m_events.LineDropped();
            // Unless the user has changed the watch meanwhile.
            m_watch.EndHold();
            return;
        case StatusOutcome::ReportGone:
            // The handle is already invalid: it is neither hung up nor cleared.
            StopTimer();
            m_call.End(history::Reason::StatusError, r);
            m_dial.ReportRasFailure(r, FailureKind::StatusFailed);
            return;
        case StatusOutcome::HangUpAndReport:
            StopTimer();
            m_call.Finish(history::Reason::StatusError, r);
            m_dial.DropLine();
            m_call.WriteFinished();
            m_dial.ReportRasFailure(r, FailureKind::StatusFailed);
            return;
    }
}

}  // namespace billing
