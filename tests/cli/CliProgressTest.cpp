// Progress and notices of the real zarvok-cli, on a terminal and in a log.
#include "CliRunner.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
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
    EXPECT_EQ(run.err, "zarvok-cli: split: 4 个 1048576 字节 (1M) 的存盘文件, 最后一个 5 字节; 共 "
                       "3145733 字节 (3.0 MiB)\n"
                       "zarvok-cli: split: 文件: big.001 ... big.004\n")
        << "the plan alone";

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
    EXPECT_NE(run.err.find(kTooFewItems), std::string::npos) << run.err;
}

// Every split says its plan before the first byte: the pieces and their size in
// bytes and as given, the total, the recovery data; --quiet keeps it back.
TEST_F(CliProgressTest, TheSplitSaysItsPlanFirst) {
    const std::string kEmptySourcePlan =
        "zarvok-cli: split: 源文件是空的: 没有可切割的内容, 不写任何存盘文件、校验文件或恢复文件\n";
    WriteFile(folder_ / "k1000", RandomBytes(1000 * 1024, 14));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"split", "k1000", "--size", "1", "--no-checksum"},
         "zarvok-cli: split: 1000 个 1024 字节 (1 KB) 的存盘文件; 共 1024000 字节 (1000 KiB)\n"
         "zarvok-cli: split: 文件: k1000.001 ... k1000.1000\n"},
        {{"split", "k1000", "--size", "1", "--no-checksum", "--quiet", "--to", "q.000"}, ""},
        {{"split", "k1000", "--size", "1000", "--no-checksum", "--to", "r.000"},
         "zarvok-cli: split: 1 个 1024000 字节 (1000 KB) 的存盘文件; 共 1024000 字节 (1000 "
         "KiB)\n"
         "zarvok-cli: split: 文件: r.001\n"},
        {{"split", "k1000", "--size", "0.3MB", "--no-checksum", "--to", "s.000"},
         "zarvok-cli: split: 4 个 300000 字节 (0.3MB) 的存盘文件, 最后一个 124000 字节; 共 "
         "1024000 字节 (1000 KiB)\n"
         "zarvok-cli: split: 文件: s.001 ... s.004\n"},
        {{"split", "k1000", "--size", "cd", "--no-checksum", "--to", "t.000"},
         "zarvok-cli: split: 1 个 1024000 字节 (cd, 716800 KB) 的存盘文件; 共 1024000 字节 "
         "(1000 KiB)\n"
         "zarvok-cli: split: 文件: t.001\n"},
        {{"split", "k1000", "--pieces", "4", "--no-checksum", "--to", "u.000"},
         "zarvok-cli: split: 4 个 256000 字节 (250 KiB) 的存盘文件; 共 1024000 字节 (1000 "
         "KiB)\n"
         "zarvok-cli: split: 文件: u.001 ... u.004\n"},
        // 10% of 10 pieces: one block; 6 blocks of 10 pieces is more than half.
        {{"split", "k1000", "--size", "100", "--recovery", "10", "--to", "v.000", "--quiet"}, ""},
        {{"split", "k1000", "--size", "100", "--recovery", "10", "--to", "w.000"},
         "zarvok-cli: split: 10 个 102400 字节 (100 KB) 的存盘文件; 共 1024000 字节 (1000 "
         "KiB)\n"
         "zarvok-cli: split: 文件: w.001 ... w.010, w.sha256, w.par2, w.vol*.par2\n"
         "zarvok-cli: split: 恢复文件: 1 个 102400 字节的恢复块 (100 KiB); 能重建任意 1 "
         "个缺少或损坏的存盘文件\n"
         "zarvok-cli: split: 存盘文件的校验和在 w.sha256 中\n"
         "zarvok-cli: split: 存盘文件的恢复文件: w.par2, w.vol0+1.par2\n"},
        {{"split", "k1000", "--size", "100", "--recovery-blocks", "6", "--to", "x.000", "--quiet",
          "--no-checksum"},
         "zarvok-cli: split: 警告: 恢复数据 (600 KiB) 超过数据 (1000 KiB) 的一半; 用较小的 "
         "--recovery 百分比或 --recovery-blocks 可以减少\n"},
        // An empty source makes no file at all, and the plan says so.
        {{"split", "empty", "--size", "1", "--to", "e.000"}, kEmptySourcePlan},
        {{"split", "empty", "--size", "1", "--recovery", "10", "--to", "f.000"}, kEmptySourcePlan},
    };
    WriteFile(folder_ / "empty", "");
    for (const auto& row : rows) {
        const CliResult run = Run(row.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, row.err) << row.args[2] << " " << row.args[3];
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("e.") || name.starts_with("f.")) << name;
    }

    // The default size, a floppy's, is named when it makes more than 999 pieces.
    // The pieces cannot be created, so nothing of the sparse source is copied.
    std::filesystem::resize_file(folder_ / "a", 1000LL * 1423 * 1024 + 1);
    const CliResult run = Run({"split", "a", "--to", "nowhere/p.000"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(run.err.starts_with(
        "zarvok-cli: split: 1001 个 1457152 字节 (1423 KB, 默认大小) 的存盘文件, 最后一个 1 "
        "字节; 共 1457152001 字节 (1.3 GiB)\n"
        "zarvok-cli: split: 文件: nowhere/p.001 ... nowhere/p.1001, nowhere/p.sha256\n"
        "zarvok-cli: split: 这是超过 999 个默认大小 (1.44 MB 软盘) 的存盘文件;"))
        << run.err;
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
