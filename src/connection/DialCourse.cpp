#include "connection/DialCourse.h"

#include <cstring>
#include <optional>
#include <vector>

#include "connection/Line.h"
#include "connection/PhoneNumber.h"
#include "connection/RasEnum.h"
#include "schedule/WatchWindow.h"
#include "text/Decimal.h"
#include "text/Literals.h"

namespace {

constexpr std::uint32_t kEndTimeWaitMs = 60000;
constexpr std::uint32_t kErrorTextBuffer = 512;
constexpr std::uint32_t kRedialWaitMs = 15000;
// A dial whose outcome notice is lost would wait for ever: its status is
// asked this often as well.
constexpr std::uint32_t kAttemptPollMs = 5000;
// The largest entry record read when the service asks for more than the
// first version's size (an entry with alternate numbers).
constexpr std::uint32_t kMaxEntryBytes = 64 * 1024;

template <std::size_t N>
std::string_view Field(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// Callers check that text fits; the terminating zero always stays inside.
template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) {
    const std::size_t n = text.size() < N ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

}  // namespace

dialrules::Phase DialCourse::Phase() const {
    using dialrules::Phase;
    switch (m_dial.state) {
        case DialState::Idle:
            return g_hRasConn != 0 ? Phase::Connected : Phase::Idle;
        case DialState::Question:
            return Phase::Question;
        case DialState::EndWait:
            return Phase::EndWait;
        case DialState::PortWait:
        case DialState::Attempt:
            return Phase::Attempt;
        case DialState::RedialWait:
            return Phase::RedialWait;
        case DialState::ShutDownWait:
        case DialState::Closing:
            return Phase::Closing;
    }
    return Phase::Closing;
}

bool DialCourse::StartTimer(std::uint32_t ms) {
    m_nDialTimer = m_timers.SetTimer(TimerId(), ms);
    if (m_nDialTimer != 0) return true;
    // Without its timer the dial would wait for ever: it ends here instead,
    // and the icon says so.
    m_trace.Trace("the dial's timer could not be started; the dial ends");
    m_dial.record.Clear();
    m_dial.state = DialState::Idle;
    m_events.DialEnded();
    return false;
}

void DialCourse::StopTimer() {
    if (m_nDialTimer == 0) return;
    m_timers.KillTimer(m_nDialTimer);
    m_nDialTimer = 0;
}

void DialCourse::Dial(bool mayLaunch, bool pastBudget) {
    // The one guard against a second dial: nothing begins unless the window
    // is idle, whoever asks.
    if (Phase() != dialrules::Phase::Idle) return;
    m_dial.pastBudget = pastBudget;

    m_dial.settings = m_settings;
    m_dial.launches = mayLaunch && m_settings.ProgFlag == 1;
    m_dial.redials = 0;
    m_dial.digit = 1;
    // Known once the entry's properties are read.
    m_dial.deviceType.clear();

    const LocalTime now = m_clock.Now();
    if (!IsEndMinute(m_dial.settings, now.hour, now.minute)) {
        FirstAttempt();
        return;
    }
    m_dial.state = DialState::Question;
    const bool ok = m_events.DialQuestion(text::kEndTimeQuestion);
    // The window closed while the question was open.
    if (m_dial.state != DialState::Question) return;
    if (!ok) {
        m_dial.state = DialState::Idle;
        return;
    }
    // A minute later the schedule's end-minute hang-up has passed, so the
    // new connection is not ended at once.
    m_dial.state = DialState::EndWait;
    StartTimer(kEndTimeWaitMs);
}

void DialCourse::TimerFired() {
    StopTimer();
    switch (m_dial.state) {
        case DialState::EndWait:
            FirstAttempt();
            return;
        case DialState::RedialWait: {
            const Settings& s = m_dial.settings;
            m_events.DialStatus(m_dial.entryName + text::kRedialSuffix + text::Decimal(m_dial.redials) +
                                text::kAttemptCounter);
            // Never longer than the first number, which fitted: the same
            // prefix and digit on the same base, or on an empty one. An
            // unnumbered entry dials its own server again, as the first time.
            if (m_dial.numbered()) {
                SetField(m_dial.record.params.szPhoneNumber,
                         dialnum::Compose(s.Parusu, dialnum::RedialBase(m_dial.entryNumber, s.PhoneNumber), s.ReDial,
                                          m_dial.digit));
                m_dial.digit = dialnum::NextDigit(m_dial.digit);
            }
            StartAttempt();
            return;
        }
        case DialState::PortWait:
            PortWaitTick();
            return;
        case DialState::Attempt:
            AttemptPoll();
            return;
        case DialState::ShutDownWait:
            ShutDownOncePortClosed();
            return;
        case DialState::Closing:
        case DialState::Idle:
        case DialState::Question:
            return;
    }
}

void DialCourse::ShutDownOncePortClosed() {
    // A program on its way out, or a dial the user began while the end
    // sound played, stays as it is: the computer goes down at once, as the
    // settings ask, and a system that does not go down leaves the dial to
    // run its course (the wait would take the dial's timer).
    if (m_dial.state != DialState::Idle && m_dial.state != DialState::ShutDownWait) {
        m_events.ShutDown();
        return;
    }
    if (m_dial.state != DialState::ShutDownWait) {
        // From here on nothing dials: the computer is going down.
        m_dial.state = DialState::ShutDownWait;
        m_portWaitStart = m_clock.TickCount();
    }
    if (PollPortAgain()) return;
    m_events.ShutDown();
    // A shutdown the system refused leaves the program running, ready to dial.
    if (m_dial.state == DialState::ShutDownWait) m_dial.state = DialState::Idle;
}

void DialCourse::ShutDownAfterSound(std::uint32_t endSound) {
    if (endSound != 0) m_shutDownAfterSound = endSound;
    else ShutDownOncePortClosed();
}

void DialCourse::SoundEnded(std::uint32_t id) {
    if (id == 0 || id != m_shutDownAfterSound) return;
    m_shutDownAfterSound = 0;
    ShutDownOncePortClosed();
}

void DialCourse::FirstAttempt() {
    const Settings& s = m_dial.settings;
    // The dial's working records start empty, whatever an earlier dial left.
    m_dial.record.Clear();
    m_dial.record.params.dwSize = ras::kDialParamsSize;
    ras::Entry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.dwSize = ras::kEntrySize;
    std::string entryName;
    {
        const ras::Listing<ras::EntryName> listing = ras::EnumerateEntries(m_ras);
        // Without the list there is no name to dial: nothing undefined is
        // dialled, the user is told, and the program runs on. A count that
        // could not be taken is no empty phonebook either.
        if (listing.result != ras::kSuccess) {
            m_dial.state = DialState::Idle;
            m_events.DialRefused(text::kEntriesNotRead);
            return;
        }
        if (listing.count == 0) {
            Close();
            m_events.ClosingBegun();
            m_events.NoEntries();
            return;
        }
        // An entry added ahead of the chosen one moves it: the name finds it
        // again. The file keeps its position until the user next chooses;
        // only this copy follows the entry.
        const std::vector<std::string> names = ras::EntryNames(listing);
        const int chosen = ras::FindChosenEntry(names, s.SelectHost, s.SelectHostName);
        // An entry removed since it was chosen: nothing is dialled, and the
        // user learns which setting to mend.
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= names.size()) {
            m_dial.state = DialState::Idle;
            m_events.DialRefused(text::kEntryMissing);
            return;
        }
        // Only while the window still holds the choice the dial began with.
        if (m_settings.SelectHost == s.SelectHost && m_settings.SelectHostName == s.SelectHostName)
            m_settings.SelectHost = chosen;
        entryName = names[static_cast<std::size_t>(chosen)];
    }
    ras::DialParams& params = m_dial.record.params;
    SetField(params.szEntryName, entryName);
    m_dial.entryName = entryName;

