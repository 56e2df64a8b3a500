// Split then merge, and extract, through the real zarvok-cli: the bytes must come
// back exactly.
#include "CliRunner.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

// Sizes on the command line are in KB of 1024 bytes, so the default piece is 1423 * 1024 = 1457152
// bytes.
constexpr std::size_t kKb = 1024;
constexpr std::size_t kPiece = 1423 * kKb; // the default piece size

// Lists the pieces from 001 up to the first number with no file. A gap therefore ends the list
// early and shows up in the caller's count. base must include the dot before the number.
std::vector<std::string> PiecesOf(const TempFolder& folder, const std::string& base) {
    std::vector<std::string> pieces;
    for (int n = 1;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", n);
        if (!Exists(folder / (base + number)))
            return pieces;
        pieces.push_back(base + number);
    }
}

// pieceKb is kept as text because it is passed to --size unchanged; the test turns it into bytes
// for its own arithmetic.
struct SplitCase {
    std::size_t size;
    const char* pieceKb; // nullptr: the default
};

// GoogleTest finds this by the argument's type and uses it to describe the case in a failure, in
// place of a dump of the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.size << " bytes in " << (c.pieceKb ? c.pieceKb : "1423") << " KB pieces";
}

class CliRoundTripTest : public testing::TestWithParam<SplitCase> {};

