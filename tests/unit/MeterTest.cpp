/*
 * Checks the text and the clock arithmetic behind the call meter. Seconds and yen are handed to
 * meter::Format separately, so the text table tests layout and limits, not how a charge is worked
 * out. Text() gives Format a buffer of the full size; the last test gives it too little room.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "connection/Meter.h"

namespace {

// " %2d時間%2d分%2d秒経過  約%d円", spelled out byte by byte.
std::string Expected(const std::string& h, const std::string& m, const std::string& s, const std::string& yen) {
    // A hex escape swallows any hex digits after it, so the numbers are joined on as separate
    // strings.
    return " " + h + "\x8E\x9E\x8A\xD4" + m + "\x95\xAA" + s + "\x95\x62\x8C\x6F\x89\xDF  \x96\xF1" + yen +
           "\x89\x7E";
}

std::string Text(std::uint32_t seconds, std::int64_t yen) {
    char buffer[meter::kTextBuffer];
    const std::size_t n = meter::Format(buffer, sizeof buffer, seconds, yen);
    EXPECT_EQ(buffer[n], '\0');
    return std::string(buffer, n);
}

}  // namespace

TEST(Meter, Text) {
    struct Case {
        std::uint32_t seconds;
        std::int64_t yen;
        std::string text;
    };
    // 0xFFFFFFFF ms is 4294967 s, or 1193 h 2 min 47 s: the hours show as 99 and the rest is kept.
    const Case cases[] = {
        {0, 10, Expected(" 0", " 0", " 0", "10")},
        {3599, 200, Expected(" 0", "59", "59", "200")},
        {3600, 210, Expected(" 1", " 0", " 0", "210")},
        {3723, 210, Expected(" 1", " 2", " 3", "210")},
        {99 * 3600 + 59 * 60 + 59, 20000, Expected("99", "59", "59", "20000")},
        // The hours stop at 99; minutes and seconds stay true.
        {100 * 3600 + 5 * 60 + 3, 20020, Expected("99", " 5", " 3", "20020")},
        {0xFFFFFFFFu / 1000, 238610, Expected("99", " 2", "47", "238610")},
        // A flat rate, and a total under rules far beyond what an int holds.
        {3723, 0, Expected(" 1", " 2", " 3", "0")},
        {0xFFFFFFFFu / 1000, 4294966999999, Expected("99", " 2", "47", "4294966999999")},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.seconds, c.yen), c.text) << c.seconds;
}

TEST(Meter, ElapsedTimeCountsAcrossATickCountWrap) {
    struct Case {
        std::uint32_t start, now, seconds;
    };
    // The difference is taken modulo 2^32: from 0xFFFF0000 to 0x0000FFFF is 0x1FFFF, or 131071 ms,
    // cut down to 131 s.
    const Case cases[] = {
        {100000, 100000, 0},
        {100000, 100999, 0},
        {100000, 101000, 1},
        {0xFFFFFC18u, 0, 1},          // 1000 ms before the wrap, now just after it
        {0xFFFF0000u, 0x0000FFFFu, 131},
        {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu / 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(meter::ElapsedSeconds(c.start, c.now), c.seconds) << c.start << " " << c.now;
}

TEST(Meter, NeverWritesPastASmallBuffer) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    const std::size_t n = meter::Format(buffer, 5, 3723, 210);
    // The count is of the bytes written, not the length the whole text would need, as snprintf
    // reports it. The size of 5 includes the terminator.
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(buffer[4], '\0');
    EXPECT_EQ(buffer[5], 'x');
}
