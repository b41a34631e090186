// The date at the head of a failure's log entry and message: every field
// right-aligned with spaces as "%4d/%2d/%2d %2d:%2d:%2d" has always written
// it, never with leading zeros.
#include <gtest/gtest.h>

#include <string>

#include "connection/FailureText.h"
#include "text/Literals.h"

TEST(FailureDate, FieldsAreRightAlignedWithSpaces) {
    struct Case {
        LocalTime when;
        const char* date;
    };
    const Case cases[] = {
        {{2026, 1, 5, 9, 3, 7}, "2026/ 1/ 5  9: 3: 7"},
        {{1999, 12, 31, 23, 59, 59}, "1999/12/31 23:59:59"},
        {{2000, 10, 1, 0, 0, 0}, "2000/10/ 1  0: 0: 0"},
        {{987, 2, 28, 12, 30, 5}, " 987/ 2/28 12:30: 5"},    // narrower than its width
        {{12345, 7, 4, 1, 2, 3}, "12345/ 7/ 4  1: 2: 3"},    // wider: never cut
        {{2026, -1, 0, 100, 0, 0}, "2026/-1/ 0 100: 0: 0"},  // out of range: as printf writes it
    };
    for (const Case& c : cases) {
        const FailureText t = FormatFailure(FailureKind::DialFailed, 678, c.when, "x");
        const std::string headline = std::string(c.date) + text::kDialFailed;
        EXPECT_EQ(t.log.substr(0, headline.size() + 2), headline + "\r\n");
        EXPECT_EQ(t.message.substr(0, headline.size() + 1), headline + "\n");
    }
}
