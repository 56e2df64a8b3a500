#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/Jobs.h"
#include "engine/checksums/Sha256.h"
#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

std::string WriteFailedText(const std::string& name, int error) {
    return "错误: 写文件出错:" + name + " (" + ErrorText(error) + ")";
}

std::string ReadFailedText(const std::string& name, int error) {
    return "错误: 读文件出错:" + name + " (" + ErrorText(error) + ")";
}

// A real medium that fills up: a small tmpfs, half taken by a filler file the
// user deletes when asked for room.
class FullMediumTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        if (::mount("tmpfs", medium.Path().c_str(), "tmpfs", 0, "size=512k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        if (mounted)
            ::umount2(medium.Path().c_str(), MNT_DETACH);
    }

    TempFolder dir;
    TempFolder medium;
    bool mounted = false;
};

// With the room test seeing the real room, and blind to it (the write itself
// then meets the full medium): either way the question comes, and after room is
// made the piece goes on in the same file with no byte lost.
TEST_P(FullMediumTest, PieceGoesOnAfterRoomIsMade) {
    const bool roomTestBlind = GetParam();
    const std::string source = dir / "source.bin";
    const std::string bytes = RandomBytes(300 * 1024);
    WriteFile(source, bytes);
    const std::string filler = medium / "filler";
    WriteFile(filler, std::string(400 * 1024, 'x'));
    FakeObserver observer;
    FaultFileSystem files;
    if (roomTestBlind)
        files.freeBytes = [](const std::string&) { return std::int64_t{1} << 40; };
    observer.Answer(true, [&] { std::filesystem::remove(filler); });

    EXPECT_EQ(SplitFile({source, medium / "p.000", 200 * 1024}, observer, files), Outcome::Done);

    EXPECT_THAT(observer.Texts(), ElementsAre(StartsWith(kDiskFull)));
    EXPECT_THAT(observer.listItems, ElementsAre(medium / "p.001", medium / "p.002"));
    EXPECT_TRUE(SameBytes(ReadFile(medium / "p.001") + ReadFile(medium / "p.002"), bytes));
}

INSTANTIATE_TEST_SUITE_P(RoomTest, FullMediumTest, ::testing::Values(false, true));

enum class Op { Split, Extract, Merge };

// Each operation on a 6000-byte source, with the file it writes and what that
// file should hold.
class OperationFaultTest : public ::testing::TestWithParam<Op> {
protected:
    // Every handle an operation opens is closed on every path.
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    std::string Output() const {
        switch (GetParam()) {
        case Op::Split:
            return dir / "p.001";
        case Op::Extract:
            return dir / "segment";
        case Op::Merge:
            return dir / "joined";
        }
        return {};
    }
    // The file the operation reads last.
    std::string Input() const { return GetParam() == Op::Merge ? dir / "b" : dir / "source"; }
    std::string Expected() const {
        return GetParam() == Op::Extract ? bytes.substr(0, 5120) : bytes;
    }
    // How much of the output comes before the bytes of Input.
    std::size_t InputOffset() const { return GetParam() == Op::Merge ? 3000 : 0; }

    Outcome Run() {
        switch (GetParam()) {
        case Op::Split:
            WriteFile(dir / "source", bytes);
            return SplitFile({dir / "source", dir / "p.000", 8192}, observer, files);
        case Op::Extract:
            WriteFile(dir / "source", bytes);
            return ExtractSegment({dir / "source", Output(), 0, 5}, observer, files);
        case Op::Merge:
            WriteFile(dir / "a", bytes.substr(0, 3000));
            WriteFile(dir / "b", bytes.substr(3000));
            observer.Answer(true);
            return MergeFiles({{dir / "a", dir / "b"}, Output()}, observer, files);
        }
        return Outcome::Failed;
    }

    TempFolder dir;
    FakeObserver observer;
    FaultFileSystem files;
    const std::string bytes = RandomBytes(6000);
    const int descriptorsBefore_ = OpenDescriptorCount();
};

std::string OpName(const ::testing::TestParamInfo<Op>& info) {
    switch (info.param) {
    case Op::Split:
        return "Split";
    case Op::Extract:
        return "Extract";
    case Op::Merge:
        return "Merge";
    }
    return "";
}

// A write that comes up short and then fails: reported with the file and the
// reason, never taken for success.
TEST_P(OperationFaultTest, WriteFailureIsReported) {
    files.writeRoom = 1000;
    files.writeError = EIO;

    EXPECT_EQ(Run(), Outcome::Failed);

    EXPECT_EQ(observer.Texts().back(), WriteFailedText(Output(), EIO));
    EXPECT_THAT(observer.Texts(), Not(Contains(kMergeDone)));
    EXPECT_TRUE(SameBytes(ReadFile(Output()), Expected().substr(0, 1000)));
}

// Write-back failures surface at the close, which counts as a write.
TEST_P(OperationFaultTest, CloseFailureIsReported) {
    files.closeFailName = Output();
    EXPECT_EQ(Run(), Outcome::Failed);
    EXPECT_EQ(observer.Texts().back(), WriteFailedText(Output(), EIO));
}

