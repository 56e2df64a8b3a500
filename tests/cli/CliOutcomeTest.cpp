// Exit status, messages and questions of the real zarvok-cli.
#include "CliRunner.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

const std::string kConfirm = ConfirmMerge("joined");

class CliOutcomeTest : public testing::Test {
protected:
    void SetUp() override {
        a_ = RandomBytes(3000, 11);
        b_ = RandomBytes(2000, 12);
        WriteFile(folder_ / "a", a_);
        WriteFile(folder_ / "b", b_);
    }
    CliResult Run(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
        return RunCli(args, folder_.Path(), inChild);
    }

    TempFolder folder_;
    std::string a_, b_;
};

TEST_F(CliOutcomeTest, UsageErrorsExitWithTwo) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"split"},
                                                 {"split", "a", "--size", "abc"},
                                                 {"frobnicate"},
                                                 {"merge", "joined", "a", "--nope"}}) {
        const CliResult run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("zarvok-cli --help"), std::string::npos) << run.err;
    }
    EXPECT_NE(Run({"split", "a", "--size", "abc"}).err.find("'abc' 不是大小"), std::string::npos);
    EXPECT_NE(Run({}).err.find(kNoCommand), std::string::npos);
    EXPECT_FALSE(Exists(folder_ / "a$.000"));
    EXPECT_FALSE(Exists(folder_ / "joined"));
}

