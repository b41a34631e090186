// A scripted dial-up service. It keeps the phonebook and the connections,
// checks record sizes and buffer sizes as the real service does, answers
// failures from a script, and journals every call. Where its answers can be
// compared with the simulated line of the Wine tests, one table of cases
// (tests/contract/RasContract.h) holds both to the same behaviour.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "connection/RasApi.h"
#include "fakes/Journal.h"

class FakeRas final : public IRasApi {
public:
    static constexpr std::uint32_t kInvalidParameter = 87;
    static constexpr std::uint32_t kInsufficientBuffer = 122;
    static constexpr std::uint32_t kPortAlreadyOpen = 602;
    static constexpr std::uint32_t kBufferTooSmall = 603;
    static constexpr std::uint32_t kCannotFindEntry = 623;
    static constexpr std::uint32_t kInvalidSize = 632;

    struct PhonebookEntry {
        std::string name;
        std::string localPhoneNumber;
        std::string user;
        std::string password;
        std::string domain;
        // What the stored dial parameters hold as their number, if anything.
        std::string storedPhoneNumber = {};
        // szDeviceType of its properties ("vpn", "PPPoE", "modem", ...).
        std::string deviceType = {};
        // Alternate numbers: the properties then need room for them after
        // the record, as a list of zero-terminated texts ending in an empty one.
        std::vector<std::string> alternates = {};
    };
    struct Connection {
        ras::ConnHandle handle;
        std::string entry;
        std::uint32_t state = ras::kStateConnected;
        // Not 0: the handle of a dial that failed with this code. It is not
        // listed; its status reads Disconnected with this code in dwError.
        std::uint32_t dialError = 0;
        // The first dropAfterPolls status polls read state, later ones read
        // the line dropped: Disconnected when dropResult is 0, otherwise the
        // poll fails with dropResult; with 6 the handle is gone as well.
        // -1: the line never drops.
        int dropAfterPolls = -1;
        std::uint32_t dropResult = 0;
        int polls = 0;
        // Still being dialled: not listed, and its status reads the state
        // reached so far; its last notice waits in events.
        bool dialling = false;
        // What the connection statistics of the line read.
        std::uint32_t received = 0;
        std::uint32_t sent = 0;
        // Hung up and still closing: this many more status asks read it
        // Disconnected before it is gone; -1: not hung up.
        int closingLeft = -1;
    };

    explicit FakeRas(Journal& journal) : m_journal(journal) {}

    std::vector<PhonebookEntry> entries;
    std::vector<Connection> connections;
    // Results to give, call by call, before the normal behaviour resumes:
    // failNext["EnumEntries"] = {0, 5} lets the first call through and fails the second.
    // Calls are named as the port's operations ("Dial", "HangUp", ...). A
    // call with a wrong record size still uses up its place, and gives 632.
    std::map<std::string, std::deque<std::uint32_t>> failNext;
    // Entries added to the phonebook right after the next enumeration call.
    std::vector<PhonebookEntry> addAfterCount;
    // Results of the dials that reach the line (a known entry, no failNext),
    // one by one; a dial after the last one connects.
    std::deque<std::uint32_t> dialResults;
    ras::ConnHandle nextHandle = 0x5000;
    // How each line that a dial brings up drops (see Connection).
    int dropAfterPolls = -1;
    std::uint32_t dropResult = 0;
    // Texts of GetErrorString by code; any other code reads "error <code>".
    std::map<std::uint32_t, std::string> errorTexts;
    // A failed dial that the service refused before it reached the line:
    // the call itself fails, no handle is handed out and no connection exists.
    bool failedDialGivesNoHandle = false;
    // When not 0, what the counting calls claim, whatever the lists hold (a
    // service gone wrong); the byte count claimed grows with it.
    std::uint32_t claimedCount = 0;
    // The byte counts every line that comes up reads in its statistics.
    std::uint32_t bytesReceived = 0;
    std::uint32_t bytesSent = 0;
    // A service without the statistics call: it gives kErrorProcNotFound.
    bool noStatistics = false;
    // Of the dials that reach the line, in turn, whether their outcome is
    // told (a lost notice when false); then every outcome is told.
    std::deque<bool> outcomeTold;
    // How many status asks a hung-up handle still answers while its port
    // closes; a dial meanwhile is refused with 602. 0: gone at once.
    int closingPolls = 0;
    // Sees the dial record of every dial as the service gets it.
    std::function<void(const ras::DialParams&)> onDial;
    // Sees the dial record once the stored credentials are read into it.
    std::function<void(const ras::DialParams&)> onDialParams;

