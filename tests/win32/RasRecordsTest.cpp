// The records as the 32-bit program hands them to the dial-up service.
#include <gtest/gtest.h>

#include <cstddef>

#include "connection/RasRecords.h"

// Pins the byte layout of the records exchanged with the dial-up service: total sizes first, then
// field offsets, since a shifted field can hide in tail padding and leave the size unchanged.
TEST(RasRecords32, SizesAreThoseOfTheFirstVersion) {
    EXPECT_EQ(sizeof(ras::EntryName), 264u);
    EXPECT_EQ(sizeof(ras::Conn), 412u);
    // szDomain's 16 bytes from 1033 end at 1049, which 4-byte alignment rounds up to 1052.
    EXPECT_EQ(sizeof(ras::DialParams), 1052u);
    EXPECT_EQ(sizeof(ras::Entry), 1768u);
    EXPECT_EQ(sizeof(ras::ConnStatus), 160u);
}

TEST(RasRecords32, FieldsSitWhereTheServiceReadsThem) {
    EXPECT_EQ(offsetof(ras::Conn, hrasconn), 4u);
    EXPECT_EQ(offsetof(ras::Conn, szEntryName), 8u);
    EXPECT_EQ(offsetof(ras::DialParams, szEntryName), 4u);
    EXPECT_EQ(offsetof(ras::DialParams, szPhoneNumber), 261u);
    EXPECT_EQ(offsetof(ras::DialParams, szUserName), 519u);
    EXPECT_EQ(offsetof(ras::DialParams, szPassword), 776u);
    EXPECT_EQ(offsetof(ras::DialParams, szDomain), 1033u);
    EXPECT_EQ(offsetof(ras::Entry, szLocalPhoneNumber), 27u);
    // The 129-byte number from 27 ends at 156, already a multiple of 4, so no padding comes
    // between.
    EXPECT_EQ(offsetof(ras::Entry, dwAlternateOffset), 156u);
    EXPECT_EQ(offsetof(ras::Entry, dwChannels), 1756u);
    EXPECT_EQ(offsetof(ras::ConnStatus, dwError), 8u);
}
