// Opening a program, document or address with the shell's "open" verb: the
// launch list and the support page. The call does not wait for what it starts.
#pragma once

#include <string>

class IShell {
public:
    virtual ~IShell() = default;
    // Opens path (Shift-JIS) with its default action, shown normally. False
    // when the shell could not open it; callers that must not care ignore it.
    virtual bool Open(const std::string& path) = 0;
};
