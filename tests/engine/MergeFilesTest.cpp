#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/EngineTexts.h"
#include "engine/Jobs.h"

#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class MergeFilesTest : public ::testing::Test {
protected:
    // Every handle an operation opens is closed on every path.
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    // Writes the items, lists them and names the output; returns their bytes.
    std::vector<std::string> MakeItems(const std::vector<std::size_t>& sizes) {
        std::vector<std::string> contents;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const std::string name = dir / ("a$txt.00" + std::to_string(i + 1));
            contents.push_back(RandomBytes(sizes[i], i + 7));
            WriteFile(name, contents.back());
            items.push_back(name);
        }
        return contents;
    }

    Outcome Merge() { return MergeFiles({items, output}, observer, files); }

    static std::string Joined(const std::vector<std::string>& parts) {
        std::string bytes;
        for (const std::string& part : parts)
            bytes += part;
        return bytes;
    }

    TempFolder dir;
    FakeObserver observer;
    FaultFileSystem files;
    std::vector<std::string> items;
    std::string output = dir / "a.txt";
    const int descriptorsBefore_ = OpenDescriptorCount();
};

// A date stamp no write of this run can give by chance, to the nanosecond.
void SetOldDate(const std::string& name) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

struct NewOutputCase {
    std::vector<std::size_t> sizes;
};

void PrintTo(const NewOutputCase& c, std::ostream* os) {
    *os << c.sizes.size() << " items";
}

class MergeNewOutputTest : public MergeFilesTest,
                           public ::testing::WithParamInterface<NewOutputCase> {};

