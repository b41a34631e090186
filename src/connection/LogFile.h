// Appending to a text file: the failure log. Nothing is ever removed.
#pragma once

#include <string>

class ILogFile {
public:
    virtual ~ILogFile() = default;
    // Opens file (named relative to the current directory), appends bytes as
    // they are (the caller writes CR LF line ends) and closes it again, so a
    // crash later never loses what was written. False when it could not.
    virtual bool Append(const char* file, const std::string& bytes) = 0;
};