// The Chinese help; english_texts_tests checks the English one.
TEST_F(CliOutcomeTest, HelpDescribesCommandsQuestionsAndExitCodes) {
    const CliResult run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* part : {"split SOURCE",
                             "extract SOURCE START_KB END_KB",
                             "merge OUTPUT ITEM",
                             "--size",
                             "--to",
                             "--yes",
                             "没有终端",
                             kExitStatus.c_str(),
                             "\"磁盘已满 - 请插入新盘?\"",
                             "  3  ",
                             "--quiet",
                             "--progress",
                             "floppy",
                             "cd",
                             "dvd",
                             "fat32",
                             "mail",
                             "1.5G",
                             "MiB",
                             "sha256sum -c --ignore-missing",
                             "当前文件夹",
                             "SIGTERM",
                             "SIGHUP",
                             "join SERIES",
                             "verify SERIES",
                             "--from=DIR"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

TEST_F(CliOutcomeTest, MissingSourceFailsWithTheEnginesMessage) {
    CliResult run = Run({"split", "missing.bin"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("split: 不能读文件: missing.bin"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(folder_ / "missing$bin.001"));

    run = Run({"extract", "missing.bin", "0", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(": 不能读取文件: missing.bin"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(folder_ / "missing.bin.part"));
}

// A reversed range is the command line's fault, said in the user's language.
TEST_F(CliOutcomeTest, EndBelowStartIsAUsageError) {
    const CliResult run = Run({"extract", "a", "2", "1"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "zarvok-cli: 从 2 KB 到 1 KB 的范围结束在开始之前: END_KB 不能小于 START_KB\n"
              "详见 'zarvok-cli --help'。\n");
    EXPECT_FALSE(Exists(folder_ / "a.part"));
    EXPECT_EQ(ReadFile(folder_ / "a"), a_);
}

// An empty range makes an empty file, as head -c 0 would, and says so.
TEST_F(CliOutcomeTest, AnEmptyRangeMakesAnEmptyFile) {
    const CliResult run = Run({"extract", "a", "1", "1", "--to", "empty.part"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("从 1 KB 到 1 KB 的范围是空的: empty.part 被建成空文件"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(Exists(folder_ / "empty.part"));
    EXPECT_EQ(ReadFile(folder_ / "empty.part"), "");
    EXPECT_EQ(ReadFile(folder_ / "a"), a_);
}

TEST_F(CliOutcomeTest, PieceSizeBelowOneKbIsRefused) {
    for (const char* kb : {"0", "-5"}) {
        const CliResult run = Run({"split", "a", "--size", kb});
        EXPECT_EQ(run.exitCode, 2) << kb << run.err;
        EXPECT_NE(run.err.find("小于最小的存盘文件 1 KB"), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(folder_ / "a.001")) << kb;
    }
}

// Nobody could answer: a refusal (1), not a person's Cancel (3).
TEST_F(CliOutcomeTest, MergeWithoutTerminalOrYesIsRefusedAndWritesNothing) {
    const CliResult run = Run({"merge", "joined", "a", "b"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(kConfirm + " [y/n] No (没有可以提问的终端"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(kMergeDone), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(folder_ / "joined"));
}

TEST_F(CliOutcomeTest, YesAnswersTheConfirmation) {
    const CliResult run = Run({"merge", "joined", "a", "b", "--yes"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(kConfirm + " [y/n] Yes (--yes)"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder_ / "joined"), a_ + b_);
}

TEST_F(CliOutcomeTest, MergeChecksRefuseBeforeAnyFileIsTouched) {
    CliResult run = Run({"merge", "joined", "a", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(kTooFewItems), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(folder_ / "joined"));

    run = Run({"merge", "b", "a", "b", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("有一相同文件: b 在列表框中"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder_ / "b"), b_);
}

TEST_F(CliOutcomeTest, UnansweredRetryOfAPieceEndsInsteadOfLooping) {
    // The piece cannot be created: the folder does not exist.
    CliResult run = Run({"split", "a", "--size", "1", "--to", "nowhere/p.000", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Count(run.err, kRetryCreate), 4) << run.err; // 3 times OK, then Cancel
    EXPECT_EQ(Count(run.err, "[OK/Cancel] OK (--yes)"), 3) << run.err;
    EXPECT_NE(run.err.find("[OK/Cancel] Cancel (已回答 3 次 OK, 仍无变化地再问)"),
              std::string::npos)
        << run.err;

    run = Run({"split", "a", "--size", "1", "--to", "nowhere/p.000"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Count(run.err, kRetryCreate), 1) << run.err;
    EXPECT_NE(run.err.find(std::string(kRetryCreate) + " nowhere/p.001 (没有那个文件或目录)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(folder_ / "a"), a_);
}

TEST_F(CliOutcomeTest, QuestionsAreAskedOnTheTerminal) {
    CliResult run = RunCliOnTerminal({"merge", "joined", "a", "b"}, folder_.Path(), {"n"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_FALSE(Exists(folder_ / "joined"));

    run = RunCliOnTerminal({"merge", "joined", "a", "b"}, folder_.Path(), {"maybe", "y"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.err, kConfirm + " [y/n] "), 2) << run.err; // asked again
    EXPECT_EQ(ReadFile(folder_ / "joined"), a_ + b_);

    // Ctrl-C at the question cancels the merge; it does not kill the program.
    run = RunCliOnTerminal({"merge", "joined2", "a", "b"}, folder_.Path(), {"\x03"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_FALSE(Exists(folder_ / "joined2"));

    // A person may retry as often as they like; the end of input is Cancel.
    run = RunCliOnTerminal({"split", "a", "-s", "1", "--to", "nowhere/p.000"}, folder_.Path(),
                           {"ok", "OK", "ok", "ok", "ok"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(Count(run.err, std::string("警告: ") + kRetryCreate +
                                 " nowhere/p.001 (没有那个文件或目录) [OK/Cancel] "),
              6)
        << run.err;
}

// Ctrl-C during a split stops it between chunks: the pieces written stay, the
// run says which, and no checksum file claims a whole series. A kill (SIGTERM)
// and a closed terminal (SIGHUP) do the same.
class CliSignalTest : public CliOutcomeTest, public testing::WithParamInterface<int> {};

TEST_P(CliSignalTest, StopsASplitAndKeepsItsPieces) {
    const int signal = GetParam();
    WriteFile(folder_ / "big", std::string(16 * 1024 * 1024, 'x'));
    const std::string pidFile = folder_ / "pid";
    const std::string secondPiece = folder_ / "p.002";
    // Nothing below allocates while the program is forked, so the child cannot
    // inherit a held allocator lock.
    std::thread interrupter([&] {
        // The program's pid, written by its process before it starts; then the
        // second piece shows the split is under way.
        for (int i = 0; i < 20000; ++i) {
            if (::access(pidFile.c_str(), F_OK) == 0 && ::access(secondPiece.c_str(), F_OK) == 0) {
                // The program runs by now (the piece is its work): allocating is safe.
                ::kill(std::stoi(ReadFile(pidFile)), signal);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const CliResult run = Run({"split", "big", "--size", "1", "--to", "p.000"}, [&] {
        char pid[24];
        const auto end = std::to_chars(pid, pid + sizeof pid, ::getpid()).ptr;
        const int fd = ::open(pidFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        (void)!::write(fd, pid, static_cast<std::size_t>(end - pid));
        ::close(fd);
    });
    interrupter.join();
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("切割已取消 - 已写好的"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("zarvok-cli: split 已取消"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder_ / "p.001"), std::string(1024, 'x'));
    EXPECT_FALSE(Exists(folder_ / "p.16384")) << "stopped before the end";
    // The whole pieces are listed, the series marked unfinished.
    EXPECT_NE(ReadFile(folder_ / "p.sha256").find("# incomplete"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

TEST_F(CliOutcomeTest, PieceThatWouldOverwriteTheSourceIsARefusal) {
    WriteFile(folder_ / "x001", a_);
    const CliResult run = Run({"split", "x001", "--size", "1", "--to", "x000", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("split: 存盘文件 x001 就是要切割的文件"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder_ / "x001"), a_);
}

TEST_F(CliOutcomeTest, SourcesThatAreNoRegularFilesAreRefused) {
    for (const char* source : {"/dev/zero", "/proc/self/status"}) {
        const CliResult run = Run({"split", source, "--to", "z.000"});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(std::string(": 不能读文件: ") + source + " (不是普通文件)"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(Exists(folder_ / "z.001"));
    }
}

TEST_F(CliOutcomeTest, HelpThatCannotBeWrittenIsAFailure) {
    const CliResult run = Run({"--help"}, [] {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, STDOUT_FILENO);
    });
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, "zarvok-cli: 不能写标准输出: 设备上没有空间\n");
}

// With stderr closed the next file opened would take its number, and a message
// would be written into the user's file.
TEST_F(CliOutcomeTest, ClosedStderrNeverBecomesADataFile) {
    const std::string c = RandomBytes(100, 13);
    WriteFile(folder_ / "c", c);
    const CliResult run =
        Run({"merge", "--yes", "a", "a", "b", "missing", "c"}, [] { ::close(STDERR_FILENO); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFile(folder_ / "a"), a_ + b_ + c);
    EXPECT_EQ(ReadFile(folder_ / "b"), b_);
}

TEST_F(CliOutcomeTest, ControlCharactersInNamesAreQuoted) {
    const CliResult run = Run({"split", "bad\n\x1b[31mname"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("bad\\n\\033[31mname"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "raw escape reached the terminal";
}

// Words of the command line come back in usage errors: their control bytes are
// written as escapes, never sent raw to the terminal.
TEST_F(CliOutcomeTest, UsageErrorsQuoteControlCharacters) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"\x1b[31mcut"},
                                                 {"split", "a", "--\x1b[2J"},
                                                 {"split", "a", "b\x1b]0;title\x07"},
                                                 {"split", "a", "--size", "\x1b[1m5"},
                                                 {"extract", "a", "\n\x1b[A1", "2"},
                                                 {"split", "a", "--pieces", "\x1b[1m"}}) {
        const CliResult run = Run(args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("\\033"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "raw escape: " << run.err;
        EXPECT_EQ(run.err.find('\x07'), std::string::npos) << "raw bell: " << run.err;
    }
}

// A first piece name of 3 characters or fewer would make pieces named 001, 002
// in the current folder: refused before anything is written.
TEST_F(CliOutcomeTest, FirstPieceNameWithoutANameIsRefused) {
    for (const char* to : {"ab", "", "abc", "sub/000"}) {
        const CliResult run = Run({"split", "a", "--size", "1", "--to", to});
        EXPECT_EQ(run.exitCode, 2) << to << run.err;
        EXPECT_NE(run.err.find(kNoRoomForPieceNames), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(folder_ / "001")) << to;
        EXPECT_FALSE(Exists(folder_ / "ab001")) << to;
    }
}

// --pieces N makes N pieces, or says why it cannot.
TEST_F(CliOutcomeTest, PiecesMakesExactlyThatManyOrRefuses) {
    WriteFile(folder_ / "ten", RandomBytes(10 * 1024, 15));
    CliResult run = Run({"split", "ten", "--pieces", "7", "--to", "t.000"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Exists(folder_ / "t.007"));
    EXPECT_FALSE(Exists(folder_ / "t.008"));

    run = Run({"split", "ten", "--pieces", "11", "--to", "u.000"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("--pieces 11: 10240 字节切成 11 块, 每块会小于 1 KB; 至多 10 块"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(Exists(folder_ / "u.001"));
}

// A shell glob puts x.1000 before x.101: the pieces of one series are put in number
// order, and the user is told.
TEST_F(CliOutcomeTest, PiecesGivenInGlobOrderAreMergedInNumberOrder) {
    std::vector<std::string> args{"merge", "--yes", "joined"};
    std::string expected;
    for (const char* n : {"1000", "1001", "998", "999"})
        args.push_back(std::string("x$bin.") + n);
    for (const char* n : {"998", "999", "1000", "1001"}) {
        const std::string bytes = RandomBytes(1500, std::stoul(n));
        WriteFile(folder_ / (std::string("x$bin.") + n), bytes);
        expected += bytes;
    }
    const CliResult run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("存盘文件没有按编号顺序给出"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadFile(folder_ / "joined") == expected);
}

} // namespace
} // namespace zarvok::cli::test
