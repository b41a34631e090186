// The router's wiring: the dial rules' one dispatcher, and what each topic's
// callbacks turn into (a notice, the icon and its tip, a step of another
// topic).
#include <cstring>

#include "actions/PopupCloser.h"
#include "app/TrayWnd.h"
#include "connection/Meter.h"
#include "text/Literals.h"

void CTrayWnd::Act(dialrules::Action action) {
    using dialrules::Response;
    switch (dialrules::Respond(action, Phase(), *m_rules)) {
        case Response::Nothing:
            return;
        case Response::Dial:
            // The schedule's dial waits while the budget stops it; the user's
            // own may go past the budget once asked.
            if (action == dialrules::Action::WatchTick) {
                if (!m_budget.StopsDials(m_ports.clock->Now())) Dial();
            } else {
                DialByHand();
            }
            return;
        case Response::Disconnect:
            RequestDisconnect();
            return;
        case Response::PickEntry:
            PickEntryOrTellConnected();
            return;
        case Response::HangUp:
            m_watch.EndMinuteHangUp();
            return;
        case Response::Close:
            m_ports.desktop->PostClose();
            return;
    }
}

void CTrayWnd::DialByHand() {
    if (Phase() != dialrules::Phase::Idle) return;
    bool past = false;
    if (!m_budget.HandDialGoesAhead(m_ports.clock->Now(), past)) return;
    m_dial.Dial(true, past);
}

void CTrayWnd::OnDialEvent(std::uintptr_t conn, std::uint32_t state, std::uint32_t error) {
    const Handling handling(*this);
    m_dial.OnDialEvent(conn, state, error);
}

void CTrayWnd::OnSoundEnded(std::uint32_t id) {
    const Handling handling(*this);
    m_launch.SoundEnded(id, m_settings);
    m_dial.SoundEnded(id);
}

// The watch.
void CTrayWnd::WatchTick() { Act(dialrules::Action::WatchTick); }
void CTrayWnd::EndMinuteTick() { Act(dialrules::Action::EndMinuteTick); }
bool CTrayWnd::ProgramClosing() const { return m_dial.state() == DialCourse::DialState::Closing; }
bool CTrayWnd::HangUpAtEnd() { return m_line.HangUp(history::Reason::EndMinute); }
// The end sound is heard to its end before the computer goes down.
void CTrayWnd::ShutDownAfterHangUp() { m_dial.ShutDownAfterSound(m_line.endSound()); }

// The call under way and its budget.
void CTrayWnd::CallNotice(const std::string& text) { Tell(text); }
void CTrayWnd::CallMonthDue(const LocalTime& t) { m_budget.ReadMonth(t); }
void CTrayWnd::BudgetNotice(const std::string& text) { Tell(text); }
bool CTrayWnd::BudgetQuestion(const std::string& text) { return ShowNotice(text, notice::kOkCancel) == notice::kIdOk; }
bool CTrayWnd::BudgetHangUp() { return m_line.HangUp(history::Reason::Budget); }

// The line in use.
void CTrayWnd::LineTick() {
    if (m_settings.CloseFlag == 1) popups::CloseBrowserPopups(*m_ports.windows);
}

void CTrayWnd::LineMeter(std::string_view meter) {
    // A fixed buffer: this runs every second for months and allocates
    // nothing. The tip shows 63 bytes; whatever of a long entry name lies
    // beyond the first 255 bytes cannot reach it.
    char tip[2 * meter::kTextBuffer];
    const std::size_t statusLen =
        m_strStatus.size() < meter::kTextBuffer - 1 ? m_strStatus.size() : meter::kTextBuffer - 1;
    const std::size_t meterLen = meter.size() < meter::kTextBuffer ? meter.size() : meter::kTextBuffer;
    std::memcpy(tip, m_strStatus.data(), statusLen);
    std::memcpy(tip + statusLen, meter.data(), meterLen);
    UpdateTrayIcon(std::string_view(tip, statusLen + meterLen));
}

void CTrayWnd::LineDown() { UpdateTrayIcon(text::kNotConnected, IconId::Offline); }
void CTrayWnd::LineDropped() { ShowNotice(text::kLineDropped, notice::kOk); }
void CTrayWnd::LineLeftOpen() { m_ports.desktop->PostClose(); }

// The dial's course.
bool CTrayWnd::DialQuestion(const std::string& text) { return ShowNotice(text, notice::kOkCancel) == notice::kIdOk; }

void CTrayWnd::DialStatus(const std::string& text) {
    m_strStatus = text;
    UpdateTrayIcon(m_strStatus);
}

void CTrayWnd::DialEnded() { UpdateTrayIcon(text::kNotConnected, IconId::Offline); }

void CTrayWnd::DialRefused(const std::string& text) {
    m_watch.RefusalShown();
    if (g_hRasConn == 0) UpdateTrayIcon(text::kNotConnected, IconId::Offline);
    ShowNotice(text, notice::kOk);
    m_watch.RefusalClosed();
}

void CTrayWnd::NoEntries() {
    ShowNotice(text::kNoEntries, notice::kOk);
    m_ports.desktop->PostClose();
}

void CTrayWnd::ClosingBegun() { m_watch.Closing(); }

void CTrayWnd::FailureReported(const std::string& message) {
    ShowNotice(message, notice::kOk);
    m_ports.desktop->PostClose();
}

void CTrayWnd::DialFailedAfterReport() {
    // After a reported failure: the watch goes off, in the file too, so the
    // next start never retries a scheduled dial that failed. Written whatever
    // the value.
    m_watch.SwitchOffAfterFailure();
    settings::WriteKey(settings::KeyOf(settings::KeyId::TimerFlag), m_settings, *m_ports.profile);
}

void CTrayWnd::DialConnected() {
    const DialCourse::Job& dial = m_dial.job();
    m_line.Up(dial.numbered());
    m_strStatus = dial.entryName + text::kConnectedSuffix;
    UpdateTrayIcon(m_strStatus, IconId::Online);
    // The launch list starts once the connect sound has ended.
    if (!dial.settings.Sound.empty()) {
        const std::uint32_t id = m_sounds.Start(dial.settings.Sound);
        if (dial.launches) m_launch.StartAfter(id, g_hRasConn);
    } else if (dial.launches) {
        m_launch.Start(m_settings);
    }
    // The call and its checkpoint after the sound and the launch list:
    // whatever the checkpoint has to tell holds neither up.
    m_line.BeginCall(dial.entryName, dial.pastBudget);
}

void CTrayWnd::LineAdopted(std::string_view entry, bool numbered) {
    m_line.Up(numbered);
    m_strStatus = std::string(entry) + text::kConnectedSuffix;
    UpdateTrayIcon(m_strStatus, IconId::Online);
    m_line.BeginCall(entry);
}

void CTrayWnd::DialBox(const std::string& text) { ShowNotice(text, notice::kOk); }
void CTrayWnd::CloseProgram() { m_ports.desktop->PostClose(); }
void CTrayWnd::ShutDown() { m_ports.power->ShutDown(); }

// The entry picker's pick. It is for one call, not a mended setting: the
// reload leaves a paused watch paused.
void CTrayWnd::DialPicked() {
    LoadSettings();
    DialByHand();
}
