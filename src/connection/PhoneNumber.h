// The number passed to the dial-up service: an optional pulse prefix "P", a
// base number and, with redial on, one trailing digit that changes with each
// redial. Rebuilt from its pieces for every dial, so digits never pile up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "connection/RasRecords.h"

namespace dialnum {

// The first dial's base: the entry's own number, else the PhoneNumber
// setting; nothing when both are empty (the dial record keeps its number).
std::optional<std::string_view> FirstDialBase(std::string_view entryNumber, std::string_view setting);

// A redial's base: the entry's own number, else the setting, even when that
// is empty too.
std::string_view RedialBase(std::string_view entryNumber, std::string_view setting);

// "P" when parusu is exactly 1, the base, and the digit character when
// redial is exactly 1 (digit 0..9).
std::string Compose(int parusu, std::string_view base, int redial, int digit);

// The digit of the redial after one with digit d: 1..9, then 0, then 1 again.
constexpr int NextDigit(int d) { return d == 9 ? 0 : d + 1; }

// A VPN or broadband (PPPoE) entry reaches its server by the address in
// the entry itself: it is no numbered line, and no number is put together
// for it. The type is the entry's device type, compared without case; every
// other type, an empty one included, is a line dialled by number.
bool IsNumberedLine(std::string_view deviceType);

// The results after which ReDial tries again: a busy or unanswered line;
// for an unnumbered entry also its server not answering (VPN 800 and 809,
// broadband 815, 651 and 678).
bool Redials(std::uint32_t result, std::string_view deviceType);

// The dial record holds at most this many bytes of number; a longer one is
// never cut (that would dial a different number) but refused.
inline constexpr std::size_t kMaxNumber = ras::kMaxPhoneNumber;
constexpr bool Fits(std::string_view number) { return number.size() <= kMaxNumber; }

}  // namespace dialnum
