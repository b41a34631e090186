/*
 * Checks conversion between code page 932 bytes and UTF-16 in both directions against fixed pairs.
 * The first test also covers the variant that fills a caller's buffer, using '#' sentinels to
 * catch writes past the given capacity. The second covers the narrowing that reports failure
 * instead of substituting a character.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "platform/win32/Win32Text.h"
#include "text/Literals.h"

TEST(Win32Text, ShiftJisBecomesTheRightCharactersOnScreen) {
    struct Case {
        std::string cp932;
        std::wstring wide;
    };
    // Each pair must hold in both directions, and the wide side may have at most 7 units, the
    // capacity passed below; the dialling suffix uses all 7.
    const Case cases[] = {
        {text::kNotConnected, L"\u672A\u63A5\u7D9A"},                                  // 未接続
        {text::kConnectedSuffix, L" \u306B\u63A5\u7D9A\u4E2D"},                          // " に接続中"
        {text::kDiallingSuffix, L" \u306B\u30C0\u30A4\u30E4\u30EB\u4E2D"},               // " にダイヤル中"
        {"\x89\xEF\x8E\xD0", L"\u4F1A\u793E"},                                          // 会社
        {"\xB1\xB2", L"\uFF71\uFF72"},                                                  // half-width ｱｲ
        {"c:\\\x83\x5C\x83\x74\x83\x67", L"c:\\\u30BD\u30D5\u30C8"},  // ソフト: 0x5C as a trail byte
        {"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win32::Widen(c.cp932), c.wide);
        EXPECT_EQ(win32::Narrow(c.wide), c.cp932);

        // The tip's way: into a fixed buffer, which it never runs past.
        wchar_t fixed[8];
        std::fill(std::begin(fixed), std::end(fixed), L'#');
        const int n = win32::WidenInto(c.cp932, fixed, 7);
        // The string is built from the returned count, so the check doesn't depend on a
        // terminator.
        EXPECT_EQ(std::wstring(fixed, static_cast<std::size_t>(n)), c.wide);
        EXPECT_EQ(fixed[7], L'#');
    }
    wchar_t small[2] = {L'#', L'#'};
    // Text that doesn't fit yields 0, not the count of a truncated part.
    EXPECT_EQ(win32::WidenInto(text::kNotConnected, small, 1), 0) << "three characters do not fit in one";
    EXPECT_EQ(small[1], L'#');
}

TEST(Win32Text, ExactNarrowingRefusesWhatCodePage932CannotHold) {
    struct Case {
        std::wstring wide;
        std::optional<std::string> cp932;
    };
    const Case cases[] = {
        {L"C:\\\u30BD\u30D5\u30C8\\a.wav", std::string("C:\\\x83\x5C\x83\x74\x83\x67\\a.wav")},  // ソフト
        {L"\uFF71\uFF72.exe", std::string("\xB1\xB2.exe")},                                      // ｱｲ
        {L"", std::string()},
        {L"C:\\\uD55C\uAE00.wav", std::nullopt},          // Korean
        {L"C:\\a\U0001F600.wav", std::nullopt},           // an emoji, a surrogate pair
        {L"C:\\?.wav", std::string("C:\\?.wav")},         // a real question mark is kept
    };
    // An empty string and nullopt compare unequal, so empty input must succeed while the Korean
    // and emoji paths must fail.
    for (const Case& c : cases) EXPECT_EQ(win32::NarrowExact(c.wide), c.cp932);
}
