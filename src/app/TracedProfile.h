// The window's settings file, with a trace of each write it refuses.
#pragma once

#include <cstddef>
#include <string>

#include "settings/Profile.h"
#include "text/Trace.h"

// The window's way to the settings file: a write that fails leaves a trace
// naming its key, asked for by the user or not (the version stamp at start,
// the first-start file, a failed dial's TimerFlag=0), so a debugger shows
// what the file did not take.
class TracedProfile final : public IProfile {
public:
    TracedProfile(IProfile& inner, ITrace& trace) : m_inner(inner), m_trace(trace) {}

    std::string GetString(const char* section, const char* key, const char* def, std::size_t bufferSize,
                          const char* file) override {
        return m_inner.GetString(section, key, def, bufferSize, file);
    }
    int GetInt(const char* section, const char* key, int def, const char* file) override {
        return m_inner.GetInt(section, key, def, file);
    }
    bool Unreadable(const char* file) override { return m_inner.Unreadable(file); }
    bool WriteString(const char* section, const char* key, const char* value, const char* file) override;
    MoveResult RenameFile(const char* from, const char* to) override { return m_inner.RenameFile(from, to); }

private:
    IProfile& m_inner;
    ITrace& m_trace;
};
