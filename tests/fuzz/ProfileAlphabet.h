// The small set of names and values that the settings-file fuzzer and the
// differential run draw from. Few enough that operations collide on the same
// line, with the case variants, blanks and Shift-JIS names whose trail byte is
// a backslash (0x5C) or a closing bracket (0x5D) that parsers trip over.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/Sjis.h"

namespace profile_alphabet {

// The files the operations name, as the program names its files. The third
// has a two-byte character with the trail byte 0x5C in its name.
inline constexpr std::array<const char*, 3> kFiles = {".\\Pellowdraxim.ini", ".\\Pellowdraxim.10x", ".\\\x83\x5C.ini"};
inline constexpr std::array<const char*, 3> kFileNames = {"Pellowdraxim.ini", "Pellowdraxim.10x", "\x83\x5C.ini"};

inline const std::vector<std::string>& Sections() {
    static const std::vector<std::string> v = {
        "TimeSet",          "timeset",      "TIMESET",  " TimeSet ", "ProgSet",
        "Pellowdraxim",     "pellowdraxim", "A",        "a",         "",
        "\x83\x5C",          // a katakana whose trail byte is '\'
        "\x83\x5D",          // ... and one whose trail byte is ']'
        "\x95\x5C\x8E\xA6",  // two characters, the first with trail '\'
        "\x83\x41",         "\x83\x61",     "Time Set", "[A]",       "A]B",
    };
    return v;
}

inline const std::vector<std::string>& Keys() {
    static const std::vector<std::string> v = {
        "StartHour", "starthour",   "STARTHOUR", "Version",  "version",  "1",        "10",
        "Time",      "PhoneNumber", "Sound",     "K",        "k",        "",         " K ",
        "K K",       "\x83\x5C",    "\x83\x5D",  "\x95\x5C", "\x83\x41", "\x83\x61", ";K",
    };
    return v;
}

inline const std::vector<std::string>& Values() {
    static const std::vector<std::string> v = {
        "",
        "0",
        "1",
        "-1",
        "2",
        "3.07",
        "3.00",
        "99",
        "2147483647",
        "-2147483648",
        "0x10",
        " 7 ",
        "\"q\"",
        "'q'",
        "\"",
        "a=b",
        "[B]",
        "C:\\\x83\x5C\\\x83\x5D.wav",
        "\x89\xEF\x8E\xD0",
        "\x89\xEF\x8E",
        ";c",
        "012345678901234567890123456789",
        std::string(300, 'v'),
    };
    return v;
}

// Longer than any buffer the program reads into: drawn rarely, since every
// step after it has a file of that size to go through.
inline const std::string& HugeValue() {
    static const std::string v(65540, 'w');
    return v;
}

// Buffer sizes that sit on the program's own limits and either side of them.
inline constexpr std::array<std::size_t, 12> kBufferSizes = {1, 2, 3, 4, 5, 6, 23, 24, 25, 64, 65534, 65535};

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The name a section or key is matched by: blanks around it dropped, ASCII
// letters folded, both bytes of a two-byte character kept as they are.
inline std::string MatchName(std::string_view name) {
    const std::string_view t = Trim(name);
    std::string out(t);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (sjis::IsLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
            ++i;
        } else if (out[i] >= 'A' && out[i] <= 'Z') {
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
        }
    }
    return out;
}

inline bool HasControl(std::string_view s) {
    for (const char c : s)
        if (c == '\r' || c == '\n' || c == '\0') return true;
    return false;
}

// A section, key and value that a line of the file can hold so that a read
// gives the value back exactly: what every write of the program looks like.
// Others (a key with '=', a value in quotes or with blanks around it) are
// read back in the file's own terms, and only the other oracles apply.
inline bool RoundTrips(std::string_view section, std::string_view key, std::string_view value) {
    if (HasControl(section) || HasControl(key) || HasControl(value)) return false;
    if (key.find('=') != std::string_view::npos) return false;
    if (!Trim(key).empty() && Trim(key).front() == '[') return false;
    if (Trim(value) != value) return false;
    // A read never ends in half a character, so such a value comes back shorter.
    if (sjis::FitLength(value, value.size()) != value.size()) return false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return false;
    return true;
}

}  // namespace profile_alphabet
