// What proves a series, wherever the user gave it: checksum and recovery files
// in any folder named, a checksum file that does not say where the series ends,
// a line for the whole file alone. Through the real zarvok-cli.
#include "CliRunner.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

class CliSeriesProofTest : public testing::Test {
protected:
    // x.bin in 1 KB pieces, with its checksum file and any recovery asked for;
    // the source moved away.
    void SplitSource(std::size_t size, std::vector<std::string> more = {}) {
        source_ = RandomBytes(size, size);
        WriteFile(folder_ / "x.bin", source_);
        std::vector<std::string> args = {"split", "x.bin", "--size", "1"};
        args.insert(args.end(), more.begin(), more.end());
        const CliResult cut = Run(args);
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        std::filesystem::rename(folder_ / "x.bin", folder_ / "original.bin");
    }
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, folder_.Path()); }
    void Move(const std::string& name, const std::string& to) {
        std::filesystem::create_directories(folder_ / to);
        std::filesystem::rename(folder_ / name, folder_ / (to + "/" + name));
    }

    TempFolder folder_;
    std::string source_;
};

// Two sticks: pieces 1-3 on a, pieces 4-5 with the checksum (and recovery)
// files on b. Every piece and the whole file are checked; one missing is named.
TEST_F(CliSeriesProofTest, TheChecksumAndRecoveryFilesOfAFolderNamedCount) {
    const struct {
        const char* label;
        std::vector<std::string> split;
        const char* lost; // on b, before the join
        int exitCode;
        const char* says;
    } rows[] = {
        {"checksum file on b", {}, nullptr, 0, "5 个存盘文件与校验文件相符, 整个文件也相符"},
        {"a piece missing", {}, "x$bin.005", 1, "缺少存盘文件: a/x$bin.005"},
        {"recovery files on b rebuild a piece lost",
         {"--recovery-blocks", "1"},
         "x$bin.004",
         0,
         "x$bin.004"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::filesystem::remove_all(folder_ / "a");
        std::filesystem::remove_all(folder_ / "b");
        SplitSource(4 * 1024 + 500, row.split);
        for (const char* piece : {"x$bin.001", "x$bin.002", "x$bin.003"})
            Move(piece, "a");
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
            if (entry.is_regular_file() && entry.path().filename() != "original.bin")
                Move(entry.path().filename().string(), "b");
        if (row.lost)
            std::filesystem::remove(folder_ / (std::string("b/") + row.lost));

        const CliResult joined = Run({"join", "a/x$bin.001", "--from", "b", "--yes"});
        EXPECT_EQ(joined.exitCode, row.exitCode) << joined.err;
        EXPECT_NE(joined.err.find(row.says), std::string::npos) << joined.err;
        if (row.exitCode == 0)
            EXPECT_EQ(ReadFile(folder_ / "x.bin"), source_);
        else
            EXPECT_FALSE(Exists(folder_ / "x.bin"));
        std::filesystem::remove(folder_ / "x.bin");
        if (!row.lost) {
            // To a pipe every piece is checked before it goes out, wherever it was found.
            const CliResult streamed = Run({"join", "a/x$bin.001", "--from", "b", "--to", "-"});
            EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
            EXPECT_TRUE(streamed.out == source_);
            EXPECT_NE(streamed.err.find("5 个存盘文件与校验文件相符"), std::string::npos)
                << streamed.err;
        }

        const CliResult verified = Run({"verify", "a/x$bin.001", "--from", "b"});
        EXPECT_EQ(verified.exitCode, row.lost ? 1 : 0) << verified.err;
        EXPECT_NE(verified.out.find("x$bin.004: " + std::string(row.lost ? "" : "OK")),
                  std::string::npos)
            << verified.out;
    }
}

// sha256sum's file over pieces 1-3 of 7 says nothing of the end: pieces 4-7
// are joined, said to be unchecked, and verify fails on them. Our own file,
// which ends in the whole file's line, leaves them out as an earlier split's.
TEST_F(CliSeriesProofTest, AChecksumFileWithoutTheEndProvesOnlyItsPieces) {
    SplitSource(6 * 1024 + 100);
    const std::string ours = ReadFile(folder_ / "x.bin.sha256");
    const ShellRun sums = Shell(folder_.Path(), "sha256sum x\\$bin.00[123] > x.bin.sha256");
    ASSERT_EQ(sums.exitCode, 0);

    const CliResult joined = Run({"join", "x$bin.001", "--yes"});
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(ReadFile(folder_ / "x.bin"), source_);
    EXPECT_NE(joined.err.find("3 个存盘文件与校验文件相符 - 没有检查: x$bin.004 - x$bin.007"),
              std::string::npos)
        << joined.err;
    std::filesystem::remove(folder_ / "x.bin");

    const CliResult verified = Run({"verify", "x$bin.002"});
    EXPECT_EQ(verified.exitCode, 1) << verified.err;
    for (const char* line :
         {"x$bin.003: OK\n", "x$bin.004: NOT CHECKED\n", "x$bin.007: NOT CHECKED\n"})
        EXPECT_NE(verified.out.find(line), std::string::npos) << verified.out;
    EXPECT_NE(verified.err.find("没有检查: x$bin.004"), std::string::npos) << verified.err;

    // Ours, cut to its first three pieces: its head keeps the whole file's line,
    // so the end is known.
    const std::size_t firstThree = ours.find('\n', ours.find("  x$bin.003"));
    WriteFile(folder_ / "x.bin.sha256", ours.substr(0, firstThree + 1));
    const CliResult stale = Run({"verify", "x$bin.001"});
    EXPECT_NE(stale.out.find("x$bin.004: STALE"), std::string::npos) << stale.out;
}

// coreutils' split beside the user's sha256sum of the file: that line checks
// the join, and a piece changed since fails it with nothing written.
TEST_F(CliSeriesProofTest, AUsersLineForTheWholeFileChecksTheJoin) {
    const std::string source = RandomBytes(5000, 3);
    WriteFile(folder_ / "f.bin", source);
    ASSERT_EQ(Shell(folder_.Path(), "split -b 1024 f.bin f.bin. && sha256sum f.bin > f.bin.sha256 "
                                    "&& mv f.bin original.bin")
                  .exitCode,
              0);

    CliResult joined = Run({"join", "f.bin.aa", "--yes"});
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(ReadFile(folder_ / "f.bin"), source);
    EXPECT_NE(joined.err.find("整个文件与 f.bin.sha256 相符"), std::string::npos) << joined.err;
    std::filesystem::remove(folder_ / "f.bin");

    std::string piece = ReadFile(folder_ / "f.bin.ab");
    piece[10] ^= 1;
    WriteFile(folder_ / "f.bin.ab", piece);
    joined = Run({"join", "f.bin.ac", "--yes"});
    EXPECT_EQ(joined.exitCode, 1) << joined.err;
    EXPECT_NE(joined.err.find("f.bin"), std::string::npos) << joined.err;
    EXPECT_FALSE(Exists(folder_ / "f.bin"));
}

} // namespace
} // namespace zarvok::cli::test
