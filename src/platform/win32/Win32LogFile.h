// The failure log over KERNEL32: appends that reach the file at once.
#pragma once

#include <string>

#include "connection/LogFile.h"

class Win32LogFile final : public ILogFile {
public:
    bool Append(const char* file, const std::string& bytes) override;
};
