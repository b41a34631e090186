/*
 * Checks the tariff code from a rule's text to the yen of a call. ParseRule reads one rule and
 * ParseTable gathers the good ones in key order, marking the bad in a bit mask. WeekSecond places
 * the start of the call in a week that begins on Monday, and ChargeFor or Begin with Advance
 * counts the units from there. The rule that holds when a unit begins fixes that unit's price and
 * length; where none holds it is 10 yen for 180 s. Counting step by step and counting all at once
 * must agree.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "billing/Tariff.h"

namespace {

// The days in Shift-JIS.
const std::string kMon = "\x8C\x8E", kTue = "\x89\xCE", kWed = "\x90\x85", kThu = "\x96\xD8", kFri = "\x8B\xE0",
                  kSat = "\x93\x79", kSun = "\x93\xFA";

// 2026-12-19 is a Saturday.
LocalTime Sat(int h, int m, int s = 0) { return LocalTime{2026, 12, 19, h, m, s}; }
LocalTime Sun(int h, int m, int s = 0) { return LocalTime{2026, 12, 20, h, m, s}; }
LocalTime Mon(int h, int m, int s = 0) { return LocalTime{2026, 12, 21, h, m, s}; }
LocalTime Wed(int h, int m, int s = 0) { return LocalTime{2026, 12, 23, h, m, s}; }

// Puts each text under the key with its position, so rules[0] is Rule1, and leaves the other keys
// empty, which is not an error. The list must not be longer than tariff::kMaxRules, the fixed size
// of the array.
tariff::Table TableOf(const std::vector<std::string>& rules) {
    std::array<std::string, tariff::kMaxRules> texts;
    for (std::size_t i = 0; i < rules.size(); ++i) texts[i] = rules[i];
    return tariff::ParseTable(texts);
}

// The meter the program has always had: 10 yen for each started 180 s.
std::int64_t TodaysYen(std::uint32_t seconds) { return seconds / 180 * 10 + 10; }

}  // namespace

TEST(TariffRule, ParsesWhatTheSyntaxAllows) {
    struct Case {
        std::string text;
        // In order: start and end in minutes of the day, yen for each unit, seconds in a unit, and
        // a day mask with Monday as bit 0 and Sunday as bit 6.
        tariff::Rule rule;
    };
    // 23:00 becomes 23 * 60 = 1380 and Saturday is 1 << 5. An end before the start, as in
    // 10:45-10:15, is allowed and runs over midnight. Leading zeros are accepted within the
    // field's width, so 00120 is 120. The third text has 25 bytes up to its last comma and seven
    // days of two bytes, 39 in all.
    const Case cases[] = {
        {"23:00-06:00,0,180", {1380, 360, 0, 180, tariff::kEveryDay}},
        {"10:45-10:15,20,60", {645, 615, 20, 60, tariff::kEveryDay}},
        {"00:00-00:00,999999,86400," + kMon + kTue + kWed + kThu + kFri + kSat + kSun,
         {0, 0, 999999, 86400, tariff::kEveryDay}},
        {"23:00-06:00,0,180," + kSat, {1380, 360, 0, 180, 1 << 5}},
        {"09:00-17:30,010,00120," + kSun + kMon, {540, 1050, 10, 120, 1 << 6 | 1}},
        {"23:59-00:01,1,1", {1439, 1, 1, 1, tariff::kEveryDay}},
    };
    for (const Case& c : cases) {
        tariff::Rule rule;
        EXPECT_EQ(tariff::ParseRule(c.text, rule), tariff::RuleError::None) << c.text;
        EXPECT_EQ(rule, c.rule) << c.text;
    }
    // The longest rule that parses, which the settings read must never cut.
    EXPECT_EQ(cases[2].text.size(), tariff::kMaxRuleBytes);
}

// The error names the first part that is wrong, reading from the left, so each row breaks one
// place and is correct before it. Limits are tried one past the largest accepted value: 1000000
// yen and 86401 s. 000180 is refused for its six digits, not for its value.
TEST(TariffRule, RefusesEveryOtherText) {
    using E = tariff::RuleError;
    struct Case {
        std::string text;
        E error;
    };
    const Case cases[] = {
        {"", E::Time},
        {"24:00-06:00,0,180", E::Time},
        {"23:60-06:00,0,180", E::Time},
        {"23:00-06:61,0,180", E::Time},
        {"9:00-17:00,10,180", E::Time},
        {"09:00-17:0,10,180", E::Time},
        {"09.00-17:00,10,180", E::Time},
        {"23:00~06:00,0,180", E::Form},
        {"23:00-06:00", E::Form},
        {"23:00-06:00,0", E::Form},
        {"23:00-06:00;0;180", E::Form},
        {"23:00-06:00,0,180s", E::Form},
        {"23:00-06:00,0,180 ", E::Form},
        {"23:00-06:00,,180", E::Yen},
        {"23:00-06:00, 0,180", E::Yen},
        {"23:00-06:00,-5,180", E::Yen},
        {"23:00-06:00,+5,180", E::Yen},
        {"23:00-06:00,1000000,180", E::Yen},
        {"23:00-06:00,0,0", E::Seconds},
        {"23:00-06:00,0,86401", E::Seconds},
        {"23:00-06:00,0,000180", E::Seconds},
        {"23:00-06:00,0,", E::Seconds},
        {"23:00-06:00,0,180,", E::Days},
        {"23:00-06:00,0,180," + kSat + kSat, E::Days},
        {"23:00-06:00,0,180,Sat", E::Days},
        {"23:00-06:00,0,180," + kSat + ",", E::Days},
        {"23:00-06:00,0,180," + kSat + "," + kSun, E::Days},
        {"23:00-06:00,0,180," + kSat + "\x93", E::Days},  // half of a character
        {"23:00-06:00,0,180,\x93", E::Days},
        {"23:00-06:00,0,180,\x82\xA0", E::Days},  // あ
    };
    for (const Case& c : cases) {
        // Starts with values that none of the texts would give, so a field written before the
        // error was found would show up in the comparison.
        tariff::Rule rule{1, 2, 3, 4, 5};
        EXPECT_EQ(tariff::ParseRule(c.text, rule), c.error) << c.text;
        EXPECT_EQ(rule, (tariff::Rule{1, 2, 3, 4, 5})) << "untouched: " << c.text;
    }
}

// Good rules are packed without gaps, so table.rules[1] here comes from Rule5. Bit n of the mask
// stands for key n + 1: the texts at positions 2 and 5 are bad and are named Rule3 and Rule6.
// Empty keys are neither counted nor marked.
TEST(TariffTable, KeepsKeyOrderLeavesOutBadRulesAndNamesThem) {
    const tariff::Table table = TableOf({"", "23:00-06:00,0,180", "25:00-06:00,0,180", "", "00:00-00:00,5,60", "x",
                                         "", "", "", "01:00-02:00,1,1"});
    ASSERT_EQ(table.count, 3u);
    EXPECT_EQ(table.rules[0].start, 1380);
    EXPECT_EQ(table.rules[1].yen, 5);
    EXPECT_EQ(table.rules[2].seconds, 1u);
    EXPECT_EQ(table.bad, (1 << 2) | (1 << 5));
    EXPECT_EQ(tariff::BadRuleNames(table.bad, ", "), "Rule3, Rule6");
    EXPECT_EQ(tariff::BadRuleNames(1 << 9, ", "), "Rule10");
    EXPECT_EQ(tariff::BadRuleNames(0, ", "), "");

    const tariff::Table none = TableOf({});
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.bad, 0);
}

TEST(TariffWeek, WeekdayAndSecondOfTheWeek) {
    struct Case {
        int y, m, d, weekday;
    };
    // Days count from Monday = 0. The dates lie around the leap-day exceptions: 2000 has a 29
    // February, being divisible by 400, while 1900 and 2100 have none.
    const Case cases[] = {
        {2026, 12, 20, 6}, {2026, 12, 21, 0}, {2026, 12, 19, 5}, {1970, 1, 1, 3}, {2000, 1, 1, 5},
        {2000, 2, 29, 1},  {2024, 2, 29, 3},  {2024, 3, 1, 4},   {1900, 3, 1, 3}, {2100, 12, 31, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(tariff::Weekday(c.y, c.m, c.d), c.weekday) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(tariff::WeekSecond(Mon(0, 0)), 0u);
    EXPECT_EQ(tariff::WeekSecond(Sun(23, 59, 59)), tariff::kSecondsPerWeek - 1);
    // Saturday is five whole days after Monday 00:00, and 02:00:05 adds 2 * 3600 + 5 = 7205 s.
    EXPECT_EQ(tariff::WeekSecond(Sat(2, 0, 5)), 5 * 86400u + 7205u);
}

// Each unit is charged as it begins, at the first rule holding at its start.
TEST(TariffCharge, UnitsUnderTheRules) {
    const std::string night = "23:00-06:00,0,180";
    // The day named is the one on which the window opens. Sunday 02:00 therefore belongs to
    // Saturday's night, and Saturday 02:00 to Friday's, which this rule leaves out.
    const std::string satNight = "23:00-06:00,0,180," + kSat;
    // Equal start and end mean 24 hours, not none, so this rule runs from Saturday 06:00 to just
    // before Sunday 06:00.
    const std::string satDay = "06:00-06:00,1,60," + kSat;
    struct Case {
        const char* name;
        std::vector<std::string> rules;
        LocalTime start;
        std::uint32_t elapsed;
        std::int64_t yen;
        // Counts the units begun, including the one under way, so it is 1 already at 0 s.
        std::uint32_t units;
    };
    const Case cases[] = {
        {"no rule, at connect", {}, Sun(12, 0), 0, 10, 1},
        {"no rule, second unit", {}, Sun(12, 0), 180, 20, 2},
        {"a rule that does not hold", {"01:00-02:00,0,60"}, Sun(12, 0), 359, 20, 2},
        {"flat window, inside", {night}, Sun(23, 30), 3600, 0, 21},
        {"flat window, over midnight", {night}, Sat(23, 30), 5 * 3600, 0, 101},
        // Units at 05:55 and 05:58 are free, the ones at 06:01 and 06:04 not.
        {"flat window, left", {night}, Mon(5, 55), 600, 20, 4},
        // 22:59 is outside: that unit is 180 s at 10 yen; the next, at 23:02,
        // is the rule's.
        {"rate change at a unit boundary, before", {"23:00-06:00,5,60"}, Sat(22, 59), 179, 10, 1},
        {"rate change at a unit boundary, at it", {"23:00-06:00,5,60"}, Sat(22, 59), 180, 15, 2},
        {"rate change at a unit boundary, after", {"23:00-06:00,5,60"}, Sat(22, 59), 240, 20, 3},
        {"end minute is outside", {"23:00-06:00,5,60"}, Sun(5, 59), 60, 15, 2},
        {"last second before the end", {"23:00-06:00,5,60"}, Sun(5, 59, 59), 0, 5, 1},
        {"night on Saturday covers Sunday 02:00", {satNight}, Sun(2, 0), 0, 0, 1},
        {"night on Saturday, Saturday 23:30", {satNight}, Sat(23, 30), 0, 0, 1},
        {"night on Saturday, not Saturday 02:00", {satNight}, Sat(2, 0), 0, 10, 1},
        {"night on Saturday, not Sunday 23:30", {satNight}, Sun(23, 30), 0, 10, 1},
        {"whole day", {"00:00-00:00,3,60"}, Wed(12, 0), 119, 6, 2},
        {"whole day from Saturday 06:00, Sunday 05:59", {satDay}, Sun(5, 59), 0, 1, 1},
        {"whole day from Saturday 06:00, Sunday 06:00", {satDay}, Sun(6, 0), 0, 10, 1},
        {"whole day from Saturday 06:00, Saturday 05:59", {satDay}, Sat(5, 59), 0, 10, 1},
        {"whole day from Saturday 06:00, Saturday 06:00", {satDay}, Sat(6, 0), 0, 1, 1},
        {"wrap within one hour, 10:50", {"10:45-10:15,2,60"}, Wed(10, 50), 0, 2, 1},
        {"wrap within one hour, 09:00", {"10:45-10:15,2,60"}, Wed(9, 0), 0, 2, 1},
        {"wrap within one hour, 10:14", {"10:45-10:15,2,60"}, Wed(10, 14), 0, 2, 1},
        {"wrap within one hour, 10:15", {"10:45-10:15,2,60"}, Wed(10, 15), 0, 10, 1},
        {"wrap within one hour, 10:30", {"10:45-10:15,2,60"}, Wed(10, 30), 0, 10, 1},
        {"first rule that holds", {"08:00-20:00,30,60", "00:00-00:00,1,60"}, Sun(12, 0), 0, 30, 1},
        {"the next rule where the first does not", {"08:00-20:00,30,60", "00:00-00:00,1,60"}, Sun(21, 0), 0, 1, 1},
        // Sunday 23:59 is a 10-yen unit; the next ones, early on Monday, are free.
        {"over the end of the week", {"00:00-01:00,0,60," + kMon}, Sun(23, 59), 240, 10, 3},
        {"long unit", {"00:00-00:00,100,86400"}, Wed(12, 0), 86399, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tariff::Table table = TableOf(c.rules);
        // A mistyped rule would be dropped from the table and the call charged at the standard 10
        // yen, which some rows expect anyway. Stopping here keeps such a row from passing by
        // accident.
        ASSERT_EQ(table.bad, 0);
        const tariff::Charge charge = tariff::ChargeFor(table, tariff::WeekSecond(c.start), c.elapsed);
        EXPECT_EQ(charge.yen, c.yen);
        EXPECT_EQ(charge.units, c.units);
        // The elapsed second must lie inside the unit under way. At 180 s with no rule that unit
        // starts at 180 and the next at 360, so a boundary belongs to the unit it opens.
        EXPECT_LE(charge.unitStart, c.elapsed);
        EXPECT_GT(charge.nextUnit, c.elapsed);
    }
}

// With no rule the charge is the old meter's, second by second, and also
// after a jump (ticks held up in a nested message loop) and at the largest
// time the tick count gives.
TEST(TariffCharge, WithoutRulesItIsTheOldMeterEverySecondFor48Hours) {
    const tariff::Table none = TableOf({});
    // A start on Saturday at 23:00 takes the 48 hours across the end of the week, where the second
    // of the week returns to 0.
    tariff::Charge charge = tariff::Begin(none, tariff::WeekSecond(Sat(23, 0)));
    for (std::uint32_t s = 0; s <= 48 * 3600; ++s) {
        tariff::Advance(charge, none, s);
        if (charge.yen != TodaysYen(s) || charge.units != s / 180 + 1) {
            ADD_FAILURE() << "at " << s << " s: " << charge.yen << " yen, " << charge.units << " units";
            break;
        }
    }
    // The times keep rising from the loop's last 172800 s, so each is a jump forward over many
    // units. The largest is 4294967 s, which is 238610 yen.
    for (const std::uint32_t s : {200000u, 360303u, 0xFFFFFFFFu / 1000}) {
        tariff::Advance(charge, none, s);
        EXPECT_EQ(charge.yen, TodaysYen(s)) << s;
    }
}

TEST(TariffCharge, MovedOnSecondBySecondItEqualsTheWholeCallCountedAtOnce) {
    // Unit lengths of 600, 90 and 45 s, overlapping windows and an odd start second keep unit
    // boundaries away from rule boundaries. The first rule to change shows it: 41 units at 20 yen
    // run from 16:58:31 to 18:00:01, and only there does the 7-yen rule begin.
    const tariff::Table table = TableOf({"23:00-06:00,0,600," + kSat + kSun, "08:00-18:00,20,90", "17:00-09:00,7,45"});
    const std::uint32_t start = tariff::WeekSecond(Sat(16, 58, 31));
    tariff::Charge charge = tariff::Begin(table, start);
    for (std::uint32_t s = 0; s <= 3 * 86400; ++s) {
        const tariff::Charge before = charge;
        const bool changed = tariff::Advance(charge, table, s);
        // The return value must be true exactly when something in the charge changed, since a
        // caller may use it to decide whether anything needs redrawing.
        EXPECT_EQ(changed, !(charge == before));
        // ChargeFor counts the whole call from its start, so it is compared at intervals only. 997
        // shares no factor with the unit lengths, so the checks fall at different points within
        // the units.
        if (s % 997 == 0 || s == 3 * 86400) {
            ASSERT_EQ(charge, tariff::ChargeFor(table, start, s)) << s;
        }
    }
}

TEST(TariffCharge, RulesChangedDuringACallApplyFromItsNextUnit) {
    const tariff::Table none = TableOf({});
    const tariff::Table flat = TableOf({"00:00-00:00,0,60"});
    tariff::Charge charge = tariff::Begin(none, tariff::WeekSecond(Wed(12, 0)));
    tariff::Advance(charge, none, 100);
    // At 179 s the first unit is still running and keeps its old price and length, although the
    // new table is already passed in.
    tariff::Advance(charge, flat, 179);
    EXPECT_EQ(charge.yen, 10);
    // Free units begin at 180, 240 and so on up to 3780 s, which is 61 of them. With the first
    // unit that makes 62, and the yen stay at 10.
    tariff::Advance(charge, flat, 180 + 3600);
    EXPECT_EQ(charge.yen, 10);
    EXPECT_EQ(charge.units, 62u);
}

TEST(TariffCharge, ATimeBeforeTheUnitUnderWayCountsTheCallAfresh) {
    const tariff::Table none = TableOf({});
    // At 4000 s the charge is 23 units, the last begun at 3960 s. Going back to 5 s cannot be done
    // by adding units, so the count starts over and gives one unit again.
    tariff::Charge charge = tariff::ChargeFor(none, 0, 4000);
    EXPECT_TRUE(tariff::Advance(charge, none, 5));
    EXPECT_EQ(charge, tariff::ChargeFor(none, 0, 5));
    // The same second once more changes nothing, so the answer is false.
    EXPECT_FALSE(tariff::Advance(charge, none, 5));
}
