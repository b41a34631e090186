// The settings as the user left them, also where the file refused them.
//
// A file that is read-only, held open by another program or on a full disk
// refuses a write, and the next read of it gives the old value back: a
// toggle the user made would quietly turn back after any dialog, or before
// the picker's dial. Every refused write is kept here instead, the reads of
// its key give it, and it is written again with the next write the file
// takes. The tray window and the dialogs share one, so each sees what the
// other kept.
#pragma once

#include <string>
#include <vector>

#include "settings/Profile.h"

class KeepingProfile final : public IProfile {
public:
    explicit KeepingProfile(IProfile& inner) : m_inner(inner) {}

    std::string GetString(const char* section, const char* key, const char* def, std::size_t bufferSize,
                          const char* file) override;
    int GetInt(const char* section, const char* key, int def, const char* file) override;
    bool Unreadable(const char* file) override { return m_inner.Unreadable(file); }
    // A write the file refuses returns false and is kept; one
    // it takes writes the kept ones after it, in the order they were made.
    bool WriteString(const char* section, const char* key, const char* value, const char* file) override;
    MoveResult RenameFile(const char* from, const char* to) override;

    // How many writes wait for the file.
    std::size_t kept() const { return m_kept.size(); }

private:
    struct Kept {
        std::string file, section, key, value;
    };
    Kept* Find(const char* section, const char* key, const char* file);

    IProfile& m_inner;
    std::vector<Kept> m_kept;
};
