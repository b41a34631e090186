#include "settings/Keys.h"

#include "settings/ShellPath.h"
#include "text/Decimal.h"

namespace settings {
namespace {

int HoldToRange(int value, int min, int max) { return value < min ? min : value > max ? max : value; }

constexpr Key Flag(KeyId id, const char* name, std::optional<int> firstStart = std::nullopt,
                   int Settings::*field = nullptr) {
    return Key{.id = id,
               .section = kTimeSection,
               .name = name,
               .kind = Kind::Flag,
               .min = 0,
               .max = 1,
               .firstStart = firstStart,
               .number = field};
}

constexpr Key Number(KeyId id, const char* section, const char* name, int readDefault, int min, int max,
                     int Settings::*field, bool held = false) {
    return Key{.id = id,
               .section = section,
               .name = name,
               .kind = Kind::Number,
               .readDefault = readDefault,
               .min = min,
               .max = max,
               .held = held,
               .number = field};
}

constexpr Key Text(KeyId id, const char* name, std::size_t buffer, std::size_t typed, std::string Settings::*field) {
    return Key{.id = id,
               .section = kTimeSection,
               .name = name,
               .kind = Kind::Text,
               .buffer = buffer,
               .typed = typed,
               .text = field};
}

// A hand-edited value longer than its field is marked, so that its cut start
// is never taken for the whole of it.
constexpr Key Checked(Key key, std::size_t checkBuffer, bool Settings::*tooLong) {
    key.checkBuffer = checkBuffer;
    key.tooLong = tooLong;
    return key;
}

constexpr Key Exact(Key key) {
    key.exact = true;
    return key;
}

// A number that decides what the program does with money: a value that does
// not read exactly as a number in range is none, and said so.
constexpr Key Strict(Key key, ValueFault Settings::*fault) {
    key.fault = fault;
    return key;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// What the file's read would change: blanks around the value are dropped,
// then one pair of matching quotes around it.
bool ReadChanges(const std::string& v) {
    if (v.empty()) return false;
    if (IsBlank(v.front()) || IsBlank(v.back())) return true;
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

// A launch slot is typed up to what the shell takes safely: a longer path
// is passed over after connecting, so the dialog does not take it.
constexpr Key Slot(KeyId id, const char* name, std::size_t slot) {
    return Key{.id = id,
               .section = kProgSection,
               .name = name,
               .kind = Kind::Text,
               .buffer = kPathBuffer,
               .typed = shell::kMaxOpenBytes,
               .slot = slot};
}

// A tariff rule: read through a buffer larger than any rule that parses.
constexpr Key TariffRule(KeyId id, const char* name, std::size_t rule) {
    return Key{.id = id,
               .section = kTariffSection,
               .name = name,
               .kind = Kind::Text,
               .buffer = kRuleBuffer,
               .typed = kRuleBuffer - 1,
               .rule = rule};
}

// The typed limit of the path boxes is one byte more than a read returns.
constexpr std::size_t kPathTyped = 65535;
constexpr std::size_t kPhoneTyped = 20;

// In the order of KeyId. A fresh settings file writes 0 for the watch, the
// pop-up closer, the launch list and the launch interval, and the record's
// value (0 at a first start) for the rest.
constexpr std::array<Key, kKeyCount> kKeys = {{
    Flag(KeyId::TimerFlag, "TimerFlag", 0, &Settings::TimerFlag),
    Flag(KeyId::CloseFlag, "CloseFlag", 0, &Settings::CloseFlag),
    Flag(KeyId::ProgFlag, "ProgFlag", 0, &Settings::ProgFlag),
    Number(KeyId::StartHour, kTimeSection, "StartHour", 99, 0, 23, &Settings::StartHour),
    Number(KeyId::StartMin, kTimeSection, "StartMin", 99, 0, 59, &Settings::StartMin),
    Number(KeyId::EndHour, kTimeSection, "EndHour", 99, 0, 23, &Settings::EndHour),
    Number(KeyId::EndMin, kTimeSection, "EndMin", 99, 0, 59, &Settings::EndMin),
    // -1 is what the picker writes when nothing was chosen.
    Number(KeyId::SelectHost, kTimeSection, "SelectHost", 0, -1, std::numeric_limits<int>::max(),
           &Settings::SelectHost),
    // A phonebook name may begin or end with blanks or stand in quotes. Read
    // with room for the quotes it is then written in: Wine's read drops the
    // last character of a quoted value that fills its buffer.
    Exact(Text(KeyId::SelectHostName, "SelectHostName", kEntryNameBuffer + 2, kEntryNameBuffer - 1,
               &Settings::SelectHostName)),
    Flag(KeyId::ReDial, "ReDial", std::nullopt, &Settings::ReDial),
    Number(KeyId::ReCount, kTimeSection, "ReCount", 0, 0, 99, &Settings::ReCount, true),
    Checked(Text(KeyId::PhoneNumber, "PhoneNumber", kPhoneBuffer, kPhoneTyped, &Settings::PhoneNumber),
            kPhoneCheckBuffer, &Settings::PhoneNumberTooLong),
    Flag(KeyId::ShutDown, "ShutDown", std::nullopt, &Settings::ShutDown),
    Flag(KeyId::Parusu, "Parusu", std::nullopt, &Settings::Parusu),
    Text(KeyId::Sound, "Sound", kPathBuffer, kPathTyped, &Settings::Sound),
    Text(KeyId::SoundEnd, "SoundEnd", kPathBuffer, kPathTyped, &Settings::SoundEnd),
    Slot(KeyId::Prog1, "1", 1),
    Slot(KeyId::Prog2, "2", 2),
    Slot(KeyId::Prog3, "3", 3),
    Slot(KeyId::Prog4, "4", 4),
    Slot(KeyId::Prog5, "5", 5),
    Slot(KeyId::Prog6, "6", 6),
    Slot(KeyId::Prog7, "7", 7),
    Slot(KeyId::Prog8, "8", 8),
    Slot(KeyId::Prog9, "9", 9),
    Slot(KeyId::Prog10, "10", 10),
    Key{.id = KeyId::Time,
        .section = kProgSection,
        .name = "Time",
        .kind = Kind::Number,
        .min = 0,
        .max = 180,
        .firstStart = 0,
        .number = &Settings::Time},
    TariffRule(KeyId::Rule1, "Rule1", 1),
    TariffRule(KeyId::Rule2, "Rule2", 2),
    TariffRule(KeyId::Rule3, "Rule3", 3),
    TariffRule(KeyId::Rule4, "Rule4", 4),
    TariffRule(KeyId::Rule5, "Rule5", 5),
    TariffRule(KeyId::Rule6, "Rule6", 6),
    TariffRule(KeyId::Rule7, "Rule7", 7),
    TariffRule(KeyId::Rule8, "Rule8", 8),
    TariffRule(KeyId::Rule9, "Rule9", 9),
    TariffRule(KeyId::Rule10, "Rule10", 10),
    Strict(Number(KeyId::BudgetMonth, kBudgetSection, "Month", 0, 0, kMaxBudgetYen, &Settings::BudgetMonth),
           &Settings::BudgetMonthFault),
    Strict(Number(KeyId::BudgetAction, kBudgetSection, "Action", 0, 0, 1, &Settings::BudgetAction),
           &Settings::BudgetActionFault),
    Key{.id = KeyId::BudgetTold,
        .section = kBudgetSection,
        .name = "Told",
        .kind = Kind::Text,
        .buffer = kBudgetToldBuffer,
        .typed = kBudgetToldBuffer - 1,
        .text = &Settings::BudgetTold},
}};

constexpr bool InIdOrder() {
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (static_cast<std::size_t>(kKeys[i].id) != i) return false;
    return true;
}
static_assert(InIdOrder(), "the rows stand in the order of KeyId");

}  // namespace

const std::array<KeyId, 23> kWriteAllOrder = {
    KeyId::StartHour, KeyId::StartMin, KeyId::EndHour, KeyId::EndMin,  KeyId::TimerFlag,   KeyId::ShutDown,
    KeyId::CloseFlag, KeyId::ProgFlag, KeyId::ReDial,  KeyId::ReCount, KeyId::PhoneNumber, KeyId::Parusu,
    KeyId::Prog1,     KeyId::Prog2,    KeyId::Prog3,   KeyId::Prog4,   KeyId::Prog5,       KeyId::Prog6,
    KeyId::Prog7,     KeyId::Prog8,    KeyId::Prog9,   KeyId::Prog10,  KeyId::Time,
};

const Key& KeyOf(KeyId id) { return kKeys[static_cast<std::size_t>(id)]; }

std::span<const Key> Keys() { return kKeys; }

std::string ValueText(const Key& key, const Settings& s) {
    switch (key.kind) {
        case Kind::Flag:
            return DigitText(key.Number(s));
        case Kind::Number:
            return text::Decimal(key.Number(s));
        case Kind::Text:
            break;
    }
    const std::string& text = key.Text(s);
    // The read takes the outer pair off and keeps all inside it.
    if (key.exact && ReadChanges(text)) return '"' + text + '"';
    return text;
}

namespace {

// A value of a key read strictly: ASCII decimal digits only, within
// min..max. An empty text is no value (None, value untouched); on a fault
// value is untouched too.
ValueFault ParseStrict(std::string_view text, int min, int max, int& value) {
    if (text.empty()) return ValueFault::None;
    for (const char c : text)
        if (c < '0' || c > '9') return ValueFault::NotDigits;
    const std::size_t first = text.find_first_not_of('0');
    const std::string_view digits = first == std::string_view::npos ? std::string_view("0") : text.substr(first);
    // Ten digits are already past every int; fewer are summed without overflow.
    if (digits.size() > 9) return ValueFault::OutOfRange;
    long long n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    if (n < min || n > max) return ValueFault::OutOfRange;
    value = static_cast<int>(n);
    return ValueFault::None;
}

}  // namespace

void ReadKey(const Key& key, Settings& s, IProfile& profile) {
    if (key.fault) {
        std::string text = profile.GetString(key.section, key.name, "", kStrictBuffer, kFile);
        int value = key.readDefault;
        // A value that filled the read may be cut: all digits, it is far out
        // of range whatever follows.
        ValueFault fault = ParseStrict(text, key.min, key.max, value);
        if (fault == ValueFault::None && text.size() >= kStrictBuffer - 1) fault = ValueFault::OutOfRange;
        key.Number(s) = fault == ValueFault::None ? value : key.readDefault;
        s.*key.fault = fault;
        return;
    }
    if (key.kind == Kind::Text) {
        key.Text(s) = profile.GetString(key.section, key.name, "", key.buffer, kFile);
        return;
    }
    const int value = profile.GetInt(key.section, key.name, key.readDefault, kFile);
    key.Number(s) = key.held ? HoldToRange(value, key.min, key.max) : value;
}

void CheckLength(const Key& key, Settings& s, IProfile& profile) {
    if (!key.tooLong) return;
    s.*key.tooLong = profile.GetString(key.section, key.name, "", key.checkBuffer, kFile).size() >= key.buffer;
}

bool WriteKey(const Key& key, const Settings& s, IProfile& profile) {
    return profile.WriteString(key.section, key.name, ValueText(key, s).c_str(), kFile);
}

bool WriteEntryChoice(const Settings& s, IProfile& profile, bool withName) {
    bool all = WriteKey(KeyOf(KeyId::SelectHost), s, profile);
    if (withName) all = WriteKey(KeyOf(KeyId::SelectHostName), s, profile) && all;
    return all;
}

bool WriteKeys(std::span<const KeyId> order, const Settings& s, IProfile& profile) {
    bool all = true;
    for (const KeyId id : order) all = WriteKey(KeyOf(id), s, profile) && all;
    return all;
}

}  // namespace settings
