/*
 * Exercises the listing of phonebook entries and open connections against a scripted fake. A
 * listing first makes a counting call with room for one record, then, if anything was counted, a
 * reading call with room for that many. The fake writes the buffer size of each call to the
 * journal, which is how the tests see both the number of calls and their sizes. The search for a
 * stored choice among the listed names is checked apart, on plain vectors.
 */
#include <gtest/gtest.h>

#include "connection/RasEnum.h"
#include "fakes/FakeRas.h"

namespace {

class Enumeration : public ::testing::Test {
protected:
    Journal journal;
    FakeRas ras{journal};
};

}  // namespace

TEST_F(Enumeration, CountsWithOneRecordThenReadsAll) {
    // An entry record takes 264 bytes here, so three entries need 3 * 264 = 792 in the reading
    // call.
    ras.entries = {{"\x89\xEF\x8E\xD0", "0312345670", "", "", ""}, {"home", "", "", "", ""}, {"isp", "", "", "", ""}};
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"EnumEntries 264", "EnumEntries 792"}));
    EXPECT_EQ(listing.count, 3u);
    EXPECT_EQ(listing.result, ras::kSuccess);
    EXPECT_EQ(ras::EntryNames(listing), (std::vector<std::string>{"\x89\xEF\x8E\xD0", "home", "isp"}));
}

TEST_F(Enumeration, EmptyPhonebookMakesOnlyTheCountingCall) {
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(journal.lines().size(), 1u);
    EXPECT_EQ(listing.count, 0u);
    EXPECT_EQ(listing.result, ras::kSuccess);
    EXPECT_TRUE(listing.records.empty());
}

TEST_F(Enumeration, FailedReadingCallLeavesNoRecords) {
    ras.entries = {{"a", "", "", "", ""}, {"b", "", "", "", ""}};
    // The codes are used up one per call: the first lets the counting call through, the second
    // fails the reading call with 5. The count of 2 survives, but no half-filled records do.
    ras.failNext["EnumEntries"] = {ras::kSuccess, 5};
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(listing.count, 2u);
    EXPECT_EQ(listing.result, 5u);
    EXPECT_TRUE(listing.records.empty());
}

// A counting call that fails other than with "too small" has counted
// nothing: the phonebook is unreadable, not empty.
TEST_F(Enumeration, CountingCallFailureMakesTheEntryListUnreadable) {
    ras.entries = {{"a", "", "", "", ""}};
    ras.failNext["EnumEntries"] = {610};  // the count stays 0
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(listing.count, 0u);
    EXPECT_EQ(listing.probeResult, 610u);
    EXPECT_EQ(listing.result, 610u);
    EXPECT_TRUE(listing.records.empty());
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"EnumEntries 264", "EnumEntries fails 610"}));

    // One entry fits the counting call's record: it succeeds, and that is no failure.
    journal.Clear();
    // No script has to be cleared first, since its single code went to the earlier counting call.
    const auto one = ras::EnumerateEntries(ras);
    EXPECT_EQ(one.probeResult, ras::kSuccess);
    EXPECT_EQ(one.result, ras::kSuccess);
    EXPECT_EQ(ras::EntryNames(one), std::vector<std::string>{"a"});
}

// Unlike the entry list, a failed count of connections is reported as success with none, so a
// caller cannot tell it from having no line up.
TEST_F(Enumeration, CountingCallFailureOfConnectionsIsIgnored) {
    ras.connections = {{0x77, "a"}};
    ras.failNext["EnumConnections"] = {610};
    const auto listing = ras::EnumerateConnections(ras);
    EXPECT_EQ(listing.count, 0u);
    EXPECT_EQ(listing.result, ras::kSuccess);
}

TEST(FindChosenEntry, TheNameWinsOverAPositionThatNoLongerHoldsIt) {
    const std::vector<std::string> names = {"\x89\xEF\x8E\xD0", "\x8E\xA9\x91\xEE", "isp"};  // 会社, 自宅, isp
    struct Case {
        int position;
        std::string name;
        int found;
    };
    const Case cases[] = {
        {1, "\x8E\xA9\x91\xEE", 1},  // still where it was
        {0, "\x8E\xA9\x91\xEE", 1},  // an entry added ahead of it
        {2, "\x89\xEF\x8E\xD0", 0},  // one removed ahead of it
        {7, "isp", 2},                   // beyond the list
        {-1, "isp", 2},
        {1, "gone", -1},
        {1, "ISP", -1},                  // bytes, not case-folded
        {1, "\x8E\xA9", -1},            // a prefix is not the name
        // No name: the position as stored, in range or not.
        {1, "", 1},
        {7, "", 7},
        {-1, "", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ras::FindChosenEntry(names, c.position, c.name), c.found) << c.position << " " << c.name;
    // With no entries a name is simply not found, yet an empty name still returns position 0. A
    // caller must therefore check the result against the size of the list before using it as an
    // index.
    EXPECT_EQ(ras::FindChosenEntry({}, 0, "isp"), -1);
    EXPECT_EQ(ras::FindChosenEntry({}, 0, ""), 0);
}

TEST_F(Enumeration, EntryAddedBetweenTheTwoCallsFailsTheReadingCall) {
    ras.entries = {{"a", "", "", "", ""}};
    // The second entry appears once the first has been counted, so the reading call brings 264
    // bytes for records that now need 528.
    ras.addAfterCount = {{"b", "", "", "", ""}};
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(listing.result, FakeRas::kBufferTooSmall);
    EXPECT_TRUE(listing.records.empty());
}

TEST_F(Enumeration, ConnectionsGiveHandleAndName) {
    ras.connections = {{0x77, "\x89\xEF\x8E\xD0"}, {0x78, "home"}};
    const auto listing = ras::EnumerateConnections(ras);
    // A connection record takes 412 bytes, so two need 824.
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"EnumConnections 412", "EnumConnections 824"}));
    ASSERT_EQ(listing.records.size(), 2u);
    EXPECT_EQ(ras::HandleOf(listing.records[0]), 0x77u);
    EXPECT_STREQ(listing.records[0].szEntryName, "\x89\xEF\x8E\xD0");
    EXPECT_EQ(listing.records[0].dwSize, ras::kConnSize);
}

TEST_F(Enumeration, NoConnectionsMeansNoReadingCall) {
    const auto listing = ras::EnumerateConnections(ras);
    EXPECT_EQ(listing.count, 0u);
    EXPECT_EQ(journal.lines().size(), 1u);
}
