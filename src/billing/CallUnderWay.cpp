#include <cstring>

#include "billing/CallUnderWay.h"

#include "connection/Line.h"
#include "connection/Meter.h"
#include "text/Decimal.h"
#include "text/Literals.h"

namespace {
// The checkpoint is rewritten once this many seconds of the call have passed.
constexpr std::uint32_t kCheckpointSeconds = 60;
}  // namespace

namespace billing {

void CallUnderWay::TellOnce(bool& told, const std::string& text) {
    if (told) return;
    told = true;
    m_events.CallNotice(text);
}

void CallUnderWay::TellUnreadableLines(std::size_t count) {
    if (count == 0) return;
    TellOnce(m_notices.unreadable, std::string(text::kHistoryFileName) + text::kUnreadableBefore +
                                       text::Decimal(count) + text::kUnreadableAfter + text::kUnreadableNotCounted);
}

bool CallUnderWay::AppendHistory(std::string_view lines) {
    m_unwrittenLines.append(lines);
    const AppendResult result = m_history.Append(history::Header(), m_unwrittenLines, m_clock.Now());
    if (result.setAside) TellOnce(m_notices.setAside, text::kHistorySetAside);
    m_trouble->history = !result.written;
    if (result.written) {
        m_unwrittenLines.clear();
        return true;
    }
    m_trace.Trace("the call history could not be written; its lines are kept for the next write");
    TellOnce(m_notices.notSaved, text::kHistoryNotSaved);
    return false;
}

void CallUnderWay::RemoveCheckpoint() {
    if (m_history.RemoveCheckpoint()) return;
    // What it holds is in the history now, and a start finds it there, so
    // a checkpoint left behind is never counted twice.
    m_trace.Trace("the call checkpoint could not be removed");
    TellOnce(m_notices.checkpointStuck, text::kCheckpointNotRemoved);
}

namespace {

// Each call line of the checkpoint that the history does not hold yet into
// pending, each line that is no call into aside. A history line with the
// same start and entry is the same call: it was written, and the run died
// (or could not remove the checkpoint) before the checkpoint went.
void SortCheckpoint(std::string_view checkpoint, std::string_view history, std::string& pending, std::string& aside) {
    std::string scratch;
    std::string historyScratch;
    std::size_t at = 0;
    while (at < checkpoint.size()) {
        const std::size_t lf = checkpoint.find('\n', at);
        const std::size_t end = lf == std::string_view::npos ? checkpoint.size() : lf + 1;
        std::string_view line = checkpoint.substr(at, end - at);
        at = end;
        std::string_view bare = line;
        if (bare.ends_with('\n')) bare.remove_suffix(1);
        if (bare.ends_with('\r')) bare.remove_suffix(1);
        if (bare.empty()) continue;
        history::CallFields call;
        if (!history::ParseLine(bare, call, scratch)) {
            aside.append(bare);
            aside += "\r\n";
            continue;
        }
        bool written = false;
        history::CallReader reader(history);
        history::CallFields had;
        while (!written && reader.Next(had)) written = history::SameCall(had, call);
        if (written) continue;
        pending.append(bare);
        pending += "\r\n";
    }
}

}  // namespace

void CallUnderWay::Recover() {
    // Read at each start, so lines that are no call are told even to a user
    // who keeps no budget.
    std::string file;
    const bool read = m_history.Read(file);
    if (read) TellUnreadableLines(history::UnreadableLines(file));
    std::string checkpoint;
    if (!m_history.ReadCheckpoint(checkpoint)) return;
    std::string pending;
    std::string aside;
    SortCheckpoint(checkpoint, file, pending, aside);
    if (!read) {
        // Without the history there is no knowing what it holds: the lines
        // wait for the next write, and the checkpoint keeps them meanwhile.
        m_trace.Trace("the call history could not be read; the checkpoint is kept");
        m_unwrittenLines.append(pending);
        return;
    }
    // What is no call would only spoil the history; it is kept beside it.
    if (!aside.empty()) {
        if (!m_history.SetAside(aside, m_clock.Now())) {
            m_trace.Trace("the checkpoint's unreadable lines could not be set aside; the checkpoint is kept");
            if (!pending.empty()) AppendHistory(pending);
            return;
        }
        TellOnce(m_notices.checkpointAside, text::kCheckpointSetAside);
    }
    // Kept until its lines are in the history, so a history that cannot be
    // written now loses nothing if this run dies too.
    if (pending.empty() || AppendHistory(pending)) RemoveCheckpoint();
}

void CallUnderWay::Begin(std::string_view entry) {
    m_call.open = true;
    m_call.start = m_clock.Now();
    m_call.entry.assign(entry);
    m_call.countersTaken = false;
    m_call.pastBudget = false;
    SaveCheckpoint(0);
    m_events.CallMonthDue(m_call.start);
}

history::CallFields CallUnderWay::SoFar(history::Reason reason, std::optional<std::uint32_t> code) {
    history::CallFields call;
    call.start = m_call.start;
    call.end = m_clock.Now();
    call.seconds = meter::ElapsedSeconds(m_dwStartTick, m_clock.TickCount());
    call.entry = m_call.entry;
    call.yen = m_nYen;
    call.reason = reason;
    call.code = code;
    ras::Statistics stats;
    std::memset(&stats, 0, sizeof stats);
    stats.dwSize = ras::kStatisticsSize;
    const bool read = g_hRasConn != 0 && m_ras.GetConnectionStatistics(g_hRasConn, &stats) == ras::kSuccess;
    // The system counts from the line's connect; a call counts from its own
    // start, which for a line taken over is later. What the first read gave
    // is the start (0 if it gave nothing); a counter that wrapped in between
    // still gives the true difference.
    if (!m_call.countersTaken) {
        m_call.countersTaken = true;
        m_call.receivedAtStart = read ? stats.dwBytesRcved : 0;
        m_call.sentAtStart = read ? stats.dwBytesXmited : 0;
    }
    if (read) {
        call.received = stats.dwBytesRcved - m_call.receivedAtStart;
        call.sent = stats.dwBytesXmited - m_call.sentAtStart;
    }
    return call;
}

void CallUnderWay::Checkpoint(std::uint32_t seconds) {
    // A meter that went back (its tick count wrapped a second time, after
    // some 50 days) makes one due at once rather than never.
    if (!m_call.open || (seconds >= m_call.checkpointAt && seconds - m_call.checkpointAt < kCheckpointSeconds)) return;
    SaveCheckpoint(seconds);
}

void CallUnderWay::SaveCheckpoint(std::uint32_t seconds) {
    // On the whole minute of the call, however late this tick came: the
    // next is due a minute after that.
    m_call.checkpointAt = seconds - seconds % kCheckpointSeconds;
    history::FormatLine(SoFar(history::Reason::Crashed, std::nullopt), m_callLine);
    // Lines the history has not taken yet go into the checkpoint too, so a
    // run that dies leaves them all to the next start. Only then does this
    // allocate.
    const bool written = m_unwrittenLines.empty()
                             ? m_history.WriteCheckpoint(m_callLine.view())
                             : m_history.WriteCheckpoint(m_unwrittenLines + std::string(m_callLine.view()));
    m_trouble->checkpoint = !written;
    if (!written) {
        m_trace.Trace("the call checkpoint could not be written");
        TellOnce(m_notices.checkpointNotSaved, text::kCheckpointNotSaved);
    }
}

void CallUnderWay::Finish(history::Reason reason, std::optional<std::uint32_t> code) {
    if (!m_call.open) return;
    m_call.open = false;
    history::FormatLine(SoFar(reason, code), m_callLine);
    m_callLineDue = true;
}

void CallUnderWay::WriteFinished() {
    if (!m_callLineDue) return;
    m_callLineDue = false;
    // The checkpoint goes only once the line is in the history. Until then
    // it holds every line not yet written, the finished one as it is, so a
    // run that ends or dies before then leaves them to the next start.
    if (AppendHistory(m_callLine.view())) {
        RemoveCheckpoint();
        m_trouble->checkpoint = false;
    } else {
        m_trouble->checkpoint = !m_history.WriteCheckpoint(m_unwrittenLines);
    }
    // The next call's month, whichever month the one that ended began in.
    m_events.CallMonthDue(m_clock.Now());
}

void CallUnderWay::StartMeter(const tariff::Table& rules, tariff::Price outside) {
    m_dwStartTick = m_clock.TickCount();
    // A unit's local time is the connect's plus the seconds the tick count
    // gives, so a clock set during the call moves no unit.
    m_charge = tariff::Begin(rules, tariff::WeekSecond(m_clock.Now()), outside);
    m_nUnits = 0;
    m_nYen = m_charge.yen;
}

std::uint32_t CallUnderWay::Seconds() { return meter::ElapsedSeconds(m_dwStartTick, m_clock.TickCount()); }

void CallUnderWay::Advance(const tariff::Table& rules, std::uint32_t seconds) {
    // m_nUnits counts the whole units elapsed, the one under way not.
    if (tariff::Advance(m_charge, rules, seconds)) {
        m_nUnits = static_cast<int>(m_charge.units) - 1;
        m_nYen = m_charge.yen;
    }
}

}  // namespace billing
