#include "platform/win32/CrashGuard.h"

#include <windows.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "app/TrayWnd.h"
#include "connection/CrashRecord.h"
#include "connection/FailureText.h"
#include "connection/RasApi.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32LogFile.h"

namespace {

// How long the crashed thread waits for the guard thread to get going, and
// then for its work: the hang-up, its wait below and the log, with room to
// spare. Past it the process ends anyway.
constexpr DWORD kStartMs = 2000;
constexpr DWORD kHandOverMs = 10000;
// How long a hang-up is given to take the line down: the dial-up service
// wants a program to wait until the handle is gone before it ends, or the
// port can be left in a bad state.
constexpr DWORD kHangUpSettleMs = 3000;
constexpr DWORD kHangUpPollMs = 50;

// Set at start, read after a crash; nothing here is allocated later.
IRasApi* volatile g_ras = nullptr;
// Kept for the life of the process, however the guard ends: made once.
const wchar_t* volatile g_logName = nullptr;
volatile LONG g_entered = 0;  // a crash is being handled
volatile LONG g_claimed = 0;  // its work has been taken on, by one thread only
CrashFacts g_facts;

void WaitUntilGone(IRasApi& ras, ras::ConnHandle h) {
    for (DWORD waited = 0; waited < kHangUpSettleMs; waited += kHangUpPollMs) {
        ras::ConnStatus status = ras::EmptyConnStatus();
        if (ras.GetConnectStatus(h, &status) == ras::kErrorInvalidHandle) return;
        Sleep(kHangUpPollMs);
    }
}

void HandleCrash(CrashFacts& facts) {
    // The dial dials straight into g_hRasConn, so the one handle covers a
    // dial under way as well as a line that is up.
    IRasApi* const ras = g_ras;
    const ras::ConnHandle h = g_hRasConn;
    if (ras && h != 0) {
        const std::uint32_t r = ras->HangUp(h);
        if (r == ras::kSuccess) {
            WaitUntilGone(*ras, h);
            g_hRasConn = 0;
            facts.line = CrashLine::HungUp;
        } else {
            facts.line = CrashLine::HangUpFailed;
            facts.hangUpResult = r;
        }
    }

    SYSTEMTIME st;
    GetLocalTime(&st);
    const LocalTime now{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    char record[kCrashRecordBuffer];
    const std::size_t n = FormatCrashRecord(record, sizeof record, now, facts);
    const bool logged = Win32LogFile::AppendTo(g_logName, record, n);

    char line[192];
    wsprintfA(line, "crashed (code 0x%08lX at 0x%08lX); line %s; %s", static_cast<unsigned long>(facts.code),
              static_cast<unsigned long>(facts.address),
              facts.line == CrashLine::HungUp         ? "hung up"
              : facts.line == CrashLine::HangUpFailed ? "NOT hung up"
                                                      : "none held",
              logged ? "logged" : "the log could not be written");
    win32::TraceText(line);
}

DWORD WINAPI GuardThread(void*) {
    if (InterlockedExchange(&g_claimed, 1) == 0) HandleCrash(g_facts);
    return 0;
}

// From the thread that crashed. The first crash is handled; one during the
// handling (the guard's own, or a second thread's) only ends the process.
//
// The work goes to a thread made now, with a whole stack of its own, so it
// runs even after a stack overflow, where the crashed thread has room for
// little more than this call. It is not made at start and kept idle: under
// Wine an idle thread costs the program about a megabyte for its whole run.
void Report(const CrashFacts& facts) {
    if (InterlockedExchange(&g_entered, 1) != 0) return;
    g_facts = facts;
    HANDLE thread = CreateThread(nullptr, 64 * 1024, &GuardThread, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread) {
        const bool finished = WaitForSingleObject(thread, kStartMs) == WAIT_OBJECT_0;
        const bool takenOn = finished || InterlockedExchange(&g_claimed, 1) != 0;
        // Started and still at work: it is given the rest of its time.
        if (!finished && takenOn) WaitForSingleObject(thread, kHandOverMs - kStartMs);
        CloseHandle(thread);
        if (takenOn) return;
        // Made but never got going (the crash holds a lock a new thread
        // needs to start); the work is claimed for this thread now.
        HandleCrash(g_facts);
        return;
    }
    // No thread: the crashed thread does the work on what stack it has.
    if (InterlockedExchange(&g_claimed, 1) == 0) HandleCrash(g_facts);
}

[[noreturn]] void ReportAndEnd(CrashCause cause) {
    CrashFacts facts;
    facts.cause = cause;
    facts.code = kRuntimeExitCode;
    Report(facts);
    // Not abort(): it would come back here, and the run-time's own abort may
    // first put up a box and wait for the user with the line still up.
    TerminateProcess(GetCurrentProcess(), kRuntimeExitCode);
    for (;;) Sleep(INFINITE);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
    CrashFacts facts;
    facts.cause = CrashCause::Exception;
    if (info && info->ExceptionRecord) {
        facts.code = info->ExceptionRecord->ExceptionCode;
        facts.address = reinterpret_cast<std::uintptr_t>(info->ExceptionRecord->ExceptionAddress);
    }
    Report(facts);
    // Ends the process with the exception's code, without the system's
    // crash dialog or a debugger.
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void OnTerminate() { ReportAndEnd(CrashCause::Terminate); }

extern "C" void OnAbortSignal(int) { ReportAndEnd(CrashCause::Abort); }

// _invalid_parameter_handler, called by the run-time with these arguments.
void __cdecl OnInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, std::uintptr_t) {
    ReportAndEnd(CrashCause::InvalidParameter);
}

using InvalidParameterHandler = void(__cdecl*)(const wchar_t*, const wchar_t*, const wchar_t*, unsigned,
                                               std::uintptr_t);
using SetInvalidParameterHandler = InvalidParameterHandler(__cdecl*)(InvalidParameterHandler);

// The run-time of older systems has no such handler, nor has Wine's (there a
// refused argument only makes the call fail); where it has one, it is looked
// up, since the import library's own stands in for it without reaching it.
void HookInvalidParameter() {
    HMODULE crt = GetModuleHandleW(L"msvcrt.dll");
    if (!crt) return;
    FARPROC proc = GetProcAddress(crt, "_set_invalid_parameter_handler");
    if (!proc) return;
    SetInvalidParameterHandler set;
    static_assert(sizeof set == sizeof proc);
    std::memcpy(&set, &proc, sizeof set);
    set(&OnInvalidParameter);
}

}  // namespace

namespace win32 {

CrashGuard::CrashGuard(IRasApi& ras, const std::wstring& logFullName) {
    g_ras = &ras;
    if (!g_logName && !logFullName.empty()) {
        wchar_t* name = new wchar_t[logFullName.size() + 1];
        std::memcpy(name, logFullName.c_str(), (logFullName.size() + 1) * sizeof(wchar_t));
        g_logName = name;
    }
    if (!g_logName) TraceText("crash guard: no full name for the log; a crash is hung up but not logged");

    SetUnhandledExceptionFilter(&OnUnhandledException);
    std::set_terminate(&OnTerminate);
    std::signal(SIGABRT, &OnAbortSignal);
    // abort() of the run-time otherwise shows its box first, in a GUI
    // program, and waits there with the line up; as text it goes nowhere.
    _set_error_mode(_OUT_TO_STDERR);
    HookInvalidParameter();
}

CrashGuard::~CrashGuard() { g_ras = nullptr; }

}  // namespace win32
