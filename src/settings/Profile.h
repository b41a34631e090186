// The settings file is reached only through this port: the program keeps it
// with ProfileStore on every platform; the system's private-profile functions
// behind the same port are the reference that store is compared against.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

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

    // Whether something of that name is there but cannot be read now: a file
    // another program holds open without sharing, one without read access, a
    // folder. Every read then gives its default, as for a missing file, so a
    // caller that already holds the settings keeps them instead.
    virtual bool Unreadable(const char* file) = 0;

    // Afterwards the key holds value: changed in place, added at the end of its
    // section, the section added at the end of the file, the file created.
    // Returns false when the file could not be written, and refuses what
    // CanWrite refuses, leaving the file as it was.
    virtual bool WriteString(const char* section, const char* key, const char* value, const char* file) = 0;

    // Whether a write can be held as one key line of its section and read
    // back as written. Not: a null argument (it would delete the key or the
    // section); a line break anywhere (it would start another line, read as
    // another key or section); a key with an equals sign or beginning with a
    // bracket (it would read back as another key, or as a section header that
    // hides the settings below it); a key of the nameless section beginning
    // with the bytes of the UTF-8 byte order mark (its line can be the first
    // of the file, where those bytes are read as the mark and not as the key).
    static bool CanWrite(const char* section, const char* key, const char* value) {
        if (!section || !key || !value) return false;
        for (const std::string_view text : {std::string_view(section), std::string_view(key), std::string_view(value)})
            if (text.find_first_of("\r\n") != std::string_view::npos) return false;
        constexpr std::string_view kBlanks = " \t\v\f";
        const std::string_view k(key);
        const std::size_t first = k.find_first_not_of(kBlanks);
        if (first == std::string_view::npos) return true;
        if (k.find('=') != std::string_view::npos || k[first] == '[') return false;
        const bool nameless = std::string_view(section).find_first_not_of(kBlanks) == std::string_view::npos;
        return !(nameless && k.substr(first, 3) == "\xEF\xBB\xBF");
    }

    enum class MoveResult { Moved, NoSource, Taken, Failed };

    // Renames the file from to to, never over an existing file, and never
    // moves a folder. NoSource when from does not exist; Taken when something
    // already has the name to, so another name may still do; Failed for every
    // other failure (from a folder, no access). Not named MoveFile, which
    // <windows.h> turns into a macro.
    virtual MoveResult RenameFile(const char* from, const char* to) = 0;
};
