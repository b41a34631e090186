// The eight calls of the dial-up service that the program makes, always on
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
    // Synchronous: returns when connected (0) or with an error code. The handle
    // is stored in *conn (which must be 0 before the call) even on failure.
    virtual std::uint32_t Dial(ras::DialParams* params, ras::ConnHandle* conn) = 0;
    virtual std::uint32_t HangUp(ras::ConnHandle conn) = 0;
    virtual std::uint32_t GetConnectStatus(ras::ConnHandle conn, ras::ConnStatus* status) = 0;
    // Zero-terminated text of code in buffer (size bytes).
    virtual std::uint32_t GetErrorString(std::uint32_t code, char* buffer, std::uint32_t size) = 0;
};