TEST_P(MergeNewOutputTest, JoinsTheItemsInListOrder) {
    const auto contents = MakeItems(GetParam().sizes);
    SetOldDate(items[0]);
    WriteFile(output, "an older file of that name");
    observer.Answer(true);

    EXPECT_EQ(Merge(), Outcome::Done);

    EXPECT_TRUE(SameBytes(ReadFile(output), Joined(contents)));
    EXPECT_THAT(observer.Texts(), ElementsAre(ConfirmMerge(output), kMergeDone));
    EXPECT_THAT(observer.questions,
                ElementsAre(Question{Question::Kind::ConfirmMerge, output, {}}));
    EXPECT_THAT(observer.said, ElementsAre(Said{kMergeDone, MessageKind::Notice}));
    std::vector<std::int64_t> maxima;
    for (const std::size_t size : GetParam().sizes)
        maxima.push_back(static_cast<std::int64_t>(size / 1024));
    EXPECT_EQ(observer.progress.Totals(), maxima);
    EXPECT_EQ(observer.progress.Progress(), maxima.back());
    if (contents.size() == 2) {
        // The copy step gives the output the date of item 0; append steps give none.
        const timespec date = StatOf(output).st_mtim;
        EXPECT_EQ(date.tv_sec, 1000000000);
        EXPECT_EQ(date.tv_nsec, 123456789);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, MergeNewOutputTest,
                         ::testing::Values(NewOutputCase{{1500, 3000}},
                                           NewOutputCase{{1024, 700, 4096, 1}},
                                           // An empty item adds nothing and runs no block.
                                           NewOutputCase{{2000, 0, 3000}}));

struct InPlaceCase {
    const char* item0; // how the list names the output
};

void PrintTo(const InPlaceCase& c, std::ostream* os) {
    *os << c.item0;
}

class MergeInPlaceTest : public MergeFilesTest,
                         public ::testing::WithParamInterface<InPlaceCase> {};

// Item 0 is the output: the rest goes onto its end and it is never emptied.
TEST_P(MergeInPlaceTest, AppendsToTheOutputItself) {
    const std::string original = RandomBytes(3000, 99);
    WriteFile(output, original);
    ::link(output.c_str(), (dir / "alias").c_str());
    SetOldDate(output);
    const auto contents = MakeItems({1500, 2500, 10});
    items[0] = dir / GetParam().item0;
    observer.Answer(true);

    EXPECT_EQ(Merge(), Outcome::Done);

    EXPECT_TRUE(SameBytes(ReadFile(output), original + contents[1] + contents[2]));
    EXPECT_THAT(files.created, IsEmpty());
    EXPECT_THAT(observer.Texts(), ElementsAre(ConfirmMerge(output), kMergeDone));
    EXPECT_NE(StatOf(output).st_mtim.tv_nsec, 123456789);
}

INSTANTIATE_TEST_SUITE_P(Names, MergeInPlaceTest,
                         ::testing::Values(InPlaceCase{"a.txt"}, // the same name
                                           InPlaceCase{"alias"}, // a hard link to it
                                           InPlaceCase{"./a.txt"}));

struct DuplicateCase {
    const char* output; // names item 2 in some form
};

void PrintTo(const DuplicateCase& c, std::ostream* os) {
    *os << c.output;
}

class MergeDuplicateTest : public MergeFilesTest,
                           public ::testing::WithParamInterface<DuplicateCase> {};

// An output that is one of the later items would be emptied before it is read.
TEST_P(MergeDuplicateTest, RefusesAnOutputThatIsALaterItem) {
    const auto contents = MakeItems({1500, 2500, 3500});
    ::link(items[2].c_str(), (dir / "link").c_str());
    output = dir / GetParam().output;

    EXPECT_EQ(Merge(), Outcome::Failed);

    EXPECT_THAT(observer.said,
                ElementsAre(Said{"有一相同文件:" + output + " 在列表框中", MessageKind::Notice}));
    EXPECT_THAT(observer.questions, IsEmpty());
    EXPECT_THAT(files.created, IsEmpty());
    EXPECT_TRUE(SameBytes(ReadFile(items[2]), contents[2]));
}

INSTANTIATE_TEST_SUITE_P(Names, MergeDuplicateTest,
                         ::testing::Values(DuplicateCase{"a$txt.003"}, DuplicateCase{"link"},
                                           DuplicateCase{"./a$txt.003"}));

// Names are told apart as the file system tells them: by every byte.
TEST_F(MergeFilesTest, NamesDifferingInCaseAreDifferentFiles) {
    const auto contents = MakeItems({1500, 2500});
    const std::string upper = dir / "A$TXT.001";
    WriteFile(upper, "other");
    output = upper;
    observer.Answer(true);

    EXPECT_EQ(Merge(), Outcome::Done);

    EXPECT_TRUE(SameBytes(ReadFile(upper), Joined(contents)));
    EXPECT_TRUE(SameBytes(ReadFile(items[0]), contents[0]));
}

TEST_F(MergeFilesTest, CancelKeepsWhatWasWritten) {
    const auto contents = MakeItems({3000, 3000, 3000, 3000});
    files.chunkCap = 1024;
    observer.onPump = [&] {
        // One block of item 1 is in when the user cancels.
        if (observer.progress.Totals().size() == 2 && observer.progress.Progress() == 1)
            observer.cancelRequested = true;
    };
    observer.Answer(true);

    EXPECT_EQ(Merge(), Outcome::Cancelled);

    EXPECT_TRUE(SameBytes(ReadFile(output), contents[0] + contents[1].substr(0, 1024)));
    // Never "done": what stays is said instead.
    EXPECT_THAT(observer.Texts(),
                ElementsAre(ConfirmMerge(output), texts::MergeCancelled(output, 1, true)));
}

// The list and the output are taken once: edits during the merge change nothing.
TEST_F(MergeFilesTest, ListAndOutputAreReadOnce) {
    const auto contents = MakeItems({3000, 3000, 3000});
    const std::string asked = output;
    files.chunkCap = 1024;
    observer.onPump = [&] {
        items = {dir / "elsewhere"};
        output = dir / "elsewhere";
    };
    observer.Answer(true);

    EXPECT_EQ(Merge(), Outcome::Done);

    EXPECT_TRUE(SameBytes(ReadFile(asked), Joined(contents)));
    EXPECT_FALSE(Exists(dir / "elsewhere"));
}

struct MissingItemCase {
    std::size_t missing; // index of the item that cannot be opened
};

void PrintTo(const MissingItemCase& c, std::ostream* os) {
    *os << "item " << c.missing;
}

class MergeMissingItemTest : public MergeFilesTest,
                             public ::testing::WithParamInterface<MissingItemCase> {};

// A later item that cannot be opened is named and skipped; the merge goes on.
TEST_P(MergeMissingItemTest, NamesTheItemAndGoesOn) {
    auto contents = MakeItems({1500, 2500, 3500, 100});
    const std::string missing = items[GetParam().missing];
    std::filesystem::remove(missing);
    contents[GetParam().missing].clear();
    observer.Answer(true);

    EXPECT_EQ(Merge(), Outcome::Failed);

    EXPECT_TRUE(SameBytes(ReadFile(output), Joined(contents)));
    EXPECT_THAT(observer.Texts(),
                ElementsAre(ConfirmMerge(output),
                            "不能打开文件:" + missing + " (没有那个文件或目录)", kMergeDone));
}

INSTANTIATE_TEST_SUITE_P(Steps, MergeMissingItemTest,
                         ::testing::Values(MissingItemCase{1}, // in the copy step
                                           MissingItemCase{2}  // in an append step
                                           ));

// Without item 0 or the output there is nothing to append to: the merge stops
// there, and an older file under the output's name gets nothing.
TEST_F(MergeFilesTest, StopsWhenItemZeroCannotBeOpened) {
    MakeItems({1500, 2500, 3500});
    std::filesystem::remove(items[0]);
    WriteFile(output, "older");
    observer.Answer(true);

    EXPECT_EQ(Merge(), Outcome::Failed);

    EXPECT_THAT(observer.Texts(), ElementsAre(ConfirmMerge(output), "不能打开文件:" + items[0] +
                                                                        " (没有那个文件或目录)"));
    EXPECT_TRUE(SameBytes(ReadFile(output), "older"));
}

TEST_F(MergeFilesTest, StopsWhenTheOutputCannotBeCreated) {
    MakeItems({1500, 2500, 3500});
    output = dir / "missing/a.txt";
    observer.Answer(true);

    EXPECT_EQ(Merge(), Outcome::Failed);

    EXPECT_THAT(observer.Texts(), ElementsAre(ConfirmMerge(output), "错误: 不能建立文件:" + output +
                                                                        " (没有那个文件或目录)"));
}

TEST_F(MergeFilesTest, NeedsTwoItems) {
    for (const std::size_t count : {0u, 1u}) {
        FakeObserver fresh;
        const std::vector<std::string> few(count, dir / "x");
        EXPECT_EQ(MergeFiles({few, output}, fresh, files), Outcome::Failed);
        EXPECT_THAT(fresh.said, ElementsAre(Said{kTooFewItems, MessageKind::Notice}));
        EXPECT_THAT(fresh.questions, IsEmpty());
    }
    EXPECT_THAT(files.created, IsEmpty());
}

TEST_F(MergeFilesTest, NoAtTheConfirmationTouchesNothing) {
    MakeItems({1500, 2500});
    observer.Answer(false);
    EXPECT_EQ(Merge(), Outcome::Cancelled);
    EXPECT_THAT(observer.Texts(), ElementsAre(ConfirmMerge(output)));
    EXPECT_FALSE(Exists(output));
}

} // namespace
