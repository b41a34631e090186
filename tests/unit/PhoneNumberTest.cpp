/*
 * Checks how the string to dial is put together: the base number is chosen from the entry and the
 * setting, Compose adds the prefix and the redial digit, NextDigit steps that digit on, and Fits
 * tests the result's length. With neither number given, the first dial has no base at all while a
 * redial has an empty one.
 */
#include <gtest/gtest.h>

#include <string>

#include "connection/PhoneNumber.h"

TEST(PhoneNumber, FirstDialAndRedialsFollowTheDigitTable) {
    // The digits of the first dial and redials 1 .. 21 with redial on.
    const std::string expected = "0123456789012345678901";
    // The first dial uses digit 0 directly, so the counter for redials starts at 1. It wraps after
    // 9: redial 10 gets 0 and redial 21 gets 1. substr(1) drops the one-letter base.
    int d = 1;
    std::string seen = dialnum::Compose(0, "N", 1, 0).substr(1);
    for (int n = 1; n <= 21; ++n) {
        seen += dialnum::Compose(0, "N", 1, d).substr(1);
        d = dialnum::NextDigit(d);
    }
    EXPECT_EQ(seen, expected);
}

TEST(PhoneNumber, PrefixBaseAndDigit) {
    struct Case {
        int parusu;
        const char* base;
        int redial;
        int digit;
        const char* number;
    };
    // Both switches compare with exactly 1: the P goes in front only for Parusu 1, the digit
    // behind only for redial 1.
    const Case cases[] = {
        {0, "0312345678", 0, 0, "0312345678"},  // redial off: never a digit
        {0, "0312345678", 0, 7, "0312345678"},
        {0, "0312345678", 2, 3, "0312345678"},  // only exactly 1 is on
        {0, "0312345678", -1, 3, "0312345678"},
        {0, "0312345678", 1, 0, "03123456780"},
        {0, "0312345678", 1, 9, "03123456789"},
        {1, "0312345678", 0, 0, "P0312345678"},
        {1, "0312345678", 1, 4, "P03123456784"},
        {2, "0312345678", 1, 4, "03123456784"},  // Parusu 2 is not the pulse line
        {-1, "0312345678", 0, 0, "0312345678"},
        {1, "", 1, 5, "P5"},  // an empty redial base dials just prefix and digit
        {0, "", 1, 5, "5"},
        {1, "", 0, 5, "P"},
        {0, "", 0, 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialnum::Compose(c.parusu, c.base, c.redial, c.digit), c.number)
            << c.parusu << " '" << c.base << "' " << c.redial << " " << c.digit;
}

TEST(PhoneNumber, TheEntrysOwnNumberComesFirst) {
    struct Case {
        const char* entry;
        const char* setting;
        const char* first;  // nullptr: no base, the dial record keeps its number
        const char* redial;
    };
    const Case cases[] = {
        {"0311112222", "0599998888", "0311112222", "0311112222"},
        {"0311112222", "", "0311112222", "0311112222"},
        {"", "0599998888", "0599998888", "0599998888"},
        {"", "", nullptr, ""},
    };
    // A null first means that no value may come back, which is not the same as an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + "/" + c.setting);
        const auto first = dialnum::FirstDialBase(c.entry, c.setting);
        if (c.first) {
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(*first, c.first);
        } else {
            EXPECT_FALSE(first.has_value());
        }
        EXPECT_EQ(dialnum::RedialBase(c.entry, c.setting), c.redial);
    }
}

TEST(PhoneNumber, TheDialRecordHoldsAtMost128Bytes) {
    EXPECT_TRUE(dialnum::Fits(std::string(128, '1')));
    EXPECT_FALSE(dialnum::Fits(std::string(129, '1')));
    // Prefix and digit count towards the limit: 1 + 126 + 1 is 128 and fits, one more does not.
    EXPECT_TRUE(dialnum::Fits(dialnum::Compose(1, std::string(126, '1'), 1, 0)));
    EXPECT_FALSE(dialnum::Fits(dialnum::Compose(1, std::string(127, '1'), 1, 0)));
}
