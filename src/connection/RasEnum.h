// The two-call enumerations of the dial-up service: a first call with one
// record learns how many there are, a second one reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
    std::uint32_t count = 0;               // what the counting call reported
    std::uint32_t probeResult = kSuccess;  // the counting call's own result
    std::uint32_t result = kSuccess;       // result of the reading call; kSuccess when none was needed
    std::vector<Record> records;           // the records read; empty when the reading call failed
};

// Phonebook entries in the service's order, so that a position is the index
// that SelectHost stores. A counting call that fails other than with "buffer
// too small" has counted nothing: its code is the listing's result, so an
// unreadable phonebook is never taken for an empty one.
Listing<EntryName> EnumerateEntries(IRasApi& api);

// Active connections; the program looks at the first one only.
Listing<Conn> EnumerateConnections(IRasApi& api);

std::vector<std::string> EntryNames(const Listing<EntryName>& listing);

// Where the entry the user chose stands in names now. Without a stored name
// (a file from before names were kept) the stored position, in range or
// not. With one, the stored position while it still holds that name, else
// the entry of that name, else -1. Names compare as bytes: trail bytes of
// Shift-JIS include ASCII letters, so folding case would merge names.
int FindChosenEntry(const std::vector<std::string>& names, int position, std::string_view name);

}  // namespace ras
