/*
 * Checks the arithmetic between a source's size, the number of pieces asked for and the piece size
 * that yields them. Accepted counts make a round trip, as the size found goes back through
 * PieceCountOf and must give the same count. Refused counts must leave their reason in the string
 * passed in.
 */
#include "cli/PieceSize.h"

#include <gtest/gtest.h>
#include <string>

namespace zarvok::cli {
namespace {

struct CountCase {
    std::int64_t sourceSize;
    std::int64_t count;
};

// Exactly the count asked for, every piece 1 KB or more, the last no longer.
TEST(PieceSizeForCountTest, GivesExactlyThatManyPieces) {
    // With 10240 bytes and 7 pieces, 1463 bytes each works: six pieces hold 8778 and the seventh
    // takes the other 1462. An empty source still counts as one piece.
    for (const CountCase c : {CountCase{10240, 7},
                              {10240, 10},
                              {10240, 3},
                              {5 * 1048576 + 300, 3},
                              {1024 * 1000, 1000},
                              {1024 * 1000 + 1, 1000},
                              {3000000, 999},
                              {4294967296, 4},
                              {500, 1},
                              {0, 1},
                              {2049, 2}}) {
        std::string reason;
        const auto size = PieceSizeForCount(c.sourceSize, c.count, reason);
        ASSERT_TRUE(size) << c.sourceSize << " / " << c.count << ": " << reason;
        EXPECT_GE(*size, kSmallestPiece);
        EXPECT_EQ(PieceCountOf(c.sourceSize, *size), c.count) << c.sourceSize << " / " << c.count;
    }
}

struct RefusedCount {
    std::int64_t sourceSize;
    std::int64_t count;
    const char* says;
};

// The maximum named in the reason is the number of full 1024-byte pieces: 10240 gives 10, and 2047
// gives 1.
TEST(PieceSizeForCountTest, RefusesWhatCannotBeHad) {
    for (const RefusedCount c : {RefusedCount{10240, 11, "每块会小于 1 KB; 至多 10 块"},
                                 {2047, 3, "每块会小于 1 KB; 至多 1 块"},
                                 {0, 2, "每块会小于 1 KB"},
                                 // 2000 pieces of 1024 bytes would be 1999 of them.
                                 {2000 * 1024 - 1999, 2000, "不能正好切成 2000 块"}}) {
        std::string reason;
        EXPECT_FALSE(PieceSizeForCount(c.sourceSize, c.count, reason)) << c.count;
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    }
}

// Rounding down keeps 1048575 bytes at 1023 KiB, not 1.0 MiB.
TEST(ReadableSizeTest, BinaryUnitsRoundedDown) {
    EXPECT_EQ(ReadableSize(0), "0 B");
    EXPECT_EQ(ReadableSize(1023), "1023 B");
    EXPECT_EQ(ReadableSize(1024), "1.0 KiB");
    EXPECT_EQ(ReadableSize(1536), "1.5 KiB");
    EXPECT_EQ(ReadableSize(1048575), "1023 KiB");
    EXPECT_EQ(ReadableSize(4294966272), "3.9 GiB");
    EXPECT_EQ(ReadableSize(734003200), "700 MiB");
}

} // namespace
} // namespace zarvok::cli
