#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/Jobs.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/series/PieceNames.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

class SplitFileTest : public ::testing::Test {
protected:
    // Every handle an operation opens is closed on every path.
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    Outcome Split(std::int64_t pieceSize, const std::string& firstPieceName) {
        return SplitFile({source, firstPieceName, pieceSize}, observer, files);
    }
    Outcome Split(std::int64_t pieceSize) { return Split(pieceSize, dir / "report$doc.000"); }
    std::string Piece(long long n) const { return NumberedPieceName(dir / "report$doc.", n); }

    // What the pieces hold, laid end to end.
    std::string Joined(long long count) const {
        std::string bytes;
        for (long long n = 1; n <= count; ++n)
            bytes += ReadFile(Piece(n));
        return bytes;
    }

    TempFolder dir;
    FakeObserver observer;
    FaultFileSystem files;
    const std::string source = dir / "report.doc";
    const int descriptorsBefore_ = OpenDescriptorCount();
};

struct PieceCase {
    std::size_t sourceSize;
    std::int64_t pieceSize;
    std::vector<std::size_t> pieceSizes;
    std::int64_t gaugeMax;
};

void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.sourceSize << " bytes in pieces of " << c.pieceSize;
}

class SplitPiecesTest : public SplitFileTest, public ::testing::WithParamInterface<PieceCase> {};

// Each piece is named, listed and made in turn; a full piece then brings the merge
// page with the source as output, the last piece cut short by the source does not.
TEST_P(SplitPiecesTest, MakesPiecesOfTheSize) {
    const PieceCase& c = GetParam();
    const std::string bytes = RandomBytes(c.sourceSize);
    WriteFile(source, bytes);
    // The pump after each full piece is paced like the chunks': once in an hour.
    observer.eventInterval = std::chrono::hours(1);

    EXPECT_EQ(Split(c.pieceSize), Outcome::Done);

    std::vector<std::string> expected;
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < c.pieceSizes.size(); ++i) {
        const std::string name = Piece(static_cast<long long>(i + 1));
        expected.push_back("started:" + name);
        if (static_cast<std::int64_t>(c.pieceSizes[i]) == c.pieceSize)
            expected.push_back("completed:" + name);
        EXPECT_TRUE(SameBytes(ReadFile(name), bytes.substr(offset, c.pieceSizes[i]))) << name;
        offset += static_cast<std::int64_t>(c.pieceSizes[i]);
    }
    EXPECT_THAT(observer.events, ElementsAreArray(expected));
    EXPECT_FALSE(Exists(Piece(0)));
    EXPECT_FALSE(Exists(Piece(static_cast<long long>(c.pieceSizes.size()) + 1)));
    EXPECT_EQ(observer.progress.total, c.gaugeMax);
    EXPECT_EQ(observer.progress.Progress(), c.gaugeMax);
    EXPECT_EQ(observer.pumps, c.sourceSize > 0 ? 1 : 0);
    EXPECT_THAT(observer.Texts(), IsEmpty());
    EXPECT_TRUE(SameBytes(ReadFile(source), bytes));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitPiecesTest,
                         ::testing::Values(
                             // Two full pieces and a short third.
                             PieceCase{3000, 1024, {1024, 1024, 952}, 2},
                             // An exact multiple: no empty piece after the last.
                             PieceCase{2048, 1024, {1024, 1024}, 2},
                             // A multiple of 1 KB but not of the piece size.
                             PieceCase{5120, 2048, {2048, 2048, 1024}, 5},
                             // Smaller than one piece: no page switch.
                             PieceCase{500, 2048, {500}, 0},
                             // Empty: nothing made at all.
                             PieceCase{0, 1024, {}, 0}));

TEST_F(SplitFileTest, RefusesPiecesBelowOneKilobyte) {
    WriteFile(source, RandomBytes(3000));
    for (const std::int64_t size : {std::int64_t{1023}, std::int64_t{0}, std::int64_t{-1024}}) {
        FakeObserver fresh;
        EXPECT_EQ(SplitFile({dir / "missing", dir / "x.000", size}, fresh, files), Outcome::Failed);
        EXPECT_THAT(fresh.Texts(), ElementsAre("错误: 存盘文件的大小不能小于 1 KB")) << size;
        EXPECT_THAT(fresh.events, IsEmpty());
        EXPECT_THAT(fresh.progress.Totals(), IsEmpty());
    }
    EXPECT_THAT(files.created, IsEmpty());
}

TEST_F(SplitFileTest, SourceThatCannotBeOpenedIsNamed) {
    EXPECT_EQ(Split(1024), Outcome::Failed);
    EXPECT_THAT(observer.Texts(),
                ElementsAre("错误: 不能读文件:" + source + " (没有那个文件或目录)"));
    EXPECT_THAT(observer.events, IsEmpty());
    EXPECT_EQ(observer.progress.Progress(), 0);
}