    std::uint32_t EnumEntries(ras::EntryName* out, std::uint32_t* bytes, std::uint32_t* count) override {
        std::vector<const PhonebookEntry*> listed;
        for (const PhonebookEntry& e : entries) listed.push_back(&e);
        const std::uint32_t r =
            Enumerate("EnumEntries", out, bytes, count, listed, ras::kEntryNameSize,
                      [&](const PhonebookEntry* e, ras::EntryName& rec) { Copy(rec.szEntryName, e->name); });
        if (!addAfterCount.empty()) {
            entries.insert(entries.end(), addAfterCount.begin(), addAfterCount.end());
            addAfterCount.clear();
        }
        return r;
    }

    std::uint32_t EnumConnections(ras::Conn* out, std::uint32_t* bytes, std::uint32_t* count) override {
        // A line is listed from its connect until it is hung up, also after
        // it dropped; a failed dial's handle never is.
        std::vector<const Connection*> listed;
        for (const Connection& c : connections)
            if (c.dialError == 0 && !c.dialling && c.closingLeft < 0) listed.push_back(&c);
        return Enumerate("EnumConnections", out, bytes, count, listed, ras::kConnSize,
                         [&](const Connection* c, ras::Conn& rec) {
                             ras::SetHandle(rec, c->handle);
                             Copy(rec.szEntryName, c->entry);
                         });
    }

    std::uint32_t GetEntryDialParams(ras::DialParams* p, std::int32_t* stored) override {
        if (!p) return kInvalidParameter;
        m_journal.Add(std::string("GetEntryDialParams ") + p->szEntryName);
        const std::optional<std::uint32_t> scripted = Take("GetEntryDialParams");
        if (p->dwSize != ras::kDialParamsSize) return kInvalidSize;
        if (scripted) return Fail("GetEntryDialParams", *scripted);
        const PhonebookEntry* e = Find(p->szEntryName);
        if (!e) return kCannotFindEntry;
        // The phone number stays as the caller set it, unless the entry's
        // stored parameters hold one.
        if (!e->storedPhoneNumber.empty()) Copy(p->szPhoneNumber, e->storedPhoneNumber);
        Copy(p->szCallbackNumber, "");
        Copy(p->szUserName, e->user);
        Copy(p->szPassword, e->password);
        Copy(p->szDomain, e->domain);
        if (stored) *stored = e->password.empty() ? 0 : 1;
        if (onDialParams) onDialParams(*p);
        return ras::kSuccess;
    }

    std::uint32_t GetEntryProperties(const char* name, ras::Entry* e, std::uint32_t* bytes) override {
        m_journal.Add(std::string("GetEntryProperties ") + name);
        const std::optional<std::uint32_t> scripted = Take("GetEntryProperties");
        if (!bytes) return kInvalidParameter;
        if (e && e->dwSize != ras::kEntrySize) return kInvalidSize;
        if (scripted) return Fail("GetEntryProperties", *scripted);
        const PhonebookEntry* pe = Find(name);
        const std::uint32_t needed = PropertiesSize(pe);
        if (!e || *bytes < needed) {
            *bytes = needed;
            return kBufferTooSmall;
        }
        if (!pe) return kCannotFindEntry;
        Copy(e->szLocalPhoneNumber, pe->localPhoneNumber);
        Copy(e->szDeviceType, pe->deviceType);
        e->dwAlternateOffset = 0;
        if (!pe->alternates.empty()) {
            e->dwAlternateOffset = ras::kEntrySize;
            char* to = reinterpret_cast<char*>(e) + ras::kEntrySize;
            for (const std::string& a : pe->alternates) {
                std::memcpy(to, a.c_str(), a.size() + 1);
                to += a.size() + 1;
            }
            *to = '\0';
        }
        *bytes = needed;
        return ras::kSuccess;
    }

