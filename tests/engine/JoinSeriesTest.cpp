// A whole series joined from any one piece: checked, placed only when right,
// nothing left behind, and never over anything but a regular file.
#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/EngineTexts.h"
#include "engine/Jobs.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/series/PieceNames.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Runs with the current folder set to folder: a join's default output goes there.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

class JoinSeriesTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    // Splits dir/name into pieces of 2 KB with a checksum file; returns the pieces.
    std::vector<std::string> SplitWithChecksums(const std::string& name,
                                                const std::string& firstPiece = "") {
        WriteFile(dir / name, bytes);
        FakeObserver split;
        const std::string first = firstPiece.empty() ? MakePieceName(dir / name) : firstPiece;
        EXPECT_EQ(SplitFile({.source = dir / name,
                             .firstPieceName = first,
                             .pieceSize = 2048,
                             .checksums = true},
                            split, files),
                  Outcome::Done);
        std::filesystem::remove(dir / name);
        std::vector<std::string> pieces;
        for (long long n = 1; n <= 3; ++n)
            pieces.push_back(NumberedPieceName(PieceBaseName(first), n));
        return pieces;
    }

    Outcome Join(const std::string& piece, const std::string& output = "") {
        observer.Answer(true);
        return JoinSeries({.named = {piece}, .output = output}, observer, files);
    }

    TempFolder dir;
    FaultFileSystem files;
    FakeObserver observer;
    const std::string bytes = RandomBytes(5 * 1024 + 300, 31);
    const int descriptorsBefore_ = OpenDescriptorCount();
};

// Anyone's series: coreutils' `split -d -a 3 --numeric-suffixes=1` of f.bin, a
// split of a file without a dot, and Zarvok's own; the output is the file the
// series rebuilds, in the current folder.
TEST_F(JoinSeriesTest, RebuildsTheSeriesNameForAnyNumbering) {
    const struct {
        std::vector<std::string> pieces;
        std::string rebuilt;
    } cases[] = {
        {{"f.bin.001", "f.bin.002", "f.bin.003"}, "f.bin"},
        {{"data.001", "data.002"}, "data"},
        {{"big.0001", "big.0002"}, "big"},
        {{"report$doc.001", "report$doc.002"}, "report.doc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rebuilt);
        TempFolder pieces;
        std::string whole;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            // A split's sizes: all alike but the last, which is shorter.
            const std::string part = RandomBytes(i + 1 < c.pieces.size() ? 1500 : 700, i);
            WriteFile(pieces / c.pieces[i], part);
            whole += part;
        }
        std::filesystem::create_directory(dir / "out");
        const InFolder here(dir / "out");
        FakeObserver fresh;
        fresh.Answer(true);
        EXPECT_EQ(JoinSeries({.named = {pieces / c.pieces.back()}}, fresh, files), Outcome::Done);
        EXPECT_TRUE(SameBytes(ReadFile(dir / ("out/" + c.rebuilt)), whole));
        EXPECT_EQ(fresh.questions.front().subject, c.rebuilt);
        std::filesystem::remove_all(dir / "out");
    }
}

// The whole-file line names the output, however the pieces are named (--to).
TEST_F(JoinSeriesTest, TheChecksumFilesWholeLineNamesTheOutput) {
    const auto pieces = SplitWithChecksums("src.bin", dir / "p$q.000");
    std::filesystem::create_directory(dir / "out");
    const InFolder here(dir / "out");
    EXPECT_EQ(Join(pieces[1]), Outcome::Done);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "out/src.bin"), bytes));
    EXPECT_EQ(observer.Texts().back(), kMergedThreeChecked);
}

// An output that is a link is written at its target; the link stays a link.
TEST_F(JoinSeriesTest, AnOutputLinkIsWrittenAtItsTarget) {
    const auto pieces = SplitWithChecksums("r.bin");
    std::filesystem::create_directory(dir / "real");
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "over an existing file" : "a dangling link");
        std::filesystem::remove(dir / "real/target");
        if (targetExists)
            WriteFile(dir / "real/target", "old");
        std::filesystem::remove(dir / "link");
        std::filesystem::create_symlink("real/target", dir / "link");
        FakeObserver fresh;
        fresh.Answer(true);
        EXPECT_EQ(JoinSeries({.named = {pieces[0]}, .output = dir / "link"}, fresh, files),
                  Outcome::Done);
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
        EXPECT_TRUE(SameBytes(ReadFile(dir / "real/target"), bytes));
        EXPECT_EQ(FolderNames(dir / "real"), std::vector<std::string>{"target"});
    }
}

