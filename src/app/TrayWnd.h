// The hidden main window, the program's router. Every event the program
// reacts to arrives as one of its handlers, and it hands each to the topic
// that owns its state: the dial's course (connection/DialCourse.h), the call
// under way, its budget and the tariff (billing/), the schedule watch
// (schedule/Watch.h) and the launch list (actions/). The topics tell what
// happened through small interfaces of their own, which the window
// implements here; it keeps the icon and its tip, the notices, the settings
// and the tray menu.
//   app/TrayWnd.cpp     creation, close, timers, notices, the icon
//   app/TrayMenu.cpp    tray mouse events, the menu and its commands
//   app/TrayDial.cpp    the dial rules' dispatcher, the dial's connect and sounds
//   app/TrayStatus.cpp  hang-up, the status tick, reconnect, adoption
//   app/TrayFailure.cpp the failure log and its message
//   app/TrayWatch.cpp   the end minute's hang-up and shutdown
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "actions/LaunchList.h"
#include "app/TracedProfile.h"
#include "app/TrayEvents.h"
#include "app/TrayMenu.h"
#include "app/TrayPorts.h"
#include "billing/BudgetWatch.h"
#include "billing/CallUnderWay.h"
#include "billing/TariffRules.h"
#include "connection/DialCourse.h"
#include "connection/DialRules.h"
#include "connection/Line.h"
#include "schedule/Watch.h"
#include "settings/Keys.h"
#include "settings/Settings.h"

enum class TimerKind { None, Monitor, Status, Launch, Dial, Balloon };

// Which of the timers an event belongs to. A stopped timer's id is 0, so 0
// never matches: a late event of a stopped timer, or a stray event with id
// 0, runs nothing.
TimerKind ClassifyTimer(std::uint32_t id, std::uint32_t monitor, std::uint32_t status, std::uint32_t launch,
                        std::uint32_t dial, std::uint32_t balloon = 0);