    // A failure of the dial-up service before anything was dialled is
    // reported as a failed dial is. The credentials are wiped before the
    // report's message.
    const auto failBeforeDial = [&](std::uint32_t code, FailureKind kind) {
        m_dial.record.Clear();
        ReportRasFailure(code, kind);
        m_events.DialFailedAfterReport();
    };

    // Without the stored credentials the dial would go out with none: a call
    // that the line answers, charges for and then refuses.
    std::int32_t passwordStored = 0;
    if (const std::uint32_t r = m_ras.GetEntryDialParams(&params, &passwordStored); r != ras::kSuccess) {
        failBeforeDial(r, FailureKind::DialParamsFailed);
        return;
    }
    // Without the entry's own number the fallback number would be dialled
    // with this entry's credentials.
    std::uint32_t entryBytes = ras::kEntrySize;
    std::uint32_t r = m_ras.GetEntryProperties(params.szEntryName, &entry, &entryBytes);
    // An entry with alternate numbers keeps them after the record, and the
    // service asks for room for them: read again into a record that large.
    // Its first part is the record as always, with the same dwSize.
    if (r == ras::kErrorBufferTooSmall && entryBytes > ras::kEntrySize && entryBytes <= kMaxEntryBytes) {
        std::vector<ras::Entry> larger((entryBytes + ras::kEntrySize - 1) / ras::kEntrySize);
        std::memset(larger.data(), 0, larger.size() * sizeof(ras::Entry));
        larger[0].dwSize = ras::kEntrySize;
        r = m_ras.GetEntryProperties(params.szEntryName, larger.data(), &entryBytes);
        if (r == ras::kSuccess) std::memcpy(&entry, larger.data(), sizeof entry);
    }
    if (r != ras::kSuccess) {
        failBeforeDial(r, FailureKind::PropertiesFailed);
        return;
    }
    m_dial.entryNumber = std::string(Field(entry.szLocalPhoneNumber));
    m_dial.deviceType = std::string(Field(entry.szDeviceType));

