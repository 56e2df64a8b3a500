/*
 * Splits random files of many sizes and merges the pieces again, expecting identical bytes.
 * Cases() supplies each size with a piece size and a copy path, and the one test body runs them
 * all. The split's observer collects the piece names, which then become the merge's input.
 */
#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/Jobs.h"
#include "engine/copy/ChunkCopier.h"
#include "engine/series/PieceNames.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;

namespace {

struct RoundTripCase {
    std::size_t size;
    std::int64_t pieceSize;
    bool kernelCopy;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundTripCase.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.size << " bytes in pieces of " << c.pieceSize;
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Split, then merge the listed pieces under the restored name: the same bytes.
TEST_P(RoundTripTest, MergedPiecesGiveTheSourceAgain) {
    const RoundTripCase& c = GetParam();
    TempFolder dir;
    std::filesystem::create_directory(dir / "pieces");
    std::filesystem::create_directory(dir / "joined");
    const std::string source = dir / "data.bin";
    const std::string bytes = RandomBytes(c.size, c.size + 3);
    WriteFile(source, bytes);
    FaultFileSystem files;
    if (!c.kernelCopy)
        files.refuseCopyRange = EXDEV;
    FakeObserver observer;
    observer.eventInterval = std::chrono::milliseconds(50);
    ASSERT_EQ(SplitFile({source, dir / "pieces/data$bin.000", c.pieceSize}, observer, files),
              Outcome::Done);

    // Rounds up: 4097 bytes in pieces of 4096 give 8192 / 4096 = 2, while an empty source gives 0
    // pieces.
    const std::size_t pieces = (c.size + c.pieceSize - 1) / c.pieceSize;
    ASSERT_EQ(observer.listItems.size(), pieces);
    // A single piece must already equal the source, so it is compared directly and never merged.
    if (pieces == 1) {
        EXPECT_TRUE(SameBytes(ReadFile(observer.listItems[0]), bytes));
        return;
    }
    if (pieces == 0)
        return;
    const std::string restored = RestoreSourceName(observer.listItems[0]);
    EXPECT_EQ(restored, dir / "pieces/data.bin");
    observer.Answer(true);
    ASSERT_EQ(MergeFiles({observer.listItems, dir / "joined/data.bin"}, observer, files),
              Outcome::Done);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "joined/data.bin"), bytes));
}

std::vector<RoundTripCase> Cases() {
    std::vector<RoundTripCase> cases;
    for (const bool kernel : {true, false})
        for (const std::size_t size :
             {0u, 1u, 1023u, 1024u, 1025u, 4095u, 4096u, 4097u, 12287u, 12288u, 12289u})
            cases.push_back({size, 4096, kernel});
    // Pieces larger than one call of the copy moves, through the buffer and in
    // the kernel: each piece takes several calls, its last one short.
    constexpr std::int64_t kBuffer = ChunkCopier::kBufferSize;
    // The first piece moves as kBuffer, kBuffer and 3 bytes, the second as kBuffer and 2.
    cases.push_back({3 * kBuffer + 5, 2 * kBuffer + 3, false});
    constexpr std::int64_t kPiece = ChunkCopier::kKernelChunk + 3 * 1024;
    cases.push_back({kPiece + 5 * 1024 + 7, kPiece, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             // Test names must be unique within the suite. The piece size is not
                             // part of them, so two cases differing only in that would clash.
                             return std::to_string(info.param.size) + "_" +
                                    (info.param.kernelCopy ? "kernel" : "buffer");
                         });

} // namespace
