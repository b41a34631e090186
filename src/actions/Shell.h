// Opening a program, document or address with the shell's "open" verb: the
// launch list and the support page. The call does not wait for what it starts.
#pragma once

#include <cstddef>
#include <string>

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

// The longest path, in Shift-JIS bytes, that is handed to the shell: one
// path buffer (MAX_PATH, 260) less its terminating zero. The shell copies the
// name into buffers of that size: the first shells of Windows 95 and NT 4
// cut a longer address there, and Wine 8 overruns its own stack with a name
// of 1000 characters and brings the program down with the line up. Counted
// in bytes, as the system's ANSI form of the call has always counted its
// path, so a path of full-width characters holds half as many.
inline constexpr std::size_t kMaxOpenBytes = 259;

inline bool FitsShell(const std::string& path) { return path.size() <= kMaxOpenBytes; }

}  // namespace shell