    // The service dials an unnumbered entry's own server (and its
    // alternates) when the record holds no number: nothing of ours is put
    // around an address, and no fallback number replaces it.
    if (!m_dial.numbered()) {
        SetField(params.szPhoneNumber, "");
        m_events.DialStatus(entryName + text::kDiallingSuffix);
        StartAttempt();
        return;
    }

    // The setting holds only the start of a number longer than its field;
    // dialling that start would call someone else.
    if (m_dial.entryNumber.empty() && s.PhoneNumberTooLong) {
        m_dial.record.Clear();
        m_dial.state = DialState::Idle;
        m_events.DialRefused(text::kSettingNumberTooLong);
        return;
    }

    if (const std::optional<std::string_view> base = dialnum::FirstDialBase(m_dial.entryNumber, s.PhoneNumber)) {
        const std::string number = dialnum::Compose(s.Parusu, *base, s.ReDial, 0);
        if (!dialnum::Fits(number)) {
            m_dial.record.Clear();
            m_dial.state = DialState::Idle;
            m_events.DialRefused(text::kNumberTooLong);
            return;
        }
        SetField(params.szPhoneNumber, number);
    }

    m_events.DialStatus(entryName + text::kDiallingSuffix);
    StartAttempt();
}

void DialCourse::StartAttempt() {
    // A port hung up a moment ago may still be closing, and a dial on it
    // would be refused: the attempt waits for it first, on the dial's timer,
    // and can be cancelled meanwhile as any attempt can.
    if (!m_port.Closed()) {
        m_dial.state = DialState::PortWait;
        m_portWaitStart = m_clock.TickCount();
        m_nDialTimer = m_timers.SetTimer(TimerId(), ClosingPort::kPollMs);
        if (m_nDialTimer != 0) return;
        m_trace.Trace("the dial's timer could not be started; dialled without waiting for the port");
    }
    DialNow();
}

