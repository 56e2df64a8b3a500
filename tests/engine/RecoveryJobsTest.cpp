// Recovery files in the jobs: made by the split from its source, used by the
// join, the merge of a whole series and the repair to rebuild lost pieces.
#include "FakeObserver.h"
#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "engine/Jobs.h"
#include "engine/checksums/SplitChecksums.h"
#include "engine/series/PieceNames.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using Unit = RecoveryAmount::Unit;

TEST(RecoveryAmountTest, GivesBlocksForPiecesOrPercentRoundedUpAtLeastOneAtMostAPiece) {
    struct Row {
        RecoveryAmount amount;
        long long pieces;
        std::uint32_t blocks;
    };
    // Percentages round up: 10% of 11 pieces is 1.1, so 2 blocks, and 1% of 3 still gives 1.
    // Asking for 20 of 10 pieces is capped at 10. With no pieces the result is 0, in spite of the
    // minimum of one.
    const Row rows[] = {
        {{Unit::None, 0}, 10, 0},     {{Unit::Pieces, 2}, 10, 2},   {{Unit::Pieces, 20}, 10, 10},
        {{Unit::Percent, 10}, 10, 1}, {{Unit::Percent, 10}, 11, 2}, {{Unit::Percent, 1}, 3, 1},
        {{Unit::Percent, 100}, 7, 7}, {{Unit::Pieces, 3}, 0, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.amount.BlocksFor(row.pieces), row.blocks)
            << static_cast<int>(row.amount.unit) << " " << row.amount.value << " of " << row.pieces;
}

// Shared setup: a source of 5 * 1024 + 300 bytes, which 1 KB pieces split into five full ones and
// a sixth of 300 bytes. Tests either call Split themselves or start from SplitAndLoseSource, then
// damage pieces and compare what the jobs produce with bytes and pieces.
class RecoveryJobsTest : public ::testing::Test {
protected:
    // Runs while the members still exist, so whatever they hold open is in both counts and only
    // handles leaked by a job make a difference.
    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore_); }

    // Splits report.doc into 1 KB pieces, 2 of them protected.
    Outcome Split(FakeObserver& observer, RecoveryAmount amount = {Unit::Pieces, 2}) {
        return SplitFile({.source = source,
                          .firstPieceName = MakePieceName(source),
                          .pieceSize = 1024,
                          .checksums = true,
                          .recovery = amount},
                         observer, files);
    }
    // Pieces on disk count from 1, though the name handed to the split ends in 000.
    std::string Piece(long long n) const { return NumberedPieceName(dir / "report$doc.", n); }
    // The room the split's checksum file takes on the disk before its first piece.
    std::int64_t ChecksumRoom() const { return ChecksumFileSizeBound(Piece(6), source, 6); }
    // Names the first piece only; the job has to find the rest of the series from it. The Yes is
    // queued before the job can ask.
    Outcome Join(FakeObserver& observer) {
        observer.Answer(true);
        return JoinSeries({.named = {Piece(1)}, .output = output}, observer, files);
    }
    // Runs the real par2 tool on the index file and reports whether it exited 0, so the recovery
    // files are judged by a program other than the engine. The tool must be installed.
    bool Par2(const std::string& verb) const {
        const std::string command =
            "cd '" + dir.Path() + "' && par2 " + verb + " -q -q report.doc.par2 >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    // Removing the source makes sure that later jobs can rebuild only from pieces and recovery
    // files. The contents go into a member because ASSERT_EQ needs a function returning void;
    // pieces[n - 1] is the original of Piece(n).
    void SplitAndLoseSource() {
        WriteFile(source, bytes);
        ASSERT_EQ(Split(split), Outcome::Done);
        std::filesystem::remove(source);
        for (long long n = 1; n <= 6; ++n)
            pieces.push_back(ReadFile(Piece(n)));
    }
    // Texts of every box, joined.
    static std::string AllText(const FakeObserver& observer) {
        std::string text;
        for (const std::string& box : observer.Texts())
            text += box + "\n";
        return text;
    }

    // The folder is declared before source and output because their initial values are built from
    // it.
    TempFolder dir;
    FaultFileSystem files;
    FakeObserver split;
    FakeObserver joined;
    const std::string source = dir / "report.doc";
    const std::string output = dir / "joined.doc";
    const std::string bytes = RandomBytes(5 * 1024 + 300, 7);
    std::vector<std::string> pieces;
    const int descriptorsBefore_ = OpenDescriptorCount();
};