// A missing folder is a failed creation, asked about as such; OK tries again and
// lists the name once more.
TEST_F(SplitFileTest, CreationThatFailsOnceIsRetriedOnOk) {
    const std::string bytes = RandomBytes(1500);
    WriteFile(source, bytes);
    const std::string sub = dir / "sub";
    observer.Answer(true, [&] { std::filesystem::create_directory(sub); });

    EXPECT_EQ(Split(2048, sub + "/a.000"), Outcome::Done);

    EXPECT_THAT(observer.Texts(),
                ElementsAre(kRetryCreate + " " + sub + "/a.001 (没有那个文件或目录)"));
    ASSERT_EQ(observer.questions.size(), 1u);
    EXPECT_EQ(observer.questions[0].kind, Question::Kind::RetryCreatePiece);
    EXPECT_EQ(observer.questions[0].Caption(), "警告");
    EXPECT_THAT(observer.listItems, ElementsAre(sub + "/a.001", sub + "/a.001"));
    EXPECT_TRUE(SameBytes(ReadFile(sub + "/a.001"), bytes));
}

TEST_F(SplitFileTest, CancelAtTheFirstQuestionMakesNothing) {
    WriteFile(source, RandomBytes(3000));
    files.freeBytes = [](const std::string&) { return std::int64_t{1023}; };
    observer.Answer(false);

    EXPECT_EQ(Split(1024), Outcome::Cancelled);

    EXPECT_THAT(observer.Texts(), ElementsAre(kDiskFull + " " + dir.Path()));
    ASSERT_EQ(observer.questions.size(), 1u);
    EXPECT_EQ(observer.questions[0].kind, Question::Kind::DiskFull);
    EXPECT_EQ(observer.questions[0].Caption(), "注意");
    EXPECT_THAT(files.created, IsEmpty());
    EXPECT_THAT(observer.listItems, IsEmpty());
}

// The room is asked of the folder that will hold the pieces, not of the current one.
TEST_F(SplitFileTest, RoomIsAskedOfTheTargetFolder) {
    WriteFile(source, RandomBytes(100));
    EXPECT_EQ(Split(1024), Outcome::Done);
    ASSERT_FALSE(files.freeAsked.empty());
    for (const std::string& path : files.freeAsked)
        EXPECT_EQ(path, dir.Path());
}

TEST_F(SplitFileTest, PieceNamedLikeTheSourceIsNeverCreated) {
    const std::string bytes = RandomBytes(3000);
    const std::string named = dir / "x001";
    WriteFile(named, bytes);
    for (const bool locksIgnored : {false, true}) {
        FakeObserver fresh;
        files.locksIgnored = locksIgnored;
        EXPECT_EQ(SplitFile({named, dir / "x000", 1024}, fresh, files), Outcome::Failed);

        // No other disk would change that: no retry question, the split stops.
        EXPECT_THAT(fresh.Texts(), ElementsAre("错误: 存盘文件 " + named + " 就是要切割的文件"));
        EXPECT_THAT(fresh.listItems, ElementsAre(named));
    }
    EXPECT_THAT(files.created, IsEmpty());
    EXPECT_TRUE(SameBytes(ReadFile(named), bytes));
}

TEST_F(SplitFileTest, ThousandthPieceHasFourDigits) {
    const std::string bytes = RandomBytes(1000 * 1024 + 1);
    WriteFile(source, bytes);
    observer.eventInterval = std::chrono::hours(1);

    EXPECT_EQ(Split(1024), Outcome::Done);

    ASSERT_EQ(observer.listItems.size(), 1001u);
    EXPECT_EQ(observer.listItems[998], dir / "report$doc.999");
    EXPECT_EQ(observer.listItems[999], dir / "report$doc.1000");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "report$doc.1000"), bytes.substr(999 * 1024, 1024)));
    EXPECT_TRUE(SameBytes(ReadFile(dir / "report$doc.1001"), bytes.substr(1000 * 1024)));
}

// Counts and positions are 64-bit: a source past 2 GB (sparse, so the test is
// cheap) is measured and cut where it should be.
TEST_F(SplitFileTest, SourcesPastTwoGigabytesWork) {
    const std::int64_t size = (std::int64_t{3} << 30) + 1;
    const std::string head = RandomBytes(2048);
    WriteFile(source, head);
    std::filesystem::resize_file(source, static_cast<std::uintmax_t>(size));
    // The medium fills after two pieces; the user stops there.
    files.freeBytes = [&](const std::string&) {
        const bool twoPieces = Exists(Piece(2)) && StatOf(Piece(2)).st_size == 1024;
        return twoPieces ? std::int64_t{0} : std::int64_t{1} << 40;
    };
    observer.Answer(false);

    EXPECT_EQ(Split(1024), Outcome::Cancelled);

    EXPECT_EQ(observer.progress.total, size / 1024);
    EXPECT_EQ(observer.progress.Progress(), 2);
    EXPECT_TRUE(SameBytes(ReadFile(Piece(1)) + ReadFile(Piece(2)), head));
    EXPECT_FALSE(Exists(Piece(3)));
}