void DialCourse::DialNow() {
    m_port.Forget();
    m_dial.state = DialState::Attempt;
    // The attempt's handle goes straight to g_hRasConn, so a cancel, the
    // close and the crash guard all find the line being dialled.
    const std::uint32_t r = m_ras.Dial(&m_dial.record.params, &g_hRasConn);
    if (r != ras::kSuccess) {
        AttemptEnded(r);
        return;
    }
    // The outcome is also asked for now and then, in case its notice never
    // comes. Without the timer the notice alone moves the dial on.
    m_nDialTimer = m_timers.SetTimer(TimerId(), kAttemptPollMs);
    if (m_nDialTimer == 0) m_trace.Trace("the dial's status timer could not be started");
}

void DialCourse::AdoptConnection() {
    const ras::Listing<ras::Conn> listing = ras::EnumerateConnections(m_ras);
    if (listing.count == 0) return;
    if (listing.result != ras::kSuccess) {
        m_events.DialBox(text::kDetectionFailed);
        return;
    }
    if (listing.records.empty() || ras::HandleOf(listing.records.front()) == 0) return;

    // Only the first connection listed, whichever entry it belongs to.
    const ras::Conn& first = listing.records.front();
    g_hRasConn = ras::HandleOf(first);
    m_events.LineAdopted(Field(first.szEntryName), dialnum::IsNumberedLine(Field(first.szDeviceType)));
}

void DialCourse::DropLine() {
    if (m_ras.HangUp(g_hRasConn) == ras::kSuccess) LineHungUp(g_hRasConn);
    g_hRasConn = 0;
}

bool DialCourse::CourseOver() const {
    switch (m_dial.state) {
        case DialState::Idle:
        case DialState::ShutDownWait:
        case DialState::Closing:
            return true;
        case DialState::Question:
        case DialState::EndWait:
        case DialState::PortWait:
        case DialState::Attempt:
        case DialState::RedialWait:
            return false;
    }
    return true;
}

bool DialCourse::PollPortAgain() {
    if (!m_port.KeepWaiting(m_portWaitStart)) return false;
    m_nDialTimer = m_timers.SetTimer(TimerId(), ClosingPort::kPollMs);
    return m_nDialTimer != 0;
}

void DialCourse::Reconnect() {
    // The dial again waits for this port to be gone.
    DropLine();
    // The launch list ran after the first connect; the line dialled again
    // starts nothing again. The dial carries that itself, so ProgFlag stays
    // as the user set it.
    Dial(false);
}

void DialCourse::PortWaitTick() {
    if (PollPortAgain()) return;
    if (m_port.waiting()) m_trace.Trace("the port hung up before is still closing; dialled anyway");
    DialNow();
}

void DialCourse::AttemptPoll() {
    ras::ConnStatus status = ras::EmptyConnStatus();
    const ras::ConnHandle conn = g_hRasConn;
    const std::uint32_t r = m_ras.GetConnectStatus(conn, &status);
    // The state may have moved on while the call ran.
    if (m_dial.state != DialState::Attempt || conn != g_hRasConn) return;
    if (r != ras::kSuccess) {
        m_trace.Trace("the dial's outcome was not told; its status answers " + text::Decimal(r));
        // A handle the service no longer knows is not hung up: that could
        // only fail, and would be reported as a port left open.
        if (r == ras::kErrorInvalidHandle) g_hRasConn = 0;
        AttemptEnded(r);
    } else if (status.dwError != 0) {
        m_trace.Trace("the dial's outcome was not told; it failed with " + text::Decimal(status.dwError));
        AttemptEnded(status.dwError);
    } else if (status.rasconnstate == ras::kStateConnected) {
        m_trace.Trace("the dial's outcome was not told; it is connected");
        AttemptEnded(ras::kSuccess);
    } else {
        m_nDialTimer = m_timers.SetTimer(TimerId(), kAttemptPollMs);
        if (m_nDialTimer == 0) m_trace.Trace("the dial's status timer could not be started");
    }
}