    // A dial that reaches the line (a known entry, no failNext) returns 0 at
    // once and reads as dialling; its course waits in events, in the order
    // the service would send it, until a test hands it to the window. A
    // scripted failNext result fails the call itself, and no event follows.
    std::uint32_t Dial(ras::DialParams* p, ras::ConnHandle* conn) override {
        if (!p || !conn) return kInvalidParameter;
        m_journal.Add(std::string("Dial ") + p->szEntryName + " " + p->szPhoneNumber);
        const std::optional<std::uint32_t> scripted = Take("Dial");
        if (p->dwSize != ras::kDialParamsSize) return kInvalidSize;
        if (*conn != 0) return ras::kErrorInvalidHandle;
        if (onDial) onDial(*p);
        std::uint32_t r = ras::kSuccess;
        bool reached = false;
        const bool portClosing =
            std::any_of(connections.begin(), connections.end(), [](const Connection& c) { return c.closingLeft >= 0; });
        if (scripted) {
            r = *scripted;
            if (r != ras::kSuccess) m_journal.Add("Dial fails " + std::to_string(r));
        } else if (portClosing) {
            r = kPortAlreadyOpen;
            m_journal.Add("PortStillClosing Dial fails " + std::to_string(r));
        } else if (!Find(p->szEntryName)) {
            r = kCannotFindEntry;
        } else {
            reached = true;
            if (!dialResults.empty()) {
                r = dialResults.front();
                dialResults.pop_front();
            }
        }
        // Refused before it reached the line: at once, and without a handle.
        if (r != ras::kSuccess && failedDialGivesNoHandle) return r;
        // From here on the dial has a handle, whether it connects or not,
        // and the caller has to hang it up, as with the real service.
        *conn = nextHandle++;
        Connection c{*conn, p->szEntryName};
        if (reached) {
            c.state = ras::kStateConnectDevice;
            c.dialling = true;
            bool told = true;
            if (!outcomeTold.empty()) {
                told = outcomeTold.front();
                outcomeTold.pop_front();
            }
            events.push_back({*conn, ras::kStateOpenPort, 0});
            events.push_back({*conn, ras::kStateConnectDevice, 0});
            DialEvent outcome = r == ras::kSuccess ? DialEvent{*conn, ras::kStateConnected, 0}
                                                   : DialEvent{*conn, ras::kStateConnectDevice, r};
            outcome.told = told;
            events.push_back(outcome);
        } else if (r == ras::kSuccess) {
            ComeUp(c);
        } else {
            c.state = ras::kStateDisconnected;
            c.dialError = r;
        }
        connections.push_back(c);
        return reached ? ras::kSuccess : r;
    }

    // One notice of a dial under way, as the service sends it.
    struct DialEvent {
        ras::ConnHandle conn;
        std::uint32_t state;
        std::uint32_t error;
        // false: the line gets there, but the notice is lost.
        bool told = true;
    };
    std::deque<DialEvent> events;

    // The next notice, and the line as it stands once it has been sent: a
    // connected line is up, a failed one reads Disconnected with its code.
    std::optional<DialEvent> TakeEvent() {
        for (;;) {
            if (events.empty()) return std::nullopt;
            const DialEvent e = events.front();
            events.pop_front();
            Apply(e);
            if (e.told) return e;
        }
    }