// Events are handled within a piece, not only between pieces.
TEST_F(SplitFileTest, EventsRunWhileAPieceIsCopied) {
    WriteFile(source, RandomBytes(4096));
    files.chunkCap = 1024;
    int pumpsInPiece = 0;
    observer.onPump = [&] {
        if (observer.events.size() == 1) // started, not yet completed
            ++pumpsInPiece;
    };
    EXPECT_EQ(Split(4096), Outcome::Done);
    EXPECT_GE(pumpsInPiece, 4);
}

// The cancel command stops the split at the next chunk; the pieces written so
// far stay, the checksum file lists only the whole ones and marks the series
// unfinished, and the message names what is on disk. A cancel between pieces makes no further
// piece.
TEST_F(SplitFileTest, CancelKeepsThePiecesWrittenAndSaysSo) {
    struct Case {
        int cancelAtPump;
        std::vector<std::size_t> sizes; // of the pieces on disk
        std::string message;
    };
    const Case cases[] = {
        {1, {0}, "切割已取消 - " + Piece(1) + " 只写了一部分"},
        {3, {2048}, "切割已取消 - 已写好的 1 个存盘文件保留: " + Piece(1)},
        {5,
         {2048, 1024},
         "切割已取消 - 已写好的 1 个存盘文件保留: " + Piece(1) + "; " + Piece(2) + " 只写了一部分"},
        {7,
         {2048, 2048, 0},
         "切割已取消 - 已写好的 2 个存盘文件保留: " + Piece(1) + " 至 " + Piece(2) + "; " +
             Piece(3) + " 只写了一部分"},
    };
    WriteFile(source, RandomBytes(8 * 1024));
    files.chunkCap = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelAtPump);
        observer = FakeObserver{};
        observer.onPump = [&] { observer.cancelRequested = observer.pumps >= c.cancelAtPump; };
        SplitFile({source, dir / "report$doc.000", 2048, true}, observer, files);
        std::vector<std::size_t> sizes;
        for (long long n = 1; Exists(Piece(n)); ++n)
            sizes.push_back(ReadFile(Piece(n)).size());
        EXPECT_EQ(sizes, c.sizes);
        ASSERT_FALSE(observer.Texts().empty());
        EXPECT_EQ(observer.Texts().front(), c.message);
        // The whole pieces are listed, the series marked unfinished, however early the stop.
        EXPECT_THAT(ReadFile(dir / "report.doc.sha256"),
                    testing::HasSubstr(std::string(kIncompleteMark)));
        std::remove((dir / "report.doc.sha256").c_str());
        for (long long n = 1; Exists(Piece(n)); ++n)
            std::remove(Piece(n).c_str());
    }
}

// A cancel after the last chunk has nothing left to stop.
TEST_F(SplitFileTest, CancelAfterTheLastChunkChangesNothing) {
    WriteFile(source, RandomBytes(4096));
    observer.onPump = [&] { observer.cancelRequested = observer.progress.done == 4; };
    EXPECT_EQ(Split(2048), Outcome::Done);
    EXPECT_THAT(observer.Texts(), IsEmpty());
}

// Pieces on a removable medium are flushed before the run ends; on a fixed disk
// nothing waits for write-back.
TEST_F(SplitFileTest, FlushesPiecesOnlyOnRemovableMedia) {
    WriteFile(source, RandomBytes(3000));
    files.removable = true;
    EXPECT_EQ(Split(1024), Outcome::Done);
    EXPECT_THAT(files.flushed, ElementsAre(Piece(1), Piece(2), Piece(3)));

    FaultFileSystem fixed;
    FakeObserver again;
    EXPECT_EQ(SplitFile({source, dir / "report$doc.000", 1024}, again, fixed), Outcome::Done);
    EXPECT_THAT(fixed.flushed, IsEmpty());
}

// A medium that runs out of room at 2500 bytes (as the room test sees it): the
// question comes where 1 KB blocks would have brought it, after 2048 bytes.
class SplitDiskChangeTest : public SplitFileTest {
protected:
    SplitDiskChangeTest() {
        bytes = RandomBytes(10000);
        WriteFile(source, bytes);
        files.freeBytes = [this](const std::string&) { return capacity - files.written; };
        std::filesystem::create_directory(dir / "disk1");
    }

