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
    ras.failNext["EnumEntries"] = {ras::kSuccess, 5};
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(listing.count, 2u);
    EXPECT_EQ(listing.result, 5u);
    EXPECT_TRUE(listing.records.empty());
}

TEST_F(Enumeration, CountingCallFailureIsIgnored) {
    ras.entries = {{"a", "", "", "", ""}};
    ras.failNext["EnumEntries"] = {5};  // the count stays 0
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(listing.count, 0u);
    EXPECT_EQ(listing.result, ras::kSuccess);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"EnumEntries 264", "EnumEntries fails 5"}));
}

TEST_F(Enumeration, EntryAddedBetweenTheTwoCallsFailsTheReadingCall) {
    ras.entries = {{"a", "", "", "", ""}};
    ras.addAfterCount = {{"b", "", "", "", ""}};
    const auto listing = ras::EnumerateEntries(ras);
    EXPECT_EQ(listing.result, FakeRas::kBufferTooSmall);
    EXPECT_TRUE(listing.records.empty());
}

TEST_F(Enumeration, ConnectionsGiveHandleAndName) {
    ras.connections = {{0x77, "\x89\xEF\x8E\xD0"}, {0x78, "home"}};
    const auto listing = ras::EnumerateConnections(ras);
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
