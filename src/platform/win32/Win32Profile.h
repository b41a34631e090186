// The settings file through the system's own private-profile functions: the
// reference that the program's own store is held to, in the tests and the
// differential run. The program does not keep its file with them, since they
// rewrite the file in place and a killed program can leave it torn or empty.
#pragma once

#include "settings/Profile.h"

// Values are cut so that they never end in the first half of a two-byte
// character, and the writes that IProfile::CanWrite names are refused, exactly
// as the program's own store does, so the two are compared on equal terms;
// beyond that, texts longer than the system can hold are refused too.
class Win32Profile final : public IProfile {
public:
    // The longest section, key or value the system's functions can hold.
    static constexpr std::size_t kMaxWriteBytes = 32766;

    std::string GetString(const char* section, const char* key, const char* def, std::size_t bufferSize,
                          const char* file) override;
    int GetInt(const char* section, const char* key, int def, const char* file) override;
    bool Unreadable(const char* file) override;
    bool WriteString(const char* section, const char* key, const char* value, const char* file) override;
    MoveResult RenameFile(const char* from, const char* to) override;
};
