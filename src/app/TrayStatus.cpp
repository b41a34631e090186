// A connection once it is up: hang-up, the once-a-second status poll with
// the call meter, dialling again when the line drops inside the watch
// window, and taking over a connection that is up when the program starts.
#include <cstring>

#include "app/TrayWnd.h"
#include "actions/PopupCloser.h"
#include "connection/Meter.h"
#include "connection/PhoneNumber.h"
#include "connection/RasEnum.h"
#include "schedule/WatchWindow.h"
#include "text/Literals.h"

bool CTrayWnd::HangUp(history::Reason reason) { return HangUpLine(false, reason); }

bool CTrayWnd::HangUpLine(bool waitForSound, history::Reason reason) {
    m_endSoundId = 0;
    // The call ends as the hang-up is asked for: its byte counts can only be
    // read while the line is there. Its line is written once the line is
    // down, so nothing the history has to tell keeps the line up.
    m_call.Finish(reason);
    const std::uint32_t h = m_ports.ras->HangUp(g_hRasConn);
    if (h != ras::kSuccess) {
        m_call.WriteFinished();
        m_dial.ReportRasFailure(h, FailureKind::HangUpFailed);
        m_ports.desktop->PostClose();
        return false;
    }
    m_dial.LineHungUp(g_hRasConn);
    g_hRasConn = 0;
    StopStatusTimer();
    UpdateTrayIcon(text::kNotConnected, IconId::Offline);
    // The program goes on while the end sound plays; only the close waits
    // for it, so that it is heard to its end.
    if (!m_settings.SoundEnd.empty()) {
        if (waitForSound) m_ports.sound->PlaySync(m_settings.SoundEnd);
        else m_endSoundId = StartSound(m_settings.SoundEnd);
    }
    m_call.WriteFinished();
    return true;
}

void CTrayWnd::ShowMeter(std::uint32_t seconds) {
    // Fixed buffers: this runs every second for months and allocates nothing.
    char meterText[meter::kTextBuffer];
    const std::size_t meterLen = meter::Format(meterText, sizeof meterText, seconds, m_call.yen());

    // The tip shows 63 bytes; whatever of a long entry name lies beyond the
    // first 255 bytes cannot reach it.
    char tip[2 * meter::kTextBuffer];
    const std::size_t statusLen =
        m_strStatus.size() < meter::kTextBuffer - 1 ? m_strStatus.size() : meter::kTextBuffer - 1;
    std::memcpy(tip, m_strStatus.data(), statusLen);
    std::memcpy(tip + statusLen, meterText, meterLen);
    UpdateTrayIcon(std::string_view(tip, statusLen + meterLen));
}

void CTrayWnd::StatusTick() {
    // Paused while the pop-up closer runs, so no second tick can start.
    m_ports.desktop->KillTimer(m_nStatusTimer);
    if (m_settings.CloseFlag == 1) popups::CloseBrowserPopups(*m_ports.windows);
    m_nStatusTimer = m_ports.desktop->SetTimer(StatusTimerId(), kTickMs);

    const std::uint32_t seconds = m_call.Seconds();
    // Before the unit that would pass the budget is charged.
    if (m_budget.EndsCall(seconds)) return;
    m_call.Advance(m_tariff.table(), seconds);
    ShowMeter(seconds);

    ras::ConnStatus status;
    std::memset(&status, 0, sizeof status);
    status.dwSize = ras::kConnStatusSize;
    const std::uint32_t r = m_ports.ras->GetConnectStatus(g_hRasConn, &status);
    if (g_hRasConn == 0) return;

    const LocalTime now = m_ports.clock->Now();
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
            StopStatusTimer();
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
            if (m_nStatusTimer != 0) StopStatusTimer();
            // No scheduled dial may start while the notice is open.
            m_watch.HoldForNotice();
            UpdateTrayIcon(text::kNotConnected, IconId::Offline);
            m_call.Finish(history::Reason::Dropped, dropCode);
            if (m_ports.ras->HangUp(g_hRasConn) == ras::kSuccess) m_dial.LineHungUp(g_hRasConn);
            g_hRasConn = 0;
            m_call.WriteFinished();
            ShowNotice(text::kLineDropped, notice::kOk);
            // Unless the user has changed the watch meanwhile.
            m_watch.EndHold();
            return;
        case StatusOutcome::ReportGone:
            // The handle is already invalid: it is neither hung up nor cleared.
            StopStatusTimer();
            m_call.End(history::Reason::StatusError, r);
            m_dial.ReportRasFailure(r, FailureKind::StatusFailed);
            return;
        case StatusOutcome::HangUpAndReport:
            StopStatusTimer();
            m_call.Finish(history::Reason::StatusError, r);
            if (m_ports.ras->HangUp(g_hRasConn) == ras::kSuccess) m_dial.LineHungUp(g_hRasConn);
            g_hRasConn = 0;
            m_call.WriteFinished();
            m_dial.ReportRasFailure(r, FailureKind::StatusFailed);
            return;
    }
}

void CTrayWnd::AdoptConnection() { m_dial.AdoptConnection(); }

void CTrayWnd::LineAdopted(std::string_view entry, bool numbered) {
    // The meter counts from now, not from when the line came up.
    StartStatusTimer();
    m_call.StartMeter(m_tariff.table(), numbered ? tariff::kOutsideRules : tariff::kOutsideRulesFlat);
    m_strStatus = std::string(entry) + text::kConnectedSuffix;
    UpdateTrayIcon(m_strStatus, IconId::Online);
    m_call.Begin(entry);
}

void CTrayWnd::HangUpAtClose() {
    ras::ConnStatus status;
    std::memset(&status, 0, sizeof status);
    status.dwSize = ras::kConnStatusSize;
    // Without a connection the query fails and the state stays 0.
    m_ports.ras->GetConnectStatus(g_hRasConn, &status);
    if (status.rasconnstate == ras::kStateConnected) HangUpLine(true, history::Reason::Exit);
    // A call whose line was not up any more, or whose hang-up failed, ends
    // with the program all the same.
    m_call.End(history::Reason::Exit);
}

void CTrayWnd::OnQuit() {
    // The service wants a program to wait until a hung-up handle is gone
    // before it ends, or the port can be left in a bad state. The window is
    // gone by now, so this wait holds up nothing the user could click.
    constexpr std::uint32_t kWaitMs = 3000;
    constexpr std::uint32_t kPollMs = 50;
    if (m_dial.closingConn() == 0) return;
    const std::uint32_t start = m_ports.clock->TickCount();
    while (!m_dial.PortClosed()) {
        if (m_ports.clock->TickCount() - start >= kWaitMs) {
            m_ports.desktop->Trace("the port hung up last is still closing as the program ends");
            return;
        }
        m_ports.clock->Sleep(kPollMs);
    }
}
