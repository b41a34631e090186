// Log files kept in memory: each name holds every byte appended to it.
// Names in unwritable cannot be opened (a read-only folder, a missing one).
#pragma once

#include <map>
#include <set>
#include <string>

#include "connection/LogFile.h"
#include "fakes/Journal.h"

class FakeLogFile final : public ILogFile {
public:
    explicit FakeLogFile(Journal& journal) : m_journal(journal) {}

    std::map<std::string, std::string> files;
    std::set<std::string> unwritable;

    bool Append(const char* file, const std::string& bytes) override {
        const std::string name = file ? file : "";
        m_journal.Add("AppendLog " + name);
        if (!file || unwritable.count(name)) return false;
        files[name] += bytes;
        return true;
    }

    // What the file holds now; empty when it was never written.
    std::string Contents(const std::string& name) const {
        auto it = files.find(name);
        return it == files.end() ? std::string() : it->second;
    }

private:
    Journal& m_journal;
};
