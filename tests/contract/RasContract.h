// One table of dial-up cases for every IRasApi: the fake natively, the real
// imports over the simulated line under Wine. A dial only starts in the call;
// each side hands the harness the notices its window would hear, so a case
// checks what the call returns at once, the states told and the outcome. The
// dial cases run in the synchronous form of the service too, to show that the
// two forms agree. The simulated line follows the
// documented behaviour of the system's service, so where the two sides
// disagree the fake is the one to change. A case describes its line in one
// form (Line); each side's adapter sets it up in its own: FakeRas fields, or
// a scenario file of the simulated line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "connection/RasApi.h"
#include "connection/RasEnum.h"

namespace ras_contract {

struct PhonebookEntry {
    std::string name;
    std::string phone;  // the entry's local phone number
    std::string user;
    std::string password;
    std::string domain;
    std::string device = {};  // szDeviceType of its properties; empty: the side's own default
    std::vector<std::string> alternates = {};  // alternate numbers
};

// The n-th call (counted from 1) of the port operation named call gives code.
struct Failure {
    std::string call;  // as the port names it: "EnumEntries", "Dial", "HangUp", ...
    int nth = 1;
    std::uint32_t code = 0;
};

struct Line {
    std::vector<PhonebookEntry> entries;  // in the order the service lists them
    std::vector<std::string> up;          // entries with a connection up before the first call
    std::vector<std::uint32_t> dialResults;  // of the dials that reach the line, in turn; then 0
    // Every line that comes up: the first dropAfterPolls status polls read
    // its state, later ones read it dropped (Disconnected for dropResult 0,
    // otherwise the poll fails with dropResult; 6: the handle is gone). -1:
    // it never drops.
    int dropAfterPolls = -1;
    std::uint32_t dropResult = 0;
    std::vector<Failure> failures;
    std::map<std::uint32_t, std::string> errorTexts;  // all other codes: "error <code>"
    // What the statistics of every line that comes up count.
    std::uint32_t received = 0;
    std::uint32_t sent = 0;
    // How long each dial that reaches the line takes, where a side spends
    // real time on it (the simulated line); long enough for a case to act
    // while the dial is under way.
    int dialDelayMs = 0;
    // Of the dials that reach the line, in turn, whether the outcome is told
    // (false: the notice is lost, the line gets there all the same); then
    // every outcome is.
    std::vector<bool> outcomeTold;
    // How long a hung-up handle takes to close: meanwhile its status still
    // answers and a dial is refused with 602. A side without real time
    // closes it after a few status asks instead.
    int closingMs = 0;
};

// What the window hears of a dial: the state it reached, then its outcome
// (Connected with error 0, or an error in the state it failed in).
struct Notice {
    ras::ConnHandle conn = 0;
    std::uint32_t state = 0;
    std::uint32_t error = 0;
    bool operator==(const Notice&) const = default;
};
inline void PrintTo(const Notice& n, std::ostream* os) {
    *os << "{conn " << n.conn << ", state " << n.state << ", error " << n.error << "}";
}
inline bool IsOutcome(const Notice& n) { return n.error != 0 || n.state == ras::kStateConnected; }

enum class Form { Async, Sync };

// A side of the contract: the port, and how its dial's course reaches the
// harness.
struct Service {
    std::shared_ptr<IRasApi> api;
    // The notices of conn heard until its outcome, or until a deadline.
    std::function<std::vector<Notice>(ras::ConnHandle conn)> awaitOutcome;
    // Any notices still heard within a while (of any handle).
    std::function<std::vector<Notice>()> stragglers;
    // The synchronous form: returns when the dial is over, with its result.
    std::function<std::uint32_t(ras::DialParams* params, ras::ConnHandle* conn)> dialSync;
    // Lets time pass, where a side has real time.
    std::function<void(int ms)> pause;
};

inline constexpr std::uint32_t kInvalidParameter = 87;
inline constexpr std::uint32_t kInsufficientBuffer = 122;
inline constexpr std::uint32_t kBufferTooSmall = 603;
inline constexpr std::uint32_t kCannotFindEntry = 623;
inline constexpr std::uint32_t kInvalidSize = 632;
inline constexpr std::uint32_t kPortNotOpen = 668;
inline constexpr std::uint32_t kPortAlreadyOpen = 602;

struct Step {
    enum class Kind {
        Dial,
        Begin,
        Await,
        Dialling,
        Silent,
        Unheard,
        Closes,
        HangUp,
        Status,
        EnumEntries,
        EnumConnections,
        DialParams,
        Properties,
        ErrorText,
        Statistics
    };
    Kind kind = Kind::Dial;
    std::uint32_t expect = 0;  // the call's result
    // Dial: the slot the handle goes to; HangUp, Status: the slot whose
    // handle is passed. Dial with reuse: *conn holds that slot's handle.
    int slot = 0;
    bool reuse = false;
    bool handle = true;        // Dial: a handle comes back
    bool atOnce = false;       // Dial: fails in the call itself, and nothing is told
    std::string entry;         // Dial, DialParams, Properties
    std::string number;        // Dial
    std::uint32_t dwSize = 0;  // of the (first) record; 0: the right size
    std::uint32_t records = 1;  // EnumEntries, EnumConnections: records in the buffer
    std::optional<std::uint32_t> bytes;  // passed in the byte count; none: records × the right size
    std::uint32_t expectBytes = 0;
    std::uint32_t expectCount = 0;
    std::vector<std::string> names;  // EnumEntries: the names; EnumConnections: the entries
    std::vector<int> slots;          // EnumConnections: each listed handle's slot (an empty slot takes it)
    std::uint32_t state = 0;         // Status: rasconnstate
    std::uint32_t error = 0;         // Status: dwError
    std::string user, password, domain;  // DialParams
    int stored = 0;                      // DialParams: the password flag
    std::string text;                    // Properties: the local number; ErrorText: the text
    std::uint32_t code = 0;              // ErrorText
    std::uint32_t size = 0;              // ErrorText: the buffer
    std::uint32_t received = 0, sent = 0;  // Statistics: the byte counts
    std::optional<std::string> device;     // Properties: szDeviceType, when checked
};

inline Step Dial(int slot, std::string entry, std::string number, std::uint32_t expect, bool handle = true) {
    Step s;
    s.kind = Step::Kind::Dial;
    s.slot = slot;
    s.entry = std::move(entry);
    s.number = std::move(number);
    s.expect = expect;
    s.handle = handle;
    return s;
}
// A dial that fails in the call, before it reaches the line.
inline Step AtOnce(Step s) {
    s.atOnce = true;
    return s;
}
// Starts a dial that reaches the line (the call gives 0) and leaves it under
// way; Await then takes its course, ending in expect.
inline Step Begin(int slot, std::string entry, std::string number) {
    Step s = Dial(slot, std::move(entry), std::move(number), ras::kSuccess);
    s.kind = Step::Kind::Begin;
    return s;
}
inline Step Await(int slot, std::uint32_t expect) {
    Step s;
    s.kind = Step::Kind::Await;
    s.slot = slot;
    s.expect = expect;
    return s;
}
// The status of a dial under way: 0, a state short of the outcome, no error.
inline Step Dialling(int slot) {
    Step s;
    s.kind = Step::Kind::Dialling;
    s.slot = slot;
    return s;
}
// Nothing more is told of the slot's dial.
inline Step Silent(int slot) {
    Step s;
    s.kind = Step::Kind::Silent;
    s.slot = slot;
    return s;
}
// The slot's dial gets as far as its outcome, but only the states before it
// are told: the outcome is left to the status.
inline Step Unheard(int slot) {
    Step s;
    s.kind = Step::Kind::Unheard;
    s.slot = slot;
    return s;
}
// The slot's handle, hung up, is gone within a few seconds: its status
// answers 6.
inline Step Closes(int slot) {
    Step s;
    s.kind = Step::Kind::Closes;
    s.slot = slot;
    return s;
}
inline Step HangUp(int slot, std::uint32_t expect) {
    Step s;
    s.kind = Step::Kind::HangUp;
    s.slot = slot;
    s.expect = expect;
    return s;
}
inline Step Status(int slot, std::uint32_t expect, std::uint32_t state = 0, std::uint32_t error = 0) {
    Step s;
    s.kind = Step::Kind::Status;
    s.slot = slot;
    s.expect = expect;
    s.state = state;
    s.error = error;
    return s;
}
inline Step Stats(int slot, std::uint32_t expect, std::uint32_t received = 0, std::uint32_t sent = 0) {
    Step s;
    s.kind = Step::Kind::Statistics;
    s.slot = slot;
    s.expect = expect;
    s.received = received;
    s.sent = sent;
    return s;
}
inline Step Up(int slot) { return Status(slot, ras::kSuccess, ras::kStateConnected); }
inline Step Entries(std::uint32_t records, std::uint32_t expect, std::uint32_t expectBytes, std::uint32_t expectCount,
                    std::vector<std::string> names = {}) {
    Step s;
    s.kind = Step::Kind::EnumEntries;
    s.records = records;
    s.expect = expect;
    s.expectBytes = expectBytes;
    s.expectCount = expectCount;
    s.names = std::move(names);
    return s;
}
inline Step Connections(std::uint32_t records, std::uint32_t expect, std::uint32_t expectBytes,
                        std::uint32_t expectCount, std::vector<int> slots = {}, std::vector<std::string> entries = {}) {
    Step s;
    s.kind = Step::Kind::EnumConnections;
    s.records = records;
    s.expect = expect;
    s.expectBytes = expectBytes;
    s.expectCount = expectCount;
    s.slots = std::move(slots);
    s.names = std::move(entries);
    return s;
}
inline Step DialParams(std::string entry, std::uint32_t expect, std::string user = {}, std::string password = {},
                       std::string domain = {}, int stored = 0) {
    Step s;
    s.kind = Step::Kind::DialParams;
    s.entry = std::move(entry);
    s.expect = expect;
    s.user = std::move(user);
    s.password = std::move(password);
    s.domain = std::move(domain);
    s.stored = stored;
    return s;
}
inline Step Properties(std::string entry, std::uint32_t bytes, std::uint32_t expect, std::string number = {},
                       std::uint32_t expectBytes = ras::kEntrySize) {
    Step s;
    s.kind = Step::Kind::Properties;
    s.entry = std::move(entry);
    s.bytes = bytes;
    s.expect = expect;
    s.text = std::move(number);
    s.expectBytes = expectBytes;
    return s;
}
inline Step ErrorText(std::uint32_t code, std::uint32_t size, std::uint32_t expect, std::string text = {}) {
    Step s;
    s.kind = Step::Kind::ErrorText;
    s.code = code;
    s.size = size;
    s.expect = expect;
    s.text = std::move(text);
    return s;
}
// A Properties step that also checks the alternates listed after the
// record and the device type.
inline Step WithAlternates(std::vector<std::string> alternates, Step s) {
    s.names = std::move(alternates);
    return s;
}
inline Step OfDevice(std::string device, Step s) {
    s.device = std::move(device);
    return s;
}
// The step with a record of the wrong size in dwSize.
inline Step Sized(std::uint32_t dwSize, Step s) {
    s.dwSize = dwSize;
    return s;
}
// The step with bytes passed in its byte count.
inline Step Bytes(std::uint32_t bytes, Step s) {
    s.bytes = bytes;
    return s;
}
// A dial whose *conn already holds the handle of slot.
inline Step Reusing(Step s) {
    s.reuse = true;
    return s;
}

struct Case {
    std::string name;  // a test name: letters and digits only
    Line line;
    std::vector<Step> steps;
    // Acts on a dial under way, which the synchronous form cannot.
    bool AsyncOnly() const {
        return std::any_of(steps.begin(), steps.end(), [](const Step& s) { return s.kind == Step::Kind::Begin; });
    }
};

inline const std::string kKaisha = "\x89\xEF\x8E\xD0";  // 会社
inline const std::string kSoft = "\x83\x5C\x83\x74\x83\x67";  // ソフト, a trail byte 0x5C inside

inline Line Phonebook() {
    Line line;
    line.entries = {{kKaisha, "0312345670", "taro", "pw1", "dom"},
                    {"home", "", "hanako", "", ""},
                    {kSoft, "0612345678", "jiro", "pw3", ""}};
    return line;
}
inline Line With(Line line, const std::function<void(Line&)>& change) {
    change(line);
    return line;
}

inline std::vector<Case> Cases() {
    using ras::kErrorInvalidHandle;
    using ras::kErrorLineBusy;
    using ras::kStateConnected;
    using ras::kStateDisconnected;
    using ras::kSuccess;
    constexpr std::uint32_t E = ras::kEntryNameSize;
    constexpr std::uint32_t C = ras::kConnSize;
    const std::string number = "P03123456700";
    // The record, two alternates of 10 digits each with their zeros, and the
    // list's closing zero.
    constexpr std::uint32_t kWithAlternates = ras::kEntrySize + 11 + 11 + 1;
    return {
        {"BusyTwiceThenConnectedEachFailedDialHandingOutAHandle",
         With(Phonebook(), [](Line& l) { l.dialResults = {kErrorLineBusy, kErrorLineBusy, 0}; }),
         {Dial(0, kKaisha, number, kErrorLineBusy), Connections(1, kSuccess, 0, 0),
          Status(0, kSuccess, kStateDisconnected, kErrorLineBusy), HangUp(0, kSuccess), HangUp(0, kErrorInvalidHandle),
          Dial(1, kKaisha, "P03123456701", kErrorLineBusy), HangUp(1, kSuccess),
          Dial(2, kKaisha, "P03123456702", kSuccess), Up(2), Connections(1, kSuccess, C, 1, {2}, {kKaisha}),
          HangUp(2, kSuccess), Status(2, kErrorInvalidHandle), Connections(1, kSuccess, 0, 0)}},
        {"StatusPollGives6OnceTheHandleIsGone",
         With(Phonebook(),
              [](Line& l) {
                  l.dropAfterPolls = 2;
                  l.dropResult = kErrorInvalidHandle;
              }),
         {Dial(0, kKaisha, number, kSuccess), Up(0), Up(0), Status(0, kErrorInvalidHandle),
          Status(0, kErrorInvalidHandle), Connections(1, kSuccess, 0, 0), HangUp(0, kErrorInvalidHandle)}},
        {"DroppedLineReadsDisconnectedAndStaysListedUntilHungUp",
         With(Phonebook(), [](Line& l) { l.dropAfterPolls = 1; }),
         {Dial(0, kKaisha, number, kSuccess), Up(0), Status(0, kSuccess, kStateDisconnected),
          Connections(1, kSuccess, C, 1, {0}, {kKaisha}), HangUp(0, kSuccess), Connections(1, kSuccess, 0, 0)}},
        {"FailingHangUpLeavesTheLineUp",
         With(Phonebook(), [](Line& l) { l.failures = {{"HangUp", 1, kPortNotOpen}}; }),
         {Dial(0, kKaisha, number, kSuccess), HangUp(0, kPortNotOpen), Up(0),
          Connections(1, kSuccess, C, 1, {0}, {kKaisha}), HangUp(0, kSuccess), Status(0, kErrorInvalidHandle)}},
        {"TooSmallBufferGivesTheBytesNeededAndTheCount",
         With(Phonebook(), [](Line& l) { l.up = {"home", kSoft}; }),
         {Entries(1, kBufferTooSmall, 3 * E, 3), Bytes(0, Entries(1, kBufferTooSmall, 3 * E, 3)),
          Bytes(3 * E - 1, Entries(3, kBufferTooSmall, 3 * E, 3)), Entries(3, kSuccess, 3 * E, 3, {kKaisha, "home", kSoft}),
          Entries(4, kSuccess, 3 * E, 3, {kKaisha, "home", kSoft}), Connections(1, kBufferTooSmall, 2 * C, 2),
          Connections(2, kSuccess, 2 * C, 2, {0, 1}, {"home", kSoft}), Up(0), Up(1), HangUp(0, kSuccess),
          Connections(1, kSuccess, C, 1, {1}, {kSoft})}},
        {"WrongRecordSizeGives632",
         Phonebook(),
         {Sized(256, Entries(1, kInvalidSize, 0, 0)), Sized(E + 4, Entries(3, kInvalidSize, 0, 0)),
          Sized(400, Connections(1, kInvalidSize, 0, 0)), Sized(1060, DialParams(kKaisha, kInvalidSize)),
          Sized(2884, Properties(kKaisha, ras::kEntrySize, kInvalidSize)), AtOnce(Sized(1056, Dial(0, kKaisha, number, kInvalidSize, false))),
          Dial(0, kKaisha, number, kSuccess), Sized(288, Status(0, kInvalidSize)), Up(0), HangUp(0, kSuccess)}},
        {"CredentialsAndLocalNumberOfTheEntry",
         Phonebook(),
         {DialParams(kKaisha, kSuccess, "taro", "pw1", "dom", 1), DialParams("home", kSuccess, "hanako", "", "", 0),
          DialParams("nobody", kCannotFindEntry), Properties(kSoft, ras::kEntrySize, kSuccess, "0612345678"),
          Properties("home", ras::kEntrySize, kSuccess, ""), Properties(kKaisha, 100, kBufferTooSmall),
          Properties("nobody", ras::kEntrySize, kCannotFindEntry)}},
        {"DialOfAnUnknownEntryStillHandsOutAHandle",
         With(Phonebook(), [](Line& l) { l.dialResults = {kErrorLineBusy, 0}; }),
         {AtOnce(Dial(0, "nobody", number, kCannotFindEntry)), Status(0, kSuccess, kStateDisconnected, kCannotFindEntry),
          HangUp(0, kSuccess), Dial(1, kKaisha, number, kErrorLineBusy), HangUp(1, kSuccess)}},
        {"DialIntoAHandleStillHeldIsRefused",
         Phonebook(),
         {Dial(0, kKaisha, number, kSuccess), AtOnce(Reusing(Dial(0, kKaisha, number, kErrorInvalidHandle))),
          Connections(1, kSuccess, C, 1, {0}, {kKaisha}), HangUp(0, kSuccess)}},
        {"ScriptedFailureHitsOnlyItsCall",
         With(Phonebook(),
              [](Line& l) {
                  l.failures = {{"EnumEntries", 2, 610}, {"Dial", 1, 633}, {"GetConnectStatus", 2, 5}};
                  l.dialResults = {kErrorLineBusy};
              }),
         {Entries(3, kSuccess, 3 * E, 3, {kKaisha, "home", kSoft}), Entries(3, 610, 0, 0),
          Entries(3, kSuccess, 3 * E, 3, {kKaisha, "home", kSoft}), AtOnce(Dial(0, kKaisha, number, 633)),
          HangUp(0, kSuccess), Dial(1, kKaisha, number, kErrorLineBusy), HangUp(1, kSuccess),
          Dial(2, kKaisha, number, kSuccess), Up(2), Status(2, 5), Up(2), HangUp(2, kSuccess)}},
        {"ErrorTextsFitOrAreRefused",
         With(Phonebook(), [](Line& l) { l.errorTexts = {{676, "busy line"}, {691, kKaisha + "!"}}; }),
         {ErrorText(676, 512, kSuccess, "busy line"), ErrorText(691, 512, kSuccess, kKaisha + "!"),
          ErrorText(999, 512, kSuccess, "error 999"), ErrorText(676, 10, kSuccess, "busy line"),
          ErrorText(676, 9, kInsufficientBuffer), ErrorText(999, 0, kInsufficientBuffer)}},
        {"DialHungUpWhileUnderWayIsCalledOffAndTellsNothingMore",
         With(Phonebook(), [](Line& l) { l.dialDelayMs = 600; }),
         {Begin(0, kKaisha, number), Dialling(0), Connections(1, kSuccess, 0, 0), HangUp(0, kSuccess), Silent(0),
          Status(0, kErrorInvalidHandle), HangUp(0, kErrorInvalidHandle), Connections(1, kSuccess, 0, 0),
          Dial(1, kKaisha, number, kSuccess), Up(1), HangUp(1, kSuccess)}},
        {"DialUnderWayReadsItsStateAndIsListedOnlyOnceConnected",
         With(Phonebook(),
              [](Line& l) {
                  l.dialDelayMs = 300;
                  l.dialResults = {kErrorLineBusy, 0};
              }),
         {Begin(0, kKaisha, number), Dialling(0), Connections(1, kSuccess, 0, 0), Await(0, kErrorLineBusy),
          Status(0, kSuccess, kStateDisconnected, kErrorLineBusy), Connections(1, kSuccess, 0, 0), HangUp(0, kSuccess),
          Begin(1, kKaisha, "P03123456701"), Dialling(1), Connections(1, kSuccess, 0, 0), Await(1, kSuccess), Up(1),
          Connections(1, kSuccess, C, 1, {1}, {kKaisha}), HangUp(1, kSuccess)}},
        {"StatisticsCountAConnectedLineOnlyUntilItIsHungUp",
         With(Phonebook(),
              [](Line& l) {
                  l.received = 123456;
                  l.sent = 7890;
                  l.dialResults = {kErrorLineBusy, 0};
              }),
         {Dial(0, kKaisha, number, kErrorLineBusy), Stats(0, kErrorInvalidHandle), HangUp(0, kSuccess),
          Dial(1, kKaisha, "P03123456701", kSuccess), Stats(1, kSuccess, 123456, 7890),
          Sized(56, Stats(1, kInvalidSize)), Stats(1, kSuccess, 123456, 7890), HangUp(1, kSuccess),
          Stats(1, kErrorInvalidHandle)}},
        {"AnEntryWithAlternatesNeedsRoomForThemAfterTheRecord",
         With(Phonebook(), [](Line& l) { l.entries[2].alternates = {"0612345679", "0687654321"}; }),
         {Properties(kSoft, ras::kEntrySize, kBufferTooSmall, "", kWithAlternates),
          Properties(kSoft, kWithAlternates - 1, kBufferTooSmall, "", kWithAlternates),
          WithAlternates({"0612345679", "0687654321"}, Properties(kSoft, kWithAlternates, kSuccess, "0612345678", kWithAlternates)),
          Properties(kKaisha, kWithAlternates, kSuccess, "0312345670"),
          Dial(0, kSoft, "0612345678", kSuccess), HangUp(0, kSuccess)}},
        {"VpnAndBroadbandEntriesAreDialledWithoutANumber",
         With(Phonebook(),
              [](Line& l) {
                  l.entries.push_back({"vpn", "vpn.example.jp", "taro", "pw1", "", "vpn"});
                  l.entries.push_back({"flets", "", "hanako", "pw2", "", "PPPoE"});
                  l.dialResults = {800, 0, 0};
              }),
         {OfDevice("vpn", Properties("vpn", ras::kEntrySize, kSuccess, "vpn.example.jp")),
          OfDevice("PPPoE", Properties("flets", ras::kEntrySize, kSuccess, "")),
          Dial(0, "vpn", "", 800), HangUp(0, kSuccess), Dial(1, "vpn", "", kSuccess), Up(1), HangUp(1, kSuccess),
          Dial(2, "flets", "", kSuccess), Up(2), HangUp(2, kSuccess)}},
        {"AnOutcomeNotToldIsReadFromTheStatus",
         With(Phonebook(),
              [](Line& l) {
                  l.dialDelayMs = 300;
                  l.dialResults = {kErrorLineBusy, 0};
                  l.outcomeTold = {false, false};
              }),
         {Begin(0, kKaisha, number), Unheard(0), Status(0, kSuccess, kStateDisconnected, kErrorLineBusy),
          Connections(1, kSuccess, 0, 0), HangUp(0, kSuccess), Begin(1, kKaisha, number), Unheard(1), Up(1),
          Connections(1, kSuccess, C, 1, {1}, {kKaisha}), HangUp(1, kSuccess), Silent(1)}},
        {"AHungUpPortClosesAWhileAndADialMeanwhileIsRefused",
         With(Phonebook(), [](Line& l) { l.closingMs = 600; }),
         {Dial(0, kKaisha, number, kSuccess), HangUp(0, kSuccess), Status(0, kSuccess, kStateDisconnected),
          Connections(1, kSuccess, 0, 0), Stats(0, kErrorInvalidHandle),
          AtOnce(Dial(1, kKaisha, number, kPortAlreadyOpen)), HangUp(1, kSuccess), Closes(0), Closes(1),
          HangUp(0, kErrorInvalidHandle), Dial(2, kKaisha, number, kSuccess), Up(2), HangUp(2, kSuccess), Closes(2)}},
        {"ConnectionUpBeforeTheStartIsListedPolledAndHungUp",
         With(Phonebook(), [](Line& l) { l.up = {kKaisha}; }),
         {Connections(1, kSuccess, C, 1, {0}, {kKaisha}), Up(0), HangUp(0, kSuccess), Status(0, kErrorInvalidHandle),
          Connections(1, kSuccess, 0, 0)}},
    };
}

// The cases the synchronous form can run.
inline std::vector<Case> SyncCases() {
    std::vector<Case> cases = Cases();
    std::erase_if(cases, [](const Case& c) { return c.AsyncOnly(); });
    return cases;
}

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Gives the service to test with line set up; whatever it needs besides
// (a journal, a folder with the scenario, a window) lives as long as api.
using Factory = std::function<Service(const Line& line)>;

// The notices a dial that reached the line tells, outcome included.
inline std::vector<Notice> Course(ras::ConnHandle conn, std::uint32_t outcome) {
    return {{conn, ras::kStateOpenPort, 0},
            {conn, ras::kStateConnectDevice, 0},
            outcome == ras::kSuccess ? Notice{conn, ras::kStateConnected, 0}
                                     : Notice{conn, ras::kStateConnectDevice, outcome}};
}

inline void RunCase(const Case& c, const Factory& make, Form form = Form::Async) {
    const Service service = make(c.line);
    const std::shared_ptr<IRasApi>& api = service.api;
    ASSERT_TRUE(api);
    std::map<int, ras::ConnHandle> handles;
    int index = 0;
    for (const Step& s : c.steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        switch (s.kind) {
        case Step::Kind::Await:
            EXPECT_EQ(service.awaitOutcome(handles[s.slot]), Course(handles[s.slot], s.expect));
            break;
        case Step::Kind::Silent:
            for (const Notice& n : service.stragglers()) EXPECT_NE(n.conn, handles[s.slot]) << "told after the hang-up";
            break;
        case Step::Kind::Unheard: {
            std::vector<Notice> told = Course(handles[s.slot], ras::kSuccess);
            told.pop_back();
            EXPECT_EQ(service.stragglers(), told) << "the states, and no outcome";
            break;
        }
        case Step::Kind::Closes: {
            std::uint32_t r = ras::kSuccess;
            for (int i = 0; i < 200 && r != ras::kErrorInvalidHandle; ++i) {
                ras::ConnStatus status;
                std::memset(&status, 0, sizeof status);
                status.dwSize = ras::kConnStatusSize;
                r = api->GetConnectStatus(handles[s.slot], &status);
                if (r == ras::kSuccess) {
                    EXPECT_EQ(status.rasconnstate, ras::kStateDisconnected) << "a port closing reads disconnected";
                    EXPECT_EQ(status.dwError, 0u);
                } else {
                    EXPECT_EQ(r, ras::kErrorInvalidHandle);
                }
                if (r != ras::kErrorInvalidHandle && service.pause) service.pause(50);
            }
            EXPECT_EQ(r, ras::kErrorInvalidHandle) << "the port never closed";
            break;
        }
        case Step::Kind::Dialling: {
            ras::ConnStatus status;
            std::memset(&status, 0, sizeof status);
            status.dwSize = ras::kConnStatusSize;
            status.dwError = 0xDEAD;
            EXPECT_EQ(api->GetConnectStatus(handles[s.slot], &status), ras::kSuccess);
            EXPECT_TRUE(status.rasconnstate == ras::kStateOpenPort || status.rasconnstate == ras::kStateConnectDevice)
                << "a state short of the outcome: " << status.rasconnstate;
            EXPECT_EQ(status.dwError, 0u);
            break;
        }
        case Step::Kind::Begin:
        case Step::Kind::Dial: {
            ras::DialParams params;
            std::memset(&params, 0, sizeof params);
            params.dwSize = s.dwSize ? s.dwSize : ras::kDialParamsSize;
            std::memcpy(params.szEntryName, s.entry.data(), std::min(s.entry.size(), ras::kMaxEntryName));
            std::memcpy(params.szPhoneNumber, s.number.data(), std::min(s.number.size(), ras::kMaxPhoneNumber));
            ras::ConnHandle conn = s.reuse ? handles[s.slot] : 0;
            const ras::ConnHandle before = conn;
            if (form == Form::Sync) {
                EXPECT_EQ(service.dialSync(&params, &conn), s.expect);
            } else if (s.atOnce) {
                EXPECT_EQ(api->Dial(&params, &conn), s.expect);
                EXPECT_EQ(service.stragglers(), std::vector<Notice>{}) << "a dial failed in the call tells nothing";
            } else {
                EXPECT_EQ(api->Dial(&params, &conn), ras::kSuccess) << "under way";
                if (s.kind == Step::Kind::Dial) {
                    EXPECT_EQ(service.awaitOutcome(conn), Course(conn, s.expect));
                }
            }
            if (s.reuse) {
                EXPECT_EQ(conn, before) << "a refused dial leaves the handle passed in";
            } else if (s.handle) {
                EXPECT_NE(conn, 0u);
                for (const auto& [slot, h] : handles) EXPECT_NE(conn, h) << "a new handle, not slot " << slot << "'s";
                handles[s.slot] = conn;
            } else {
                EXPECT_EQ(conn, 0u) << "a dial refused before it reached the line hands out no handle";
            }
            break;
        }
        case Step::Kind::HangUp:
            EXPECT_EQ(api->HangUp(handles[s.slot]), s.expect);
            break;
        case Step::Kind::Status: {
            ras::ConnStatus status;
            std::memset(&status, 0, sizeof status);
            status.dwSize = s.dwSize ? s.dwSize : ras::kConnStatusSize;
            status.rasconnstate = 0xDEAD;
            status.dwError = 0xDEAD;
            EXPECT_EQ(api->GetConnectStatus(handles[s.slot], &status), s.expect);
            if (s.expect == ras::kSuccess) {
                EXPECT_EQ(status.rasconnstate, s.state);
                EXPECT_EQ(status.dwError, s.error);
            }
            break;
        }
        case Step::Kind::EnumEntries:
        case Step::Kind::EnumConnections: {
            const bool entries = s.kind == Step::Kind::EnumEntries;
            const std::uint32_t size = entries ? ras::kEntryNameSize : ras::kConnSize;
            std::vector<ras::EntryName> names(s.records);
            std::vector<ras::Conn> conns(s.records);
            std::memset(names.data(), 0, names.size() * sizeof(ras::EntryName));
            std::memset(conns.data(), 0, conns.size() * sizeof(ras::Conn));
            names[0].dwSize = conns[0].dwSize = s.dwSize ? s.dwSize : size;
            std::uint32_t bytes = s.bytes.value_or(s.records * size);
            std::uint32_t count = 0xDEAD;
            const std::uint32_t r = entries ? api->EnumEntries(names.data(), &bytes, &count)
                                            : api->EnumConnections(conns.data(), &bytes, &count);
            EXPECT_EQ(r, s.expect);
            if (r == ras::kSuccess || r == kBufferTooSmall) {
                EXPECT_EQ(bytes, s.expectBytes);
                EXPECT_EQ(count, s.expectCount);
            }
            if (r != ras::kSuccess) break;
            std::vector<std::string> listed;
            for (std::uint32_t i = 0; i < std::min(count, s.records); ++i) {
                const char* name = entries ? names[i].szEntryName : conns[i].szEntryName;
                listed.emplace_back(name, strnlen(name, ras::kMaxEntryName + 1));
                EXPECT_EQ(entries ? names[i].dwSize : conns[i].dwSize, size);
            }
            EXPECT_EQ(listed, s.names);
            if (entries) break;
            ASSERT_EQ(s.slots.size(), listed.size());
            for (std::size_t i = 0; i < s.slots.size(); ++i) {
                const ras::ConnHandle h = ras::HandleOf(conns[i]);
                EXPECT_NE(h, 0u);
                if (handles.count(s.slots[i]) == 0) handles[s.slots[i]] = h;
                EXPECT_EQ(h, handles[s.slots[i]]) << "listed handle " << i;
            }
            break;
        }
        case Step::Kind::DialParams: {
            ras::DialParams params;
            std::memset(&params, 0, sizeof params);
            params.dwSize = s.dwSize ? s.dwSize : ras::kDialParamsSize;
            std::memcpy(params.szEntryName, s.entry.data(), std::min(s.entry.size(), ras::kMaxEntryName));
            std::strcpy(params.szPhoneNumber, "as set");
            std::int32_t stored = -1;
            EXPECT_EQ(api->GetEntryDialParams(&params, &stored), s.expect);
            if (s.expect != ras::kSuccess) break;
            EXPECT_STREQ(params.szUserName, s.user.c_str());
            EXPECT_STREQ(params.szPassword, s.password.c_str());
            EXPECT_STREQ(params.szDomain, s.domain.c_str());
            EXPECT_STREQ(params.szPhoneNumber, "as set") << "the phone number is the caller's";
            EXPECT_EQ(stored, s.stored);
            std::memset(params.szPassword, 0, sizeof params.szPassword);
            break;
        }
        case Step::Kind::Properties: {
            // A buffer as large as the byte count passed, of whole records.
            const std::uint32_t given = s.bytes.value_or(ras::kEntrySize);
            std::vector<ras::Entry> records(std::max<std::uint32_t>(1, (given + ras::kEntrySize - 1) / ras::kEntrySize));
            std::memset(records.data(), 0, records.size() * sizeof(ras::Entry));
            ras::Entry& entry = records[0];
            entry.dwSize = s.dwSize ? s.dwSize : ras::kEntrySize;
            std::uint32_t bytes = given;
            EXPECT_EQ(api->GetEntryProperties(s.entry.c_str(), &entry, &bytes), s.expect);
            if (s.expect == ras::kSuccess || s.expect == kBufferTooSmall) {
                EXPECT_EQ(bytes, s.expectBytes);
            }
            if (s.expect == ras::kSuccess) {
                EXPECT_STREQ(entry.szLocalPhoneNumber, s.text.c_str());
                EXPECT_EQ(entry.dwSize, ras::kEntrySize) << "the record keeps its size";
                if (s.device) {
                    EXPECT_STREQ(entry.szDeviceType, s.device->c_str());
                }
                std::vector<std::string> alternates;
                if (entry.dwAlternateOffset != 0) {
                    EXPECT_EQ(entry.dwAlternateOffset, ras::kEntrySize) << "the list follows the record";
                    const char* base = reinterpret_cast<const char*>(records.data());
                    for (std::uint32_t at = entry.dwAlternateOffset; at < bytes && base[at] != '\0';) {
                        const std::string a(base + at, strnlen(base + at, bytes - at));
                        alternates.push_back(a);
                        at += static_cast<std::uint32_t>(a.size()) + 1;
                    }
                }
                EXPECT_EQ(alternates, s.names);
            }
            break;
        }
        case Step::Kind::Statistics: {
            ras::Statistics stats;
            std::memset(&stats, 0xAB, sizeof stats);
            stats.dwSize = s.dwSize ? s.dwSize : ras::kStatisticsSize;
            EXPECT_EQ(api->GetConnectionStatistics(handles[s.slot], &stats), s.expect);
            if (s.expect == ras::kSuccess) {
                EXPECT_EQ(stats.dwBytesRcved, s.received);
                EXPECT_EQ(stats.dwBytesXmited, s.sent);
            }
            break;
        }
        case Step::Kind::ErrorText: {
            std::vector<char> buffer(s.size + 1, 'x');
            EXPECT_EQ(api->GetErrorString(s.code, buffer.data(), s.size), s.expect);
            if (s.expect == ras::kSuccess) {
                EXPECT_STREQ(buffer.data(), s.text.c_str());
            } else {
                EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(s.size + 1, 'x'))
                    << "a refused text leaves the buffer as it was";
            }
            break;
        }
        }
    }
}

}  // namespace ras_contract