bool DialCourse::HangUpAttempt() {
    // A dial that never reached the line handed out no handle and leaves
    // nothing to hang up.
    if (g_hRasConn == 0) return true;
    if (const std::uint32_t h = m_ras.HangUp(g_hRasConn); h != ras::kSuccess) {
        // The port stays open: reported, and the program closes.
        m_dial.record.Clear();
        ReportRasFailure(h, FailureKind::HangUpFailed);
        m_events.CloseProgram();
        return false;
    }
    LineHungUp(g_hRasConn);
    g_hRasConn = 0;
    return true;
}

void DialCourse::OnDialEvent(std::uintptr_t conn, std::uint32_t state, std::uint32_t error) {
    // A notice of an attempt that is over (hung up, cancelled, or the one
    // before a redial) has nothing left to move on.
    if (m_dial.state != DialState::Attempt || conn == 0 || conn != g_hRasConn) {
        m_trace.Trace("dial notice for no attempt under way: state " + text::Decimal(state) + " error " +
                      text::Decimal(error));
        return;
    }
    if (error != ras::kSuccess) AttemptEnded(error);
    else if (state == ras::kStateConnected) AttemptEnded(ras::kSuccess);
}

void DialCourse::AttemptEnded(std::uint32_t r) {
    // Whichever told the outcome first, the notice or the status asked, the
    // other finds the attempt over.
    StopTimer();
    const Settings& s = m_dial.settings;
    if (dialnum::Redials(r, m_dial.deviceType) && s.ReDial == 1 && m_dial.redials < s.ReCount) {
        if (!HangUpAttempt()) return;
        ++m_dial.redials;
        m_events.DialStatus(m_dial.entryName + text::kRedialWaitSuffix + text::Decimal(m_dial.redials) +
                            text::kAttemptCounter);
        m_dial.state = DialState::RedialWait;
        StartTimer(kRedialWaitMs);
        return;
    }
    m_dial.record.Clear();
    if (r != ras::kSuccess) DialFailed(r);
    else Connected();
}

void DialCourse::DialFailed(std::uint32_t r) {
    const ras::ConnHandle failed = g_hRasConn;
    ReportRasFailure(r, FailureKind::DialFailed);
    // A dial the service refused before it reached the line hands out no
    // handle: there is nothing to hang up, and a hang-up of nothing would
    // only add a false report of a port left open.
    if (failed != 0 && g_hRasConn == failed && !HangUpAttempt()) return;
    m_events.DialFailedAfterReport();
}

void DialCourse::Connected() {
    m_dial.state = DialState::Idle;
    m_events.DialConnected();
}

void DialCourse::Cancel() {
    switch (m_dial.state) {
        case DialState::EndWait:
        case DialState::PortWait:
        case DialState::RedialWait:
            StopTimer();
            break;
        case DialState::Attempt:
            StopTimer();
            if (!HangUpAttempt()) return;
            break;
        case DialState::Idle:
        case DialState::Question:
        case DialState::ShutDownWait:
        case DialState::Closing:
            return;
    }
    m_dial.record.Clear();
    m_dial.state = DialState::Idle;
    m_events.DialEnded();
}

void DialCourse::ReportRasFailure(std::uint32_t code, FailureKind kind) {
    // No dial of any kind from here on: the program closes once the message
    // is read.
    Close();
    m_events.ClosingBegun();
    const LocalTime now = m_clock.Now();

    char buffer[kErrorTextBuffer];
    std::memset(buffer, 0, sizeof buffer);
    m_ras.GetErrorString(code, buffer, kErrorTextBuffer);
    // Bounded even if the service filled the whole buffer without a zero.
    const std::string_view errorText(buffer, strnlen(buffer, sizeof buffer));

    const FailureText text = FormatFailure(kind, code, now, errorText);
    // A log that cannot be written keeps nothing from the user: the message
    // and the close follow all the same.
    m_log.Append(kLogFile, text.log);
    m_events.FailureReported(text.message);
}
