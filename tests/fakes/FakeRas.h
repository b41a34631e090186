// A scripted dial-up service. It keeps the phonebook and the connections,
// checks record sizes and buffer sizes as the real service does, answers
// failures from a script, and journals every call.
#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "connection/RasApi.h"
#include "fakes/Journal.h"

class FakeRas final : public IRasApi {
public:
    static constexpr std::uint32_t kBufferTooSmall = 603;
    static constexpr std::uint32_t kInvalidSize = 632;

    struct PhonebookEntry {
        std::string name;
        std::string localPhoneNumber;
        std::string user;
        std::string password;
        std::string domain;
    };
    struct Connection {
        ras::ConnHandle handle;
        std::string entry;
        std::uint32_t state = ras::kStateConnected;
    };

    explicit FakeRas(Journal& journal) : m_journal(journal) {}

    std::vector<PhonebookEntry> entries;
    std::vector<Connection> connections;
    // Results to give, call by call, before the normal behaviour resumes:
    // failNext["EnumEntries"] = {0, 5} lets the first call through and fails the second.
    std::map<std::string, std::deque<std::uint32_t>> failNext;
    // Entries added to the phonebook right after the next enumeration call.
    std::vector<PhonebookEntry> addAfterCount;
    std::deque<std::uint32_t> dialResults;
    ras::ConnHandle nextHandle = 0x5000;

    std::uint32_t EnumEntries(ras::EntryName* out, std::uint32_t* bytes, std::uint32_t* count) override {
        const std::uint32_t r = Enumerate("EnumEntries", out, bytes, count, entries.size(), ras::kEntryNameSize,
                                          [&](std::size_t i, ras::EntryName& rec) {
                                              Copy(rec.szEntryName, entries[i].name);
                                          });
        if (!addAfterCount.empty()) {
            entries.insert(entries.end(), addAfterCount.begin(), addAfterCount.end());
            addAfterCount.clear();
        }
        return r;
    }

    std::uint32_t EnumConnections(ras::Conn* out, std::uint32_t* bytes, std::uint32_t* count) override {
        return Enumerate("EnumConnections", out, bytes, count, connections.size(), ras::kConnSize,
                         [&](std::size_t i, ras::Conn& rec) {
                             ras::SetHandle(rec, connections[i].handle);
                             Copy(rec.szEntryName, connections[i].entry);
                         });
    }

    std::uint32_t GetEntryDialParams(ras::DialParams* p, std::int32_t* stored) override {
        m_journal.Add(std::string("GetEntryDialParams ") + p->szEntryName);
        if (std::uint32_t f; Scripted("GetEntryDialParams", f)) return f;
        for (const PhonebookEntry& e : entries) {
            if (e.name != p->szEntryName) continue;
            Copy(p->szUserName, e.user);
            Copy(p->szPassword, e.password);
            Copy(p->szDomain, e.domain);
            if (stored) *stored = e.password.empty() ? 0 : 1;
            return ras::kSuccess;
        }
        return 623;  // no such entry
    }

    std::uint32_t GetEntryProperties(const char* name, ras::Entry* e, std::uint32_t* bytes) override {
        m_journal.Add(std::string("GetEntryProperties ") + name);
        if (std::uint32_t f; Scripted("GetEntryProperties", f)) return f;
        if (e->dwSize != ras::kEntrySize) return kInvalidSize;
        for (const PhonebookEntry& pe : entries) {
            if (pe.name != name) continue;
            Copy(e->szLocalPhoneNumber, pe.localPhoneNumber);
            if (bytes) *bytes = ras::kEntrySize;
            return ras::kSuccess;
        }
        return 623;
    }

    std::uint32_t Dial(ras::DialParams* p, ras::ConnHandle* conn) override {
        m_journal.Add(std::string("Dial ") + p->szEntryName + " " + p->szPhoneNumber);
        *conn = nextHandle++;
        const std::uint32_t r = dialResults.empty() ? ras::kSuccess : dialResults.front();
        if (!dialResults.empty()) dialResults.pop_front();
        connections.push_back({*conn, p->szEntryName, r == ras::kSuccess ? ras::kStateConnected : 0u});
        return r;
    }

    std::uint32_t HangUp(ras::ConnHandle conn) override {
        m_journal.Add("HangUp " + std::to_string(conn));
        if (std::uint32_t f; Scripted("HangUp", f)) return f;
        for (auto it = connections.begin(); it != connections.end(); ++it) {
            if (it->handle != conn) continue;
            connections.erase(it);
            return ras::kSuccess;
        }
        return ras::kErrorInvalidHandle;
    }

    std::uint32_t GetConnectStatus(ras::ConnHandle conn, ras::ConnStatus* status) override {
        m_journal.Add("GetConnectStatus " + std::to_string(conn));
        if (std::uint32_t f; Scripted("GetConnectStatus", f)) return f;
        if (status->dwSize != ras::kConnStatusSize) return kInvalidSize;
        for (const Connection& c : connections) {
            if (c.handle != conn) continue;
            status->rasconnstate = c.state;
            return ras::kSuccess;
        }
        return ras::kErrorInvalidHandle;
    }

    std::uint32_t GetErrorString(std::uint32_t code, char* buffer, std::uint32_t size) override {
        m_journal.Add("GetErrorString " + std::to_string(code));
        const std::string text = "error " + std::to_string(code);
        if (size == 0) return kBufferTooSmall;
        std::strncpy(buffer, text.c_str(), size - 1);
        buffer[size - 1] = '\0';
        return ras::kSuccess;
    }

private:
    template <std::size_t N>
    static void Copy(char (&dst)[N], const std::string& src) {
        std::memset(dst, 0, N);
        std::memcpy(dst, src.data(), std::min(src.size(), N - 1));
    }

    bool Scripted(const std::string& call, std::uint32_t& result) {
        auto it = failNext.find(call);
        if (it == failNext.end() || it->second.empty()) return false;
        result = it->second.front();
        it->second.pop_front();
        if (result == ras::kSuccess) return false;
        m_journal.Add(call + " fails " + std::to_string(result));
        return true;
    }

    template <class Record, class Fill>
    std::uint32_t Enumerate(const char* call, Record* out, std::uint32_t* bytes, std::uint32_t* count, std::size_t n,
                            std::uint32_t recordSize, Fill fill) {
        m_journal.Add(std::string(call) + " " + std::to_string(*bytes));
        if (std::uint32_t f; Scripted(call, f)) return f;
        if (out[0].dwSize != recordSize) return kInvalidSize;
        const std::uint32_t needed = static_cast<std::uint32_t>(n) * recordSize;
        *count = static_cast<std::uint32_t>(n);
        if (*bytes < needed) {
            *bytes = needed;
            return kBufferTooSmall;
        }
        *bytes = needed;
        for (std::size_t i = 0; i < n; ++i) {
            out[i].dwSize = recordSize;
            fill(i, out[i]);
        }
        return ras::kSuccess;
    }

    Journal& m_journal;
};
