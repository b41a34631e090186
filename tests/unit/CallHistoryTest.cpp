#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/CallHistory.h"
#include "text/Literals.h"

namespace {

const std::string kKaisha = "\x89\xEF\x8E\xD0";  // 会社
const std::string kHungUp = text::kReasonHungUp;
const std::string kCrashed = text::kReasonCrashed;

// The text is copied out because the buffer it is formatted in ends with this function.
std::string Line(const history::CallFields& call) {
    history::LineBuffer buffer;
    history::FormatLine(call, buffer);
    return std::string(buffer.view());
}

// 12:00:00 to 12:03:01 is 181 seconds. The code stays unset, so its column comes out empty.
history::CallFields Sample() {
    history::CallFields c;
    c.start = {2026, 12, 20, 12, 0, 0};
    c.end = {2026, 12, 20, 12, 3, 1};
    c.seconds = 181;
    c.entry = kKaisha;
    c.yen = 20;
    c.reason = history::Reason::HungUp;
    c.received = 1000;
    c.sent = 200;
    return c;
}

}  // namespace

TEST(CallHistory, HeaderIsTheNineColumnsInShiftJisWithCrLf) {
    EXPECT_EQ(history::Header(),
              "\x8A\x4A\x8E\x6E,\x8F\x49\x97\xB9,\x95\x62,\x90\xDA\x91\xB1\x90\xE6,\x97\xBF\x8B\xE0,\x97\x9D\x97\x52,"
              "\x83\x52\x81\x5B\x83\x68,\x8E\xF3\x90\x4D\x83\x6F\x83\x43\x83\x67,\x91\x97\x90\x4D\x83\x6F\x83\x43\x83\x67"
              "\r\n");
}

TEST(CallHistory, LinesAreZeroPaddedQuotedWhereNeededAndLeaveMissingValuesEmpty) {
    struct Case {
        const char* name;
        history::CallFields call;
        std::string line;
    };
    std::vector<Case> cases;
    cases.push_back({"plain", Sample(), "2026/12/20 12:00:00,2026/12/20 12:03:01,181," + kKaisha + ",20," + kHungUp +
                                            ",,1000,200\r\n"});
    {
        history::CallFields c = Sample();
        c.start = {2027, 1, 5, 3, 4, 5};
        c.end = {2027, 1, 5, 3, 4, 9};
        c.seconds = 4;
        c.entry = "a,b";
        c.reason = history::Reason::StatusError;
        c.code = 5;
        c.received.reset();
        c.sent.reset();
        cases.push_back({"comma, code, no counters", c,
                         "2027/01/05 03:04:05,2027/01/05 03:04:09,4,\"a,b\",20," +
                             std::string(text::kReasonStatusError) + ",5,,\r\n"});
    }
    {
        history::CallFields c = Sample();
        c.entry = "say \"hi\"";
        cases.push_back({"quote doubled", c, "2026/12/20 12:00:00,2026/12/20 12:03:01,181,\"say \"\"hi\"\"\",20," +
                                                 kHungUp + ",,1000,200\r\n"});
    }
    {
        history::CallFields c = Sample();
        c.entry = "two\r\nlines";
        c.received = 0;
        c.sent = 4294967295u;
        // One line is one call: a line break in a name is written as a space.
        cases.push_back({"line break, counter extremes", c, "2026/12/20 12:00:00,2026/12/20 12:03:01,181,two  lines,20," +
                                                       kHungUp + ",,0,4294967295\r\n"});
    }
    for (const Case& c : cases) EXPECT_EQ(Line(c.call), c.line) << c.name;
}

TEST(CallHistory, EveryReasonHasItsWordAndReadsBack) {
    // The bytes are written out instead of taken from text::, so a changed literal fails here.
    // Some words contain others: Exit's four bytes begin EndMinute's and end Crashed's, and
    // HungUp's end Dropped's. Only a comparison of the whole word tells them apart.
    const std::pair<history::Reason, std::string> words[] = {
        {history::Reason::HungUp, "\x90\xD8\x92\x66"},
        {history::Reason::EndMinute, "\x8F\x49\x97\xB9\x8E\x9E\x8D\x8F"},
        {history::Reason::Dropped, "\x89\xF1\x90\xFC\x90\xD8\x92\x66"},
        {history::Reason::StatusError, "\x8F\xF3\x91\xD4\x83\x47\x83\x89\x81\x5B"},
        {history::Reason::Budget, "\x97\x5C\x8E\x5A"},
        {history::Reason::Exit, "\x8F\x49\x97\xB9"},
        {history::Reason::Crashed, "\x88\xD9\x8F\xED\x8F\x49\x97\xB9"},
    };
    for (const auto& [reason, word] : words) {
        EXPECT_EQ(history::ReasonText(reason), word);
        history::CallFields c = Sample();
        c.reason = reason;
        const std::vector<history::Call> back = history::ParseCalls(Line(c));
        ASSERT_EQ(back.size(), 1u) << word;
        EXPECT_EQ(back[0].reason, reason);
    }
    EXPECT_FALSE(history::ReasonOf("?"));
}

