// One ordered record of every call the fakes see, so a test can state a
// whole sequence: "NotifyIcon Delete", then "HangUp 7".
#pragma once

#include <algorithm>
#include <string>
#include <vector>

class Journal {
public:
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return m_lines; }
    // Clear keeps the room, so a benchmark that reserves once and clears
    // between runs sees no allocation of the journal's own.
    void Clear() { m_lines.clear(); }
    void Reserve(std::size_t lines) { m_lines.reserve(lines); }
    std::size_t Room() const { return m_lines.capacity() - m_lines.size(); }

    // Lines that begin with prefix, in order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        std::copy_if(m_lines.begin(), m_lines.end(), std::back_inserter(out),
                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        return out;
    }
    bool Has(const std::string& line) const { return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end(); }
    // Position of the first line equal to line, or -1.
    long IndexOf(const std::string& line) const {
        auto it = std::find(m_lines.begin(), m_lines.end(), line);
        return it == m_lines.end() ? -1 : static_cast<long>(it - m_lines.begin());
    }

private:
    std::vector<std::string> m_lines;
};
