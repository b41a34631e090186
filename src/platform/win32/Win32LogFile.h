// The failure log over KERNEL32: appends that reach the file at once.
#pragma once

#include <cstddef>
#include <string>

#include "connection/LogFile.h"

class Win32LogFile final : public ILogFile {
public:
    // Relative names are resolved against baseDir (names are code page 932
    // bytes, turned into UTF-16). The program gives the folder it started
    // in, as a full path, so that the log stays beside the settings file
    // whatever the current directory does later; empty: the current
    // directory of each call.
    explicit Win32LogFile(std::wstring baseDir = {}) : m_baseDir(std::move(baseDir)) {}

    bool Append(const char* file, const std::string& bytes) override;

    // The full name an Append of file writes to, worked out now; empty when
    // it cannot be. The crash handlers take it at start, so that they write
    // where the failure reports do without working anything out later.
    std::wstring FullName(const char* file) const;
    // Appends size bytes to the file of that full name. Allocates nothing,
    // so a crash handler may use it.
    static bool AppendTo(const wchar_t* fullName, const char* bytes, std::size_t size);

private:
    std::wstring m_baseDir;
};
