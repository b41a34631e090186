#include "settings/KeepingProfile.h"

#include "settings/ProfileStore.h"

KeepingProfile::Kept* KeepingProfile::Find(const char* section, const char* key, const char* file) {
    if (!section || !key || !file) return nullptr;
    for (Kept& k : m_kept)
        if (k.file == file && settings::SameKeyName(k.section, section) && settings::SameKeyName(k.key, key)) return &k;
    return nullptr;
}

std::string KeepingProfile::GetString(const char* section, const char* key, const char* def, std::size_t bufferSize,
                                      const char* file) {
    if (const Kept* k = Find(section, key, file)) return settings::ValueAsRead(k->value, bufferSize);
    return m_inner.GetString(section, key, def, bufferSize, file);
}

int KeepingProfile::GetInt(const char* section, const char* key, int def, const char* file) {
    if (const Kept* k = Find(section, key, file)) return settings::IntegerAsRead(k->value, def);
    return m_inner.GetInt(section, key, def, file);
}

bool KeepingProfile::WriteString(const char* section, const char* key, const char* value, const char* file) {
    // What no file could hold as written is refused, not kept.
    if (!file || !CanWrite(section, key, value)) return m_inner.WriteString(section, key, value, file);
    Kept* const kept = Find(section, key, file);
    if (!m_inner.WriteString(section, key, value, file)) {
        if (kept) kept->value = value;
        else m_kept.push_back({file, section, key, value});
        return false;
    }
    if (kept) m_kept.erase(m_kept.begin() + (kept - m_kept.data()));
    // The file takes writes again. Any kept one it refuses stays, with those
    // after it, for the next.
    while (!m_kept.empty()) {
        const Kept& next = m_kept.front();
        if (!m_inner.WriteString(next.section.c_str(), next.key.c_str(), next.value.c_str(), next.file.c_str())) break;
        m_kept.erase(m_kept.begin());
    }
    return true;
}

IProfile::MoveResult KeepingProfile::RenameFile(const char* from, const char* to) {
    return m_inner.RenameFile(from, to);
}
