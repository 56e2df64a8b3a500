// zarvok-cli in pipelines and with outputs that are no regular files, beside
// coreutils and tar, run by a real shell.
#include "CliRunner.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

class CliPipeTest : public testing::Test {
protected:
    std::string Err() const { return ReadFile(dir / "err"); }
    TempFolder dir;
};

// tar c | split - and join --to - | tar x, the checksum file included.
TEST_F(CliPipeTest, TarThroughSplitAndJoin) {
    std::filesystem::create_directory(dir / "src");
    WriteFile(dir / "src/a", RandomBytes(300 * 1024 + 7, 1));
    WriteFile(dir / "src/b", RandomBytes(100, 2));
    ShellRun split = Shell(dir.Path(), "tar c src | $Z split - --size 64K --to backup\\$tar.000");
    ASSERT_EQ(split.exitCode, 0) << Err();
    EXPECT_TRUE(Exists(dir / "backup$tar.001"));
    EXPECT_TRUE(Exists(dir / "backup.tar.sha256"));
    EXPECT_EQ(Shell(dir.Path(), "sha256sum --quiet -c --ignore-missing backup.tar.sha256").exitCode,
              0);

    std::filesystem::create_directory(dir / "out");
    const ShellRun join =
        Shell(dir.Path(), "$Z join backup\\$tar.002 --to - | tar x -C out; exit ${PIPESTATUS[0]}");
    ASSERT_EQ(join.exitCode, 0) << Err();
    EXPECT_EQ(ReadFile(dir / "out/src/a"), ReadFile(dir / "src/a"));
    EXPECT_EQ(ReadFile(dir / "out/src/b"), ReadFile(dir / "src/b"));
    EXPECT_TRUE(join.out.empty()) << "messages stay off standard output";
}

// A piece that fails its check never goes out; what did is named.
TEST_F(CliPipeTest, AJoinToAPipeStopsBeforeABadPiece) {
    const std::string bytes = RandomBytes(5 * 1024, 3);
    WriteFile(dir / "x.bin", bytes);
    ASSERT_EQ(Shell(dir.Path(), "$Z split x.bin --size 2").exitCode, 0) << Err();
    std::string second = ReadFile(dir / "x$bin.002");
    second[3] ^= 1;
    WriteFile(dir / "x$bin.002", second);
    const ShellRun join = Shell(dir.Path(), "$Z join x\\$bin.001 --to -");
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_EQ(join.out, bytes.substr(0, 2048));
    EXPECT_NE(Err().find("已完整送到 - 的文件: x$bin.001"), std::string::npos) << Err();
}

// A link is written at its target; a FIFO and a device are streamed to, never replaced.
TEST_F(CliPipeTest, OutputsThatAreNoRegularFiles) {
    const std::string bytes = RandomBytes(10 * 1024 + 1, 4);
    WriteFile(dir / "x.bin", bytes);
    ASSERT_EQ(Shell(dir.Path(), "$Z split x.bin --size 4 && mv x.bin original").exitCode, 0)
        << Err();

    std::filesystem::create_symlink("target.bin", dir / "link");
    ASSERT_EQ(Shell(dir.Path(), "$Z join x\\$bin.001 --to link --yes").exitCode, 0) << Err();
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(ReadFile(dir / "target.bin"), bytes);

    std::filesystem::create_symlink("/dev/null", dir / "null");
    EXPECT_EQ(Shell(dir.Path(), "$Z join x\\$bin.001 --to null").exitCode, 0) << Err();
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "null"));

    const ShellRun fifo =
        Shell(dir.Path(), "mkfifo pipe && { cat pipe > from-pipe & } && $Z join x\\$bin.003 "
                          "--to pipe && wait");
    EXPECT_EQ(fifo.exitCode, 0) << Err();
    EXPECT_EQ(ReadFile(dir / "from-pipe"), bytes);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));

    EXPECT_EQ(Shell(dir.Path(), "$Z merge - x\\$bin.001 x\\$bin.002 x\\$bin.003").out, bytes);
    EXPECT_EQ(Shell(dir.Path(), "$Z extract original 4 8 --to -").out, bytes.substr(4096, 4096));
}

// coreutils' numbered pieces are a series like any other: join rebuilds f.bin.
TEST_F(CliPipeTest, PiecesOfCoreutilsSplit) {
    const std::string bytes = RandomBytes(25 * 1024, 5);
    WriteFile(dir / "f.bin", bytes);
    ASSERT_EQ(Shell(dir.Path(), "split -d -a 3 --numeric-suffixes=1 -b 10K f.bin f.bin. && "
                                "mkdir out && mv f.bin original")
                  .exitCode,
              0);
    const ShellRun join = Shell(dir.Path(), "cd out && $Z join ../f.bin.002 --yes");
    ASSERT_EQ(join.exitCode, 0) << Err();
    EXPECT_EQ(ReadFile(dir / "out/f.bin"), bytes);
}

} // namespace
} // namespace zarvok::cli::test
