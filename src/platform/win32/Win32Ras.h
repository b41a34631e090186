// The dial-up port over the system's rasapi32, with the program's own
// first-version records.
#pragma once

#include <windows.h>

#include "connection/RasApi.h"

namespace win32 {
// RasDialA's notifier type for a function of the RasDialFunc1 form:
// (handle, message, state, error, extended error).
inline constexpr DWORD kDialNotifierType = 1;
using DialFunc1 = void(WINAPI*)(ras::ConnHandle, UINT, DWORD, DWORD, DWORD);
}  // namespace win32

// Dial only starts the dial; its course is posted to the event window
// (PostedEvents.h) from the service's thread.
class Win32Ras final : public IRasApi {
public:
    std::uint32_t EnumEntries(ras::EntryName* entries, std::uint32_t* bytes, std::uint32_t* count) override;
    std::uint32_t EnumConnections(ras::Conn* conns, std::uint32_t* bytes, std::uint32_t* count) override;
    std::uint32_t GetEntryDialParams(ras::DialParams* params, std::int32_t* passwordStored) override;
    std::uint32_t GetEntryProperties(const char* entryName, ras::Entry* entry, std::uint32_t* bytes) override;
    std::uint32_t Dial(ras::DialParams* params, ras::ConnHandle* conn) override;
    std::uint32_t HangUp(ras::ConnHandle conn) override;
    std::uint32_t GetConnectStatus(ras::ConnHandle conn, ras::ConnStatus* status) override;
    // Looked up in the loaded rasapi32 when first asked for: the call came
    // with Windows 2000, and a service without it leaves the counters out.
    std::uint32_t GetConnectionStatistics(ras::ConnHandle conn, ras::Statistics* stats) override;
    std::uint32_t GetErrorString(std::uint32_t code, char* buffer, std::uint32_t size) override;
};
