// Recovery files through zarvok-cli: split --recovery, repair, join and verify.
#include "CliRunner.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"
#include "cli/CliArguments.h"
#include "platform/TemporaryFile.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

// --recovery N is N percent, as par2 -rN; --recovery-blocks N rebuilds any N
// pieces, as par2 -cN.
TEST(CliRecoveryArgumentsTest, RecoveryTakesPercentOrBlocks) {
    using Unit = RecoveryAmount::Unit;
    // The amount is accepted as a separate word or after "=", with or without the percent sign.
    // The unit comes from the option's name: "--recovery 3" and "--recovery-blocks 3" give the
    // same number in different units.
    EXPECT_EQ(ParseArguments({"zarvok-cli", "split", "a", "--recovery", "3"}).recovery,
              (RecoveryAmount{Unit::Percent, 3}));
    EXPECT_EQ(ParseArguments({"zarvok-cli", "split", "a", "--recovery=10%"}).recovery,
              (RecoveryAmount{Unit::Percent, 10}));
    EXPECT_EQ(ParseArguments({"zarvok-cli", "split", "a", "--recovery-blocks", "3"}).recovery,
              (RecoveryAmount{Unit::Pieces, 3}));
    EXPECT_FALSE(ParseArguments({"zarvok-cli", "split", "a"}).recovery.IsSet());
    const CliArguments repair = ParseArguments({"zarvok-cli", "repair", "x.001", "--yes"});
    EXPECT_EQ(repair.command, Command::Repair);
    EXPECT_EQ(repair.source, "x.001");
    EXPECT_TRUE(repair.yes);
}

// Each row holds the words after the program's name and a fragment its message must contain. The
// limits are tried one past the edge: 101 percent, and 32769 blocks where 32768 is the most.
TEST(CliRecoveryArgumentsTest, BadRecoveryLinesAreRefusedWithAReason) {
    const struct {
        std::vector<std::string> words;
        std::string says;
    } rows[] = {
        {{"split", "a", "--recovery", "0"}, "至少为 1"},
        {{"split", "a", "--recovery", "101%"}, kRecoveryAtMost100},
        {{"split", "a", "--recovery", "101"}, kRecoveryAtMost100},
        {{"split", "a", "--recovery", "x%"}, "not a valid integer"},
        {{"split", "a", "--recovery-blocks", "32769"}, "至多 32768 个存盘文件"},
        {{"split", "a", "--recovery", "5", "--recovery-blocks", "2"}, kNotTogether},
        {{"join", "a", "--recovery", "2"}, "只有 split 接受 --recovery"},
        {{"verify", "a", "--recovery-blocks", "2"}, "只有 split 接受 --recovery-blocks"},
        {{"repair"}, kMissingArgument},
        {{"repair", "a", "--to", "b"}, "repair 不接受 --to"},
    };
    for (const auto& row : rows) {
        // ParseArguments takes the whole command line, so the program's name goes in front of the
        // row's words.
        std::vector<std::string> argv{"zarvok-cli"};
        argv.insert(argv.end(), row.words.begin(), row.words.end());
        try {
            ParseArguments(argv);
            ADD_FAILURE() << row.words[1] << " accepted";
        } catch (const UsageError& error) {
            // Only a part of the message is compared, so wording around the reason may change
            // without breaking the row.
            EXPECT_NE(std::string(error.what()).find(row.says), std::string::npos) << error.what();
        }
    }
}