class CTrayWnd final : public ITrayEvents,
                       private schedule::IWatchEvents,
                       private billing::ICallEvents,
                       private billing::IBudgetEvents,
                       private IDialEvents {
public:
    explicit CTrayWnd(const TrayPorts& ports);
    CTrayWnd(const CTrayWnd&) = delete;
    CTrayWnd& operator=(const CTrayWnd&) = delete;

    // Message handlers (app/TrayWnd.cpp, app/TrayMenu.cpp).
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
    void OnQuit() override;

    // Brings the window forward and shows a modal box; returns the button.
    int ShowNotice(const std::string& text, unsigned type);
    // A notice of the program's own that answers no command of the user's:
    // a balloon over the icon, which opens no message loop, so it may be
    // given in the middle of a dial, a hang-up or a tick. One balloon at a
    // time: the next waits its turn on the balloon timer. Only when the
    // notification area refuses the balloon does the notice become a box,
    // opened from the message loop once no handler of the window is running.
    void Tell(const std::string& text);

    void AddTrayIcon();
    // icon None keeps the current icon.
    void UpdateTrayIcon(std::string_view text, IconId icon = IconId::None);
    void RemoveTrayIcon();

    void CheckSettingsVersion();
    void LoadSettings();

    // The guarded manual disconnect of the left double-click and the menu.
    void RequestDisconnect();
    // A dial the user asked for (double-click, 接続, the picker): one that
    // the month's budget would stop asks first, and OK dials all the same.
    void DialByHand();

    // The schedule's once-a-second check.
    void MonitorTick() { m_watch.MonitorTick(); }

    // The line: the dial (by the dial's course), its hang-up, the status
    // tick and a line taken over at start.
    // Begins a dial of the chosen entry, if no dial runs and no line is up;
    // returns once it is under way (or, in the end minute, once the question
    // is answered). The dial goes on through OnDialEvent and its timer.
    void Dial();
    // Where the dial stands now.
    dialrules::Phase Phase() const { return m_dial.Phase(); }
    // The rules the window acts on; a test hands in a table of its own.
    void UseRules(const dialrules::Table& rules) { m_rules = &rules; }
    // The line hung up, and the call's line written with reason.
    bool HangUp(history::Reason reason = history::Reason::HungUp);
    void StatusTick();
    void AdoptConnection();

    void ReportRasFailure(std::uint32_t code, FailureKind kind) { m_dial.ReportRasFailure(code, kind); }

    // Read-only views for tests.
    const Settings& settings() const { return m_settings; }
    bool oldFileKept() const { return m_oldFileKept; }
    std::uint32_t monitorTimer() const { return m_watch.timer(); }
    std::uint32_t statusTimer() const { return m_nStatusTimer; }
    std::uint32_t launchTimer() const { return m_launch.timer(); }
    std::uint32_t dialTimer() const { return m_dial.timer(); }
    std::uint32_t balloonTimer() const { return m_nBalloonTimer; }
    // Notices told but not shown yet: balloons waiting their turn, and
    // boxes waiting for the message loop.
    std::size_t noticesWaiting() const { return m_balloonsWaiting.size() + m_boxesDue.size(); }
    // Whether the history or the checkpoint refused its last write.
    const history::SaveTrouble& saveTrouble() const { return m_call.trouble(); }
    const std::string& status() const { return m_strStatus; }
    std::int64_t yen() const { return m_call.yen(); }
    int units() const { return m_call.units(); }
    int nextSlot() const { return m_launch.nextSlot(); }
    bool noticeShown() const { return m_bNoticeShown != 0; }
    MenuHandle heldMenu() const { return m_menu.get(); }
    // The rules in force and the charge of the call under way (or of the
    // last one), for what follows a call's cost.
    const tariff::Table& tariffTable() const { return m_tariff.table(); }
    const tariff::Charge& charge() const { return m_call.charge(); }
    bool callUnderWay() const { return m_call.open(); }
    // The month's total so far: its finished calls and the one under way.
    std::int64_t budgetTotal() const { return m_budget.Total(); }

private:
    static constexpr std::uint32_t kTickMs = 1000;
    // A balloon stays this long before the next one may replace it.
    static constexpr std::uint32_t kBalloonMs = 10000;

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
    std::uint32_t BalloonTimerId() const;
    void BalloonTimerFired();
    // Shows the balloons waiting, as far as the timer lets; a refused one
    // waits for the message loop as a box.
    void ShowWaitingBalloons();
    void PostDueBoxes();
    void ShowDueBoxes();

    std::uint32_t StatusTimerId() const;
    void StartStatusTimer();
    void StopStatusTimer();

    // After a reported failure of a dial: the watch goes off, in the file too.
    void SwitchWatchOffAfterFailure();
    // The one place a response of the rules is carried out: what the rules
    // in force decide for the action in the phase the dial is in now.
    void Act(dialrules::Action action);
    // The right double-click's pick: the entry picker, or the notice that a
    // line is up while the meter runs.
    void PickEntryOrTellConnected();
    // The schedule's hang-up in the end minute, and the shutdown after it.
    void EndMinuteHangUp();

    // Starts a sound without waiting for it; returns its id.
    std::uint32_t StartSound(const std::string& path);
    // HangUp with the end sound either started (the program goes on) or
    // played to its end before returning (the window is about to go).
    bool HangUpLine(bool waitForSound, history::Reason reason);

    // The close-time hang-up: only a connection that is up is hung up.
    void HangUpAtClose();

    // Tray menu pieces (app/TrayMenu.cpp).
    void BuildMenu();
    void ShowHeldMenu();
    void PickEntryAndDial();
    // Once the picked entry's dial has run its course: the entry saved
    // before goes back into the file, unless the file no longer holds the
    // pick (the user chose again meanwhile).
    void RestorePickedEntry();
    void ToggleWatch();
    void ToggleFlag(settings::KeyId key);
    // After a write the user asked for: a failed one is told, once in a run.
    void TellIfNotSaved(bool written);

    // A dial that must not go ahead: the watch stops for this run (so the
    // schedule does not ask again every second) and the user is told why.
    void RefuseDial(const std::string& text);
    // LoadSettings after a dialog; a watch that a refused dial paused starts
    // again, since the user has had the chance to mend what stopped it.
    void ReloadSettings();

    // What the watch's tick found, as the dial rules' actions.
    void WatchTick() override { Act(dialrules::Action::WatchTick); }
    void EndMinuteTick() override { Act(dialrules::Action::EndMinuteTick); }
    // What the call under way tells.
    void CallNotice(const std::string& text) override { Tell(text); }
    void CallMonthDue(const LocalTime& t) override { m_budget.ReadMonth(t); }
    // What the budget asks.
    void BudgetNotice(const std::string& text) override { Tell(text); }
    bool BudgetQuestion(const std::string& text) override {
        return ShowNotice(text, notice::kOkCancel) == notice::kIdOk;
    }
    bool BudgetHangUp() override { return HangUp(history::Reason::Budget); }
    // What the dial's course tells, and asks.
    bool DialQuestion(const std::string& text) override { return ShowNotice(text, notice::kOkCancel) == notice::kIdOk; }
    void DialStatus(const std::string& text) override {
        m_strStatus = text;
        UpdateTrayIcon(m_strStatus);
    }
    void DialEnded() override;
    void DialRefused(const std::string& text) override { RefuseDial(text); }
    void NoEntries() override;
    void ServiceFailing() override { m_watch.Set(schedule::WatchState::Ended); }
    void FailureReported(const std::string& message) override;
    void DialFailedAfterReport() override { SwitchWatchOffAfterFailure(); }
    void DialConnected() override;
    void LineAdopted(std::string_view entry, bool numbered) override;
    void DialBox(const std::string& text) override { ShowNotice(text, notice::kOk); }
    void CloseProgram() override { m_ports.desktop->PostClose(); }
    void ShutDown() override { m_ports.power->ShutDown(); }
    // The file's values into m_settings, the watch left as it is.
    void ReadSettings();
    // ReadSettings for a window that already holds its settings; false, with
    // the settings kept, when the file is there but cannot be read.
    bool RereadSettings();

    // Tip text of the status tick, built without allocating.
    void ShowMeter(std::uint32_t seconds);

    // The tariff rules' notice, when a rule that does not parse is new.
    void TellBadTariffRules();

    // Before m_ports, whose profile is this one once the window is built.
    TracedProfile m_profile;
    TrayPorts m_ports;

    std::uint32_t m_nStatusTimer = 0;
    int m_bNoticeShown = 0;
    tariff::RulesInForce m_tariff;
    std::string m_strStatus;
    Settings m_settings;
    // A settings file of the old format that could not be moved aside stays
    // as it is for this run: no Version is stamped on it (the next start tries
    // again), and its on-off switches are never loaded from it.
    bool m_oldFileKept = false;
    TrayIconData m_nid;
    const dialrules::Table* m_rules = &dialrules::kTable;
    HeldMenu m_menu;
    // The programs started after connecting.
    launch::LaunchList m_launch;
    // The schedule watch, on m_settings.
    schedule::Watch m_watch;

    // The dial's course, on m_settings.
    DialCourse m_dial;

    // Sounds started and what waits for their end.
    std::uint32_t m_lastSoundId = 0;
    std::uint32_t m_endSoundId = 0;        // the end sound of the last hang-up; 0: none played
    std::uint32_t m_launchAfterSound = 0;  // the connect sound the launch list waits for
    ras::ConnHandle m_launchConn = 0;      // the line that connect sound greeted

    // The call under way: its meter, its checkpoint and its line.
    billing::CallUnderWay m_call;

    // The month's budget, over the call under way.
    billing::BudgetWatch m_budget;

    // The notices of the window's own.
    int m_handlers = 0;  // handlers of the window running now, nested ones counted
    std::uint32_t m_nBalloonTimer = 0;
    std::deque<std::string> m_balloonsWaiting;
    std::deque<std::string> m_boxesDue;
    bool m_boxesPosted = false;

    // The entry picker's pick, for one dial.
    struct PickedEntry {
        bool due = false;  // the remembered entry goes back once the dial's course ends
        Settings remembered;
        Settings picked;  // what the picker wrote into the file
    };
    PickedEntry m_pick;
};
