// Opening a program, document or address with the shell's "open" verb: the
// launch list and the support page. The call does not wait for what it starts.
#pragma once

#include <cstddef>
#include <string>

#include "settings/ShellPath.h"

class IShell {
public:
    virtual ~IShell() = default;
    // Opens path (Shift-JIS) with its default action, shown normally. False
    // when the shell could not open it; callers that must not care ignore it.
    virtual bool Open(const std::string& path) = 0;
    // A path the caller did not hand to Open because it is longer than the
    // shell takes (kMaxOpenBytes): nothing is opened, and a debugger or a
    // Wine run with WINEDEBUG=+debugstr learns which path was passed over.
    virtual void TraceTooLong(const std::string& path) = 0;
};

namespace shell {

inline bool FitsShell(const std::string& path) { return path.size() <= kMaxOpenBytes; }

}  // namespace shell