    // The line as it stands once the dial has got as far as e says.
    void Apply(const DialEvent& e) {
        for (Connection& c : connections) {
            if (c.handle != e.conn || !c.dialling) continue;
            if (e.error != 0) {
                c.dialling = false;
                c.state = ras::kStateDisconnected;
                c.dialError = e.error;
            } else if (e.state == ras::kStateConnected) {
                c.dialling = false;
                c.state = ras::kStateConnected;
                ComeUp(c);
            } else {
                c.state = e.state;
            }
        }
    }

    std::uint32_t HangUp(ras::ConnHandle conn) override {
        m_journal.Add("HangUp " + std::to_string(conn));
        if (const std::optional<std::uint32_t> scripted = Take("HangUp")) return Fail("HangUp", *scripted);
        for (auto it = connections.begin(); it != connections.end(); ++it) {
            if (it->handle != conn || conn == 0) continue;
            // A dial hung up while under way sends nothing more.
            std::erase_if(events, [conn](const DialEvent& e) { return e.conn == conn; });
            if (it->closingLeft >= 0) return ras::kSuccess;  // already closing
            if (closingPolls > 0) {
                it->closingLeft = closingPolls;
                it->dialling = false;
                it->dialError = 0;
                it->state = ras::kStateDisconnected;
            } else {
                connections.erase(it);
            }
            return ras::kSuccess;
        }
        return ras::kErrorInvalidHandle;
    }

    std::uint32_t GetConnectStatus(ras::ConnHandle conn, ras::ConnStatus* status) override {
        m_journal.Add("GetConnectStatus " + std::to_string(conn));
        const std::optional<std::uint32_t> scripted = Take("GetConnectStatus");
        if (!status) return kInvalidParameter;
        if (status->dwSize != ras::kConnStatusSize) return kInvalidSize;
        if (scripted) return Fail("GetConnectStatus", *scripted);
        auto it = std::find_if(connections.begin(), connections.end(),
                               [&](const Connection& c) { return c.handle == conn && conn != 0; });
        if (it == connections.end()) return ras::kErrorInvalidHandle;

        std::uint32_t state = it->state;
        std::uint32_t error = 0;
        if (it->closingLeft == 0) {
            connections.erase(it);
            return ras::kErrorInvalidHandle;
        }
        if (it->closingLeft > 0) {
            --it->closingLeft;
        } else if (it->dialError != 0) {
            error = it->dialError;
        } else if (it->dropAfterPolls >= 0 && ++it->polls > it->dropAfterPolls) {
            if (it->dropResult != ras::kSuccess) {
                const std::uint32_t r = it->dropResult;
                // The service has cleaned up after the dropped line.
                if (r == ras::kErrorInvalidHandle) connections.erase(it);
                return r;
            }
            state = ras::kStateDisconnected;
        }
        std::memset(reinterpret_cast<char*>(status) + sizeof status->dwSize, 0, sizeof *status - sizeof status->dwSize);
        status->rasconnstate = state;
        status->dwError = error;
        return ras::kSuccess;
    }

    // Counters of a line that came up, dropped or not; a handle being
    // dialled or of a failed dial has none.
    std::uint32_t GetConnectionStatistics(ras::ConnHandle conn, ras::Statistics* stats) override {
        m_journal.Add("GetConnectionStatistics " + std::to_string(conn));
        if (noStatistics) return ras::kErrorProcNotFound;
        const std::optional<std::uint32_t> scripted = Take("GetConnectionStatistics");
        if (!stats) return kInvalidParameter;
        if (stats->dwSize != ras::kStatisticsSize) return kInvalidSize;
        if (scripted) return Fail("GetConnectionStatistics", *scripted);
        auto it = std::find_if(connections.begin(), connections.end(), [&](const Connection& c) {
            return c.handle == conn && conn != 0 && !c.dialling && c.dialError == 0 && c.closingLeft < 0;
        });
        if (it == connections.end()) return ras::kErrorInvalidHandle;
        std::memset(reinterpret_cast<char*>(stats) + sizeof stats->dwSize, 0, sizeof *stats - sizeof stats->dwSize);
        stats->dwBytesRcved = it->received;
        stats->dwBytesXmited = it->sent;
        return ras::kSuccess;
    }

