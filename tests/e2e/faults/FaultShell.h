// The shell of the test-only build of the program (Pellowdraxim_faults.exe):
// a launch-list slot "fault:<kind>" makes the program fail on purpose, on its
// own thread, right after a dial connects, as a crash in the system's shell
// would; every other path opens as in the program. The shipped program is
// built without this file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/win32/Win32Shell.h"

namespace faults {

// Runs past any stack: the volatile frame keeps every call a real one, and
// the limit that is never reached keeps the compiler from calling it endless.
inline int Overflow(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth == 0x7FFFFFFF) return frame[0];
    return Overflow(depth + 1) + frame[0];
}

}  // namespace faults

class FaultShell final : public IShell {
public:
    bool Open(const std::string& path) override {
        if (path == "fault:access-violation") {
            volatile std::uintptr_t nowhere = 0;
            *reinterpret_cast<volatile int*>(nowhere) = 1;
        } else if (path == "fault:terminate") {
            std::terminate();
        } else if (path == "fault:throw") {
            // Nothing in the program catches it.
            throw path.size();
        } else if (path == "fault:abort") {
            std::abort();
        } else if (path == "fault:stack-overflow") {
            return faults::Overflow(0) != 0;
        }
        return m_shell.Open(path);
    }
    void TraceTooLong(const std::string& path) override { m_shell.TraceTooLong(path); }

private:
    Win32Shell m_shell;
};