// Each test gets its own folder, source and saved pieces. Piece(n) counts from 1 as the file names
// do, pieces_ from 0, so piece 5 is compared with pieces_[4].
class CliRecoveryTest : public testing::Test {
protected:
    // x.bin in 2 KB pieces (7 of them) with recovery files for recovery (N%:
    // --recovery N, else --recovery-blocks N); the
    // source moved away.
    void SplitSource(const std::string& recovery) {
        // 13389 bytes make six pieces of 2048 and a last one of 1101, so the short final piece is
        // covered too.
        source_ = RandomBytes(13 * 1024 + 77, 5);
        WriteFile(folder_ / "x.bin", source_);
        // The sign only chooses the option and is cut off before the call: "20%" becomes
        // --recovery 20, "2" becomes --recovery-blocks 2.
        const bool percent = recovery.ends_with('%');
        const CliResult cut =
            Run({"split", "x.bin", "--size", "2", percent ? "--recovery" : "--recovery-blocks",
                 percent ? recovery.substr(0, recovery.size() - 1) : recovery});
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        // With x.bin out of the way, a join can create it, and finding no x.bin after a failed
        // join means that nothing was written.
        std::filesystem::rename(folder_ / "x.bin", folder_ / "original.bin");
        // The good bytes are kept before a test damages anything; repaired pieces are compared
        // with these.
        for (int n = 1; n <= 7; ++n)
            pieces_.push_back(ReadFile(Piece(n)));
    }
    // The prefix "00" gives a three-digit number only for n from 1 to 9, enough for the seven
    // pieces.
    std::string Piece(int n) const { return folder_ / ("x$bin.00" + std::to_string(n)); }
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, folder_.Path()); }
    // Returns the raw status of std::system, not par2's own exit code, so callers may only compare
    // it with 0. Both output streams are discarded.
    int Par2(const std::string& verb) const {
        const std::string command =
            "cd '" + folder_.Path() + "' && par2 " + verb + " -q -q x.bin.par2 >/dev/null 2>&1";
        return std::system(command.c_str());
    }
    // Changes one bit in the middle and keeps the length, so only a look at the contents can tell.
    // The piece must exist and hold at least one byte; a second call on it would restore it.
    void Flip(int n) {
        std::string bytes = ReadFile(Piece(n));
        bytes[bytes.size() / 2] ^= 0x20;
        WriteFile(Piece(n), bytes);
    }

    TempFolder folder_;
    std::string source_;
    std::vector<std::string> pieces_;
};

TEST_F(CliRecoveryTest, SplitWithRecoveryWritesFilesPar2VerifiesAndRepairs) {
    // Two blocks are asked for, and each of the two volumes named below carries one: vol0+1 starts
    // at block 0, vol1+1 at block 1.
    SplitSource("2");
    EXPECT_TRUE(Exists(folder_ / "x.bin.sha256"));
    EXPECT_TRUE(Exists(folder_ / "x.bin.par2"));
    EXPECT_TRUE(Exists(folder_ / "x.bin.vol0+1.par2"));
    EXPECT_TRUE(Exists(folder_ / "x.bin.vol1+1.par2"));
    EXPECT_EQ(Par2("verify"), 0);
    // One piece is missing and one is damaged, which takes both recovery blocks.
    std::filesystem::remove(Piece(2));
    Flip(5);
    EXPECT_EQ(Par2("repair"), 0);
    EXPECT_EQ(ReadFile(Piece(2)), pieces_[1]);
    EXPECT_EQ(ReadFile(Piece(5)), pieces_[4]);
}

