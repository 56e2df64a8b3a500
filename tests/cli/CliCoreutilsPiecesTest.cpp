// Pieces coreutils' split wrote, as they are found: on a stick among other
// files, and split -n N's chunks, whose last is longer. The split is the real
// coreutils program; list, verify and join the real zarvok-cli.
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

constexpr const char* kNotChecked = "合并结束 - 没有检查: 没有校验文件";

class CliCoreutilsPiecesTest : public testing::Test {
protected:
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, folder_.Path()); }
    void Split(const std::string& options) {
        const ShellRun split = Shell(folder_.Path(), "split " + options);
        ASSERT_EQ(split.exitCode, 0) << ReadFile(folder_ / "err");
    }

    TempFolder folder_;
};

// A stick with one series and files that share stems and three letters with
// each other: the one series is there, and nothing else is taken for one.
TEST_F(CliCoreutilsPiecesTest, AStickWithOtherFilesShowsItsOneSeries) {
    const std::string source = RandomBytes(5000, 7);
    WriteFile(folder_ / "big.iso", source);
    std::filesystem::create_directory(folder_ / "stick");
    Split("-b 2000 big.iso stick/big.iso.");
    for (const char* word : {"notes.txt", "notes.pdf", "v.out", "v.err"})
        WriteFile(folder_ / (std::string("stick/") + word), word);

    const CliResult listed = Run({"list", "stick"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("big.iso.aa 至 big.iso.ac: 3 个存盘文件, 现有 3 个"),
              std::string::npos)
        << listed.out;
    for (const char* word : {"notes", "v.out", "v.err", "不止一套"}) {
        EXPECT_EQ(listed.out.find(word), std::string::npos) << word;
        EXPECT_EQ(listed.err.find(word), std::string::npos) << word;
    }

    const CliResult verified = Run({"verify", "stick"});
    EXPECT_NE(verified.err.find("每个存盘文件都在, 但没有检查"), std::string::npos) << verified.err;
    EXPECT_EQ(verified.out.find("notes"), std::string::npos) << verified.out;

    std::filesystem::create_directory(folder_ / "out");
    const CliResult joined = Run({"join", "stick", "--to", "out", "--yes"});
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_NE(joined.err.find(kNotChecked), std::string::npos) << joined.err;
    EXPECT_EQ(ReadFile(folder_ / "out/big.iso"), source);

    // The words alone are no series, and none is named as a piece of one.
    for (const char* piece : {"big.iso.aa", "big.iso.ab", "big.iso.ac"})
        std::filesystem::remove(folder_ / (std::string("stick/") + piece));
    const CliResult none = Run({"list", "stick"});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_EQ(none.err.find("不止一套"), std::string::npos) << none.err;
    EXPECT_EQ(none.err.find("notes.aaa"), std::string::npos) << none.err;
}

// split -n N cuts a file into N chunks, the last taking the rest: they join,
// unchecked as any series without a checksum file, and a chunk that is no
// longer what split wrote is named.
TEST_F(CliCoreutilsPiecesTest, SplitIntoNChunksJoinsAndAChunkCutShortIsNamed) {
    const struct {
        std::size_t size;
        int chunks;
    } rows[] = {{10, 3}, {11, 3}, {1000001, 3}, {10, 4}, {11, 4}, {1000001, 4}, {2, 4}};
    for (const auto& row : rows) {
        const std::string label = std::to_string(row.size) + " in " + std::to_string(row.chunks);
        SCOPED_TRACE(label);
        const std::string source = RandomBytes(row.size, row.size);
        const std::string folder =
            "n" + std::to_string(row.size) + "-" + std::to_string(row.chunks);
        std::filesystem::create_directory(folder_ / folder);
        WriteFile(folder_ / (folder + "/f.bin"), source);
        Split("-n " + std::to_string(row.chunks) + " " + folder + "/f.bin " + folder + "/f.bin.");

        const CliResult joined =
            Run({"join", folder + "/f.bin.aa", "--to", folder + "/joined", "--yes"});
        EXPECT_EQ(joined.exitCode, 0) << joined.err;
        EXPECT_NE(joined.err.find(kNotChecked), std::string::npos) << joined.err;
        EXPECT_EQ(ReadFile(folder_ / (folder + "/joined")), source);
        if (row.size < 10)
            continue;

        // A middle chunk cut short; the last grown past what split -n writes.
        const std::string lastChunk =
            "f.bin.a" + std::string(1, static_cast<char>('a' + row.chunks - 1));
        const struct {
            std::string chunk;
            long long change;
        } breaks[] = {{"f.bin.ab", -1}, {lastChunk, row.chunks}};
        for (const auto& broken : breaks) {
            const std::string path = folder_ / (folder + "/" + broken.chunk);
            const std::string bytes = ReadFile(path);
            std::filesystem::resize_file(
                path,
                static_cast<std::uintmax_t>(static_cast<long long>(bytes.size()) + broken.change));
            const CliResult refused =
                Run({"join", folder + "/f.bin.aa", "--to", folder + "/refused", "--yes"});
            EXPECT_EQ(refused.exitCode, 1) << broken.chunk;
            EXPECT_NE(refused.err.find(broken.chunk + " 的大小不是"), std::string::npos)
                << refused.err;
            EXPECT_FALSE(std::filesystem::exists(folder_ / (folder + "/refused")));
            WriteFile(path, bytes);
        }
    }
}

} // namespace
} // namespace zarvok::cli::test