TEST_F(RecoveryJobsTest, SplitWritesRecoveryFilesBesideTheLastPieceThatPar2Accepts) {
    WriteFile(source, bytes);
    ASSERT_EQ(Split(split, {Unit::Percent, 10}), Outcome::Done);
    EXPECT_THAT(split.Texts(), IsEmpty());
    EXPECT_TRUE(Exists(dir / "report.doc.sha256"));
    EXPECT_TRUE(Exists(dir / "report.doc.par2"));
    EXPECT_TRUE(Exists(dir / "report.doc.vol0+1.par2")); // 10% of 6 pieces, rounded up
    EXPECT_FALSE(Exists(dir / "report.doc.vol1+1.par2"));
    EXPECT_TRUE(Par2("verify"));
    // One recovery block can replace one piece, so exactly one is removed.
    std::filesystem::remove(Piece(4));
    EXPECT_TRUE(Par2("repair"));
    // Piece 4 holds the 1024 bytes from offset 3072.
    EXPECT_TRUE(SameBytes(ReadFile(Piece(4)), bytes.substr(3 * 1024, 1024)));
}

// The first piece is on a disk taken out when the recovery files are made: they
// come from the source, beside the last piece, and protect every piece.
TEST_F(RecoveryJobsTest, ASplitAcrossDisksProtectsEveryPieceFromTheSource) {
    WriteFile(source, bytes);
    // Room for the checksum file and two full pieces, so the split runs short of space at the
    // third.
    std::int64_t capacity = 2048 + ChecksumRoom();
    // Captures capacity by reference, so raising it later takes effect at once. Free space shrinks
    // as the split writes.
    files.freeBytes = [&](const std::string&) { return capacity - files.written; };
    std::filesystem::create_directory(dir / "disk1");
    // Plays the user who changes disks when the split asks: both finished pieces move away and new
    // room appears, enough for the other four pieces and the recovery files.
    split.Answer(true, [&] {
        std::filesystem::rename(Piece(1), dir / "disk1/report$doc.001");
        std::filesystem::rename(Piece(2), dir / "disk1/report$doc.002");
        capacity = files.written + 100000;
    });
    ASSERT_EQ(Split(split), Outcome::Done);
    EXPECT_FALSE(Exists(Piece(1)));
    // par2 needs the whole series in one folder. It can verify pieces 1 and 2 only if the recovery
    // files describe them, although they were away when the split ended.
    std::filesystem::rename(dir / "disk1/report$doc.001", Piece(1));
    std::filesystem::rename(dir / "disk1/report$doc.002", Piece(2));
    EXPECT_TRUE(Par2("verify"));
}

// The recovery data is computed while the pieces are copied; a split that
// stops part-way writes none of it, and leaves no file of it behind.
TEST_F(RecoveryJobsTest, ASplitCancelledWhileCopyingWritesNoRecoveryFiles) {
    WriteFile(source, bytes);
    // Cancels as soon as piece 3 exists, which is in the middle of copying, as the absence of
    // piece 5 confirms at the end.
    split.onPump = [&] {
        if (Exists(Piece(3)))
            split.cancelRequested = true;
    };
    ASSERT_EQ(Split(split), Outcome::Cancelled);
    // Lists what may remain, so a recovery file or a temporary of any name fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "report.doc" || name == "report.doc.sha256" ||
                    name.starts_with("report$doc.00"))
            << name;
    }
    EXPECT_FALSE(Exists(Piece(5)));
}

TEST_F(RecoveryJobsTest, MoreThan32768PiecesAreRefusedBeforeTheSplitStarts) {
    { std::ofstream(source).close(); }
    // Growing the empty file gives 32769 pieces of 1024 bytes, one over the limit, without writing
    // 33 MB of data.
    std::filesystem::resize_file(source, 32769 * 1024);
    EXPECT_EQ(Split(split), Outcome::Failed);
    EXPECT_THAT(AllText(split), HasSubstr("32768"));
    EXPECT_FALSE(Exists(Piece(1)));
    // Nothing at all was created, so the refusal comes before the checksum file too.
    EXPECT_THAT(files.created, IsEmpty());
}

