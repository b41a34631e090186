// One dial of the chosen phonebook entry, from its start to its outcome, with
// redial of a busy or unanswered line. The dial is a state: each step runs
// when the dial-up service's notice or the dial's timer arrives, on the
// window's thread, so the window answers clicks and menus throughout. The
// dial's phase is held here and only here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "connection/ClosingPort.h"
#include "connection/DialRecord.h"
#include "connection/DialRules.h"
#include "connection/FailureText.h"
#include "connection/LogFile.h"
#include "connection/PhoneNumber.h"
#include "connection/RasApi.h"
#include "schedule/Clock.h"
#include "schedule/Timers.h"
#include "settings/Settings.h"
#include "text/Trace.h"

// What the dial tells the window, and asks of it.
class IDialEvents {
public:
    virtual ~IDialEvents() = default;
    // The end-minute question, as a box; true for OK.
    virtual bool DialQuestion(const std::string& text) = 0;
    // The tip's status while the dial runs (dialling, redial wait, redial).
    virtual void DialStatus(const std::string& text) = 0;
    // The dial is over without a line: the tip says not connected.
    virtual void DialEnded() = 0;
    // A dial that must not go ahead, and why.
    virtual void DialRefused(const std::string& text) = 0;
    // The phonebook holds no entry: the program closes.
    virtual void NoEntries() = 0;
    // The program has begun to close (a failure is about to be reported, or
    // the phonebook is empty): nothing scheduled may dial from here on, not
    // even from a dialog closed while the notice shows.
    virtual void ClosingBegun() = 0;
    // The report's message, once the log has it; the program closes once it
    // is read.
    virtual void FailureReported(const std::string& message) = 0;
    // After a reported failure of the dial itself: the watch goes off.
    virtual void DialFailedAfterReport() = 0;
    // The line is up; job() says what was dialled.
    virtual void DialConnected() = 0;
    // A line that was up at start is the program's now: entry is its
    // phonebook entry, numbered whether it is a dial-up line.
    virtual void LineAdopted(std::string_view entry, bool numbered) = 0;
    // A notice about the line, as a box.
    virtual void DialBox(const std::string& text) = 0;
    virtual void CloseProgram() = 0;
    virtual void ShutDown() = 0;
};

class DialCourse {
public:
    // Where a dial stands. PortWait: the attempt waits for the handle hung
    // up before it to be gone. Idle with a line up is the rules' Connected.
    // ShutDownWait: the computer is to go down once the port hung up last
    // is gone; nothing dials meanwhile, and a refused shutdown is Idle again.
    // Closing: the program is on its way out, for good.
    enum class DialState { Idle, Question, EndWait, PortWait, Attempt, RedialWait, ShutDownWait, Closing };

    // One dial, as it began.
    struct Job {
        DialState state = DialState::Idle;
        // The settings as they were when the dial began.
        Settings settings;
        bool launches = false;  // start the launch list once connected
        std::string entryName;
        std::string entryNumber;  // the entry's own local number
        // The entry's device type: a VPN or broadband entry gets no number.
        std::string deviceType;
        bool numbered() const { return dialnum::IsNumberedLine(deviceType); }
        // Holds the stored password: wiped whenever the dial ends.
        ras::DialRecord record;
        int redials = 0;  // redials made so far: the attempt number of the tips
        int digit = 1;    // the digit of the next redial
        // The user chose to dial past the month's budget: its call is not
        // hung up for it.
        bool pastBudget = false;
    };

    // settings: the window's own; a dial takes its copy as it begins, and
    // writes back only where the chosen entry moved in the phonebook.
    DialCourse(IRasApi& ras, IClock& clock, ITimers& timers, ITrace& trace, ILogFile& log, Settings& settings,
               IDialEvents& events)
        : m_ras(ras),
          m_clock(clock),
          m_timers(timers),
          m_trace(trace),
          m_log(log),
          m_settings(settings),
          m_events(events),
          m_port(ras, clock, trace) {}

