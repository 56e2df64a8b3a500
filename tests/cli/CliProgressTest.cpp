// Progress and notices of the real zarvok-cli, on a terminal and in a log.
#include "CliRunner.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "cli/TerminalWidth.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

class CliProgressTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(folder_ / "a", RandomBytes(3000, 11));
        WriteFile(folder_ / "b", RandomBytes(2000, 12));
        WriteFile(folder_ / "big", RandomBytes(3 * 1024 * 1024 + 5, 13));
    }
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, folder_.Path()); }

    TempFolder folder_;
};

// A log gets no progress unless asked for, and never a carriage return.
TEST_F(CliProgressTest, LogGetsProgressOnlyWithTheOption) {
    CliResult run = Run({"split", "big", "--size", "1M", "--no-checksum"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    run = Run({"split", "big", "--size", "1M", "--no-checksum", "--progress", "--to", "p.000"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("zarvok-cli: split: 100%, 3.0 MiB / 3.0 MiB 用时 "), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");

    // Two items, one total.
    run = Run({"merge", "--yes", "--progress", "joined", "a", "b"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("zarvok-cli: merge: 100%, 4.8 KiB / 4.8 KiB 用时 "), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(CliProgressTest, QuietLeavesOutNoticesUnlessTheJobFails) {
    CliResult run = Run({"split", "big", "--size", "1M", "--quiet"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no checksum notice";
    EXPECT_TRUE(Exists(folder_ / "big.sha256"));

    run = Run({"verify", "--quiet", "big.sha256"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // Too few items: the notice that says why is kept.
    run = Run({"merge", "--yes", "--quiet", "joined", "a"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("在文件列表框中无足够文件"), std::string::npos) << run.err;
}

// More than 999 pieces: said once, before the first piece, with the size.
TEST_F(CliProgressTest, ManyPiecesAreAnnouncedBeforeTheSplit) {
    WriteFile(folder_ / "k1000", RandomBytes(1000 * 1024, 14));
    CliResult run = Run({"split", "k1000", "--size", "1", "--no-checksum"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "zarvok-cli: split: 这样会切成 1000 个 1 KB 的分块\n");

    run = Run({"split", "k1000", "--size", "1", "--no-checksum", "--quiet", "--to", "q.000"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    run = Run({"split", "k1000", "--size", "1000", "--no-checksum", "--to", "r.000"});
    EXPECT_EQ(run.err, "") << "one piece";

    // The default size: a floppy's, which is said. The pieces cannot be
    // created, so nothing of the sparse source is copied.
    std::filesystem::resize_file(folder_ / "a", 1000LL * 1423 * 1024 + 1);
    run = Run({"split", "a", "--to", "nowhere/p.000"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(run.err.starts_with("zarvok-cli: split: 这样会切成 1001 个 1423 KB 的分块, 这是 "
                                    "1.44 MB 软盘的默认大小;"))
        << run.err;
    EXPECT_EQ(Count(run.err, "这样会切成"), 1) << run.err;
}

// The redrawn lines of a terminal's output: each between a carriage return and
// the erase to the end of the line.
std::vector<std::string> DrawnLines(const std::string& screen) {
    std::vector<std::string> lines;
    for (auto at = screen.find('\r'); at != std::string::npos; at = screen.find('\r', at + 1)) {
        const auto end = screen.find("\033[K", at);
        if (end != std::string::npos && end > at + 1 && screen.find('\n', at) > end)
            lines.push_back(screen.substr(at + 1, end - at - 1));
    }
    return lines;
}

// The job waits at a question long enough for the next chunk to be drawn; the
// answer makes the folder the pieces go to.
TEST_F(CliProgressTest, TerminalLineFitsTheWidthAndNamesThePiece) {
    for (const int columns : {40, 100}) {
        SCOPED_TRACE(columns);
        TempFolder folder;
        WriteFile(folder / "big", RandomBytes(3 * 1024 * 1024 + 5, 13));
        TerminalSetup setup;
        setup.columns = columns;
        setup.beforeEachAnswer = [&] {
            std::filesystem::create_directory(folder / "nowhere");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        };
        const CliResult run =
            RunCliOnTerminal({"split", "big", "--size", "1M", "--to", "nowhere/p.000"},
                             folder.Path(), {"ok"}, setup);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = DrawnLines(run.err);
        ASSERT_FALSE(lines.empty()) << run.err;
        for (const std::string& line : lines) {
            EXPECT_LE(DisplayColumns(line), static_cast<std::size_t>(columns - 1)) << line;
            EXPECT_NE(line.find("% "), std::string::npos) << line;
            EXPECT_NE(line.find(" / 3.0 MiB"), std::string::npos) << line;
        }
        // Wide enough for everything: the command, the bar and the piece.
        if (columns == 100) {
            for (const char* part : {"split", "[", "nowhere/p.00"})
                EXPECT_NE(lines.back().find(part), std::string::npos) << lines.back();
        }
    }
}

} // namespace
} // namespace zarvok::cli::test