TEST_F(RecoveryJobsTest, AFailedWriteOfTheRecoveryFilesFailsTheSplitNamingTheFile) {
    WriteFile(source, bytes);
    // Room for all the piece data and the checksum file, so that the copying can finish and the
    // shortage hits the recovery files.
    files.writeRoom = static_cast<std::int64_t>(bytes.size()) + ChecksumRoom();
    EXPECT_EQ(Split(split), Outcome::Failed);
    // The message must name a recovery file, but which of them ran out of room is left open; hence
    // two partial matches.
    EXPECT_THAT(AllText(split), HasSubstr("report.doc."));
    EXPECT_THAT(AllText(split), HasSubstr(".par2"));
    EXPECT_FALSE(Exists(dir / "report.doc.par2"));
}

// A piece deleted, cut short or with a byte changed: the join rebuilds it into
// its output, leaves the pieces as they are and says which it rebuilt.
TEST_F(RecoveryJobsTest, JoinRebuildsALostOrDamagedPieceIntoItsOutput) {
    // Three ways to lose a piece: no file, a wrong length, and the right length with wrong
    // content.
    struct Damage {
        const char* name;
        std::function<void(const std::string&)> apply;
    };
    const Damage damages[] = {
        {"deleted", [](const std::string& piece) { std::filesystem::remove(piece); }},
        {"truncated", [](const std::string& piece) { std::filesystem::resize_file(piece, 100); }},
        {"flipped",
         [](const std::string& piece) {
             std::string data = ReadFile(piece);
             // Flips a single bit and keeps the size, so only a check of the content can find it.
             data[500] = static_cast<char>(data[500] ^ 0x20);
             WriteFile(piece, data);
         }},
    };
    SplitAndLoseSource();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        damage.apply(Piece(3));
        // An empty string stands for a deleted piece, so the comparison after the join also proves
        // that the join did not put it back.
        const std::string damaged = Exists(Piece(3)) ? ReadFile(Piece(3)) : "";
        FakeObserver observer;
        ASSERT_EQ(Join(observer), Outcome::Done) << AllText(observer);
        EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
        EXPECT_THAT(AllText(observer), HasSubstr("report$doc.003"));
        EXPECT_EQ(Exists(Piece(3)) ? ReadFile(Piece(3)) : "", damaged);
        // Clears the output and restores piece 3, so the next kind of damage starts from a whole
        // series.
        std::filesystem::remove(output);
        WriteFile(Piece(3), pieces[2]);
    }
}

// A piece that gained a byte at its front still holds its block, one byte on:
// one recovery block rebuilds the other, lost piece, as it does for par2.
TEST_F(RecoveryJobsTest, AShiftedPieceIsReadWhereItsBytesAreAndRepairPutsItBack) {
    WriteFile(source, bytes);
    // With one block only one piece can be replaced. Two are damaged below, so success depends on
    // piece 3 still counting as present.
    ASSERT_EQ(Split(split, {Unit::Pieces, 1}), Outcome::Done);
    std::filesystem::remove(source);
    for (long long n = 1; n <= 6; ++n)
        pieces.push_back(ReadFile(Piece(n)));
    // Applied twice: once for the join and the repair, and again for par2 after the repair has
    // undone it.
    auto damage = [&] {
        WriteFile(Piece(3), "\n" + pieces[2]);
        std::filesystem::remove(Piece(4));
    };
    damage();
    FakeObserver observer;
    ASSERT_EQ(Join(observer), Outcome::Done) << AllText(observer);
    EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
    EXPECT_EQ(ReadFile(Piece(3)), "\n" + pieces[2]);
    std::filesystem::remove(output);

    // The join left the damage in place, so the repair faces the same state: it must shift piece 3
    // back and create piece 4.
    FakeObserver repaired;
    repaired.Answer(true);
    ASSERT_EQ(RepairSeries({.named = {Piece(1)}}, repaired, files), Outcome::Done)
        << AllText(repaired);
    for (long long n = 1; n <= 6; ++n)
        EXPECT_TRUE(SameBytes(ReadFile(Piece(n)), pieces[n - 1])) << n;

    damage();
    EXPECT_TRUE(Par2("repair"));
    for (long long n = 1; n <= 6; ++n)
        EXPECT_TRUE(SameBytes(ReadFile(Piece(n)), pieces[n - 1])) << "par2: " << n;
}