TEST(CallHistory, AnEntryNameIsCutAtTheServicesLimitOnACharacterBoundary) {
    // 255 ASCII bytes, then a two-byte character that would end at byte 257.
    const std::string name = std::string(255, 'a') + kKaisha;
    history::CallFields c = Sample();
    c.entry = name;
    const std::vector<history::Call> back = history::ParseCalls(Line(c));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].entry, std::string(255, 'a'));

    // Within the limit a name stays byte for byte, even one that ends in
    // the first half of a character.
    const std::string odd = "\xD0" + kKaisha.substr(0, 3);
    c.entry = odd;
    EXPECT_EQ(history::ParseCalls(Line(c)).at(0).entry, odd);

    // The longest line there is: 256 quotes, each doubled, fits whole.
    const std::string quotes(256, '"');
    c.entry = quotes;
    c.code = 4294967295u;
    c.yen = 99999999;
    const std::string line = Line(c);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    const std::vector<history::Call> longest = history::ParseCalls(line);
    ASSERT_EQ(longest.size(), 1u);
    EXPECT_EQ(longest[0].entry, std::string(256, '"'));
    EXPECT_EQ(longest[0].yen, 99999999);
}

TEST(CallHistory, ReadingBackKeepsEveryFieldAndPassesByWhatIsNoCall) {
    history::CallFields quoted = Sample();
    quoted.entry = "x,\"y\" z";
    quoted.code = 678;
    quoted.received.reset();
    const std::string good = Line(Sample());
    const std::string file = std::string(history::Header()) + good + "garbage line\r\n" + Line(quoted) +
                             // a bad date, a negative duration, too few and too many fields
                             "2026/02/30 00:00:00,2026/03/01 00:00:00,1,a,10," + kHungUp + ",,,\r\n" +
                             "2026/12/20 12:00:00,2026/12/20 12:00:01,-1,a,10," + kHungUp + ",,,\r\n" +
                             "2026/12/20 12:00:00,2026/12/20 12:00:01,1,a,10," + kHungUp + ",,\r\n" +
                             "2026/12/20 12:00:00,2026/12/20 12:00:01,1,a,10," + kHungUp + ",,,,\r\n" +
                             // a lone LF ends a line too
                             "2026/12/21 00:00:00,2026/12/21 00:00:02,2,b,10," + kHungUp + ",,,\n" +
                             // the last line, torn by a crash
                             good.substr(0, 30);
    const std::vector<history::Call> calls = history::ParseCalls(file);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(history::UnreadableLines(file), 6u) << "the header is not counted";
    EXPECT_EQ(calls[0].start.year, 2026);
    EXPECT_EQ(calls[0].end.minute, 3);
    EXPECT_EQ(calls[0].end.second, 1);
    EXPECT_EQ(calls[0].seconds, 181u);
    EXPECT_EQ(calls[0].entry, kKaisha);
    EXPECT_EQ(calls[0].yen, 20);
    EXPECT_FALSE(calls[0].code);
    EXPECT_EQ(calls[0].received, 1000u);
    EXPECT_EQ(calls[0].sent, 200u);
    EXPECT_EQ(calls[1].entry, "x,\"y\" z");
    EXPECT_EQ(calls[1].code, 678u);
    EXPECT_FALSE(calls[1].received);
    EXPECT_EQ(calls[2].entry, "b");
}

TEST(CallHistory, ACallAcrossMidnightAtTheEndOfAMonthBelongsToTheMonthItBegan) {
    history::CallFields late = Sample();
    late.start = {2026, 12, 31, 23, 58, 0};
    late.end = {2027, 1, 1, 0, 2, 30};
    late.seconds = 270;
    // The seconds stay at the sample's 181 though the call now spans ten minutes; reading back
    // does not hold the duration against the two times.
    history::CallFields next = Sample();
    next.start = {2027, 1, 1, 0, 10, 0};
    next.end = {2027, 1, 1, 0, 20, 0};
    const std::string file = std::string(history::Header()) + Line(late) + Line(next);

    // The file holds both calls, and each month must pick out its own by the start alone: the
    // first call ends in January and is still missing from January's list.
    const std::vector<history::Call> december = history::CallsOfMonth(file, 2026, 12);
    ASSERT_EQ(december.size(), 1u);
    EXPECT_EQ(december[0].end.year, 2027) << "the line carries its real end";
    EXPECT_EQ(december[0].seconds, 270u);
    const std::vector<history::Call> january = history::CallsOfMonth(file, 2027, 1);
    ASSERT_EQ(january.size(), 1u);
    EXPECT_EQ(january[0].start.minute, 10);
    EXPECT_TRUE(history::CallsOfMonth(file, 2026, 11).empty());
}

