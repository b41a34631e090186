// What a call costs: the user's tariff rules and the charge of a call as it
// runs. A call is cut into units; each unit is charged in full when it
// begins (the first at connect), at the price and length of the first rule
// that holds at that moment, or at the program's own 10 yen per 180 s when
// none does. With no rule at all this is the meter the program always had.
//
// Value types and pure functions only. The charge is moved on by the status
// tick every second for as long as a line is up, so that path does integer
// arithmetic over a fixed array and never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "schedule/Clock.h"

namespace tariff {

inline constexpr std::size_t kMaxRules = 10;

// Outside every rule.
inline constexpr std::int64_t kDefaultYen = 10;
inline constexpr std::uint32_t kDefaultSeconds = 180;

// The largest price and unit a rule takes. The bounds keep every sum far
// from overflowing, and together with the fixed field widths they bound a
// rule's text, so a value cut by the settings read never parses.
inline constexpr std::int64_t kMaxYen = 999999;
inline constexpr std::uint32_t kMaxSeconds = 86400;
// "HH:MM-HH:MM,999999,86400,月火水木金土日"
inline constexpr std::size_t kMaxRuleBytes = 39;

inline constexpr std::uint32_t kSecondsPerDay = 86400;
inline constexpr std::uint32_t kSecondsPerWeek = 7 * kSecondsPerDay;

// Days as bits, Monday bit 0 to Sunday bit 6: the order of 月火水木金土日.
inline constexpr std::uint8_t kEveryDay = 0x7F;

struct Rule {
    std::uint16_t start = 0;  // minute of the day the range begins, 0..1439
    // The minute it ends, itself outside. Before the start the range runs
    // over midnight; equal to it, the range is a whole day from the start.
    std::uint16_t end = 0;
    std::int64_t yen = 0;  // per started unit; 0 is a flat rate
    std::uint32_t seconds = 0;
    // The days on which the range may begin; a range over midnight goes on
    // into the next day under the day it began.
    std::uint8_t days = kEveryDay;

    bool operator==(const Rule&) const = default;
};

// What is wrong with a rule's text.
enum class RuleError {
    None,
    Form,     // not HH:MM-HH:MM,YEN,SECONDS[,DAYS]
    Time,     // an hour outside 00..23 or a minute outside 00..59, or not two digits each
    Yen,      // not 0..999999 in digits
    Seconds,  // not 1..86400 in digits
    Days,     // not a set of 月火水木金土日 (Shift-JIS), each at most once
};

// Parses "HH:MM-HH:MM,YEN,SECONDS[,DAYS]" exactly: no blanks, two digits
// for each hour and minute. rule is set only when the text parses.
RuleError ParseRule(std::string_view text, Rule& rule);

// The rules in force, in the order of their keys.
struct Table {
    std::array<Rule, kMaxRules> rules{};
    std::size_t count = 0;
    // Bit n - 1 set: key Rule<n> holds a text that does not parse, and is
    // left out.
    std::uint16_t bad = 0;

    bool operator==(const Table&) const = default;
};

// The rules of keys Rule1..Rule10 from their texts: an empty text is no
// rule, one that does not parse is left out and marked in bad.
Table ParseTable(std::span<const std::string, kMaxRules> texts);

// The key names of the marked rules, "Rule2" and so on, joined by sep.
std::string BadRuleNames(std::uint16_t bad, std::string_view sep);

// Day of the week of a date, Monday 0 to Sunday 6.
int Weekday(int year, int month, int day);

// A moment of the local week, in seconds from Monday 00:00.
std::uint32_t WeekSecond(const LocalTime& t);

struct Price {
    std::int64_t yen = 0;
    std::uint32_t seconds = 0;

    bool operator==(const Price&) const = default;
};

// What a unit outside every rule costs: the program's own meter on a line
// that is dialled and paid by the minute.
inline constexpr Price kOutsideRules{kDefaultYen, kDefaultSeconds};
// A line that is not dialled (a VPN or broadband entry) is flat-rate: only a
// rule the user writes prices it.
inline constexpr Price kOutsideRulesFlat{0, kDefaultSeconds};

// The price and length of a unit that begins at that moment of the week.
Price PriceAt(const Table& table, std::uint32_t weekSecond, Price outside = kOutsideRules);

// A call's charge so far. Times are seconds since the call began; the local
// time of a unit's start is the call's start plus those seconds.
struct Charge {
    std::uint32_t start = 0;        // WeekSecond of the call's start
    std::uint32_t unitStart = 0;    // when the unit under way began
    std::uint32_t nextUnit = 0;     // when the next unit begins and is charged
    std::uint32_t units = 0;        // units begun, the one under way counted
    std::int64_t yen = 0;           // their total
    Price outside = kOutsideRules;  // a unit's price where no rule holds

    bool operator==(const Charge&) const = default;
};

// The price and length of the unit that begins next in the charge.
Price NextUnitPrice(const Table& table, const Charge& charge);

// The charge at connect: the first unit is charged.
Charge Begin(const Table& table, std::uint32_t startWeekSecond, Price outside = kOutsideRules);

// Charges every unit begun by elapsed seconds. The rules are read as each
// unit begins, so rules changed during a call apply from its next unit.
// An elapsed time before the unit under way (the tick count came round
// again) counts the call afresh from its start. True when the charge
// changed.
bool Advance(Charge& charge, const Table& table, std::uint32_t elapsed);

// The charge of a call of that many seconds, counted from its start.
Charge ChargeFor(const Table& table, std::uint32_t startWeekSecond, std::uint32_t elapsed,
                 Price outside = kOutsideRules);

}  // namespace tariff