    std::uint32_t GetErrorString(std::uint32_t code, char* buffer, std::uint32_t size) override {
        m_journal.Add("GetErrorString " + std::to_string(code));
        const std::optional<std::uint32_t> scripted = Take("GetErrorString");
        if (!buffer) return kInvalidParameter;
        if (scripted) return Fail("GetErrorString", *scripted);
        const auto it = errorTexts.find(code);
        const std::string text = it != errorTexts.end() ? it->second : "error " + std::to_string(code);
        // Too small for the text and its zero: the buffer is left as it was.
        if (text.size() + 1 > size) return kInsufficientBuffer;
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return ras::kSuccess;
    }

private:
    template <std::size_t N>
    static void Copy(char (&dst)[N], const std::string& src) {
        std::memset(dst, 0, N);
        std::memcpy(dst, src.data(), std::min(src.size(), N - 1));
    }

    // A line that has come up, at once or after its notices, drops and
    // counts as the fields above say.
    void ComeUp(Connection& c) const {
        c.dropAfterPolls = dropAfterPolls;
        c.dropResult = dropResult;
        c.received = bytesReceived;
        c.sent = bytesSent;
    }

    // The record and, for an entry with alternates, the list after it.
    static std::uint32_t PropertiesSize(const PhonebookEntry* e) {
        if (!e || e->alternates.empty()) return ras::kEntrySize;
        std::uint32_t n = ras::kEntrySize + 1;
        for (const std::string& a : e->alternates) n += static_cast<std::uint32_t>(a.size() + 1);
        return n;
    }

    const PhonebookEntry* Find(const std::string& name) const {
        for (const PhonebookEntry& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }

    // This call's place in the script: a failure to give once its
    // arguments have been checked, or nothing.
    std::optional<std::uint32_t> Take(const std::string& call) {
        auto it = failNext.find(call);
        if (it == failNext.end() || it->second.empty()) return std::nullopt;
        const std::uint32_t result = it->second.front();
        it->second.pop_front();
        if (result == ras::kSuccess) return std::nullopt;
        return result;
    }
    std::uint32_t Fail(const std::string& call, std::uint32_t result) {
        m_journal.Add(call + " fails " + std::to_string(result));
        return result;
    }

    template <class Record, class Item, class Fill>
    std::uint32_t Enumerate(const char* call, Record* out, std::uint32_t* bytes, std::uint32_t* count,
                            const std::vector<Item>& items, std::uint32_t recordSize, Fill fill) {
        if (!bytes || !count) return kInvalidParameter;
        m_journal.Add(std::string(call) + " " + std::to_string(*bytes));
        const std::optional<std::uint32_t> scripted = Take(call);
        // Only the first record's size is looked at, as the service does.
        if (out && out[0].dwSize != recordSize) return kInvalidSize;
        if (scripted) return Fail(call, *scripted);
        if (claimedCount != 0) {
            *count = claimedCount;
            const std::uint64_t claimed = std::uint64_t{claimedCount} * recordSize;
            *bytes = claimed > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(claimed);
            return kBufferTooSmall;
        }
        const std::uint32_t needed = static_cast<std::uint32_t>(items.size()) * recordSize;
        const std::uint32_t given = *bytes;
        *count = static_cast<std::uint32_t>(items.size());
        *bytes = needed;
        if (given < needed || (!out && needed > 0)) return kBufferTooSmall;
        for (std::size_t i = 0; i < items.size(); ++i) {
            out[i].dwSize = recordSize;
            fill(items[i], out[i]);
        }
        return ras::kSuccess;
    }

    Journal& m_journal;
};
