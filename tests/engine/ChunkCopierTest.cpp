/*
 * Drives ChunkCopier over two real temporary files through a FaultFileSystem that can refuse the
 * kernel copy, limit the room for writes or fail a read. The fixture opens both files once, and
 * successive Copy calls carry on from the offsets kept in the two descriptors. A test therefore
 * sees progress twice: in the returned ChunkResult and by asking the same descriptors where they
 * stand. Faults are set before the Copy they are meant to hit.
 */
#include "engine/copy/ChunkCopier.h"

#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <cerrno>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zarvok;
using namespace zarvok::test;

namespace {

class ChunkCopierTest : public ::testing::Test {
protected:
    // The members are already initialized when this body runs, so bytes can be written at once;
    // the source must exist on disk before OpenRead.
    ChunkCopierTest() {
        WriteFile(dir / "from", bytes);
        from = files.OpenRead(dir / "from", ShareMode::Shared);
        to = files.Create(dir / "to");
    }

    // Seeking by 0 from the current offset reports it without moving it, so asking does not
    // disturb the copy.
    std::int64_t SourcePosition() const { return ::lseek(from.Fd(), 0, SEEK_CUR); }
    std::int64_t DestinationPosition() const { return ::lseek(to.Fd(), 0, SEEK_CUR); }

    TempFolder dir;
    FaultFileSystem files;
    const std::string bytes = RandomBytes(10000);
    FileHandle from;
    FileHandle to;
    ChunkCopier copier{files};
};

TEST_F(ChunkCopierTest, KernelCopyMovesTheChunk) {
    const ChunkResult result = copier.Copy(from, to, 4096);
    EXPECT_EQ(result.moved, 4096);
    EXPECT_EQ(result.status, ChunkStatus::Moved);
    // No read call means the bytes did not pass through the buffer copy.
    EXPECT_EQ(files.readCalls, 0);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "to"), bytes.substr(0, 4096)));
}

TEST_F(ChunkCopierTest, RefusedKernelCopyIsNotAskedAgain) {
    files.refuseCopyRange = EXDEV;
    EXPECT_EQ(copier.Copy(from, to, 4096).moved, 4096);
    // Asks for more than is left: 10000 - 4096 = 5904 bytes come back, and the end is told only by
    // the call after.
    EXPECT_EQ(copier.Copy(from, to, 10000).moved, 10000 - 4096);
    EXPECT_EQ(copier.Copy(from, to, 10000).status, ChunkStatus::SourceEnded);
    // One attempt in three calls: the copier itself remembers the refusal.
    EXPECT_EQ(files.copyRangeCalls, 1);
    EXPECT_FALSE(copier.UsesKernelCopy());
    EXPECT_TRUE(SameBytes(ReadFile(dir / "to"), bytes));
}

struct ShortWriteCase {
    bool kernel;       // the kernel copy tried first, or refused
    bool movesNothing; // beyond the room a write returns 0 rather than failing
};

void PrintTo(const ShortWriteCase& c, std::ostream* os) {
    *os << (c.kernel ? "kernel copy" : "buffer copy")
        << (c.movesNothing ? ", write moves nothing" : ", write fails");
}

class ChunkCopierShortWriteTest : public ChunkCopierTest,
                                  public ::testing::WithParamInterface<ShortWriteCase> {};

// A write that comes up short leaves both files at the same count: what did not
// reach the destination is given back to the source.
TEST_P(ChunkCopierShortWriteTest, KeepsBothSidesInStep) {
    if (!GetParam().kernel)
        files.refuseCopyRange = EXDEV;
    files.writeRoom = 1000;
    files.writeMovesNothing = GetParam().movesNothing;

    std::int64_t moved = 0;
    ChunkResult result;
    // The 1000 bytes that fit and the failure may come from different calls, so moved is summed.
    // The limit of 3 ends the loop if no failure is ever told, and entering it relies on a fresh
    // ChunkResult having the status Moved.
    for (int call = 0; call < 3 && result.status == ChunkStatus::Moved; ++call) {
        result = copier.Copy(from, to, 4096);
        moved += result.moved;
    }

    EXPECT_EQ(result.status, ChunkStatus::WriteFailed);
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(moved, 1000);
    EXPECT_EQ(SourcePosition(), 1000);
    EXPECT_EQ(DestinationPosition(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Writes, ChunkCopierShortWriteTest,
                         ::testing::Values(ShortWriteCase{true, false},
                                           ShortWriteCase{false, false},
                                           ShortWriteCase{false, true}));

TEST_F(ChunkCopierTest, ReadFailureIsTold) {
    files.readFailName = dir / "from";
    files.readFailAfter = 0;
    const ChunkResult result = copier.Copy(from, to, 4096);
    EXPECT_EQ(result.status, ChunkStatus::ReadFailed);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(result.moved, 0);
}

// At the end of the source the kernel copy says 0; the buffer copy confirms it.
TEST_F(ChunkCopierTest, EndOfSourceIsTold) {
    ::lseek(from.Fd(), 0, SEEK_END);
    const ChunkResult result = copier.Copy(from, to, 4096);
    EXPECT_EQ(result.status, ChunkStatus::SourceEnded);
    EXPECT_EQ(result.moved, 0);
    // Reaching the end is not taken for a refusal, so later calls may still use the kernel copy.
    EXPECT_TRUE(copier.UsesKernelCopy());
}

} // namespace
