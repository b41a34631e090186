// Passes every call to a real profile and journals the writes and moves (and
// the reads, when asked), so a test sees both the order of the calls and the
// file they leave.
#pragma once

#include "fakes/Journal.h"
#include "settings/Profile.h"
#include "text/Sjis.h"

class JournalingProfile final : public IProfile {
public:
    JournalingProfile(IProfile& inner, Journal& journal) : m_inner(inner), m_journal(journal) {}

    // Reads go to the journal too: "ReadInt TimeSet StartHour 99" with the
    // default, "ReadString TimeSet Sound 65535" with the buffer size.
    bool journalReads = false;

    // The file is there but every read fails, as while another program
    // holds it open without sharing: each read gives its default, as the
    // real store's reads then do.
    bool failReads = false;

    std::string GetString(const char* section, const char* key, const char* def, std::size_t size,
                          const char* file) override {
        if (journalReads) m_journal.Add(std::string("ReadString ") + section + " " + key + " " + std::to_string(size));
        if (failReads) return size == 0 ? std::string() : sjis::Fit(def ? def : "", size - 1);
        return m_inner.GetString(section, key, def, size, file);
    }
    int GetInt(const char* section, const char* key, int def, const char* file) override {
        if (journalReads) m_journal.Add(std::string("ReadInt ") + section + " " + key + " " + std::to_string(def));
        if (failReads) return def;
        return m_inner.GetInt(section, key, def, file);
    }
    bool Unreadable(const char* file) override { return failReads || m_inner.Unreadable(file); }
    // Every write fails and leaves the file as it is, as when another
    // program holds the file open or it is read-only.
    bool failWrites = false;

    bool WriteString(const char* section, const char* key, const char* value, const char* file) override {
        m_journal.Add(std::string("WriteProfile ") + section + " " + key + "=" + value);
        if (failWrites) return false;
        return m_inner.WriteString(section, key, value, file);
    }
    MoveResult RenameFile(const char* from, const char* to) override {
        m_journal.Add(std::string("RenameFile ") + from + " " + to);
        return m_inner.RenameFile(from, to);
    }

private:
    IProfile& m_inner;
    Journal& m_journal;
};
