// A profile that hands every call to another: a test's own profile derives
// from it and overrides only the calls whose answers it changes.
#pragma once

#include <cstddef>
#include <string>

#include "settings/Profile.h"

class ForwardingProfile : public IProfile {
public:
    explicit ForwardingProfile(IProfile& inner) : m_inner(inner) {}

    std::string GetString(const char* section, const char* key, const char* def, std::size_t size,
                          const char* file) override {
        return m_inner.GetString(section, key, def, size, file);
    }
    int GetInt(const char* section, const char* key, int def, const char* file) override {
        return m_inner.GetInt(section, key, def, file);
    }
    bool Unreadable(const char* file) override { return m_inner.Unreadable(file); }
    bool WriteString(const char* section, const char* key, const char* value, const char* file) override {
        return m_inner.WriteString(section, key, value, file);
    }
    MoveResult RenameFile(const char* from, const char* to) override { return m_inner.RenameFile(from, to); }

private:
    IProfile& m_inner;
};
