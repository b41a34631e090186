// The decimal digits of an integer, for every number the program shows or
// writes. The C++ library keeps its table of digit pairs once for each
// integer width it formats, and its formatting inline where it is called:
// every number goes through the widest width here, formatted in one place,
// so the program stores that table and that code once.
#pragma once

#include <concepts>
#include <string>

namespace text {

std::string SignedDecimal(long long value);
std::string UnsignedDecimal(unsigned long long value);

template <std::integral Int>
std::string Decimal(Int value) {
    if constexpr (std::is_signed_v<Int>) {
        return SignedDecimal(static_cast<long long>(value));
    } else {
        return UnsignedDecimal(static_cast<unsigned long long>(value));
    }
}

}  // namespace text
