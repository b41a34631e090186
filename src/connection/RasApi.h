// The nine calls of the dial-up service that the program makes, always on
// the default phonebook. On Windows they go to rasapi32; tests script them.
#pragma once

#include <cstdint>

#include "connection/RasRecords.h"

class IRasApi {
public:
    virtual ~IRasApi() = default;

    // bytes: in the buffer size, out the size needed; count: out the entries.
    virtual std::uint32_t EnumEntries(ras::EntryName* entries, std::uint32_t* bytes, std::uint32_t* count) = 0;
    virtual std::uint32_t EnumConnections(ras::Conn* conns, std::uint32_t* bytes, std::uint32_t* count) = 0;
    // Fills user name, password and domain stored for params->szEntryName.
    virtual std::uint32_t GetEntryDialParams(ras::DialParams* params, std::int32_t* passwordStored) = 0;
    virtual std::uint32_t GetEntryProperties(const char* entryName, ras::Entry* entry, std::uint32_t* bytes) = 0;
    // Starts a dial and returns at once; *conn must be 0 before the call.
    // 0: the attempt is under way on the handle now in *conn, and its course
    // reaches the window later, on its own thread, as OnDialEvent calls with
    // that handle: states that say how far it got, then either
    // kStateConnected with error 0 or an error code other than 0, which ends
    // it. Any other result: the attempt failed at once and no event follows;
    // *conn may still hold a handle, which the caller hangs up as after a
    // failed attempt.
    virtual std::uint32_t Dial(ras::DialParams* params, ras::ConnHandle* conn) = 0;
    virtual std::uint32_t HangUp(ras::ConnHandle conn) = 0;
    virtual std::uint32_t GetConnectStatus(ras::ConnHandle conn, ras::ConnStatus* status) = 0;
    // The counters of a line that is up (stats->dwSize set by the caller).
    // Not every system has the call: it is looked up when first needed, and
    // kErrorProcNotFound comes back where it is missing.
    virtual std::uint32_t GetConnectionStatistics(ras::ConnHandle conn, ras::Statistics* stats) = 0;
    // Zero-terminated text of code in buffer (size bytes).
    virtual std::uint32_t GetErrorString(std::uint32_t code, char* buffer, std::uint32_t size) = 0;
};