TEST_F(RecoveryJobsTest, JoinWithTooLittleRecoveryDataWritesNothingAndSaysWhatIsShort) {
    SplitAndLoseSource();
    // Three pieces are gone and the split made two recovery blocks, so the message must ask for
    // one more.
    for (long long n : {1, 4, 6})
        std::filesystem::remove(Piece(n));
    FakeObserver observer;
    // Called directly because the Join helper names piece 1, which is gone, and queues an answer,
    // whereas here no question may come up.
    EXPECT_EQ(JoinSeries({.named = {Piece(2)}, .output = output}, observer, files),
              Outcome::Failed);
    EXPECT_FALSE(Exists(output));
    EXPECT_THAT(AllText(observer),
                HasSubstr("3 个存盘文件损坏或缺少 (report$doc.001, report$doc.004, "
                          "report$doc.006), 还需要 1 个恢复块"));
    EXPECT_THAT(observer.questions, IsEmpty());
}

TEST_F(RecoveryJobsTest, TheMergeOfAWholeSeriesRebuildsAMissingPiece) {
    SplitAndLoseSource();
    std::filesystem::remove(Piece(5));
    // Piece 5 is left out of the list as well. Joining just the five listed items would give a
    // shorter file, so equal bytes prove that the merge filled the gap.
    std::vector<std::string> items;
    for (long long n : {1, 2, 3, 4, 6})
        items.push_back(Piece(n));
    joined.Answer(true);
    ASSERT_EQ(
        MergeFiles({.items = items, .output = output, .verify = true, .joinWholeSeries = true},
                   joined, files),
        Outcome::Done)
        << AllText(joined);
    EXPECT_TRUE(SameBytes(ReadFile(output), bytes));
    EXPECT_THAT(AllText(joined), HasSubstr("report$doc.005"));
}

