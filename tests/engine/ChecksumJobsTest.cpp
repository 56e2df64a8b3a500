// Checksum files written by the split and checked by the merge, on real files.
#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/Jobs.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/series/PieceNames.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class ChecksumJobsTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    // Splits report.doc (bytes) into pieces of pieceSize with a checksum file.
    Outcome Split(std::int64_t pieceSize, FakeObserver& observer) {
        return SplitFile({.source = source,
                          .firstPieceName = MakePieceName(source),
                          .pieceSize = pieceSize,
                          .checksums = true},
                         observer, files);
    }
    std::string Piece(long long n) const { return NumberedPieceName(dir / "report$doc.", n); }
    std::vector<std::string> Pieces(long long count) const {
        std::vector<std::string> pieces;
        for (long long n = 1; n <= count; ++n)
            pieces.push_back(Piece(n));
        return pieces;
    }
    Outcome Merge(const std::vector<std::string>& items, const std::string& output) {
        merged.Answer(true);
        return MergeFiles({.items = items, .output = output, .verify = true}, merged, files);
    }
    // Whether sha256sum itself accepts the checksum file, in its folder.
    bool CheckedBySha256sum(const std::string& options = "") const {
        const std::string command = "cd '" + dir.Path() + "' && sha256sum --quiet --strict -c " +
                                    options + " report.doc.sha256 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    TempFolder dir;
    FaultFileSystem files;
    FakeObserver split;
    FakeObserver merged;
    const std::string source = dir / "report.doc";
    const std::string checksumFile = dir / "report.doc.sha256";
    const std::string bytes = RandomBytes(5 * 1024 + 300, 21);
    const int descriptorsBefore_ = OpenDescriptorCount();
};

TEST_F(ChecksumJobsTest, SplitWritesAChecksumFileThatSha256sumAcceptsAndTheMergeChecks) {
    WriteFile(source, bytes);
    ASSERT_EQ(Split(2048, split), Outcome::Done);
    EXPECT_THAT(split.Texts(), IsEmpty());

    const auto entries = ParseChecksumLines(ReadFile(checksumFile), checksumFile);
    ASSERT_TRUE(entries);
    std::vector<std::string> names;
    for (const ChecksumEntry& entry : *entries)
        names.push_back(entry.name);
    // The whole file's line is a comment, so sha256sum -c passes before the join.
    EXPECT_THAT(names, ElementsAre("report$doc.001", "report$doc.002", "report$doc.003"));
    const Expected<ChecksumFile> read = ReadChecksumFile(files, checksumFile);
    ASSERT_TRUE(read);
    ASSERT_NE(read->Whole(), nullptr);
    EXPECT_EQ(read->Whole()->name, "report.doc");
    EXPECT_TRUE(CheckedBySha256sum());

    const std::string joined = dir / "joined";
    EXPECT_EQ(Merge(Pieces(3), joined), Outcome::Done);
    EXPECT_TRUE(SameBytes(ReadFile(joined), bytes));
    EXPECT_EQ(merged.Texts().back(), kMergedThreeChecked);
}

TEST_F(ChecksumJobsTest, ADamagedPieceStopsTheMergeAndIsNamed) {
    WriteFile(source, RandomBytes(5 * 2048, 22));
    ASSERT_EQ(Split(2048, split), Outcome::Done);
    std::string third = ReadFile(Piece(3));
    third[100] ^= 0x01;
    WriteFile(Piece(3), third);
    EXPECT_FALSE(CheckedBySha256sum("--ignore-missing"));

    const std::string joined = dir / "joined";
    EXPECT_EQ(Merge(Pieces(5), joined), Outcome::Failed);
    EXPECT_THAT(merged.Texts().back(), HasSubstr(Piece(3) + " 与校验文件不符"));
    ASSERT_FALSE(merged.said.empty());
    EXPECT_EQ(merged.said.back().kind, MessageKind::Damaged) << "a result known to be wrong";
    // What stays is what was checked: the pieces before the bad one.
    EXPECT_TRUE(SameBytes(ReadFile(joined), ReadFile(Piece(1)) + ReadFile(Piece(2))));
}

TEST_F(ChecksumJobsTest, AppendInPlaceChecksTheWholeFileToo) {
    WriteFile(source, bytes);
    ASSERT_EQ(Split(2048, split), Outcome::Done);
    // Piece 1 becomes the output; the rest is appended to it.
    const std::string output = Piece(1);
    EXPECT_EQ(Merge(Pieces(3), output), Outcome::Done);
    EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
    // Pieces 2 and 3 are checked as they are copied; piece 1's bytes count for the whole.
    EXPECT_EQ(merged.Texts().back(), "合并结束 - 2 个存盘文件与校验文件相符, 整个文件也相符");
}

TEST_F(ChecksumJobsTest, NoChecksumFileMergesAsBefore) {
    WriteFile(source, bytes);
    ASSERT_EQ(
        SplitFile({.source = source, .firstPieceName = MakePieceName(source), .pieceSize = 2048},
                  split, files),
        Outcome::Done);
    EXPECT_FALSE(Exists(checksumFile));
    EXPECT_EQ(Merge(Pieces(3), dir / "joined"), Outcome::Done);
    EXPECT_EQ(merged.Texts().back(), kMergeDone);
}

