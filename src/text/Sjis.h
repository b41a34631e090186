// Shift-JIS (code page 932) byte helpers. Every text the program keeps is a
// byte string in this encoding, and every length counts bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace sjis {

// First byte of a two-byte character: 0x81-0x9F and 0xE0-0xFC. 0xA1-0xDF are
// one-byte half-width katakana and stand alone.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The longest prefix of text that holds at most maxBytes bytes and does not
// end in the first half of a two-byte character. The walk goes from the start,
// because a trail byte (0x40-0xFC) may look like a lead byte on its own.
std::size_t FitLength(std::string_view text, std::size_t maxBytes);

// text cut with FitLength.
std::string Fit(std::string_view text, std::size_t maxBytes);

// text cut with FitLength to leave room for a zero in out, copied there and
// ended with one, without allocating; returns the bytes before the zero. An
// empty out receives nothing.
std::size_t CopyFit(std::string_view text, std::span<char> out);

// Whether a and b are the same text with ASCII letters in either case. Both
// bytes of a two-byte character compare exactly, since a trail byte can look
// like a letter.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace sjis
