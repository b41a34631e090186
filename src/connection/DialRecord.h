// The dial record of one dial. It carries the entry's stored password, so it
// lives only for that dial and is wiped however the dial ends.
#pragma once

#include <cstddef>
#include <cstring>

#include "connection/RasRecords.h"

namespace ras {

// Overwrites memory in a way the compiler may not drop as a dead store.
inline void Wipe(void* p, std::size_t n) {
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n-- > 0) *v++ = 0;
}

struct DialRecord {
    DialParams params;

    DialRecord() {
        std::memset(&params, 0, sizeof params);
        params.dwSize = kDialParamsSize;
    }
    ~DialRecord() { Clear(); }
    // The dial is over: nothing of the credentials stays for the notices,
    // sounds and programs that may follow.
    void Clear() { Wipe(&params, sizeof params); }
    DialRecord(const DialRecord&) = delete;
    DialRecord& operator=(const DialRecord&) = delete;
};

}  // namespace ras
