// A line for a debugger, of a failure the program goes on after without
// telling the user: the one way every part of the program leaves a trace.
#pragma once

#include <string>

class ITrace {
public:
    virtual ~ITrace() = default;
    // ASCII, one line, no line break; the platform puts the program's name
    // in front.
    virtual void Trace(const std::string& line) = 0;
};
