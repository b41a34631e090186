// The shell as the launch list and the support page see it: every path that
// is not marked missing opens.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "actions/Shell.h"
#include "fakes/Journal.h"

class FakeShell final : public IShell {
public:
    explicit FakeShell(Journal& journal) : m_journal(journal) {}

    std::set<std::string> missing;    // paths the shell cannot open
    std::vector<std::string> opened;  // paths it did open, in order

    bool Open(const std::string& path) override {
        m_journal.Add("ShellOpen " + path);
        if (missing.count(path)) return false;
        opened.push_back(path);
        return true;
    }
    void TraceTooLong(const std::string& path) override {
        m_journal.Add("ShellTooLong " + std::to_string(path.size()));
    }

private:
    Journal& m_journal;
};