TEST(CallHistory, TimesParseInTheProgramsFormAndASpreadsheets) {
    const std::pair<const char*, LocalTime> good[] = {
        {"2024/02/29 23:59:59", {2024, 2, 29, 23, 59, 59}},
        {"2024/1/5 9:03", {2024, 1, 5, 9, 3, 0}},
        {"2024/12/31 23:59", {2024, 12, 31, 23, 59, 0}},
        {"2024/1/05 09:03:07", {2024, 1, 5, 9, 3, 7}},
    };
    for (const auto& [text, t] : good) {
        const std::optional<LocalTime> parsed = history::ParseTime(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, t) << text;
    }
    for (const char* bad :
         {"2026/02/29 00:00:00", "2026/13/01 00:00:00", "2026/12/20 24:00:00", "2026/12/20 12:60:00", "2026/12/20 12",
          "2026-12-20 12:00:00", "2026/12/20 12:00:0x", " 026/12/20 12:00:00", "2026/12/20 12:0", "2026/12/20 12:00:",
          "2026/123/20 12:00", "26/12/20 12:00", "2026/12/20 12:00:00 ", "2026/0/1 00:00", ""})
        EXPECT_FALSE(history::ParseTime(bad)) << bad;
}

TEST(CallHistory, ALineIsACallOnlyWhenEveryFieldIsInItsRange) {
    const std::string head = "2026/12/20 12:00:00,2026/12/20 12:03:01,";
    const std::string tail = "," + kHungUp + ",,1000,200";
    struct Case {
        std::string line;
        bool call;
    };
    const Case cases[] = {
        {head + "181," + kKaisha + ",20" + tail, true},
        {head + "4294967295,a,99999999," + kHungUp + ",4294967295,4294967295,4294967295", true},
        {head + "181,a,0," + kHungUp + ",,,", true},  // no code, no byte counts
        {"2024/1/5 9:03,2024/1/5 9:10,420,a,20," + kHungUp + ",,,", true},
        {head + "181,\"a,\"\"b\"\"\",20" + tail, true},
        {head + "4294967296,a,20" + tail, false},
        {head + "181,a,100000000" + tail, false},
        {head + "181,a,-1" + tail, false},
        {head + "-0,a,20" + tail, false},
        {head + "+5,a,20" + tail, false},
        {head + "181,a,20," + kHungUp + ",abc,1,2", false},
        {head + "181,a,20," + kHungUp + ",,4294967296,2", false},
        {head + "181,a,20," + kHungUp + ",,1, 2", false},
        {head + "181,a,20,?,,1,2", false},
        {head + "181,\"a,20" + tail, false},           // a quote never closed
        {head + "181,\"a\"b,20" + tail, false},        // text after the closing quote
        {head + "181,a\"b,20" + tail, false},          // a quote inside a bare field
        {head + "181,a\rb,20" + tail, false},         // a CR inside the line
        {head + "181,a,20" + tail + ",", false},       // ten fields
        {head + "181,a,20," + kHungUp + ",,1", false},  // eight
        {head + "181," + std::string("a\0b", 3) + ",20" + tail, false},
        {std::string(history::Header()).substr(0, history::Header().size() - 2), false},
    };
    for (const Case& c : cases) {
        history::CallFields call;
        std::string scratch;
        EXPECT_EQ(history::ParseLine(c.line, call, scratch), c.call) << c.line;
    }
}

TEST(CallHistory, OneBadLineHidesNoCallAfterIt) {
    const std::string good = Line(Sample());
    // An unbalanced quote, a bare CR inside a line, NUL bytes, a very long
    // line and lines ended by LF alone, then the good line once more.
    const std::string file = std::string(history::Header()) + good +
                             "2026/12/20 13:00:00,2026/12/20 13:10:00,600,\"" + kKaisha + ",50," + kHungUp +
                             ",,,\r\n" + "a\rb\r\n" + std::string(5, '\0') + "\r\n" + std::string(100000, 'x') + "\n" +
                             good.substr(0, good.size() - 2) + "\n" + good;
    std::size_t unreadable = 0;
    const std::vector<history::Call> month = history::CallsOfMonth(file, 2026, 12, &unreadable);
    EXPECT_EQ(month.size(), 3u);
    EXPECT_EQ(unreadable, 4u);
    // The count is the whole file's, whichever month is asked for.
    EXPECT_TRUE(history::CallsOfMonth(file, 2026, 11, &unreadable).empty());
    EXPECT_EQ(unreadable, 4u);
    // A header with a byte-order mark is a header; one anywhere else is a bad line.
    const std::string bom = "\xEF\xBB\xBF" + std::string(history::Header()) + good;
    EXPECT_EQ(history::UnreadableLines(bom), 0u);
    EXPECT_EQ(history::ParseCalls(bom).size(), 1u);
    EXPECT_EQ(history::UnreadableLines(std::string(history::Header()) + good + std::string(history::Header())), 1u);
    // A last line without its line end is read when it is a call.
    EXPECT_EQ(history::ParseCalls(std::string(history::Header()) + good.substr(0, good.size() - 2)).size(), 1u);
}
