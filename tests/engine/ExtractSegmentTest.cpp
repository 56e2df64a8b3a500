/*
 * Runs ExtractSegment on real files and checks the outcome, the target's bytes, the texts shown to
 * the user and the progress. Ranges are given in KB, with the start included and the end left out,
 * while the files are compared in bytes. The fixture writes a 3000-byte source, so ranges can end
 * inside it, run past its end or begin beyond it. Tests set faults, hooks or another target name
 * first and then call Extract.
 */
#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/Jobs.h"
#include "platform/Errors.h"
#include "platform/FilePrimitives.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ExtractSegmentTest : public ::testing::Test {
protected:
    // Every handle an operation opens is closed on every path.
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    ExtractSegmentTest() { WriteFile(source, bytes); }

    Outcome Extract(int start, int end) {
        return ExtractSegment({source, targetName, start, end}, observer, files);
    }

    TempFolder dir;
    FakeObserver observer;
    FaultFileSystem files;
    const std::string source = dir / "source.bin";
    const std::string target = dir / "segment.bin";
    // Extract reads this name at each call, so a test can redirect the output while target keeps
    // the usual path.
    std::string targetName = target;
    const std::string bytes = RandomBytes(3000);
    // Declared last, so it is counted after the folder, observer and file system exist. TearDown
    // runs while they are still alive, so whatever they hold open is in both counts.
    const int descriptorsBefore_ = OpenDescriptorCount();
};

struct RangeCase {
    int start;
    int end;
    // In bytes, unlike start and end: 1..2 KB gives from 1024 and count 1024.
    std::size_t from; // the bytes of the source the segment holds
    std::size_t count;
    bool complete; // false: the source ended inside the range
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.start << ".." << c.end << " KB";
}

class ExtractRangeTest : public ExtractSegmentTest,
                         public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ExtractRangeTest, HoldsTheRangeAndNoMore) {
    const RangeCase& c = GetParam();
    // The old content must vanish completely, even for 1..1, where the new segment is empty.
    WriteFile(target, "an older file of that name");

    const Outcome outcome = Extract(c.start, c.end);

    EXPECT_TRUE(SameBytes(ReadFile(target), bytes.substr(c.from, c.count)));
    // The total is set once, in KB, from the range asked for and not from what the source can
    // give: 2..5 gives 3 although only 952 bytes follow.
    EXPECT_THAT(observer.progress.Totals(), ElementsAre(c.end - c.start));
    if (c.complete) {
        EXPECT_EQ(outcome, Outcome::Done);
        EXPECT_THAT(observer.Texts(), IsEmpty());
        EXPECT_EQ(observer.progress.Progress(), c.end - c.start);
    } else {
        // The user learns the segment is short, and which file ran out.
        EXPECT_EQ(outcome, Outcome::Failed);
        EXPECT_THAT(observer.Texts(),
                    ElementsAre("注意: 文件 " + source + " 在所选范围内提前结束, " + target +
                                " 比要求的短"));
    }
    EXPECT_THAT(observer.events, IsEmpty());
    EXPECT_TRUE(SameBytes(ReadFile(source), bytes));
}

// With 3000 bytes, 2..5 starts at 2048 and finds 952. 4..6 starts at 4096, beyond the end, so its
// row uses from 0 and count 0: substr would throw for a position past the string's end.
INSTANTIATE_TEST_SUITE_P(Ranges, ExtractRangeTest,
                         ::testing::Values(RangeCase{0, 2, 0, 2048, true},
                                           RangeCase{1, 2, 1024, 1024, true},
                                           // Start equal to end: an empty file.
                                           RangeCase{1, 1, 0, 0, true},
                                           // Past the end of the source.
                                           RangeCase{2, 5, 2048, 952, false},
                                           RangeCase{4, 6, 0, 0, false}));

TEST_F(ExtractSegmentTest, EndBelowStartIsARangeErrorAndMakesNothing) {
    // A reversed range leaves as an exception, whereas a negative start is reported as Failed with
    // a text.
    EXPECT_THROW(Extract(2, 1), RangeError);
    EXPECT_FALSE(Exists(target));
    EXPECT_TRUE(observer.progress.calls.empty()) << "checked before anything else";
    // The source was let go: an open that admits no other succeeds.
    EXPECT_TRUE(FileOpenRead(source, ShareMode::NotShared).IsOpen());
}

