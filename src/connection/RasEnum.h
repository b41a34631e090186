// The two-call enumerations of the dial-up service: a first call with one
// record learns how many there are, a second one reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "connection/RasApi.h"

namespace ras {

// More records than any phonebook or modem holds: a count or byte count
// beyond this is taken as a fault of the service and refused, never
// allocated.
inline constexpr std::uint32_t kMaxRecords = 4096;
// The reading call's result when the counting call asked for more than that.
inline constexpr std::uint32_t kListRefused = 0xFFFFFFFFu;

template <class Record>
struct Listing {
    std::uint32_t count = 0;          // what the counting call reported
    std::uint32_t result = kSuccess;  // result of the reading call; kSuccess when none was needed
    std::vector<Record> records;      // the records read; empty when the reading call failed
};

// Phonebook entries in the service's order, so that a position is the index
// that SelectHost stores.
Listing<EntryName> EnumerateEntries(IRasApi& api);

// Active connections; the program looks at the first one only.
Listing<Conn> EnumerateConnections(IRasApi& api);

std::vector<std::string> EntryNames(const Listing<EntryName>& listing);

}  // namespace ras