TEST_P(OperationFaultTest, ReadErrorEndsTheCopy) {
    files.readFailName = Input();
    files.readFailAfter = 1024;

    EXPECT_EQ(Run(), Outcome::Failed);

    EXPECT_EQ(observer.Texts().back(), ReadFailedText(Input(), EIO));
    EXPECT_TRUE(SameBytes(ReadFile(Output()), Expected().substr(0, InputOffset() + 1024)));
}

// Where the kernel will not copy between the two files, the buffer copy gives
// the same bytes, and the kernel is not asked again.
TEST_P(OperationFaultTest, BufferCopyGivesTheSameBytes) {
    files.refuseCopyRange = EXDEV;
    EXPECT_EQ(Run(), Outcome::Done);
    EXPECT_TRUE(SameBytes(ReadFile(Output()), Expected()));
    EXPECT_EQ(files.copyRangeCalls, 1);
    EXPECT_GT(files.readCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationFaultTest,
                         ::testing::Values(Op::Split, Op::Extract, Op::Merge), OpName);

// Outside the split a full medium is a write failure like any other.
TEST(FullMediumOutsideTheSplit, IsReportedWithItsReason) {
    for (const bool movesNothing : {false, true}) {
        TempFolder dir;
        FakeObserver observer;
        FaultFileSystem files;
        files.writeRoom = 0;
        files.writeMovesNothing = movesNothing;
        WriteFile(dir / "source", RandomBytes(3000));
        EXPECT_EQ(ExtractSegment({dir / "source", dir / "segment", 0, 2}, observer, files),
                  Outcome::Failed);
        EXPECT_THAT(observer.Texts(), ElementsAre(WriteFailedText(dir / "segment", ENOSPC)));
    }
}

// In the split a full medium is the disk question; the part written stays,
// flushed, and nothing passes as done.
TEST(FullMediumInTheSplit, AsksForADisk) {
    for (const bool movesNothing : {false, true}) {
        TempFolder dir;
        FakeObserver observer;
        FaultFileSystem files;
        const std::string bytes = RandomBytes(6000);
        WriteFile(dir / "source", bytes);
        files.writeRoom = 1000;
        files.writeMovesNothing = movesNothing;
        observer.Answer(false);

        EXPECT_EQ(SplitFile({dir / "source", dir / "p.000", 8192}, observer, files),
                  Outcome::Cancelled);

        EXPECT_THAT(observer.Texts(), ElementsAre(StartsWith(kDiskFull)));
        EXPECT_TRUE(SameBytes(ReadFile(dir / "p.001"), bytes.substr(0, 1000)));
        EXPECT_THAT(files.flushed, ElementsAre(dir / "p.001"));
    }
}

struct RoomCase {
    std::int64_t room;
    std::int64_t pieceAtQuestion; // -1: asked before the piece was made
};

void PrintTo(const RoomCase& c, std::ostream* os) {
    *os << c.room << " bytes free";
}

class RoomTest : public ::testing::TestWithParam<RoomCase> {};

// Chunks never exceed the room in whole KB, so the question comes at the byte
// where 1 KB blocks, each after its own room test, would have brought it.
TEST_P(RoomTest, QuestionComesWhereOneKilobyteBlocksWouldBringIt) {
    TempFolder dir;
    FakeObserver observer;
    FaultFileSystem files;
    WriteFile(dir / "source", RandomBytes(10000));
    const std::int64_t room = GetParam().room;
    files.freeBytes = [&](const std::string&) { return room - files.written; };
    std::int64_t pieceAtQuestion = -2;
    observer.Answer(false, [&] {
        pieceAtQuestion = Exists(dir / "p.001") ? StatOf(dir / "p.001").st_size : -1;
    });

    EXPECT_EQ(SplitFile({dir / "source", dir / "p.000", 8192}, observer, files),
              Outcome::Cancelled);

    EXPECT_EQ(pieceAtQuestion, GetParam().pieceAtQuestion);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomTest,
                         ::testing::Values(RoomCase{0, -1}, RoomCase{1023, -1},
                                           RoomCase{1024, 1024}, RoomCase{2047, 1024},
                                           RoomCase{3072, 3072}, RoomCase{5000, 4096}));

// A source that shrinks while it is split: the loop ends and the user is told.
TEST(ShrinkingSource, EndsTheSplitWithAMessage) {
    TempFolder dir;
    FakeObserver observer;
    FaultFileSystem files;
    const std::string source = dir / "source";
    WriteFile(source, RandomBytes(4096));
    files.chunkCap = 1024;
    observer.onPump = [&] { std::filesystem::resize_file(source, 1500); };

    EXPECT_EQ(SplitFile({source, dir / "p.000", 8192}, observer, files), Outcome::Failed);

    EXPECT_THAT(observer.Texts(), ElementsAre("错误: 文件提前结束:" + source + " - 切割没有完成"));
    EXPECT_EQ(StatOf(dir / "p.001").st_size, 1500);
}

// A merge item that shrinks after it was measured.
TEST(ShrinkingSource, EndsTheMergeWithAMessage) {
    TempFolder dir;
    FakeObserver observer;
    FaultFileSystem files;
    WriteFile(dir / "a", RandomBytes(3000));
    WriteFile(dir / "b", RandomBytes(3000));
    files.chunkCap = 1024;
    observer.onPump = [&] {
        if (observer.progress.Totals().size() == 2)
            std::filesystem::resize_file(dir / "b", 1500);
    };
    observer.Answer(true);

    EXPECT_EQ(MergeFiles({{dir / "a", dir / "b"}, dir / "out"}, observer, files), Outcome::Failed);

    EXPECT_EQ(observer.Texts().back(),
              "错误: 文件提前结束:" + dir / "b" + " - " + dir / "out" + " 不完整");
    EXPECT_EQ(StatOf(dir / "out").st_size, 4500);
}

} // namespace

