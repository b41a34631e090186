/*
 * Checks how a typed or pasted text is cut to a byte limit. Box turns a short pattern into
 * characters with a unit count and a byte count, CutToBytes is tried on fixed tables, and
 * ByteLimit is then driven through a run of edits whose results depend on the ones before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/TypingLimit.h"

namespace {

using dialogs::BoxChar;
using dialogs::BoxCut;

// A box's characters written as a string: 'a' a one-byte character, 'W' a
// full-width one, 'S' a surrogate pair that code page 932 gives as one '?'.
std::vector<BoxChar> Box(const std::string& shape) {
    std::vector<BoxChar> chars;
    for (const char c : shape) {
        // Each pair is units first, then bytes, so 'W' is one unit of two bytes and 'S' two units
        // of one byte.
        if (c == 'W') chars.push_back({1, 2});
        else if (c == 'S') chars.push_back({2, 1});
        else chars.push_back({1, 1});
    }
    return chars;
}

}  // namespace

// Characters just before the caret go first, then those at the end. beforeCaret and tail are the
// units removed at each place, bytes is what remains. For "aaWWWWWWWWWWWW" with the caret at 2, 26
// bytes lose both 'a' (24 left) and then two 'W' from the end (20).
TEST(TypingLimit, TakesTheNewestWholeCharactersFirst) {
    struct Case {
        const char* name;
        std::string box;
        std::size_t caret;  // units
        std::size_t maxBytes;
        std::size_t beforeCaret, tail, bytes;
    };
    const Case cases[] = {
        {"fits", "0312345678", 10, 20, 0, 0, 10},
        {"exactly full", "WWWWWWWWWW", 10, 20, 0, 0, 20},
        {"twenty full-width typed", std::string(20, 'W'), 20, 20, 10, 0, 20},
        {"one full-width over by one byte", "0123456789012345678W", 20, 20, 1, 0, 19},
        {"a one-byte character still fits after a full-width one is cut", "012345678901234567W", 19, 20, 0, 0, 20},
        {"pasted in the middle keeps its beginning and the text around it", "03" + std::string(20, 'W') + "12", 22,
         20, 12, 0, 20},
        {"caret at the start: the end is cut", std::string(12, 'W'), 0, 20, 0, 2, 20},
        {"caret short of the overflow: then the end", "aaWWWWWWWWWWWW", 2, 20, 2, 2, 20},
        {"surrogate pairs go whole", "SSSSSSSSSSSSSSSSSSSSS", 42, 20, 2, 0, 20},
        {"a caret inside a pair counts as before it", "aaaSa", 4, 1, 3, 1, 1},
        {"empty", "", 0, 20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BoxChar> chars = Box(c.box);
        const BoxCut cut = dialogs::CutToBytes(chars, c.caret, c.maxBytes);
        EXPECT_EQ(cut.beforeCaret, c.beforeCaret);
        EXPECT_EQ(cut.tail, c.tail);
        EXPECT_EQ(cut.bytes, c.bytes);
    }
}

// A stored value longer than the limit is shown whole; the user may shorten
// it but never lengthen it, and once it fits the limit holds again.
TEST(TypingLimit, AStoredValueOverTheLimitMayShrinkButNotGrow) {
    dialogs::ByteLimit limit(20, 0);
    // From here the calls build on each other: the held size is 23, falls to 22 with the shorter
    // text, and gives way to the limit of 20 once 19 bytes fit.
    limit.Set(23);
    EXPECT_EQ(limit.Changed(Box(std::string(23, '1') + "W"), 24).beforeCaret, 1u) << "nothing added";
    EXPECT_EQ(limit.Changed(Box(std::string(22, '1')), 22).beforeCaret, 0u) << "shortened";
    EXPECT_EQ(limit.Changed(Box(std::string(22, '1') + "a"), 23).beforeCaret, 1u) << "not back to 23";
    EXPECT_EQ(limit.Changed(Box(std::string(19, '1')), 19).bytes, 19u);
    EXPECT_EQ(limit.Changed(Box(std::string(19, '1') + "W"), 20).beforeCaret, 1u) << "the limit holds again";
    EXPECT_EQ(limit.Changed(Box(std::string(20, '1')), 20).beforeCaret, 0u);
}

// A unit takes at most two bytes, so 10 units cannot pass 20 bytes while 11 might reach 22.
TEST(TypingLimit, OnlyATextThatCouldOverflowIsCounted) {
    const dialogs::ByteLimit limit(20, 0);
    EXPECT_FALSE(limit.NeedsCount(10));
    EXPECT_TRUE(limit.NeedsCount(11));
    dialogs::ByteLimit held(20, 0);
    held.Set(23);
    EXPECT_TRUE(held.NeedsCount(1)) << "every byte counts while the box is over its limit";
    held.Set(19);
    EXPECT_FALSE(held.NeedsCount(10));
}
