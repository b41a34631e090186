#include "text/Decimal.h"

namespace text {

std::string SignedDecimal(long long value) { return std::to_string(value); }
std::string UnsignedDecimal(unsigned long long value) { return std::to_string(value); }

}  // namespace text