namespace {

// Sources whose size says nothing of what a read gives are refused before any
// file is made, by every operation, naming the file.
TEST(NonRegularSource, IsRefusedByEveryOperation) {
    TempFolder dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(dir / "a", RandomBytes(2000));
    for (const std::string& source :
         {std::string("/dev/zero"), fifo, std::string("/proc/self/status")}) {
        const std::string refused = source + " (不是普通文件)";
        FaultFileSystem files;
        FakeObserver split;
        EXPECT_EQ(SplitFile({source, dir / "p.000", 1024}, split, files), Outcome::Failed);
        EXPECT_THAT(split.Texts(), ElementsAre("错误: 不能读文件:" + refused));

        FakeObserver extract;
        EXPECT_EQ(ExtractSegment({source, dir / "part", 0, 4}, extract, files), Outcome::Failed);
        EXPECT_THAT(extract.Texts(), ElementsAre("错误: 不能读取文件:" + refused));

        FakeObserver merge;
        merge.Answer(true);
        EXPECT_EQ(MergeFiles({{source, dir / "a"}, dir / "joined"}, merge, files), Outcome::Failed);
        EXPECT_THAT(merge.Texts(), Contains("不能打开文件:" + refused));
        EXPECT_TRUE(files.created.empty()) << source;
    }
}

// A folder that cannot be searched is said to be so: no disk question that no
// new disk could answer.
TEST(UnreachableFolder, IsReportedNotAskedAbout) {
    TempFolder dir;
    WriteFile(dir / "source", RandomBytes(3000));
    FaultFileSystem files;
    files.freeBytes = [](const std::string&) {
        errno = EACCES;
        return std::int64_t{-1};
    };
    FakeObserver observer;
    EXPECT_EQ(SplitFile({dir / "source", dir / "locked/p.000", 1024}, observer, files),
              Outcome::Failed);
    EXPECT_THAT(observer.Texts(), ElementsAre("错误: 不能访问文件夹:" + dir / "locked" + " (" +
                                              ErrorText(EACCES) + ")"));
    EXPECT_TRUE(files.created.empty());
}

} // namespace

namespace {

// Standard input made a pipe fed by a thread, for the test's life.
class PipedStandardInput {
public:
    explicit PipedStandardInput(std::string bytes) : saved_(::dup(STDIN_FILENO)) {
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("pipe");
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
            for (std::size_t done = 0; done < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~PipedStandardInput() {
        writer_.join();
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
    std::thread writer_;
};

// From a pipe nothing can be read again: the bytes a full disk did not take wait
// for the next disk, and the checksum file still lists the whole piece.
TEST(SplitFromPipeTest, TheDiskQuestionLosesNoByte) {
    TempFolder dir;
    const std::string bytes = RandomBytes(300 * 1024 + 5, 9);
    std::filesystem::create_directory(dir / "disk1");
    FakeObserver observer;
    FaultFileSystem files;
    files.refuseCopyRange = EXDEV;
    files.freeBytes = [](const std::string&) { return std::int64_t{1} << 40; };
    files.writeRoom = 150 * 1024 + 100; // the write itself meets the full medium
    observer.Answer(true, [&] {
        std::filesystem::rename(dir / "p$bin.001", dir / "disk1/p$bin.001");
        files.writeRoom.reset();
    });
    {
        const PipedStandardInput input(bytes);
        EXPECT_EQ(SplitFile({.source = "-",
                             .firstPieceName = dir / "p$bin.000",
                             .pieceSize = 200 * 1024,
                             .checksums = true},
                            observer, files),
                  Outcome::Done);
    }
    EXPECT_THAT(observer.Texts(), ElementsAre(StartsWith(kDiskFull)));
    const std::string first = ReadFile(dir / "disk1/p$bin.001") + ReadFile(dir / "p$bin.001");
    EXPECT_TRUE(SameBytes(first + ReadFile(dir / "p$bin.002"), bytes));
    EXPECT_FALSE(Exists(dir / "p$bin.003")) << "no empty piece at the pipe's end";
    const std::string checksums = ReadFile(dir / "p.bin.sha256");
    EXPECT_NE(checksums.find(Sha256::HexOf(bytes.substr(0, 200 * 1024)) + "  p$bin.001\n"),
              std::string::npos);
    EXPECT_NE(checksums.find(Sha256::HexOf(bytes) + "  p.bin\n"), std::string::npos) << checksums;
}

} // namespace
