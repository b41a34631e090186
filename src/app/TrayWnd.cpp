#include "app/TrayWnd.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "text/Literals.h"
#include "text/Sjis.h"

namespace {

// A port left out is a fault of the program itself: better no start at all
// than a crash in the middle of a dial.
const TrayPorts& Complete(const TrayPorts& ports) {
    if (!ports.Complete()) std::abort();
    return ports;
}

}  // namespace

CTrayWnd::CTrayWnd(const TrayPorts& ports)
    : m_profile(*Complete(ports).profile, *ports.desktop),
      m_ports(ports),
      m_notices(*ports.desktop, m_nid, m_handlers),
      m_menu(ports.desktop),
      m_sounds(*ports.sound),
      m_launch(*ports.desktop, *ports.shell, *ports.desktop),
      m_watch(*ports.desktop, *ports.clock, m_settings, *this),
      m_dial(*ports.ras, *ports.clock, *ports.desktop, *ports.desktop, *ports.log, m_settings, *this),
      m_call(*ports.history, *ports.clock, *ports.ras, *ports.desktop, *this),
      m_budget(m_settings, m_profile, *ports.history, *ports.desktop, m_call, m_tariff, *this),
      m_line(*ports.ras, *ports.clock, *ports.desktop, m_sounds, m_settings, m_call, m_budget, m_tariff, m_dial,
             m_watch, *this),
      m_pick(m_profile, *ports.dialogs, *ports.desktop, *this) {
    m_ports.profile = &m_profile;
    m_call.ShareTrouble(m_ports.saveTrouble);
}

void CTrayWnd::TellBadTariffRules() {
    const std::string notice = m_tariff.BadRulesNotice();
    if (!notice.empty()) Tell(notice);
}

void CTrayWnd::TellIfNotSaved(bool written) {
    if (m_ports.writes->ShouldTell(written)) ShowNotice(text::kSettingsNotSaved, notice::kOk);
}

int CTrayWnd::OnCreate() {
    const Handling handling(*this);
    CheckSettingsVersion();
    ReadSettings();
    g_hRasConn = 0;
    m_watch.ForgetTimer();
    m_line.ForgetTimer();
    m_dial.Reset();
    m_launch.Forget();
    m_bNoticeShown = 0;
    if (!m_oldFileKept) settings::WriteCurrentVersion(*m_ports.profile);
    AddTrayIcon();
    // Before anything can begin a call of this run, and before the schedule
    // runs: a notice that the history cannot be written must dial nothing.
    m_call.Recover();
    m_watch.Set(m_settings.TimerFlag == 1 ? schedule::WatchState::On : schedule::WatchState::Off);
    m_dial.AdoptConnection();
    m_ports.power->EnableShutdownPrivilege();
    TellBadTariffRules();
    m_budget.TellBadValues();
    return 0;
}

void CTrayWnd::OnClose() {
    const Handling handling(*this);
    RemoveTrayIcon();
    m_notices.StopBalloons();
    // A dial under way is cancelled, not waited for; from here on nothing
    // dials, also not from a box the close itself shows.
    m_dial.Cancel();
    m_dial.CloseAndStop();
    m_line.HangUpAtClose();
    // The notices left, once the line is down.
    m_notices.ShowLeftAsBoxes();
}

void CTrayWnd::OnTimer(std::uint32_t nIDEvent) {
    const Handling handling(*this);
    switch (
        ClassifyTimer(nIDEvent, m_watch.timer(), m_line.timer(), m_launch.timer(), m_dial.timer(), m_notices.timer())) {
        case TimerKind::Monitor:
            m_watch.MonitorTick();
            break;
        case TimerKind::Status:
            m_line.StatusTick();
            break;
        case TimerKind::Launch:
            m_launch.LaunchNext(m_settings);
            break;
        case TimerKind::Dial:
            m_dial.TimerFired();
            break;
        case TimerKind::Balloon:
            m_notices.TimerFired();
            break;
        case TimerKind::None:
            break;
    }
}

void CTrayWnd::OnTaskbarCreated() {
    const Handling handling(*this);
    // The notification area forgets every icon when it restarts (Explorer
    // crashed or was restarted). Without the icon a program with no window
    // cannot be reached at all, so add it back with its current tip and image.
    if (m_nid.cbSize == 0) return;
    m_ports.desktop->NotifyIcon(TrayOp::Add, m_nid);
}

