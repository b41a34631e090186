// The program's last duty when it crashes: a metered line is never left up
// with nothing watching it. An exception nothing handled, std::terminate,
// abort() and the C run-time's refusal of an argument all end here: the line
// the program holds is hung up, the failure log gets a record in its own
// three-line form, and only then does the process end.
//
// The work is done by a thread made at the crash, so it has a whole stack
// even when the crash was a stack overflow, and the crashed thread only
// hands over and waits. Nothing of the program's on the way allocates or
// takes a lock. Ends that no handler in the
// process sees: TerminateProcess from outside (the task manager, a killed
// Wine process), a debugger that takes the exception, an overflow of the
// stack that leaves no room even to hand over, and a crash while the system
// holds a lock the hang-up needs (the wait then runs out and the process
// ends all the same).
#pragma once

#include <string>

class IRasApi;

namespace win32 {

class CrashGuard {
public:
    // ras: the dial-up port the program dials with; logFullName: the full
    // name of the failure log (Win32LogFile::FullName).
    CrashGuard(IRasApi& ras, const std::wstring& logFullName);
    // From here on a crash still logs, but hangs up nothing: the program is
    // past its close, which hung the line up, and the port is about to go.
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;
};

}  // namespace win32
