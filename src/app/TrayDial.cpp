// The window's side of the dial: what the dial's course tells it, the
// dispatcher of the dial rules, and the sounds that follow a connect.
#include "app/TrayWnd.h"
#include "text/Literals.h"

void CTrayWnd::RefuseDial(const std::string& text) {
    m_watch.RefusalShown();
    if (g_hRasConn == 0) UpdateTrayIcon(text::kNotConnected, IconId::Offline);
    ShowNotice(text, notice::kOk);
    m_watch.RefusalClosed();
}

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
            EndMinuteHangUp();
            return;
        case Response::Close:
            m_ports.desktop->PostClose();
            return;
    }
}

void CTrayWnd::Dial() { m_dial.Begin(true); }

void CTrayWnd::DialByHand() {
    if (Phase() != dialrules::Phase::Idle) return;
    bool past = false;
    if (!m_budget.HandDialGoesAhead(m_ports.clock->Now(), past)) return;
    m_dial.Begin(true, past);
}

void CTrayWnd::SwitchWatchOffAfterFailure() {
    // After a reported failure: the watch goes off, in the file too, so the
    // next start never retries a scheduled dial that failed. Written whatever
    // the value.
    m_watch.SwitchOffAfterFailure();
    settings::WriteKey(settings::KeyOf(settings::KeyId::TimerFlag), m_settings, *m_ports.profile);
}

std::uint32_t CTrayWnd::StartSound(const std::string& path) {
    // 0 is never an id, so "nothing waits" can be told from any sound.
    if (++m_lastSoundId == 0) ++m_lastSoundId;
    m_ports.sound->Play(path, m_lastSoundId);
    return m_lastSoundId;
}

void CTrayWnd::OnSoundEnded(std::uint32_t id) {
    const Handling handling(*this);
    if (id != 0 && id == m_launchAfterSound) {
        m_launchAfterSound = 0;
        // A line hung up or dropped while the sound played starts nothing.
        if (g_hRasConn != 0 && g_hRasConn == m_launchConn) {
            m_launch.Start(m_settings);
        } else {
            m_ports.desktop->Trace("the line went while the connect sound played; no launch list");
        }
        m_launchConn = 0;
    }
    m_dial.SoundEnded(id);
}

void CTrayWnd::OnDialEvent(std::uintptr_t conn, std::uint32_t state, std::uint32_t error) {
    const Handling handling(*this);
    m_dial.OnDialEvent(conn, state, error);
}

void CTrayWnd::DialEnded() { UpdateTrayIcon(text::kNotConnected, IconId::Offline); }

void CTrayWnd::NoEntries() {
    m_watch.Set(schedule::WatchState::Ended);  // the program is closing
    ShowNotice(text::kNoEntries, notice::kOk);
    m_ports.desktop->PostClose();
}

void CTrayWnd::DialConnected() {
    const DialCourse::Job& dial = m_dial.job();
    StartStatusTimer();
    m_call.StartMeter(m_tariff.table(), dial.numbered ? tariff::kOutsideRules : tariff::kOutsideRulesFlat);
    m_strStatus = dial.entryName + text::kConnectedSuffix;
    UpdateTrayIcon(m_strStatus, IconId::Online);
    // The launch list starts once the connect sound has ended.
    if (!dial.settings.Sound.empty()) {
        const std::uint32_t id = StartSound(dial.settings.Sound);
        if (dial.launches) {
            m_launchAfterSound = id;
            m_launchConn = g_hRasConn;
        }
    } else if (dial.launches) {
        m_launch.Start(m_settings);
    }
    // The call and its checkpoint after the sound and the launch list:
    // whatever the checkpoint has to tell holds neither up.
    m_call.Begin(dial.entryName);
    m_call.DialledPastBudget(dial.pastBudget);
}
