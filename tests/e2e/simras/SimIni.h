// The small text format shared by the scenario and the state file of the
// simulated dial-up line: [sections] of key=value lines. Section names and
// keys are ASCII and matched without regard to case; values keep their bytes
// exactly (Shift-JIS names, '=' or ';' inside a value), only surrounding
// blanks are trimmed. Lines starting with ';' or '#' are comments.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simras {

class IniText {
public:
    static IniText Parse(std::string_view text);

    bool HasSection(std::string_view section) const;
    // nullptr when the key is absent (an empty value is present).
    const std::string* Find(std::string_view section, std::string_view key) const;
    std::string Get(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    // The keys of a section with their values, in file order.
    std::vector<std::pair<std::string, std::string>> Items(std::string_view section) const;

private:
    struct Section {
        std::vector<std::pair<std::string, std::string>> items;  // key as written, value
    };
    std::map<std::string, Section> sections_;  // by lower-case name
};

// Writes sections back in the same format (used for the state file).
class IniWriter {
public:
    void Section(std::string_view name);
    void Key(std::string_view key, std::string_view value);
    void Key(std::string_view key, std::uint64_t value);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

std::string Lower(std::string_view s);

// A decimal or 0x-hexadecimal number, optionally negative; false when the
// text is anything else.
bool ParseNumber(std::string_view text, std::int64_t& out);
// Comma-separated numbers ("676, 678,0"); an empty text gives an empty list.
bool ParseNumberList(std::string_view text, std::vector<std::int64_t>& out);

// Item i of a list whose last item stands for all later ones; fallback for
// an empty list.
std::int64_t ListAt(const std::vector<std::int64_t>& list, std::uint64_t i, std::int64_t fallback);

}  // namespace simras
