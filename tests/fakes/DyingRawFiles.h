// The platform's raw file calls, passed through until the program "dies":
// after a given number of calls every further one does nothing and fails, as
// for a process killed there, and a write the kill falls in leaves only the
// first half of its bytes. With recovers, only that one call fails (a full
// disk, a file held by another program) and the program goes on.
#pragma once

#include <string_view>

#include "settings/RawFiles.h"

class DyingRawFiles final : public IRawFiles {
public:
    explicit DyingRawFiles(IRawFiles& real, int killAfter = -1, bool recovers = false)
        : m_real(real), m_killAfter(killAfter), m_recovers(recovers) {}

    int calls = 0;  // calls made, the one the kill fell in included

    Created CreateNew(const Path& path, std::optional<std::uint32_t> keep, Handle& out) override {
        return Step() ? m_real.CreateNew(path, keep, out) : Created::Failed;
    }
    bool Write(Handle file, std::string_view bytes) override {
        if (Step()) return m_real.Write(file, bytes);
        if (calls == m_killAfter + 1) m_real.Write(file, bytes.substr(0, bytes.size() / 2));
        return false;
    }
    bool Flush(Handle file) override { return Step() && m_real.Flush(file); }
    // A dead program's files are closed by the system all the same.
    bool Close(Handle file) override {
        const bool alive = Step();
        return m_real.Close(file) && alive;
    }
    bool Replace(const Path& from, const Path& to) override { return Step() && m_real.Replace(from, to); }
    bool Remove(const Path& path) override { return Step() && m_real.Remove(path); }
    void RemoveWhere(const Path& file, bool (*leftover)(Ending ending)) override {
        if (Step()) m_real.RemoveWhere(file, leftover);
    }
    std::uint64_t Seed() override { return m_real.Seed(); }

private:
    // Counts a call; false from the kill on (or for that one call).
    bool Step() {
        ++calls;
        if (m_recovers) return calls != m_killAfter + 1;
        return m_killAfter < 0 || calls <= m_killAfter;
    }

    IRawFiles& m_real;
    int m_killAfter;
    bool m_recovers;
};
