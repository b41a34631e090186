// The settings file is reached only through this port: on Windows the
// system's private-profile functions, elsewhere the portable ProfileStore.
#pragma once

#include <cstddef>
#include <string>

class IProfile {
public:
    virtual ~IProfile() = default;

    // The key's value cut to at most bufferSize - 1 bytes (one less when the
    // cut would end in half a two-byte character), or def when the file, the
    // section or the key is missing. bufferSize 0 yields the empty string.
    virtual std::string GetString(const char* section, const char* key, const char* def, std::size_t bufferSize,
                                  const char* file) = 0;

    // The key's value as a signed decimal integer ("-1" reads back as -1), or
    // def when the file, the section or the key is missing.
    virtual int GetInt(const char* section, const char* key, int def, const char* file) = 0;

    // Afterwards the key holds value: changed in place, added at the end of its
    // section, the section added at the end of the file, the file created.
    // Returns false when the file could not be written, and refuses a null
    // argument or a value with a line break (it would become a second line).
    virtual bool WriteString(const char* section, const char* key, const char* value, const char* file) = 0;

    enum class MoveResult { Moved, NoSource, Taken, Failed };

    // Renames the file from to to, never over an existing file, and never
    // moves a folder. NoSource when from does not exist; Taken when something
    // already has the name to, so another name may still do; Failed for every
    // other failure (from a folder, no access). Not named MoveFile, which
    // <windows.h> turns into a macro.
    virtual MoveResult RenameFile(const char* from, const char* to) = 0;
};
