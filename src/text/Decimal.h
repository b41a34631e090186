// The decimal digits of an integer, for every number the program shows or
// writes. The C++ library keeps its table of digit pairs once for each
// integer width it formats, so every number goes through the widest here
// and the program stores that table once.
#pragma once

#include <concepts>
#include <string>

namespace text {

template <std::integral Int>
std::string Decimal(Int value) {
    if constexpr (std::is_signed_v<Int>) {
        return std::to_string(static_cast<long long>(value));
    } else {
        return std::to_string(static_cast<unsigned long long>(value));
    }
}

}  // namespace text