TEST_F(RecoveryJobsTest, RepairRebuildsPiecesInPlaceAfterOneQuestion) {
    SplitAndLoseSource();
    std::filesystem::remove(Piece(2));
    // Together with the deleted piece this makes two losses, exactly what two recovery blocks can
    // cover. The file is wrong in both length and content.
    WriteFile(Piece(6), "not what it was");
    FakeObserver observer;
    observer.Answer(true);
    ASSERT_EQ(RepairSeries({.named = {Piece(4)}}, observer, files), Outcome::Done)
        << AllText(observer);
    // One question covers both pieces; it is not repeated for each.
    ASSERT_EQ(observer.questions.size(), 1u);
    EXPECT_EQ(observer.questions[0].kind, Question::Kind::ConfirmRepair);
    for (long long n = 1; n <= 6; ++n)
        EXPECT_TRUE(SameBytes(ReadFile(Piece(n)), pieces[n - 1])) << n;
    EXPECT_THAT(AllText(observer), HasSubstr("report$doc.002, report$doc.006"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names.size(), 10u); // six pieces, the checksum file, index, two volumes: no temporary
}

// A rebuilt piece keeps its own permissions, or takes the other pieces'.
TEST_F(RecoveryJobsTest, RebuiltPiecesKeepThePiecesPermissions) {
    SplitAndLoseSource();
    // All pieces get owner read and write, then piece 6 alone gets group read as well. The two
    // sources of permissions can then be told apart: piece 2 is deleted and has to borrow, piece 6
    // still has its own.
    for (long long n = 1; n <= 6; ++n)
        std::filesystem::permissions(Piece(n), std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write);
    std::filesystem::permissions(Piece(6), std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove(Piece(2));
    WriteFile(Piece(6), "not what it was");
    FakeObserver observer;
    observer.Answer(true);
    ASSERT_EQ(RepairSeries({.named = {Piece(1)}}, observer, files), Outcome::Done)
        << AllText(observer);
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(Piece(2)).permissions(),
              perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::status(Piece(6)).permissions(),
              perms::owner_read | perms::owner_write | perms::group_read);
    EXPECT_TRUE(SameBytes(ReadFile(Piece(6)), pieces[5]));
}

// The pieces are checked side by side, and the outcome is what a check of one
// piece at a time gives: the first piece that cannot be read, or the cancel.
TEST_F(RecoveryJobsTest, ACheckThatCannotReadOrIsCancelledEndsTheRepair) {
    SplitAndLoseSource();
    // Leaves something to repair, so the missing question below cannot be explained by a whole
    // series.
    std::filesystem::remove(Piece(2));
    {
        SCOPED_TRACE("a piece that cannot be read");
        // A read error is not treated as damage: two blocks could replace both piece 2 and piece
        // 4, yet the repair must fail and name piece 4.
        files.readAtFailName = Piece(4);
        FakeObserver observer;
        observer.Answer(true);
        EXPECT_EQ(RepairSeries({.named = {Piece(1)}}, observer, files), Outcome::Failed);
        EXPECT_THAT(AllText(observer), HasSubstr("report$doc.004"));
        EXPECT_TRUE(observer.questions.empty());
        // Must be cleared, or the next case would meet the read error as well as the cancel.
        files.readAtFailName.clear();
    }
    {
        SCOPED_TRACE("cancelled");
        FakeObserver observer;
        observer.Answer(true);
        // Set before the job starts, so the repair has to notice it during the check, before
        // asking anything.
        observer.cancelRequested = true;
        EXPECT_EQ(RepairSeries({.named = {Piece(1)}}, observer, files), Outcome::Cancelled);
        EXPECT_TRUE(observer.questions.empty());
    }
    // Holds for both cases: neither rebuilt the missing piece nor touched the others.
    EXPECT_FALSE(Exists(Piece(2)));
    for (long long n : {1, 3, 4, 5, 6})
        EXPECT_TRUE(SameBytes(ReadFile(Piece(n)), pieces[n - 1])) << n;
}

TEST_F(RecoveryJobsTest, RepairThatCannotOrMayNotRebuildChangesNothing) {
    SplitAndLoseSource();
    std::filesystem::remove(Piece(2));
    {
        SCOPED_TRACE("answered No");
        FakeObserver observer;
        observer.Answer(false);
        // The index file serves as well as a piece to name the series. One lost piece can be
        // rebuilt, so the question is asked, and No ends the job as cancelled.
        EXPECT_EQ(RepairSeries({.named = {dir / "report.doc.par2"}}, observer, files),
                  Outcome::Cancelled);
        EXPECT_FALSE(Exists(Piece(2)));
    }
    {
        SCOPED_TRACE("too little recovery data");
        // Piece 2 is still missing from the case above; with these two there are three losses
        // against two blocks. The order of the cases therefore matters.
        WriteFile(Piece(3), "short");
        std::filesystem::remove(Piece(5));
        FakeObserver observer;
        EXPECT_EQ(RepairSeries({.named = {Piece(1)}}, observer, files), Outcome::Failed);
        EXPECT_THAT(AllText(observer),
                    HasSubstr("3 个存盘文件损坏或缺少 (report$doc.002, report$doc.003, "
                              "report$doc.005), 还需要 1 个恢复块"));
        EXPECT_THAT(observer.questions, IsEmpty());
        // Even the damaged piece keeps its bytes when the repair gives up.
        EXPECT_EQ(ReadFile(Piece(3)), "short");
        EXPECT_FALSE(Exists(Piece(2)));
    }
}

// A rebuilt piece the checksum file says is wrong never takes the piece's name.
TEST_F(RecoveryJobsTest, RepairChecksTheRebuiltPiecesAgainstTheChecksumFileToo) {
    SplitAndLoseSource();
    std::filesystem::remove(Piece(2));
    std::string sums = ReadFile(dir / "report.doc.sha256");
    // Two spaces separate digest and name, so the character before the match is the last digit of
    // the digest of piece 2.
    const auto at = sums.find("  report$doc.002");
    // Replaces it with a different digit that is still valid hex, so the file parses as before and
    // only the digest is wrong.
    sums[at - 1] = sums[at - 1] == '0' ? '1' : '0';
    WriteFile(dir / "report.doc.sha256", sums);
    FakeObserver observer;
    observer.Answer(true);
    // The recovery data is untouched and could rebuild the piece, so the failure can come only
    // from the changed checksum.
    EXPECT_EQ(RepairSeries({.named = {Piece(1)}}, observer, files), Outcome::Failed);
    EXPECT_FALSE(Exists(Piece(2)));
}

} // namespace
