// The call history, its side file and the checkpoint kept in memory, with
// switches for files that cannot be written or read, and a kill: after a
// given number of file calls every further one does nothing and fails, as
// for a program that died there (a write the kill falls in may leave part of
// its bytes). Appends follow the program's own rules (history::AppendWhole).
// Not journalled: tests read what the files hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "billing/HistoryFile.h"

class FakeHistoryFile final : public IHistoryFile {
public:
    std::string file;
    std::string bad;  // the side file
    std::optional<std::string> checkpoint;
    bool unwritable = false;
    bool checkpointUnwritable = false;
    bool checkpointStuck = false;  // the checkpoint cannot be removed
    bool unreadable = false;
    int checkpointWrites = 0;
    // File calls so far, and the number after which the program is dead
    // (negative: never). tornBytes: how much a write that the kill falls in
    // leaves in the file.
    int fileCalls = 0;
    int killAfter = -1;
    std::size_t tornBytes = 0;
    // A disk with this many bytes left for the history (negative: no limit).
    long long room = -1;

    bool Dead() const { return killAfter >= 0 && fileCalls >= killAfter; }
    // The next start: the files stay, the program is alive again.
    void Restart() {
        killAfter = -1;
        fileCalls = 0;
    }

    AppendResult Append(std::string_view header, std::string_view lines, const LocalTime& now) override {
        if (!Step() || unwritable) return {};
        Bytes bytes(*this);
        return history::AppendWhole(bytes, header, lines, now);
    }
    bool Read(std::string& out) override {
        if (!Step() || unreadable) return false;
        out = file;
        return true;
    }
    bool SetAside(std::string_view lines, const LocalTime& now) override {
        if (!Step() || unwritable) return false;
        bad += history::AsideRecord(lines, now);
        return true;
    }
    bool WriteCheckpoint(std::string_view bytes) override {
        if (!Step() || checkpointUnwritable) return false;
        ++checkpointWrites;
        checkpoint.emplace(bytes);
        return true;
    }
    bool ReadCheckpoint(std::string& out) override {
        if (!Step() || !checkpoint) return false;
        out = *checkpoint;
        return true;
    }
    bool RemoveCheckpoint() override {
        if (!Step() || checkpointStuck) return false;
        checkpoint.reset();
        return true;
    }

private:
    // Counts a file call; false once the program is dead.
    bool Step() {
        if (Dead()) return false;
        ++fileCalls;
        return true;
    }

    class Bytes final : public IHistoryBytes {
    public:
        explicit Bytes(FakeHistoryFile& f) : m_f(f) {}
        bool Size(std::uint64_t& size) override {
            if (!m_f.Step()) return false;
            size = m_f.file.size();
            return true;
        }
        bool ReadAt(std::uint64_t offset, std::size_t count, std::string& out) override {
            if (!m_f.Step()) return false;
            out = offset < m_f.file.size() ? m_f.file.substr(static_cast<std::size_t>(offset), count) : std::string();
            return true;
        }
        bool Write(std::string_view bytes) override {
            if (m_f.Dead()) return false;
            ++m_f.fileCalls;
            // The write the kill falls in may be torn: part of it stays.
            if (m_f.Dead()) {
                m_f.file.append(bytes.substr(0, std::min(m_f.tornBytes, bytes.size())));
                return false;
            }
            if (m_f.room >= 0 && static_cast<long long>(bytes.size()) > m_f.room) {
                m_f.file.append(bytes.substr(0, static_cast<std::size_t>(m_f.room)));
                m_f.room = 0;
                return false;
            }
            if (m_f.room >= 0) m_f.room -= static_cast<long long>(bytes.size());
            m_f.file.append(bytes);
            return true;
        }
        bool Flush() override { return m_f.Step(); }
        bool Truncate(std::uint64_t size) override {
            if (!m_f.Step()) return false;
            if (size < m_f.file.size()) {
                if (m_f.room >= 0) m_f.room += static_cast<long long>(m_f.file.size() - size);
                m_f.file.resize(static_cast<std::size_t>(size));
            }
            return true;
        }
        bool SetAside(std::string_view bytes) override {
            if (!m_f.Step()) return false;
            m_f.bad.append(bytes);
            return true;
        }

    private:
        FakeHistoryFile& m_f;
    };
};