void CTrayWnd::OnIconSizeChanged() {
    const Handling handling(*this);
    // The record names the icon, not a picture of it: sent again unchanged,
    // it shows the same icon and tip at the size the platform now has.
    if (m_nid.cbSize == 0) return;
    m_ports.desktop->NotifyIcon(TrayOp::Modify, m_nid);
}

void CTrayWnd::LeaveHandler() {
    if (--m_handlers > 0) return;
    // Back at rest: nothing of the window runs now.
    if (m_pick.due() && m_dial.CourseOver()) {
        // Counted as a handler: a box of a refused write opens no box of a
        // refused balloon inside it.
        const Handling handling(*this);
        m_pick.Restore();
    }
    m_notices.AtRest();
}

void CTrayWnd::AddTrayIcon() {
    m_nid = TrayIconData{};
    m_nid.cbSize = TrayIconData::kSize;
    m_nid.hWnd = m_ports.desktop->WindowHandle();
    m_nid.uID = 0;
    m_nid.uFlags = TrayIconData::kFlags;
    m_nid.uCallbackMessage = TrayIconData::kCallbackMessage;
    m_nid.hIcon = IconId::Offline;
    std::memcpy(m_nid.szTip, text::kNotConnected, sizeof text::kNotConnected);
    m_ports.desktop->NotifyIcon(TrayOp::Add, m_nid);
}

void CTrayWnd::UpdateTrayIcon(std::string_view text, IconId icon) {
    // The whole field is cleared first, so a shorter tip never shows the end
    // of a longer one; the text is cut on a character boundary to 63 bytes.
    std::memset(m_nid.szTip, 0, sizeof m_nid.szTip);
    const std::size_t n = sjis::FitLength(text, TrayIconData::kTipBytes - 1);
    std::memcpy(m_nid.szTip, text.data(), n);
    if (icon != IconId::None) m_nid.hIcon = icon;
    // After the icon was removed at close, the tip and icon are still kept
    // but nothing is shown.
    if (m_nid.cbSize != 0) m_ports.desktop->NotifyIcon(TrayOp::Modify, m_nid);
}

void CTrayWnd::RemoveTrayIcon() {
    m_ports.desktop->NotifyIcon(TrayOp::Delete, m_nid);
    // Forgotten, so a notification-area restart during a close-time message
    // puts nothing back.
    m_nid.cbSize = 0;
}

void CTrayWnd::CheckSettingsVersion() {
    m_oldFileKept = settings::CheckSettingsVersion(m_settings, *m_ports.profile) == settings::VersionCheck::OldFileKept;
}

void CTrayWnd::LoadSettings() {
    const int heldFlag = m_settings.TimerFlag;
    if (!RereadSettings()) return;
    m_watch.KeepFlag(heldFlag);
    TellBadTariffRules();
    m_budget.TellBadValues();
}

bool CTrayWnd::RereadSettings() {
    // A file that is there but cannot be read now (another program holds it
    // open without sharing) reads as all defaults: taken as the settings, the
    // watch would stop, the launch list empty and the next toggle write a
    // value based on the defaults, though the file is whole. What the window
    // holds stays then. Asked again after the reads, since the file can be
    // taken while they run.
    const auto unreadable = [this] { return m_ports.profile->Unreadable(settings::kFile); };
    if (!unreadable()) {
        Settings held = m_settings;
        ReadSettings();
        if (!unreadable()) return true;
        m_settings = std::move(held);
        m_tariff.Read(m_settings);
        m_budget.KeepMonth();
    }
    m_ports.desktop->Trace("settings file could not be read; kept the settings in memory");
    return false;
}

void CTrayWnd::ReadSettings() {
    // The switches held are off from the start; then only the menu toggles
    // change them.
    Settings held;
    if (m_oldFileKept) settings::HoldSwitches(held, m_settings);
    settings::LoadSettings(m_settings, *m_ports.profile);
    if (m_oldFileKept) settings::HoldSwitches(m_settings, held);
    m_tariff.Read(m_settings);
    m_budget.KeepMonth();
}