TEST_F(ExtractSegmentTest, NegativeStartIsRefused) {
    EXPECT_EQ(Extract(-1, 2), Outcome::Failed);
    EXPECT_THAT(observer.Texts(), ElementsAre("错误: 开始位置不能小于 0 KB"));
    EXPECT_FALSE(Exists(target));
}

TEST_F(ExtractSegmentTest, TargetThatIsTheSourceIsNeverCreated) {
    // The refusal must be the same with locks honoured or ignored, so it cannot rest on a lock
    // conflict alone.
    for (const bool locksIgnored : {false, true}) {
        files.locksIgnored = locksIgnored;
        // The second spelling reaches the same file by a different string, so comparing names
        // would not be enough.
        for (const std::string& name : {source, dir / "./source.bin"}) {
            FakeObserver fresh;
            EXPECT_EQ(ExtractSegment({source, name, 0, 1}, fresh, files), Outcome::Failed);
            EXPECT_THAT(fresh.Texts(),
                        ElementsAre("错误: 不能建立文件:" + name + " (是被读取的文件)"));
        }
    }
    // Creating the target would have emptied the source before the first read.
    EXPECT_TRUE(SameBytes(ReadFile(source), bytes));
}

TEST_F(ExtractSegmentTest, TargetThatCannotBeCreatedIsNamed) {
    const std::string missing = dir / "missing/segment.bin";
    targetName = missing;
    EXPECT_EQ(Extract(0, 1), Outcome::Failed);
    EXPECT_THAT(observer.Texts(),
                ElementsAre("错误: 不能建立文件:" + missing + " (没有那个文件或目录)"));
}

// The source is read not shared: one held open elsewhere is refused here.
TEST_F(ExtractSegmentTest, SourceHeldElsewhereCannotBeRead) {
    // Has to stay open across Extract. As a local it is closed before TearDown counts descriptors.
    const FileHandle held = FileOpenRead(source, ShareMode::Shared);
    ASSERT_TRUE(held.IsOpen());
    EXPECT_EQ(Extract(0, 1), Outcome::Failed);
    EXPECT_THAT(observer.Texts(), ElementsAre("错误: 不能读取文件:" + source + " (设备或资源忙)"));
    EXPECT_FALSE(Exists(target));
}

// Positions past 2 GB: a sparse source with known bytes beyond that mark.
TEST_F(ExtractSegmentTest, PositionsPastTwoGigabytesWork) {
    // 2 << 20 is 2097152 KB, or 2 GB. The start in bytes is 2097153 * 1024 = 2147484672, just past
    // the largest signed 32-bit value, 2147483647.
    const std::int64_t startKb = (std::int64_t{2} << 20) + 1; // 2 GB + 1 KB
    const std::string tail = RandomBytes(2048, 5);
    {
        std::ofstream out(source, std::ios::binary);
        // Seeking past the end before writing leaves a hole, so the file need not take up 2 GB of
        // disk.
        out.seekp(startKb * 1024);
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    }
    EXPECT_EQ(ExtractSegment({source, target, startKb, startKb + 2}, observer, files),
              Outcome::Done);

    EXPECT_TRUE(SameBytes(ReadFile(target), tail));
}

TEST_F(ExtractSegmentTest, EventsRunDuringTheCopy) {
    // Splits the 2048 bytes into two chunks, which gives the two pumps expected below.
    files.chunkCap = 1024;
    EXPECT_EQ(Extract(0, 2), Outcome::Done);
    EXPECT_EQ(observer.pumps, 2);
}

// The cancel command stops the copy at the next chunk; what was copied stays.
TEST_F(ExtractSegmentTest, CancelKeepsThePartCopiedAndSaysSo) {
    files.chunkCap = 1024;
    // The second pump comes before the second chunk is copied, so cancelling there leaves exactly
    // the first 1024 bytes.
    observer.onPump = [&] { observer.cancelRequested = observer.pumps == 2; };
    EXPECT_EQ(Extract(0, 2), Outcome::Cancelled);
    EXPECT_TRUE(SameBytes(ReadFile(target), bytes.substr(0, 1024)));
    EXPECT_THAT(observer.Texts(), ElementsAre("截取已取消 - " + target + " 只含所截取的前 1 KB"));
}

} // namespace
