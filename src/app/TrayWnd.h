// The hidden main window, the program's router. Each event arrives as one of
// its handlers and goes to the topic that owns its state: the dial's course
// (connection/DialCourse.h), the line in use, the call under way, its budget
// and the tariff (billing/), the schedule watch (schedule/Watch.h) and the
// launch list (actions/). The topics tell what happened through small
// interfaces of their own, which the window implements. It keeps the icon and
// its tip, the notices, the settings and the tray menu.
//   app/TrayWnd.cpp     creation, close, timers, the icon, the settings
//   app/TrayMenu.cpp    tray mouse events, the menu and its commands
//   app/TrayRoutes.cpp  the dial rules' dispatcher and the topics' callbacks
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "actions/LaunchList.h"
#include "app/EntryPick.h"
#include "app/Notices.h"
#include "app/TracedProfile.h"
#include "app/TrayEvents.h"
#include "app/TrayMenu.h"
#include "app/TrayPorts.h"
#include "billing/LineInUse.h"
#include "connection/Line.h"
#include "settings/Keys.h"

class CTrayWnd final : public ITrayEvents,
                       private schedule::IWatchEvents,
                       private billing::ICallEvents,
                       private billing::IBudgetEvents,
                       private billing::ILineEvents,
                       private IDialEvents,
                       private IPickEvents {
public:
    explicit CTrayWnd(const TrayPorts& ports);
    CTrayWnd(const CTrayWnd&) = delete;
    CTrayWnd& operator=(const CTrayWnd&) = delete;

    int OnCreate() override;
    void OnClose() override;
    void OnTimer(std::uint32_t nIDEvent) override;
    std::intptr_t OnTrayNotify(std::uint32_t mouseMessage) override;
    // Only a plain menu command counts: the whole word is compared, so one
    // with a notification code in its high half does nothing.
    void OnCommand(std::uint32_t command) override;
    void OnTaskbarCreated() override;
    void OnIconSizeChanged() override;
    void OnDialEvent(std::uintptr_t conn, std::uint32_t state, std::uint32_t error) override;
    void OnSoundEnded(std::uint32_t id) override;
    void OnQuit() override { m_dial.WaitForPortAtExit(); }

    int ShowNotice(const std::string& text, unsigned type) { return m_notices.Show(text, type); }
    void Tell(const std::string& text) { m_notices.Tell(text); }

    void AddTrayIcon();
    // icon None keeps the current icon.
    void UpdateTrayIcon(std::string_view text, IconId icon = IconId::None);
    void RemoveTrayIcon();

    void CheckSettingsVersion();
    void LoadSettings();

    // The guarded manual disconnect of the left double-click and the menu.
    void RequestDisconnect();
    // A dial the user asked for: one that the month's budget would stop
    // asks first, and OK dials all the same.
    void DialByHand();
    void MonitorTick() { m_watch.MonitorTick(); }
    // Begins a dial of the chosen entry, if no dial runs and no line is up.
    void Dial() { m_dial.Dial(true); }
    dialrules::Phase Phase() const { return m_dial.Phase(); }
    // The rules the window acts on; a test hands in a table of its own.
    void UseRules(const dialrules::Table& rules) { m_rules = &rules; }
    bool HangUp(history::Reason reason = history::Reason::HungUp) { return m_line.HangUp(reason); }
    void StatusTick() { m_line.StatusTick(); }
    void ReportRasFailure(std::uint32_t code, FailureKind kind) { m_dial.ReportRasFailure(code, kind); }

    // Read-only views for tests.
    const Settings& settings() const { return m_settings; }
    bool oldFileKept() const { return m_oldFileKept; }
    std::uint32_t monitorTimer() const { return m_watch.timer(); }
    std::uint32_t statusTimer() const { return m_line.timer(); }
    std::uint32_t launchTimer() const { return m_launch.timer(); }
    std::uint32_t dialTimer() const { return m_dial.timer(); }
    std::uint32_t balloonTimer() const { return m_notices.timer(); }
    std::size_t noticesWaiting() const { return m_notices.waiting(); }
    const history::SaveTrouble& saveTrouble() const { return m_call.trouble(); }
    const std::string& status() const { return m_strStatus; }
    std::int64_t yen() const { return m_call.yen(); }
    int units() const { return m_call.units(); }
    int nextSlot() const { return m_launch.nextSlot(); }
    bool noticeShown() const { return m_bNoticeShown != 0; }
    MenuHandle heldMenu() const { return m_menu.get(); }
    const tariff::Table& tariffTable() const { return m_tariff.table(); }
    const tariff::Charge& charge() const { return m_call.charge(); }
    bool callUnderWay() const { return m_call.open(); }
    std::int64_t budgetTotal() const { return m_budget.Total(); }

private:
    // Counts the window's handlers on the stack, so what must happen at
    // rest (a refused balloon's box, the picker's write-back) waits until
    // the outermost one returns.
    class Handling {
    public:
        explicit Handling(CTrayWnd& wnd) : m_wnd(wnd) { ++m_wnd.m_handlers; }
        Handling(const Handling&) = delete;
        Handling& operator=(const Handling&) = delete;
        ~Handling() { m_wnd.LeaveHandler(); }

    private:
        CTrayWnd& m_wnd;
    };
    void LeaveHandler();

    // The one place a response of the rules is carried out: what the rules
    // in force decide for the action in the phase the dial is in now.
    void Act(dialrules::Action action);
    // The right double-click's pick: the entry picker, or the notice that a
    // line is up while the meter runs.
    void PickEntryOrTellConnected();

    // Tray menu pieces (app/TrayMenu.cpp).
    void BuildMenu();
    void ShowHeldMenu();
    void ToggleWatch();
    void ToggleFlag(settings::KeyId key);
    // After a write the user asked for: a failed one is told, once in a run.
    void TellIfNotSaved(bool written);
    // LoadSettings after a dialog; a watch that a refused dial paused starts
    // again, since the user has had the chance to mend what stopped it.
    void ReloadSettings();
    // The file's values into m_settings, the watch left as it is.
    void ReadSettings();
    // ReadSettings for a window that already holds its settings; false, with
    // the settings kept, when the file is there but cannot be read.
    bool RereadSettings();
    void TellBadTariffRules();

    // What the topics tell, and ask (app/TrayRoutes.cpp).
    void WatchTick() override;
    void EndMinuteTick() override;
    bool ProgramClosing() const override;
    bool HangUpAtEnd() override;
    void ShutDownAfterHangUp() override;
    void CallNotice(const std::string& text) override;
    void CallMonthDue(const LocalTime& t) override;
    void BudgetNotice(const std::string& text) override;
    bool BudgetQuestion(const std::string& text) override;
    bool BudgetHangUp() override;
    void LineTick() override;
    void LineMeter(std::string_view meter) override;
    void LineDown() override;
    void LineDropped() override;
    void LineLeftOpen() override;
    bool DialQuestion(const std::string& text) override;
    void DialStatus(const std::string& text) override;
    void DialEnded() override;
    void DialRefused(const std::string& text) override;
    void NoEntries() override;
    void ClosingBegun() override;
    void FailureReported(const std::string& message) override;
    void DialFailedAfterReport() override;
    void DialConnected() override;
    void LineAdopted(std::string_view entry, bool numbered) override;
    void DialBox(const std::string& text) override;
    void CloseProgram() override;
    void ShutDown() override;
    void DialPicked() override;
    void PickRestored(bool written) override { TellIfNotSaved(written); }

    // Before m_ports, whose profile is this one once the window is built.
    TracedProfile m_profile;
    TrayPorts m_ports;
    Settings m_settings;
    // A settings file of the old format that could not be moved aside stays
    // as it is for this run: no Version is stamped on it (the next start tries
    // again), and its on-off switches are never loaded from it.
    bool m_oldFileKept = false;
    TrayIconData m_nid;
    std::string m_strStatus;
    int m_bNoticeShown = 0;
    int m_handlers = 0;  // handlers of the window running now, nested ones counted
    Notices m_notices;
    HeldMenu m_menu;
    const dialrules::Table* m_rules = &dialrules::kTable;

    // The topics, on m_settings.
    tariff::RulesInForce m_tariff;
    Sounds m_sounds;
    launch::LaunchList m_launch;
    schedule::Watch m_watch;
    DialCourse m_dial;
    billing::CallUnderWay m_call;
    billing::BudgetWatch m_budget;
    billing::LineInUse m_line;
    EntryPick m_pick;
};
