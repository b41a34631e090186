/*
 * Turns INI text into sections of key and value pairs, writes such text back out, and converts
 * values to numbers. Parse fills the sections under lower-cased names, and the lookups fold their
 * arguments the same way, so case does not matter for A to Z. Values stay text until a caller
 * passes them to ParseNumber or ParseNumberList. ListAt then reads a parsed list by position.
 */
#include "SimIni.h"

#include <cstdlib>

namespace simras {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

IniText IniText::Parse(std::string_view text) {
    IniText ini;
    // Items that come before any header land in this first section.
    Section* current = &ini.sections_[""];
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        // Without a final newline, end is the text's size, so pos goes one past it and the loop
        // stops.
        pos = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        // A header is recognised by its first byte, which can never be the
        // trail byte of a two-byte character; the name ends at the last ']'.
        if (line.front() == '[') {
            const std::size_t close = line.rfind(']');
            // A header without ']' is skipped, and the items after it still go to the section
            // before.
            if (close == std::string_view::npos || close == 0) continue;
            // A repeated header reopens its section, so later items are appended to the earlier
            // ones.
            current = &ini.sections_[Lower(Trim(line.substr(1, close - 1)))];
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // Only the first '=' splits: "a = b=c" gives key "a" and value "b=c". Duplicate keys are
        // all kept, in order.
        current->items.emplace_back(std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
    }
    return ini;
}

bool IniText::HasSection(std::string_view section) const { return sections_.count(Lower(section)) != 0; }

// The result points into this object's own storage, so it must not outlive it. A null means no
// such key; an empty value still gives a pointer.
const std::string* IniText::Find(std::string_view section, std::string_view key) const {
    const auto it = sections_.find(Lower(section));
    if (it == sections_.end()) return nullptr;
    const std::string wanted = Lower(key);
    // The last occurrence wins, as when a later line overrides an earlier one.
    const std::string* found = nullptr;
    for (const auto& [k, v] : it->second.items) {
        if (Lower(k) == wanted) found = &v;
    }
    return found;
}

// The fallback stands in for a missing key only; "key=" gives an empty string.
std::string IniText::Get(std::string_view section, std::string_view key, std::string_view fallback) const {
    const std::string* v = Find(section, key);
    return v ? *v : std::string(fallback);
}

std::vector<std::pair<std::string, std::string>> IniText::Items(std::string_view section) const {
    const auto it = sections_.find(Lower(section));
    if (it == sections_.end()) return {};
    return it->second.items;
}

void IniWriter::Section(std::string_view name) {
    if (!text_.empty()) text_ += '\n';
    text_ += '[';
    text_ += name;
    text_ += "]\n";
}

// Nothing is escaped, so neither part may hold a line break, and Parse trims blanks at the ends
// when reading back.
void IniWriter::Key(std::string_view key, std::string_view value) {
    text_ += key;
    text_ += '=';
    text_ += value;
    text_ += '\n';
}

void IniWriter::Key(std::string_view key, std::uint64_t value) { Key(key, std::to_string(value)); }

// Leaves out untouched on failure.
bool ParseNumber(std::string_view text, std::int64_t& out) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Sixteen digits, leading zeros included, cannot overflow the sum: in hex they fill exactly 64
    // bits.
    if (text.empty() || text.size() > 16) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        if (digit >= static_cast<unsigned>(base)) return false;
        value = value * static_cast<unsigned>(base) + digit;
    }
    // Sixteen hex digits can still exceed the signed range; refusing them here also keeps the
    // negation below from overflowing.
    if (value > static_cast<std::uint64_t>(INT64_MAX)) return false;
    out = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return true;
}

// Blank text is a valid empty list, but an empty item, as in "1,,3" or "1,", fails the whole list
// and leaves out empty.
bool ParseNumberList(std::string_view text, std::vector<std::int64_t>& out) {
    out.clear();
    text = Trim(text);
    if (text.empty()) return true;
    std::size_t pos = 0;
    while (true) {
        const std::size_t comma = text.find(',', pos);
        const std::string_view item = text.substr(pos, comma == std::string_view::npos ? text.npos : comma - pos);
        std::int64_t v = 0;
        if (!ParseNumber(item, v)) {
            out.clear();
            return false;
        }
        out.push_back(v);
        if (comma == std::string_view::npos) return true;
        pos = comma + 1;
    }
}

// Past the end the last item repeats: the list 5,10 gives 5, 10, 10 for positions 0, 1, 2.
std::int64_t ListAt(const std::vector<std::int64_t>& list, std::uint64_t i, std::int64_t fallback) {
    if (list.empty()) return fallback;
    return i < list.size() ? list[static_cast<std::size_t>(i)] : list.back();
}

}  // namespace simras
