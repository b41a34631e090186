// The settings file's keys, one row each: where the key lives, how it is read
// and written, what the dialogs accept for it and which field of Settings it
// fills. The load, the first-start write, the menu toggles and the dialogs all
// reach the file through these rows, so a key's section, default, buffer and
// form are stated once. A new key is a row here and a field in Settings; it is
// read or written only where an order below (or a dialog's) names it.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/Profile.h"
#include "settings/Settings.h"

namespace settings {

enum class Kind {
    Flag,    // an on-off switch: read as an integer, on only when exactly 1, written as its digit
    Number,  // read as an integer, written in decimal
    Text,    // read into a buffer of its size, written as held
};

// Every key of the file but Version, which no field holds. Named after the
// keys; Prog1 .. Prog10 are the launch slots "1" .. "10" of [ProgSet], and
// Rule1 .. Rule10 the tariff rules of [Tariff]; BudgetMonth, BudgetAction and
// BudgetTold are Month, Action and Told of [Budget].
enum class KeyId : unsigned char {
    TimerFlag,
    CloseFlag,
    ProgFlag,
    StartHour,
    StartMin,
    EndHour,
    EndMin,
    SelectHost,
    SelectHostName,
    ReDial,
    ReCount,
    PhoneNumber,
    ShutDown,
    Parusu,
    Sound,
    SoundEnd,
    Prog1,
    Prog2,
    Prog3,
    Prog4,
    Prog5,
    Prog6,
    Prog7,
    Prog8,
    Prog9,
    Prog10,
    Time,
    Rule1,
    Rule2,
    Rule3,
    Rule4,
    Rule5,
    Rule6,
    Rule7,
    Rule8,
    Rule9,
    Rule10,
    BudgetMonth,
    BudgetAction,
    BudgetTold,
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyId::BudgetTold) + 1;

// A text box without a limit of the program's own.
inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

struct Key {
    KeyId id;
    const char* section;
    const char* name;
    Kind kind;
    // Integers: what a missing key reads as. Texts read as "" when missing.
    int readDefault = 0;
    // Texts: the read's buffer, so at most buffer - 1 bytes come back.
    std::size_t buffer = 0;
    // Integers: what the dialogs accept. With held, a value read from the
    // file is held to this range too, for a key whose value sets how long
    // the program works (a hand-edited count of redials without an upper
    // bound blocks the program for hours).
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
    bool held = false;
    // Texts: the most bytes a dialog's box takes.
    std::size_t typed = kNoLimit;
    // The value a first start writes whatever the record holds: a fresh file
    // never starts the watch, the launch list or the pop-up closer.
    std::optional<int> firstStart = std::nullopt;
    // The field: an integer, a text, launch slot (1..10) of Prog, or rule
    // (1..10) of Rule.
    int Settings::*number = nullptr;
    std::string Settings::*text = nullptr;
    std::size_t slot = 0;
    std::size_t rule = 0;
    // Texts whose value must never be used cut: read a second time through
    // this larger buffer, and the flag set when the value is longer than the
    // field holds.
    std::size_t checkBuffer = 0;
    bool Settings::*tooLong = nullptr;
    // Texts compared byte for byte with what another source holds: written
    // in quotes when the file's read would otherwise take blanks or quotes
    // off their ends, so the value reads back as it was.
    bool exact = false;
    // Integers read strictly, as ASCII decimal digits within min..max and
    // nothing else: anything else reads as readDefault, and this field of
    // Settings says why.
    ValueFault Settings::*fault = nullptr;

    int& Number(Settings& s) const { return s.*number; }
    int Number(const Settings& s) const { return s.*number; }
    std::string& Text(Settings& s) const {
        return slot != 0 ? s.Prog[slot - 1] : rule != 0 ? s.Rule[rule - 1] : s.*text;
    }
    const std::string& Text(const Settings& s) const {
        return slot != 0 ? s.Prog[slot - 1] : rule != 0 ? s.Rule[rule - 1] : s.*text;
    }
};

// The row of a key.
const Key& KeyOf(KeyId id);

// Every row, in the order of KeyId, which is also the order of the load.
std::span<const Key> Keys();

// The orders the file's bytes depend on: a key missing from the file is
// added at the end of its section, so the order of the writes is the order
// of the keys in a fresh file.
// LoadSettings reads every key, in the order of KeyId.
// WriteAllSettings: every key but Sound, SoundEnd, SelectHost and
// SelectHostName, which only the user's own choices write.
extern const std::array<KeyId, 23> kWriteAllOrder;

// The key's value as the file holds it: digit, decimal or text (in quotes
// for an exact text that needs them).
std::string ValueText(const Key& key, const Settings& s);

// Reads the key into its field: the file's value (held to the key's range
// when the key says so), or the key's default.
void ReadKey(const Key& key, Settings& s, IProfile& profile);

// For a key that must never be used cut: marks in its flag whether the
// file's value is longer than the field holds. Only the program's own load
// needs it; a dialog shows the value as read.
void CheckLength(const Key& key, Settings& s, IProfile& profile);

// Writes the key's field; false when the file could not be written.
bool WriteKey(const Key& key, const Settings& s, IProfile& profile);

// The entry chosen for the picker's call, and the one put back after it:
// SelectHost, and SelectHostName only in a file that keeps a name, so a file
// from before names were kept stays without one. False when a write failed.
bool WriteEntryChoice(const Settings& s, IProfile& profile, bool withName);

// Writes the keys in order, each even after one failed; false when any did.
bool WriteKeys(std::span<const KeyId> order, const Settings& s, IProfile& profile);

}  // namespace settings