// Only a regular file is ever replaced: a folder is refused; a device (here
// through a link) is written to in order, as a stream, and stays what it is.
TEST_F(JoinSeriesTest, AnOutputThatIsNoRegularFileIsNeverReplaced) {
    const auto pieces = SplitWithChecksums("r.bin");
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink("/dev/null", dir / "to-null");
    {
        FakeObserver fresh;
        fresh.Answer(true);
        EXPECT_EQ(JoinSeries({.named = {pieces[0]}, .output = dir / "folder"}, fresh, files),
                  Outcome::Failed);
        EXPECT_THAT(fresh.Texts(), ElementsAre(HasSubstr(texts::NotReplaceableText())));
        EXPECT_FALSE(fresh.AllAnswered()) << "refused before the question";
    }
    FakeObserver streamed;
    EXPECT_EQ(JoinSeries({.named = {pieces[0]}, .output = dir / "to-null"}, streamed, files),
              Outcome::Done);
    EXPECT_THAT(streamed.questions, ::testing::IsEmpty()) << "nothing replaced, nothing asked";
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "to-null"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// A join promises a checked result: a checksum file it cannot use stops it.
TEST_F(JoinSeriesTest, AnUnusableChecksumFileStopsTheJoin) {
    const auto pieces = SplitWithChecksums("r.bin");
    const std::string checksums = dir / "r.bin.sha256";
    const std::string good = ReadFile(checksums);
    const struct {
        const char* label;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"unparseable", [&] { WriteFile(checksums, "not a checksum file\n"); },
         texts::NotAChecksumFileText()},
        {"a link",
         [&] {
             WriteFile(dir / "elsewhere", good);
             std::filesystem::create_symlink(dir / "elsewhere", checksums);
         },
         texts::IsLinkText()},
        {"a folder", [&] { std::filesystem::create_directory(checksums); },
         texts::NotRegularFileText()},
        {"a FIFO held open", [&] { ::mkfifo(checksums.c_str(), 0600); },
         texts::NotRegularFileText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(checksums);
        c.make();
        const int writer =
            std::filesystem::is_fifo(checksums) ? ::open(checksums.c_str(), O_RDWR) : -1;
        FakeObserver fresh;
        EXPECT_EQ(JoinSeries({.named = {pieces[0]}, .output = dir / "out"}, fresh, files),
                  Outcome::Failed);
        EXPECT_THAT(fresh.Texts(),
                    ElementsAre("错误: 不能使用校验文件:" + checksums + " (" + c.reason + ")"));
        EXPECT_FALSE(Exists(dir / "out"));
        if (writer >= 0)
            ::close(writer);
    }
}

// A whole file known to be wrong never takes the output's name.
TEST_F(JoinSeriesTest, AWholeFileThatDiffersLeavesNothing) {
    const auto pieces = SplitWithChecksums("r.bin");
    std::string text = ReadFile(dir / "r.bin.sha256");
    const auto whole = text.find(kWholeFileMark) + kWholeFileMark.size();
    text[whole] = text[whole] == '0' ? '1' : '0';
    WriteFile(dir / "r.bin.sha256", text);
    WriteFile(dir / "out", "kept");
    EXPECT_EQ(Join(pieces[0], dir / "out"), Outcome::Failed);
    EXPECT_THAT(observer.Texts(), Contains(texts::WholeFileDiffers(dir / "out")));
    EXPECT_EQ(ReadFile(dir / "out"), "kept");
}

// A stale piece of an older, longer split is no part of this series.
TEST_F(JoinSeriesTest, PiecesPastTheChecksumFileAreLeftOut) {
    const auto pieces = SplitWithChecksums("r.bin");
    const std::string stale = dir / "r$bin.004";
    WriteFile(stale, "from an older split");
    EXPECT_EQ(Join(pieces[0], dir / "out"), Outcome::Done);
    EXPECT_TRUE(SameBytes(ReadFile(dir / "out"), bytes));
    EXPECT_THAT(observer.Texts(), Contains(texts::PiecesLeftOut(stale)));
}

TEST_F(JoinSeriesTest, AMissingOrDamagedPieceWritesNothing) {
    const auto pieces = SplitWithChecksums("r.bin");
    {
        const std::string last = ReadFile(pieces[2]);
        std::filesystem::remove(pieces[2]);
        EXPECT_EQ(Join(pieces[0], dir / "out"), Outcome::Failed);
        EXPECT_THAT(observer.Texts(), ElementsAre(texts::MissingPieces(pieces[2])));
        WriteFile(pieces[2], last);
    }
    std::string second = ReadFile(pieces[1]);
    second[7] ^= 1;
    WriteFile(pieces[1], second);
    FakeObserver fresh;
    fresh.Answer(true);
    EXPECT_EQ(JoinSeries({.named = {pieces[0]}, .output = dir / "out"}, fresh, files),
              Outcome::Failed);
    EXPECT_THAT(fresh.Texts(), Contains(HasSubstr(pieces[1] + " 与校验文件不符")));
    EXPECT_FALSE(Exists(dir / "out"));
}

// While the join runs, its output has no name at all (kill -9 leaves nothing);
// where the file system has no unnamed files, a hidden temporary is removed on
// every way out. A cancel leaves nothing either.
TEST_F(JoinSeriesTest, NothingIsLeftBehind) {
    const auto pieces = SplitWithChecksums("r.bin");
    const auto before = FolderNames(dir.Path());
    files.chunkCap = 1024;
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named temporary");
        files.noUnnamedFiles = !unnamed;
        std::vector<std::vector<std::string>> seen;
        FakeObserver cancelled;
        cancelled.Answer(true);
        cancelled.onPump = [&] {
            seen.push_back(FolderNames(dir.Path()));
            if (cancelled.pumps == 3)
                cancelled.cancelRequested = true;
        };
        EXPECT_EQ(JoinSeries({.named = {pieces[0]}, .output = dir / "out"}, cancelled, files),
                  Outcome::Cancelled);
        EXPECT_EQ(cancelled.Texts().back(), texts::JoinCancelled(dir / "out"));
        EXPECT_EQ(FolderNames(dir.Path()), before);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().size(), before.size() + (unnamed ? 0 : 1));
    }
}

TEST_F(JoinSeriesTest, AFailedWriteLeavesNothing) {
    const auto pieces = SplitWithChecksums("r.bin");
    const auto before = FolderNames(dir.Path());
    for (const bool unnamed : {true, false}) {
        files.noUnnamedFiles = !unnamed;
        files.writeRoom = 3000;
        files.refuseCopyRange = EXDEV;
        FakeObserver fresh;
        fresh.Answer(true);
        EXPECT_EQ(JoinSeries({.named = {pieces[0]}, .output = dir / "out"}, fresh, files),
                  Outcome::Failed);
        EXPECT_THAT(fresh.Texts(), Contains(texts::NothingWritten(dir / "out")));
        EXPECT_EQ(FolderNames(dir.Path()), before);
    }
}

} // namespace
