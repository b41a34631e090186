// Heap allocations made by the whole benchmark program so far: the global
// operator new is replaced in AllocationCount.cpp, which every benchmark
// that reports allocations links in.
#pragma once

#include <cstdint>

std::uint64_t AllocationCount();