// Split, lose a piece, join anyway: the README's round trip.
TEST_F(CliRecoveryTest, JoinRebuildsLostPiecesIntoTheOutputAndSaysWhich) {
    // 20% of seven pieces is 1.4, but two pieces are spoiled below, so the join passes only if at
    // least two blocks were written.
    SplitSource("20%");
    std::filesystem::remove(Piece(3));
    Flip(6);
    const CliResult join = Run({"join", "x$bin.001", "--yes"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(ReadFile(folder_ / "x.bin"), source_);
    EXPECT_NE(join.err.find("x$bin.003, x$bin.006"), std::string::npos) << join.err;
    EXPECT_FALSE(Exists(Piece(3))); // the pieces stay as they were
}

TEST_F(CliRecoveryTest, JoinWithoutEnoughRecoveryDataWritesNothing) {
    // One block against two bad pieces leaves the join one short, the number its message must
    // give.
    SplitSource("1");
    std::filesystem::remove(Piece(3));
    Flip(6);
    const CliResult join = Run({"join", "x$bin.001", "--yes"});
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_FALSE(Exists(folder_ / "x.bin"));
    EXPECT_NE(join.err.find("还需要 1 个恢复块"), std::string::npos) << join.err;
}

TEST_F(CliRecoveryTest, RepairRebuildsInPlaceFromAPieceOrAVolume) {
    SplitSource("2");
    // Both rounds do the same damage, which works because the first repair puts every piece back.
    // Neither starting file is among those damaged.
    for (const std::string& from : {std::string("x$bin.004"), std::string("x.bin.vol1+1.par2")}) {
        SCOPED_TRACE(from);
        std::filesystem::remove(Piece(1));
        // The last piece shrinks from 1101 bytes to 10: a file that is there but too short counts
        // as damaged.
        std::filesystem::resize_file(Piece(7), 10);
        const CliResult repair = Run({"repair", from, "--yes"});
        ASSERT_EQ(repair.exitCode, 0) << repair.err;
        EXPECT_NE(repair.err.find("x$bin.001, x$bin.007"), std::string::npos) << repair.err;
        // All seven are compared, so a repair that spoiled a healthy piece would fail as well.
        for (int n = 1; n <= 7; ++n)
            EXPECT_EQ(ReadFile(Piece(n)), pieces_[n - 1]) << n;
    }
    // The index lost: the volumes alone still do.
    std::filesystem::remove(folder_ / "x.bin.par2");
    // One piece is lost and each volume left holds one block, so the data still suffices without
    // the index.
    std::filesystem::remove(Piece(2));
    EXPECT_EQ(Run({"repair", "x$bin.001", "--yes"}).exitCode, 0);
    EXPECT_EQ(ReadFile(Piece(2)), pieces_[1]);
}

TEST_F(CliRecoveryTest, RepairAsksOnceAndWithoutAnAnswerChangesNothing) {
    SplitSource("2");
    std::filesystem::remove(Piece(2));
    // Run gives the program no terminal, so the question cannot be answered and the exit code is
    // 1; a "n" typed below gives 3.
    const CliResult unanswered = Run({"repair", "x$bin.001"});
    EXPECT_EQ(unanswered.exitCode, 1);
    EXPECT_FALSE(Exists(Piece(2)));
    const CliResult refused = RunCliOnTerminal({"repair", "x$bin.001"}, folder_.Path(), {"n"});
    EXPECT_EQ(refused.exitCode, 3) << refused.err;
    EXPECT_EQ(Count(refused.err, "[y/n]"), 1);
    EXPECT_FALSE(Exists(Piece(2)));
    // The two runs before left piece 2 missing, so this one meets the same damage and repairs it.
    const CliResult yes = RunCliOnTerminal({"repair", "x$bin.001"}, folder_.Path(), {"y"});
    EXPECT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_EQ(ReadFile(Piece(2)), pieces_[1]);
}

TEST_F(CliRecoveryTest, RepairWithoutEnoughDataSaysWhatIsShortAndChangesNothing) {
    SplitSource("1");
    std::filesystem::remove(Piece(2));
    Flip(4);
    // Taken after the flip: the failed repair must leave the damaged bytes, not the good ones in
    // pieces_.
    const std::string damaged = ReadFile(Piece(4));
    const CliResult repair = Run({"repair", "x$bin.001", "--yes"});
    EXPECT_EQ(repair.exitCode, 1);
    EXPECT_NE(repair.err.find("2 个存盘文件损坏或缺少 (x$bin.002, x$bin.004), 还需要 1 个恢复块"),
              std::string::npos)
        << repair.err;
    EXPECT_FALSE(Exists(Piece(2)));
    EXPECT_EQ(ReadFile(Piece(4)), damaged);
}

// Recovery files par2 made, with a block size other than the piece size.
TEST_F(CliRecoveryTest, RepairAndJoinUseRecoveryFilesPar2Made) {
    // SplitSource is not used because it would add recovery files of its own; pieces_ stays empty
    // here.
    source_ = RandomBytes(13 * 1024 + 77, 9);
    WriteFile(folder_ / "x.bin", source_);
    ASSERT_EQ(Run({"split", "x.bin", "--size", "2", "--no-checksum"}).exitCode, 0);
    std::filesystem::rename(folder_ / "x.bin", folder_ / "original.bin");
    // The quotes keep the shell from expanding $bin, while 0* stays outside them to match the
    // pieces. With 512-byte blocks a full piece spans four, so losing piece 5 uses four of the
    // eight recovery blocks.
    const std::string create = "cd '" + folder_.Path() +
                               "' && par2 create -q -q -s512 -c8 other.par2 'x$bin.'0* "
                               ">/dev/null 2>&1";
    ASSERT_EQ(std::system(create.c_str()), 0);
    std::filesystem::remove(Piece(5));
    const CliResult join = Run({"join", "x$bin.002", "--yes"});
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(ReadFile(folder_ / "x.bin"), source_);
    // The join wrote only x.bin and left piece 5 missing, so the repair still has something to
    // rebuild.
    const CliResult repair = Run({"repair", "x$bin.002", "--yes"});
    ASSERT_EQ(repair.exitCode, 0) << repair.err;
    EXPECT_TRUE(Exists(Piece(5)));
}

TEST_F(CliRecoveryTest, VerifySaysWhetherTheRecoveryFilesCanRepair) {
    SplitSource("1");
    std::filesystem::remove(Piece(2));
    // Exit code 1 even though a repair is possible: verify reports the state of the pieces, and
    // the message tells what can be done.
    const CliResult can = Run({"verify", "x$bin.001"});
    EXPECT_EQ(can.exitCode, 1);
    EXPECT_NE(can.err.find("恢复文件能重建这 1 个缺少或损坏的存盘文件"), std::string::npos)
        << can.err;
    EXPECT_NE(can.err.find("zarvok-cli repair x.bin.par2"), std::string::npos) << can.err;
    // A second bad piece exceeds the single block. This time verify starts from the checksum file
    // and must come to the same count.
    Flip(3);
    const CliResult cannot = Run({"verify", "x.bin.sha256"});
    EXPECT_EQ(cannot.exitCode, 1);
    EXPECT_NE(cannot.err.find("还需要 1 个恢复块"), std::string::npos) << cannot.err;
}

// What a run killed while it wrote the series' files left goes with the next run
// of that series, however it is named; another series' and a live run's stay.
TEST_F(CliRecoveryTest, EveryRunOfTheSeriesRemovesWhatAKilledOneLeft) {
    SplitSource("2");
    std::string live;
    // The handle must stay open to the end of the test, since it is what marks this temporary file
    // as belonging to a live run.
    const FileHandle held = CreateTemporaryBeside(folder_ / "x.bin.vol1+1.par2", live);
    ASSERT_TRUE(held);
    // One leftover each for the index, a volume and a piece, with no process holding them.
    const std::vector<std::string> stale = {".x.bin.par2.zarvok-tmp.AbCd12",
                                            ".x.bin.vol0+1.par2.zarvok-tmp.AbCd12",
                                            ".x$bin.003.zarvok-tmp.AbCd12"};
    // Each run reaches the series by a different route: a piece, the whole folder, the checksum
    // file, the index, a volume, and a split whose --to names the series though its source is
    // original.bin.
    const std::vector<std::vector<std::string>> runs = {
        {"verify", "x$bin.001"},
        {"verify", "--json", "."},
        {"list", "x.bin.sha256"},
        {"join", "x.bin.par2", "--to", "joined.bin", "--yes"},
        {"repair", "x.bin.vol0+1.par2", "--yes"},
        {"split", "original.bin", "--size", "2", "--to", "x$bin.000"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        // Written anew in each round, as the run before has removed them.
        for (const std::string& name : stale)
            WriteFile(folder_ / name, "left by a killed run");
        WriteFile(folder_ / ".y.bin.par2.zarvok-tmp.AbCd12", "another series'");
        const CliResult run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (const std::string& name : stale) {
            EXPECT_FALSE(Exists(folder_ / name)) << name;
            EXPECT_NE(run.err.find(name + ", 这是之前一次被中止的运行留下的"), std::string::npos)
                << run.err;
        }
        EXPECT_TRUE(Exists(folder_ / ".y.bin.par2.zarvok-tmp.AbCd12"));
        EXPECT_TRUE(Exists(live));
    }
}

} // namespace
} // namespace zarvok::cli::test
