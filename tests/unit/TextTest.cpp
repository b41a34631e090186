#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "text/Decimal.h"
#include "text/Literals.h"
#include "text/Sjis.h"

TEST(Literals, HaveTheirShiftJisByteLengths) {
    struct Case {
        const char* text;
        std::size_t bytes;
    };
    const Case cases[] = {
        {text::kNotConnected, 6},       {text::kConnectedSuffix, 9}, {text::kDiallingSuffix, 13},
        {text::kRedialWaitSuffix, 20},  {text::kRedialSuffix, 16},   {text::kAttemptCounter, 4},
        {text::kNeedInteger, 24},       {text::kRangeFrom, 6},       {text::kRangeTo, 31},
        {text::kMaxBytes, 73},          {text::kSoundFilter, 17},    {text::kProgramFilter, 17},
        {text::kSoundTitle, 15},        {text::kProgramTitle, 15},   {text::kSettingsNotSaved, 84},
        {text::kSettingNumberTooLong, 94}, {text::kDialParamsFailed, 50}, {text::kPropertiesFailed, 52},
        {text::kCrashException, 6},     {text::kCrashRuntimeError, 14}, {text::kCrashEnded, 23},
        {text::kCrashAddress, 9},       {text::kCrashComma, 2},         {text::kCrashLineHungUp, 26},
        {text::kCrashNoLine, 30},       {text::kCrashHangUpFailed, 50},
        {text::kBadRulesBefore, 11},    {text::kBadRulesBetween, 2},    {text::kBadRulesAfter, 95},
        {text::kHistoryHeader, 60},     {text::kReasonHungUp, 4},       {text::kReasonEndMinute, 8},
        {text::kReasonDropped, 8},      {text::kReasonStatusError, 10}, {text::kReasonBudget, 4},
        {text::kReasonExit, 4},         {text::kReasonCrashed, 8},      {text::kHistoryNotSaved, 88},
        {text::kMenuHistory, 8},        {text::kHistoryYear, 2},        {text::kHistoryMonth, 2},
        {text::kHistoryCalls, 2},       {text::kHistoryProjection, 15}, {text::kHistoryMonthTotal, 13},
        {text::kBudgetOf, 5},           {text::kBudgetUsedBefore, 9},   {text::kBudgetUsedAfter, 8},
        {text::kBudgetNone, 24},        {text::kHistoryNotRead, 58},    {text::kCsvNotOpened, 95},
        {text::kBadRuleTyped, 99},      {text::kHistoryUnderWay, 6},
        {text::kBudgetNear, 39},        {text::kBudgetFull, 34},        {text::kBudgetHungUp, 54},
        {text::kBudgetDialQuestion, 46},
        {text::kSettingsUnreadable, 138}, {text::kBadBudgetBefore, 24},  {text::kBadBudgetNotDigits, 31},
        {text::kBadBudgetTooLarge, 33},   {text::kBadBudgetNotSwitch, 29}, {text::kBadBudgetNoBudget, 24},
        {text::kBadBudgetNoHangUp, 28},   {text::kBudgetToldNotSaved, 96},
        {text::kCheckpointNotSaved, 95}, {text::kCheckpointNotRemoved, 99}, {text::kCheckpointSetAside, 93},
        {text::kHistorySetAside, 90},    {text::kHistoryFileName, 36},      {text::kUnreadableBefore, 17},
        {text::kUnreadableAfter, 11},    {text::kUnreadableNotCounted, 36},
        {text::kBudgetPassedBefore, 18},  {text::kBudgetPassedAfter, 3},  {text::kTotalsCalls, 5},
        {text::kTotalsTime, 11},          {text::kTotalsYen, 7},          {text::kBadRuleExample, 56},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(c.text).size(), c.bytes) << c.text;
}

TEST(Literals, FileFilterDescriptionsAreHalfWidthKatakanaBeforeTheirPattern) {
    struct Case {
        std::string description, pattern;
    };
    const Case cases[] = {{text::kSoundFilter, text::kSoundPattern}, {text::kProgramFilter, text::kProgramPattern}};
    for (const Case& c : cases) {
        // Nine one-byte katakana, never a lead byte that would pair with the
        // blank after them, then " (" pattern ")".
        for (std::size_t i = 0; i < 9; ++i) {
            // Plain char may be signed, and then 0xB1 would read as -79 and fail the range check.
            const auto b = static_cast<unsigned char>(c.description[i]);
            EXPECT_TRUE(b >= 0xA1 && b <= 0xDF) << i;
        }
        // Of the 17 bytes of each filter text, nine are katakana and three are the blank and the
        // brackets, which leaves 17 - 9 - 3 = 5 for the pattern.
        EXPECT_EQ(c.description.substr(9), " (" + c.pattern + ")");
    }
}

TEST(Literals, RedialSuffixesHaveASpaceAtBothEnds) {
    // A tip puts kRedialSuffix between an entry name and a number, as in name + kRedialSuffix +
    // "3"; without the blanks the three would run together.
    for (const std::string s : {text::kRedialWaitSuffix, text::kRedialSuffix}) {
        EXPECT_EQ(s.front(), ' ');
        EXPECT_EQ(s.back(), ' ');
    }
}

TEST(SjisFit, NeverEndsInTheFirstHalfOfACharacter) {
    const std::string kaisha = "\x89\xEF\x8E\xD0";  // two double-byte characters
    const std::string kana = "\xB1\xB2";            // two half-width katakana, one byte each
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // With a limit of 3, the first character of kaisha takes two bytes and the second would need a
    // fourth, so two bytes come back. The literal before "a" is closed and reopened because a hex
    // escape takes in every hex digit that follows, and "a" is one.
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {kaisha, 4, kaisha},
        {kaisha, 3, "\x89\xEF"},
        {kaisha, 1, ""},
        {"a" + kaisha, 2, "a"},
        {kana + "x", 2, kana},
        // 0x81 is a trail byte here, although it is in the lead range too:
        // the whole character fits and stays.
        {"\x89\x81" "a", 2, "\x89\x81"},
        {"\x89\x81\x89\x81", 3, "\x89\x81"},
        // A dangling lead byte at the end of a badly cut text is dropped too.
        {"ab\x89", 10, "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sjis::Fit(c.text, c.max), c.expected) << "max " << c.max;
    }
}

// Every width and sign reaches the one formatter whole: nothing is cut to
// another width or read with the wrong sign on the way.
TEST(Decimal, FormatsEveryIntegerTypeAtItsFullRange) {
    EXPECT_EQ(text::Decimal(0), "0");
    EXPECT_EQ(text::Decimal(-1), "-1");
    EXPECT_EQ(text::Decimal(std::numeric_limits<std::int8_t>::min()), "-128");
    EXPECT_EQ(text::Decimal(std::numeric_limits<std::uint8_t>::max()), "255");
    EXPECT_EQ(text::Decimal(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(text::Decimal(std::numeric_limits<std::uint32_t>::max()), "4294967295");
    EXPECT_EQ(text::Decimal(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(text::Decimal(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(text::Decimal(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(text::Decimal(std::size_t{259}), "259");
}