// A file under the checksum file's name that is not one of these pieces is kept.
TEST_F(ChecksumJobsTest, AForeignFileUnderTheNameIsKept) {
    WriteFile(source, bytes);
    for (const std::string& foreign :
         {std::string("my own notes\n"),
          std::string(64, 'a') + "  other.iso\n"}) { // a checksum file of other files
        WriteFile(checksumFile, foreign);
        FakeObserver observer;
        EXPECT_EQ(Split(2048, observer), Outcome::Done);
        EXPECT_EQ(ReadFile(checksumFile), foreign);
        EXPECT_THAT(observer.Texts(), ElementsAre(HasSubstr("不是这些存盘文件的校验文件")));
    }
    // One of these pieces from an earlier split is replaced.
    FakeObserver again;
    WriteFile(checksumFile, std::string(64, 'b') + "  report$doc.001\n");
    EXPECT_EQ(Split(2048, again), Outcome::Done);
    EXPECT_THAT(again.Texts(), IsEmpty());
    EXPECT_TRUE(CheckedBySha256sum());
}

// Pieces on two disks: the checksum file goes with the last piece and lists all.
TEST_F(ChecksumJobsTest, ASplitAcrossDisksListsEveryPiece) {
    WriteFile(source, bytes);
    std::int64_t capacity = 2500;
    files.freeBytes = [&](const std::string&) { return capacity - files.written; };
    std::filesystem::create_directory(dir / "disk1");
    split.Answer(true, [&] {
        std::filesystem::rename(Piece(1), dir / "disk1/report$doc.001");
        capacity = files.written + 100000;
    });
    ASSERT_EQ(Split(4096, split), Outcome::Done);
    std::filesystem::rename(dir / "disk1/report$doc.001", dir / "report$doc.001.part");
    // The first disk's part and the second's make piece 1 again.
    WriteFile(Piece(1), ReadFile(dir / "report$doc.001.part") + ReadFile(Piece(1)));
    EXPECT_TRUE(CheckedBySha256sum());
}

} // namespace

namespace {

// A checksum file that is there but cannot be used is named in the merge's end;
// a whole file that differs fails the merge.
TEST_F(ChecksumJobsTest, TheMergeSaysWhatItCouldNotCheck) {
    WriteFile(source, bytes);
    ASSERT_EQ(Split(2048, split), Outcome::Done);
    const std::string good = ReadFile(checksumFile);

    WriteFile(checksumFile, "garbage\n");
    EXPECT_EQ(Merge(Pieces(3), dir / "joined"), Outcome::Done);
    EXPECT_EQ(merged.Texts().back(), "合并结束 - 注意: 没有使用校验文件:" + checksumFile +
                                         " (不是 SHA-256 校验文件) - 存盘文件没有校验");

    std::string wrongWhole = good;
    wrongWhole[wrongWhole.find(kWholeFileMark) + kWholeFileMark.size()] ^= 1;
    WriteFile(checksumFile, wrongWhole);
    FakeObserver again;
    again.Answer(true);
    EXPECT_EQ(
        MergeFiles({.items = Pieces(3), .output = dir / "joined", .verify = true}, again, files),
        Outcome::Failed);
    EXPECT_EQ(again.Texts().back(),
              "合并结束 - 3 个存盘文件与校验文件相符, 但整个文件与校验文件不符");
    ASSERT_FALSE(again.said.empty());
    EXPECT_EQ(again.said.back().kind, MessageKind::Damaged);
}

// A FIFO under the checksum file's name, held open by another process, neither
// hangs the split nor is replaced.
TEST_F(ChecksumJobsTest, AFifoUnderTheChecksumFilesNameIsKept) {
    WriteFile(source, bytes);
    ASSERT_EQ(::mkfifo(checksumFile.c_str(), 0600), 0);
    const int writer = ::open(checksumFile.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(Split(2048, split), Outcome::Done);
    EXPECT_TRUE(std::filesystem::is_fifo(checksumFile));
    EXPECT_THAT(split.Texts(), ElementsAre(HasSubstr("不是这些存盘文件的校验文件")));
    ::close(writer);
}

// The checksum file's failures are failures of the split, named.
TEST_F(ChecksumJobsTest, ASplitThatCannotMakeItsChecksumFileFails) {
    WriteFile(source, bytes);
    {
        FakeObserver observer;
        files.readAtFailName = Piece(2);
        EXPECT_EQ(Split(2048, observer), Outcome::Failed);
        // What it proves stays, under the mark: the pieces before the one it could not read.
        EXPECT_THAT(observer.Texts(),
                    ElementsAre("错误: 不能计算校验值:" + Piece(2) + " (输入/输出错误)",
                                HasSubstr(Piece(1) + " 为止")));
        const Expected<ChecksumFile> left = ReadChecksumFile(files, checksumFile);
        ASSERT_TRUE(left);
        EXPECT_TRUE(left->Incomplete());
        EXPECT_EQ(left->Pieces().size(), 1u);
        files.readAtFailName.clear();
        std::remove(checksumFile.c_str());
        for (long long n = 1; Exists(Piece(n)); ++n)
            std::remove(Piece(n).c_str());
    }
    // Without its checksum file in place no piece is begun: the disk is asked about.
    FakeObserver observer;
    observer.Answer(false);
    files.replaceError = EROFS;
    EXPECT_EQ(Split(2048, observer), Outcome::Cancelled);
    EXPECT_THAT(observer.Texts(), ElementsAre(HasSubstr("(只读文件系统)")));
    EXPECT_FALSE(Exists(checksumFile));
    EXPECT_FALSE(Exists(Piece(1)));
}

} // namespace