    // Where the dial stands now, as the rules see it.
    dialrules::Phase Phase() const;
    DialState state() const { return m_dial.state; }
    const Job& job() const { return m_dial; }
    std::uint32_t timer() const { return m_nDialTimer; }

    // Begins a dial, if no dial runs and no line is up; returns once it is
    // under way (or, in the end minute, once the question is answered).
    // pastBudget: the user chose to dial although the budget is reached.
    void Dial(bool mayLaunch, bool pastBudget = false);
    // Takes over a connection that is up as the program starts.
    void AdoptConnection();
    // A line that dropped inside the watch window: hung up, and dialled
    // again as a call of its own.
    void Reconnect();
    void OnDialEvent(std::uintptr_t conn, std::uint32_t state, std::uint32_t error);
    void TimerFired();
    // Ends a dial under way at the user's request: the attempt is hung up,
    // no redial follows, the tip says not connected. No end sound: no call
    // was made.
    void Cancel();
    // From here on nothing dials: a failure was reported, or the window
    // closes.
    void Close() { m_dial.state = DialState::Closing; }
    void CloseAndStop() {
        Close();
        StopTimer();
    }
    // The one way a failure of the dial-up service is reported: a log entry,
    // a message with the service's own text, and the end of the program.
    void ReportRasFailure(std::uint32_t code, FailureKind kind);
    // A new window: no dial and no timer of an earlier one.
    void Reset() {
        m_nDialTimer = 0;
        m_dial.state = DialState::Idle;
        m_shutDownAfterSound = 0;
    }
    // The handle is hung up: it may take a while to close, and the next dial
    // waits for it.
    void LineHungUp(ras::ConnHandle conn) { m_port.HungUp(conn); }
    // The line in g_hRasConn hung up whatever the service answers, and
    // forgotten; a hang-up that worked leaves its port closing.
    void DropLine();
    // Whether the dial's course is over: no dial waits or runs.
    bool CourseOver() const;
    // After the message loop: the program ends once the port hung up last
    // is gone (3 s at most), as the service wants.
    void WaitForPortAtExit() { m_port.WaitAtExit(); }
    // The end-minute shutdown, once the port hung up is gone (3 s at most).
    void ShutDownOncePortClosed();
    // The same, once the end sound endSound has been heard to its end
    // (0: none plays, so at once).
    void ShutDownAfterSound(std::uint32_t endSound);
    // A sound has ended: the shutdown may be waiting for it.
    void SoundEnded(std::uint32_t id);

private:
    void FirstAttempt();
    void StartAttempt();
    void AttemptEnded(std::uint32_t result);
    void DialFailed(std::uint32_t result);
    void Connected();
    // Hangs up the attempt under way, if the service handed it a handle;
    // false when that failed, which is reported and closes the program.
    bool HangUpAttempt();
    // false when the timer could not be started; the dial is then over.
    bool StartTimer(std::uint32_t ms);
    void StopTimer();
    std::uint32_t TimerId() { return TimerIdOf(m_timers, TimerSlot::Dial); }
    void PortWaitTick();
    // Asks again, on the dial's timer, whether the port is gone; false when
    // the wait is over (gone, too long, or no timer).
    bool PollPortAgain();
    // Asks how a dial under way stands, in case its outcome is never told.
    void AttemptPoll();
    void DialNow();

    IRasApi& m_ras;
    IClock& m_clock;
    ITimers& m_timers;
    ITrace& m_trace;
    ILogFile& m_log;
    Settings& m_settings;
    IDialEvents& m_events;

    Job m_dial;
    std::uint32_t m_nDialTimer = 0;
    ClosingPort m_port;
    std::uint32_t m_portWaitStart = 0;       // the tick the wait for it began
    std::uint32_t m_shutDownAfterSound = 0;  // the end sound the shutdown waits for
};
