// The failure log over KERNEL32: appends that reach the file at once.
#pragma once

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

private:
    std::wstring m_baseDir;
};