    // Takes the full medium out: its piece moves away, as with a floppy.
    void SwapDisk() {
        std::filesystem::rename(Piece(1), dir / "disk1/piece");
        capacity = files.written + 100000;
    }

    std::string bytes;
    std::int64_t capacity = 2500;
    std::int64_t pieceSizeAtQuestion = -1;
};

TEST_F(SplitDiskChangeTest, SameMediumGoesOnAtTheEndOfThePiece) {
    observer.Answer(true, [&] {
        pieceSizeAtQuestion = StatOf(Piece(1)).st_size;
        capacity += 100000; // room made on the same medium
    });

    EXPECT_EQ(Split(4096), Outcome::Done);

    EXPECT_EQ(pieceSizeAtQuestion, 2048);
    EXPECT_THAT(observer.Texts(), ElementsAre(StartsWith(kDiskFull)));
    ASSERT_EQ(observer.questions.size(), 1u);
    EXPECT_EQ(observer.questions[0].kind, Question::Kind::DiskFull);
    EXPECT_EQ(observer.questions[0].Caption(), "注意");
    EXPECT_EQ(Joined(3), bytes);
    EXPECT_THAT(observer.listItems, ElementsAre(Piece(1), Piece(2), Piece(3)));
    // Flushed before the question: the medium may change.
    EXPECT_THAT(files.flushed, ElementsAre(Piece(1)));
}

TEST_F(SplitDiskChangeTest, NewMediumReceivesTheRestOfThePiece) {
    observer.Answer(true, [&] { SwapDisk(); });

    EXPECT_EQ(Split(4096), Outcome::Done);

    EXPECT_TRUE(SameBytes(ReadFile(dir / "disk1/piece"), bytes.substr(0, 2048)));
    EXPECT_TRUE(SameBytes(ReadFile(Piece(1)), bytes.substr(2048, 2048)));
    EXPECT_TRUE(SameBytes(ReadFile(Piece(2)) + ReadFile(Piece(3)), bytes.substr(4096)));
    EXPECT_THAT(observer.listItems, ElementsAre(Piece(1), Piece(2), Piece(3)));
}

TEST_F(SplitDiskChangeTest, CancelKeepsWhatIsOnTheFullMedium) {
    observer.Answer(false);
    EXPECT_EQ(Split(4096), Outcome::Cancelled);
    EXPECT_TRUE(SameBytes(ReadFile(Piece(1)), bytes.substr(0, 2048)));
    EXPECT_FALSE(Exists(Piece(2)));
    EXPECT_THAT(observer.events, ElementsAre("started:" + Piece(1)));
}

// The piece cannot be made on the new medium: asked again, and not a byte is read
// until it can.
TEST_F(SplitDiskChangeTest, PieceThatCannotBeMadeAgainIsAskedAbout) {
    const std::string out = dir / "out";
    std::filesystem::create_directory(out);
    const std::string first = out + "/p.001";
    observer.Answer(true, [&] {
        std::filesystem::rename(out, dir / "disk2");
        capacity = files.written + 100000;
    });
    observer.Answer(true, [&] { std::filesystem::create_directory(out); });

    EXPECT_EQ(Split(4096, out + "/p.000"), Outcome::Done);

    EXPECT_THAT(observer.Texts(), ElementsAre(StartsWith(kDiskFull), StartsWith(kRetryCreate)));
    ASSERT_EQ(observer.questions.size(), 2u);
    EXPECT_EQ(observer.questions[1].kind, Question::Kind::RetryCreatePiece);
    EXPECT_EQ(observer.questions[1].Caption(), "警告");
    EXPECT_TRUE(SameBytes(ReadFile(dir / "disk2/p.001"), bytes.substr(0, 2048)));
    EXPECT_TRUE(SameBytes(ReadFile(first), bytes.substr(2048, 2048)));
    EXPECT_TRUE(SameBytes(ReadFile(out + "/p.002") + ReadFile(out + "/p.003"), bytes.substr(4096)));
    EXPECT_THAT(observer.listItems, ElementsAre(first, out + "/p.002", out + "/p.003"));
}

// A piece that fills its medium exactly: the question comes before the next
// piece, after the full one was flushed.
TEST_F(SplitDiskChangeTest, FullMediumBetweenPiecesIsFlushedFirst) {
    capacity = 2048 + 1023;
    observer.Answer(true, [&] { capacity = files.written + 100000; });

    EXPECT_EQ(Split(2048), Outcome::Done);

    EXPECT_THAT(observer.Texts(), ElementsAre(StartsWith(kDiskFull)));
    EXPECT_THAT(files.flushed, ElementsAre(Piece(1)));
    EXPECT_EQ(Joined(5), bytes);
}

} // namespace
