#include "connection/RasEnum.h"

#include <algorithm>
#include <cstring>

namespace ras {
namespace {

template <class Record, class Call>
Listing<Record> Enumerate(std::uint32_t recordSize, Call call) {
    Listing<Record> out;

    Record probe;
    std::memset(&probe, 0, sizeof probe);
    probe.dwSize = recordSize;
    std::uint32_t bytes = recordSize;
    std::uint32_t count = 0;
    // Only learns the count; with entries its result is "too small", or success
    // when one record held them all.
    out.probeResult = call(&probe, &bytes, &count);
    out.count = count;
    if (count == 0) return out;
    if (count > kMaxRecords || bytes / recordSize > kMaxRecords) {
        out.result = kListRefused;
        return out;
    }

    // The reading call is passed the byte count the service asked for, so the
    // buffer is made at least that large, whatever count it claimed beside it.
    const std::size_t byBytes = (static_cast<std::size_t>(bytes) + recordSize - 1) / recordSize;
    std::vector<Record> records(std::max<std::size_t>(count, byBytes));
    std::memset(records.data(), 0, records.size() * sizeof(Record));
    records[0].dwSize = recordSize;
    bytes = static_cast<std::uint32_t>(std::min<std::size_t>(bytes, records.size() * recordSize));
    std::uint32_t read = 0;
    out.result = call(records.data(), &bytes, &read);
    if (out.result != kSuccess) return out;

    records.resize(std::min<std::size_t>(read, records.size()));
    out.records = std::move(records);
    return out;
}

}  // namespace

Listing<EntryName> EnumerateEntries(IRasApi& api) {
    Listing<EntryName> listing = Enumerate<EntryName>(
        kEntryNameSize, [&](EntryName* r, std::uint32_t* b, std::uint32_t* c) { return api.EnumEntries(r, b, c); });
    if (listing.probeResult != kSuccess && listing.probeResult != kErrorBufferTooSmall && listing.count == 0)
        listing.result = listing.probeResult;
    return listing;
}

Listing<Conn> EnumerateConnections(IRasApi& api) {
    return Enumerate<Conn>(kConnSize,
                           [&](Conn* r, std::uint32_t* b, std::uint32_t* c) { return api.EnumConnections(r, b, c); });
}

std::vector<std::string> EntryNames(const Listing<EntryName>& listing) {
    std::vector<std::string> names;
    names.reserve(listing.records.size());
    for (const EntryName& e : listing.records)
        names.emplace_back(e.szEntryName, strnlen(e.szEntryName, sizeof e.szEntryName));
    return names;
}

int FindChosenEntry(const std::vector<std::string>& names, int position, std::string_view name) {
    if (name.empty()) return position;
    if (position >= 0 && static_cast<std::size_t>(position) < names.size() &&
        names[static_cast<std::size_t>(position)] == name)
        return position;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace ras
