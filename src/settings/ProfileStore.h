// The settings file as the program keeps it on every platform: the reads and
// writes of the system's private-profile functions, on an INI file kept byte
// for byte, and never left half written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "settings/Profile.h"
#include "settings/ProfileFiles.h"
#include "settings/SafeWrite.h"

// Reads the file afresh on every call, since dialogs and other programs edit
// it between two calls. Section and key names match without regard to ASCII
// letter case; blanks around names and values are ignored on read; the first
// occurrence of a duplicate section or key is the one read and written.
//
// A write touches only the line of its key (or adds one line, or a section at
// the end of the file); every other byte of the file stays as it was, line ends
// included, and new lines follow the file's own line ends (CR LF for a new
// file). The file is replaced whole: the new bytes go to a temporary file in
// the same folder ("<name>.~" and eight hexadecimal digits), are forced to
// disk and take the file's name in one step, so an interrupted write leaves
// the old file; the temporary file a killed writer leaves behind goes with the
// first write of the next store (the restarted program). A file the user made
// read-only (no write permission bits, or the read-only attribute on
// Windows), or a folder of that name, is never written.
//
// What IProfile::CanWrite refuses (a null argument, a line break, a key that
// would read back as another key or a section header) is refused here too:
// WriteString returns false and the file is left alone.
class ProfileStore final : public IProfile {
public:
    // A path in the platform's own form: UTF-16 on Windows, bytes elsewhere.
    // A std::filesystem::path turns into one by itself; the store itself
    // needs none of that library on Windows, which would make the program
    // several times its size.
    using Path = std::filesystem::path::string_type;

    // File names are resolved against baseDir; '\\' and '/' both separate.
    // The program gives the folder it started in as a full path, so that
    // nothing that changes the current directory later moves its file.
    explicit ProfileStore(Path baseDir = Path(1, '.'));
    // Over other file calls than the platform's own, for tests.
    ProfileStore(Path baseDir, IProfileFiles& files, IRawFiles& raw);

    std::string GetString(const char* section, const char* key, const char* def, std::size_t bufferSize,
                          const char* file) override;
    int GetInt(const char* section, const char* key, int def, const char* file) override;
    bool Unreadable(const char* file) override;
    bool WriteString(const char* section, const char* key, const char* value, const char* file) override;
    MoveResult RenameFile(const char* from, const char* to) override;

private:
    // Valid until the next call.
    const Path& Resolve(const char* file);

    Path m_baseDir;
    std::string m_resolvedFrom;
    Path m_resolved;
    IProfileFiles& m_files;
    settings::SafeWriter m_writer;
    // The last file read; only ever valid during one call.
    std::string m_bytes;
};

namespace settings {

// A whole file read as the store reads the settings file, sharing it with
// other readers and writers, for the program's other files beside it.
// Missing: nothing of that name; Unusable: a folder, a device or a file that
// cannot be read. out holds the bytes only when Present.
using FileRead = IProfileFiles::State;
FileRead ReadWholeFile(const ProfileStore::Path& path, std::string& out);

// Section and key names compare as the file's reads compare them: blanks
// around them dropped, ASCII letters in either case, the bytes of a two-byte
// character exactly.
bool SameKeyName(std::string_view a, std::string_view b);

// What the store's reads give of a value as it was written, for a value held
// in memory in place of the file's: the string read through a buffer of
// bufferSize, and the integer read (def for an empty value).
std::string ValueAsRead(std::string_view written, std::size_t bufferSize);
int IntegerAsRead(std::string_view written, int def);

}  // namespace settings
