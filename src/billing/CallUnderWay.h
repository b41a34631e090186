// The call under way, from its line's coming up to its line in the history:
// its meter under the tariff rules, its byte counts, the checkpoint that
// holds its line while it lasts, and the history's own notices.
//
// Every call that connected becomes one line of the history. While it lasts,
// the checkpoint holds the line it would have if the program died now (reason
// 異常終了, ending at the time it was written), after any lines the history
// could not take yet; a start that finds one appends it and removes it.
//
// A restarted program that takes over the same line begins a new call from
// that moment: the recovered line ends at the checkpoint, the new one starts
// at the takeover, so no second of the call is counted twice (what lay
// between the two, a minute at most plus the restart, is in neither).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "billing/CallHistory.h"
#include "billing/HistoryFile.h"
#include "billing/Tariff.h"
#include "connection/RasApi.h"
#include "schedule/Clock.h"
#include "text/Trace.h"

namespace billing {

// What the call tells the window.
class ICallEvents {
public:
    virtual ~ICallEvents() = default;
    // A notice of the history's, as a balloon.
    virtual void CallNotice(const std::string& text) = 0;
    // A call began, or a finished one went to the history: the month its
    // successor counts in is read again.
    virtual void CallMonthDue(const LocalTime& t) = 0;
};

class CallUnderWay {
public:
    CallUnderWay(IHistoryFile& history, IClock& clock, IRasApi& ras, ITrace& trace, ICallEvents& events)
        : m_history(history), m_clock(clock), m_ras(ras), m_trace(trace), m_events(events) {}
    CallUnderWay(const CallUnderWay&) = delete;
    CallUnderWay& operator=(const CallUnderWay&) = delete;

    // Shared with the history dialog; without it the call keeps its own.
    void ShareTrouble(history::SaveTrouble* trouble) {
        if (trouble) m_trouble = trouble;
    }

    // The meter from now. outside: what a unit costs where no rule holds.
    void StartMeter(const tariff::Table& rules, tariff::Price outside);
    // The meter's seconds so far, from the tick count.
    std::uint32_t Seconds();
    // The units that seconds reach under the rules.
    void Advance(const tariff::Table& rules, std::uint32_t seconds);

    // Writes the line of a call that a killed run left in the checkpoint,
    // before anything else can begin one.
    void Recover();
    void Begin(std::string_view entry);
    void End(history::Reason reason, std::optional<std::uint32_t> code = std::nullopt) {
        Finish(reason, code);
        WriteFinished();
    }
    // End in two steps, for a hang-up: the line's fields are taken while it
    // is still up, and written once it is down.
    void Finish(history::Reason reason, std::optional<std::uint32_t> code = std::nullopt);
    void WriteFinished();
    // On the minute of the meter (allocating nothing), and at once.
    void Checkpoint(std::uint32_t seconds);
    void SaveCheckpoint(std::uint32_t seconds);
    // Lines of the history that are no call, told once in a run.
    void TellUnreadableLines(std::size_t count);

    bool open() const { return m_call.open; }
    const LocalTime& start() const { return m_call.start; }
    // The user chose to dial past the month's budget: the budget does not
    // hang this call up.
    bool pastBudget() const { return m_call.pastBudget; }
    void DialledPastBudget(bool past) { m_call.pastBudget = past; }
    std::int64_t yen() const { return m_nYen; }
    int units() const { return m_nUnits; }
    const tariff::Charge& charge() const { return m_charge; }
    // Lines the history did not take yet.
    const std::string& unwrittenLines() const { return m_unwrittenLines; }
    const history::SaveTrouble& trouble() const { return *m_trouble; }

private:
    // The call's fields as they stand now, with the line's byte counts read
    // from the service where it has them.
    history::CallFields SoFar(history::Reason reason, std::optional<std::uint32_t> code);
    // false when the history did not take the lines; they are kept and
    // written with the next one, and the user is told once in a run.
    bool AppendHistory(std::string_view lines);
    // Removes the checkpoint once its lines are in the history; one that
    // stays is told once in a run.
    void RemoveCheckpoint();
    void TellOnce(bool& told, const std::string& text);

    IHistoryFile& m_history;
    IClock& m_clock;
    IRasApi& m_ras;
    ITrace& m_trace;
    ICallEvents& m_events;

    std::uint32_t m_dwStartTick = 0;
    std::int64_t m_nYen = 0;  // the call's total under the tariff rules
    int m_nUnits = 0;
    tariff::Charge m_charge;

    struct Call {
        bool open = false;
        LocalTime start;
        std::string entry;
        std::uint32_t checkpointAt = 0;  // the meter's whole minute of the last checkpoint
        // The line's counters when the call began, taken with its first checkpoint.
        bool countersTaken = false;
        std::uint32_t receivedAtStart = 0;
        std::uint32_t sentAtStart = 0;
        bool pastBudget = false;
    };
    Call m_call;
    history::LineBuffer m_callLine;
    std::string m_unwrittenLines;
    bool m_callLineDue = false;  // m_callLine holds a finished call not written yet
    // The history's own notices, each told once in a run.
    struct Notices {
        bool notSaved = false;            // the history not written
        bool unreadable = false;          // lines that are no call
        bool setAside = false;            // a torn last line moved aside
        bool checkpointAside = false;     // checkpoint lines moved aside
        bool checkpointStuck = false;     // a checkpoint that stays
        bool checkpointNotSaved = false;  // a checkpoint not written
    };
    Notices m_notices;
    // Whether the last write of each failed: the history dialog says so
    // while either did.
    history::SaveTrouble m_ownTrouble;
    history::SaveTrouble* m_trouble = &m_ownTrouble;
};

}  // namespace billing