// Takes one size through split and merge, checking the number and length of the pieces in between,
// so that a wrong cut is not hidden by a merge that happens to undo it.
TEST_P(CliRoundTripTest, SplitThenMergeGivesTheSameBytes) {
    const SplitCase c = GetParam();
    const std::size_t pieceSize = c.pieceKb ? std::stoul(c.pieceKb) * kKb : kPiece;
    TempFolder folder;
    const std::string source = RandomBytes(c.size, c.size + 7);
    WriteFile(folder / "src.bin", source);

    // --size is left out for the default cases, so they also check that the program's own default
    // equals kPiece.
    std::vector<std::string> split{"split", "src.bin"};
    if (c.pieceKb)
        split.insert(split.end(), {"--size", c.pieceKb});
    const CliResult cut = RunCli(split, folder.Path());
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_EQ(ReadFile(folder / "src.bin"), source) << "the source was touched";

    const std::vector<std::string> pieces = PiecesOf(folder, "src$bin.");
    // Rounds up: 10241 bytes in 2 KB pieces give (10241 + 2047) / 2048 = 6. An empty source gives
    // 0, so its split must succeed and leave no piece.
    ASSERT_EQ(pieces.size(), (c.size + pieceSize - 1) / pieceSize);
    // Every piece is full but perhaps the last, which takes the rest: for 10241 bytes the sixth
    // holds 10241 - 5 * 2048 = 1.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(ReadFile(folder / pieces[i]).size(), std::min(pieceSize, c.size - i * pieceSize))
            << pieces[i];
    if (pieces.size() < 2)
        return; // a merge needs two items; one piece is the source already

    // The output's name comes first, then the items in piece order; the merge follows that order.
    std::vector<std::string> merge{"merge", "--yes", "joined.bin"};
    merge.insert(merge.end(), pieces.begin(), pieces.end());
    const CliResult join = RunCli(merge, folder.Path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_NE(join.err.find(kMergeDone), std::string::npos) << join.err;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, here up to several
    // megabytes.
    EXPECT_TRUE(ReadFile(folder / "joined.bin") == source) << "merged bytes differ";
}

// The sizes sit on and beside the edges of 1 KB and of a default piece: kPiece - 1 and kPiece give
// one piece, kPiece + 1 gives two.
INSTANTIATE_TEST_SUITE_P(Sizes, CliRoundTripTest,
                         testing::Values(SplitCase{0, nullptr}, SplitCase{1, nullptr},
                                         SplitCase{1023, nullptr}, SplitCase{1024, nullptr},
                                         SplitCase{1025, nullptr}, SplitCase{kPiece - 1, nullptr},
                                         SplitCase{kPiece, nullptr}, SplitCase{kPiece + 1, nullptr},
                                         SplitCase{2 * kPiece, nullptr},
                                         SplitCase{3 * kPiece + 5, nullptr}, SplitCase{1023, "1"},
                                         SplitCase{1024, "1"}, SplitCase{3000, "1"},
                                         SplitCase{10 * kKb, "2"}, SplitCase{10 * kKb + 1, "2"},
                                         // past nine pieces: numbers of two digits
                                         SplitCase{12 * kKb + 5, "1"}));

// 2097152 KB is 2^31 bytes, which turns negative in a signed 32-bit number, and 4194304 KB is
// 2^32, which wraps to 0. "$200000" is 2097152 again, in hexadecimal.
TEST(CliPieceSizeTest, PiecesOfTwoGigabytesAndMoreAreNotCutShort) {
    // 2 GiB and 4 GiB in bytes do not fit 32 bits; the whole file is one piece.
    for (const char* kb : {"2097152", "4194304", "$200000"}) {
        SCOPED_TRACE(kb);
        TempFolder folder;
        const std::string source = RandomBytes(3000, 1);
        WriteFile(folder / "src.bin", source);
        const CliResult cut = RunCli({"split", "src.bin", "--size", kb}, folder.Path());
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        EXPECT_EQ(PiecesOf(folder, "src$bin."), std::vector<std::string>{"src$bin.001"});
        EXPECT_EQ(ReadFile(folder / "src$bin.001"), source);
    }
}

// The extension given to --to is replaced by the piece number, so part.QXJ leads to part.001 and
// the numbers after it.
TEST(CliSplitTest, ToNamesTheFirstPiece) {
    TempFolder folder;
    const std::string source = RandomBytes(2500, 2);
    WriteFile(folder / "src.bin", source);
    const CliResult cut =
        RunCli({"split", "src.bin", "-s", "1", "--to", "part.QXJ"}, folder.Path());
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_EQ(ReadFile(folder / "part.001"), source.substr(0, 1024));
    EXPECT_EQ(ReadFile(folder / "part.002"), source.substr(1024, 1024));
    // 2500 bytes leave 2500 - 2048 = 452 for the third piece.
    EXPECT_EQ(ReadFile(folder / "part.003"), source.substr(2048));
    EXPECT_FALSE(Exists(folder / "part.004"));
}

// The output is also the first item, so emptying it before reading would lose its 5000 bytes. The
// result must hold all 8001.
TEST(CliMergeTest, FirstItemEqualToTheOutputIsAppendedToInPlace) {
    TempFolder folder;
    const std::string a = RandomBytes(5000, 3), b = RandomBytes(3000, 4), c = RandomBytes(1, 5);
    WriteFile(folder / "a", a);
    WriteFile(folder / "b", b);
    WriteFile(folder / "c", c);
    // The first "a" is the output, the second the first item.
    const CliResult join = RunCli({"merge", "-y", "a", "a", "b", "c"}, folder.Path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_TRUE(ReadFile(folder / "a") == a + b + c);
    EXPECT_EQ(ReadFile(folder / "b"), b);
}

TEST(CliMergeTest, ItemsJoinInTheOrderGiven) {
    TempFolder folder;
    const std::string a = RandomBytes(2048, 6), b = RandomBytes(100, 7);
    WriteFile(folder / "a", a);
    WriteFile(folder / "b", b);
    // b is given twice and must appear twice: items are neither sorted nor reduced to distinct
    // names. --yes may also come last.
    const CliResult join = RunCli({"merge", "out", "b", "a", "b", "--yes"}, folder.Path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_TRUE(ReadFile(folder / "out") == b + a + b);
}

// Folders keep their dots and dollars: the pieces land beside the source and the
// merge back finds its name in the same folder.
TEST(CliSplitTest, DottedFoldersKeepTheirNames) {
    TempFolder top;
    // Only the dots of the file's name become dollars, so a.b.txt gives a$b$txt.001. The same
    // change applied to the folders would point to a path that does not exist.
    const std::string folder = top / "tmp.AbC123/v1.2/$Data";
    std::filesystem::create_directories(folder);
    const std::string source = RandomBytes(5000, 10);
    WriteFile(folder + "/a.b.txt", source);
    const CliResult cut = RunCli({"split", folder + "/a.b.txt", "-s", "2"}, top.Path());
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    for (const char* n : {"001", "002", "003"})
        EXPECT_TRUE(Exists(folder + "/a$b$txt." + n)) << n;
    // The split was given an absolute path; the merge uses paths relative to top, so both forms
    // are covered. No shell is involved, so the dollars need no quoting.
    const CliResult join =
        RunCli({"merge", "-y", "tmp.AbC123/v1.2/$Data/joined", "tmp.AbC123/v1.2/$Data/a$b$txt.001",
                "tmp.AbC123/v1.2/$Data/a$b$txt.002", "tmp.AbC123/v1.2/$Data/a$b$txt.003"},
               top.Path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_TRUE(ReadFile(folder + "/joined") == source);
}

// start and end are the words typed, in KB; from and to are the bytes expected.
struct ExtractCase {
    const char* start;
    const char* end;
    std::size_t from;
    std::size_t to;  // clipped to the source
    bool pastTheEnd; // the segment comes out shorter than asked, which is a failure
};

void PrintTo(const ExtractCase& c, std::ostream* out) {
    *out << "KB " << c.start << " to " << c.end;
}

class CliExtractTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(CliExtractTest, CopiesTheBytesFromStartUpToEnd) {
    const ExtractCase c = GetParam();
    TempFolder folder;
    // 10340 bytes: 10 KB is still inside the file, 11 KB is past its end.
    const std::string source = RandomBytes(10 * kKb + 100, 8);
    WriteFile(folder / "src.bin", source);
    const CliResult run = RunCli({"extract", "src.bin", c.start, c.end}, folder.Path());
    // A range past the end fails, yet the bytes that exist are still written and are compared
    // below.
    if (c.pastTheEnd) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("src.bin.part 比要求的短"), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    // Both ends are clipped: 8 to 20 KB becomes 8192 to 10340, so 2148 bytes. A start past the end
    // must be clipped too, as substr throws beyond the string's size; 30 to 40 KB then expects an
    // empty segment.
    const std::size_t from = std::min(c.from, source.size());
    const std::size_t to = std::min(c.to, source.size());
    EXPECT_TRUE(ReadFile(folder / "src.bin.part") == source.substr(from, to - from));
    EXPECT_EQ(ReadFile(folder / "src.bin"), source);
}

// "$2" and "$A" are hexadecimal for 2 and 10.
INSTANTIATE_TEST_SUITE_P(Ranges, CliExtractTest,
                         testing::Values(ExtractCase{"0", "2", 0, 2 * kKb, false},
                                         ExtractCase{"3", "7", 3 * kKb, 7 * kKb, false},
                                         ExtractCase{"$2", "$A", 2 * kKb, 10 * kKb, false},
                                         ExtractCase{"0", "11", 0, 11 * kKb, true},
                                         ExtractCase{"8", "20", 8 * kKb, 20 * kKb, true},
                                         ExtractCase{"30", "40", 30 * kKb, 30 * kKb, true}));

TEST(CliExtractTest, ToNamesTheSegmentAndReplacesIt) {
    TempFolder folder;
    const std::string source = RandomBytes(4 * kKb, 9);
    WriteFile(folder / "src.bin", source);
    // Far longer than the 1024 bytes extracted, so an old file overwritten but not shortened would
    // show.
    WriteFile(folder / "seg", std::string(100000, 'x'));
    const CliResult run = RunCli({"extract", "--to", "seg", "src.bin", "1", "2"}, folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadFile(folder / "seg") == source.substr(kKb, kKb));
}

} // namespace
} // namespace zarvok::cli::test
