// The shell of the test-only build of the program (Pellowdraxim_faults.exe):
// a launch-list slot "fault:<kind>" makes the program fail on purpose, on its
// own thread, right after a dial connects, as a crash in the system's shell
// would; every other path opens as in the program. The shipped program is
// built without this file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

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

enum class Allocation { Plain, NoThrow, Aligned };

// Asks for more memory than a 32-bit process can have in one piece (its
// whole address space is 2 GB), in the form given: the plain one through a
// library container, as the program's own allocations go.
inline bool Exhaust(Allocation form) {
    volatile std::size_t bytes = 0x7FFFF000U;
    struct alignas(64) Line {
        char bytes[64];
    };
    switch (form) {
        case Allocation::Plain: {
            std::vector<char> all(bytes);
            return all.data() != nullptr;
        }
        case Allocation::NoThrow: {
            char* all = new (std::nothrow) char[bytes];
            const bool got = all != nullptr;
            delete[] all;
            return got;
        }
        case Allocation::Aligned: {
            std::vector<Line> all(bytes / sizeof(Line));
            return all.data() != nullptr;
        }
    }
    return false;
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
            // The program throws nothing itself, but the library it is built
            // with still refuses a bad index by throwing; nothing catches it.
            return std::string().at(path.size()) != 0;
        } else if (path == "fault:out-of-memory") {
            return faults::Exhaust(faults::Allocation::Plain);
        } else if (path == "fault:out-of-memory-nothrow") {
            return faults::Exhaust(faults::Allocation::NoThrow);
        } else if (path == "fault:out-of-memory-aligned") {
            return faults::Exhaust(faults::Allocation::Aligned);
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
