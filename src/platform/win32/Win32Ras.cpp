#include "platform/win32/Win32Ras.h"

#include <windows.h>

#include "platform/win32/PostedEvents.h"
#include "platform/win32/Trace.h"

// The toolchain's ras.h only has the newer, larger records, so the calls are
// declared here over the program's own ones. The stack sizes, and so the
// import names, are those of the system's functions.
extern "C" {
DWORD WINAPI RasEnumEntriesA(LPCSTR reserved, LPCSTR phonebook, ras::EntryName* entries, LPDWORD bytes, LPDWORD count);
DWORD WINAPI RasEnumConnectionsA(ras::Conn* conns, LPDWORD bytes, LPDWORD count);
DWORD WINAPI RasGetEntryDialParamsA(LPCSTR phonebook, ras::DialParams* params, LPBOOL passwordStored);
DWORD WINAPI RasGetEntryPropertiesA(LPCSTR phonebook, LPCSTR entry, ras::Entry* props, LPDWORD bytes, LPBYTE deviceInfo,
                                    LPDWORD deviceInfoSize);
DWORD WINAPI RasDialA(void* extensions, LPCSTR phonebook, ras::DialParams* params, DWORD notifierType, void* notifier,
                      ras::ConnHandle* conn);
DWORD WINAPI RasHangUpA(ras::ConnHandle conn);
DWORD WINAPI RasGetConnectStatusA(ras::ConnHandle conn, ras::ConnStatus* status);
DWORD WINAPI RasGetErrorStringA(UINT code, LPSTR buffer, DWORD size);
}

static_assert(sizeof(ras::EntryName) == 264);
static_assert(sizeof(ras::Conn) == 412);
static_assert(sizeof(ras::DialParams) == 1052);
static_assert(sizeof(ras::Entry) == 1768);
static_assert(sizeof(ras::ConnStatus) == 160);
static_assert(sizeof(ras::Statistics) == 60);
static_assert(sizeof(ras::ConnHandle) == sizeof(HANDLE));
static_assert(sizeof(DWORD) == sizeof(std::uint32_t));

namespace {
LPDWORD Dw(std::uint32_t* p) { return reinterpret_cast<LPDWORD>(p); }

// Runs on a thread of the dial-up service, for each state a dial reaches and
// for its end. It only hands the news to the window's thread: posting takes
// no lock and allocates nothing. The message id is the service's own
// (WM_RASDIALEVENT) and of no use here; nor is the extended error.
void WINAPI OnDialProgress(ras::ConnHandle conn, UINT, DWORD state, DWORD error, DWORD) {
    if (error != 0) {
        win32::PostEvent(win32::kDialFailedMessage, static_cast<WPARAM>(conn), static_cast<LPARAM>(error));
    } else {
        win32::PostEvent(win32::kDialStateMessage, static_cast<WPARAM>(conn), static_cast<LPARAM>(state));
    }
}
static_assert(sizeof(ras::ConnHandle) == sizeof(WPARAM));
}  // namespace

std::uint32_t Win32Ras::EnumEntries(ras::EntryName* entries, std::uint32_t* bytes, std::uint32_t* count) {
    return RasEnumEntriesA(nullptr, nullptr, entries, Dw(bytes), Dw(count));
}

std::uint32_t Win32Ras::EnumConnections(ras::Conn* conns, std::uint32_t* bytes, std::uint32_t* count) {
    return RasEnumConnectionsA(conns, Dw(bytes), Dw(count));
}

std::uint32_t Win32Ras::GetEntryDialParams(ras::DialParams* params, std::int32_t* passwordStored) {
    BOOL stored = FALSE;
    const DWORD r = RasGetEntryDialParamsA(nullptr, params, &stored);
    if (passwordStored) *passwordStored = stored;
    return r;
}

std::uint32_t Win32Ras::GetEntryProperties(const char* entryName, ras::Entry* entry, std::uint32_t* bytes) {
    return RasGetEntryPropertiesA(nullptr, entryName, entry, Dw(bytes), nullptr, nullptr);
}

std::uint32_t Win32Ras::Dial(ras::DialParams* params, ras::ConnHandle* conn) {
    const win32::DialFunc1 notifier = &OnDialProgress;
    return RasDialA(nullptr, nullptr, params, win32::kDialNotifierType, reinterpret_cast<void*>(notifier), conn);
}

std::uint32_t Win32Ras::HangUp(ras::ConnHandle conn) {
    const DWORD r = RasHangUpA(conn);
    // The service sends nothing of a dial once it has been hung up, but what
    // it sent before may still wait in the queue; a later dial may even be
    // given the same handle value. Called on the window's thread, this takes
    // those messages out.
    if (r == ERROR_SUCCESS) win32::DropQueuedDialEvents(conn);
    return r;
}

std::uint32_t Win32Ras::GetConnectStatus(ras::ConnHandle conn, ras::ConnStatus* status) {
    return RasGetConnectStatusA(conn, status);
}

std::uint32_t Win32Ras::GetErrorString(std::uint32_t code, char* buffer, std::uint32_t size) {
    return RasGetErrorStringA(code, buffer, size);
}

namespace {
using GetStatisticsFn = DWORD WINAPI(ras::ConnHandle, ras::Statistics*);

// The export of the rasapi32 the program runs with (the system's, or the one
// the loader chose instead), found once. Only the window's thread asks, and
// a second look-up would find the same address, so no guard is needed.
GetStatisticsFn* g_statisticsCall = nullptr;
bool g_statisticsLooked = false;

GetStatisticsFn* StatisticsCall() {
    if (!g_statisticsLooked) {
        g_statisticsLooked = true;
        if (HMODULE module = GetModuleHandleW(L"rasapi32.dll")) {
            g_statisticsCall = reinterpret_cast<GetStatisticsFn*>(
                reinterpret_cast<void (*)()>(GetProcAddress(module, "RasGetConnectionStatistics")));
        }
        if (!g_statisticsCall) win32::TraceLastError(L"GetProcAddress(RasGetConnectionStatistics)");
    }
    return g_statisticsCall;
}
}  // namespace

std::uint32_t Win32Ras::GetConnectionStatistics(ras::ConnHandle conn, ras::Statistics* stats) {
    GetStatisticsFn* const call = StatisticsCall();
    if (!call) return ERROR_PROC_NOT_FOUND;
    return call(conn, stats);
}
