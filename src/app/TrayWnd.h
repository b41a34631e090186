// The hidden main window. It owns every piece of run-time state, and every
// event the program reacts to arrives as one of its handlers. The platform's
// window procedure only routes messages here.
#pragma once

#include <cstdint>
#include <string>

#include "app/Desktop.h"
#include "app/Power.h"
#include "connection/RasApi.h"
#include "schedule/Clock.h"
#include "settings/Profile.h"
#include "settings/Settings.h"

// Handle of the current dial-up connection; 0 when there is none.
extern ras::ConnHandle g_hRasConn;

enum class TimerKind { None, Monitor, Status, Launch };

// Which of the three timers an event belongs to. A stopped timer's id is 0,
// so 0 never matches: a late event of a stopped timer, or a stray event with
// id 0, runs nothing.
TimerKind ClassifyTimer(std::uint32_t id, std::uint32_t monitor, std::uint32_t status, std::uint32_t launch);

struct TrayPorts {
    IDesktop& desktop;
    IProfile& profile;
    IClock& clock;
    IRasApi& ras;
    IPower& power;
};

// Menu command ids.
enum : std::uint32_t {
    IDM_EXIT = 100,
    IDM_ABOUT = 101,
    IDM_SHOWMENU = 102,
    IDM_SETTINGS = 103,
    IDM_TIMERWATCH = 104,
    IDM_CONNECT = 105,
    IDM_DISCONNECT = 106,
    IDM_LAUNCHTOGGLE = 107,
    IDM_LAUNCHSETTINGS = 108,
    IDM_AUTOCLOSE = 109,
    IDM_SUPPORT = 110,
};

class CTrayWnd {
public:
    explicit CTrayWnd(const TrayPorts& ports);
    CTrayWnd(const CTrayWnd&) = delete;
    CTrayWnd& operator=(const CTrayWnd&) = delete;

    // Message handlers. Each returns what the window procedure answers before
    // (or instead of) the default handling.
    int OnCreate();
    void OnClose();
    void OnTimer(std::uint32_t nIDEvent);
    std::intptr_t OnTrayNotify(std::uintptr_t wParam, std::intptr_t lParam);
    bool OnCommand(std::uintptr_t wParam, std::intptr_t lParam);
    // The notification area was (re)started: put the icon back as it was.
    void OnTaskbarCreated();

    // Brings the window forward and shows a modal box; returns the button.
    int ShowNotice(const std::string& text, unsigned type);

    void AddTrayIcon();
    // icon None keeps the current icon.
    void UpdateTrayIcon(const std::string& text, IconId icon);
    void RemoveTrayIcon();

    void CheckSettingsVersion();
    void LoadSettings();

    // Read-only views for tests.
    const Settings& settings() const { return m_settings; }
    std::uint32_t monitorTimer() const { return m_nMonitorTimer; }

private:
    static constexpr std::uint32_t kTickMs = 1000;

    std::uint32_t MonitorTimerId() const;

    // Steps that the schedule, the connection and the launch list fill in.
    // Until they exist, each does nothing.
    void MonitorTick();
    void StatusTick();
    void LaunchNext();
    void AdoptConnection();
    void HangUpAtClose();

    TrayPorts m_ports;

    std::uint32_t m_nMonitorTimer = 0;
    std::uint32_t m_nStatusTimer = 0;
    std::uint32_t m_nLaunchTimer = 0;
    int m_bNoticeShown = 0;
    Settings m_settings;
    TrayIconData m_nid;
};
