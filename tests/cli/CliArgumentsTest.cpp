/*
 * Checks how ParseArguments turns a command line into CliArguments, and how it turns a bad one
 * down. The tests call it through Parse, which puts the program's name in front, so that they list
 * just the words a user types. Good lines are compared by their fields, defaults included, with
 * piece sizes in bytes and extract ranges in KB. Bad lines stand in one table, each with a piece
 * of the text that the UsageError has to carry.
 */
#include "cli/CliArguments.h"

#include "ProgramTexts.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace zarvok::cli {
namespace {

using namespace zarvok::test;

using Words = std::vector<std::string>;

// Takes a copy, so the insert leaves the caller's table alone. The first word stands for the
// program's name, as argv[0] does; the command comes after it.
CliArguments Parse(Words words) {
    words.insert(words.begin(), "zarvok-cli");
    return ParseArguments(words);
}

TEST(CliArgumentsTest, SplitTakesDefaultsFromTheSource) {
    const CliArguments a = Parse({"split", "dir.x/report.doc"});
    EXPECT_EQ(a.command, Command::Split);
    EXPECT_EQ(a.source, "dir.x/report.doc");
    // The dot in the folder's name stays; the one in the file name becomes '$', and .000 is
    // appended.
    EXPECT_EQ(a.target, "dir.x/report$doc.000");
    EXPECT_EQ(a.pieceSize, 1423 * 1024);
    // The default size is filled in all the same; this flag tells it from one given with --size.
    EXPECT_FALSE(a.sizeGiven);
    EXPECT_FALSE(a.yes);
}

TEST(CliArgumentsTest, SplitOptionsStandAnywhereInEitherForm) {
    for (const Words& words :
         {Words{"split", "--size", "2000000", "a.bin", "--to", "p.000", "-y"},
          Words{"split", "a.bin", "--size=2000000", "--to=p.000", "--yes"},
          Words{"split", "-s", "2000000", "-t", "p.000", "-y", "a.bin"},
          Words{"split", "-y", "--size", "2000000", "--to", "p.000", "--", "a.bin"}}) {
        SCOPED_TRACE(words[1] + " " + words[2]);
        const CliArguments a = Parse(words);
        EXPECT_EQ(a.command, Command::Split);
        EXPECT_EQ(a.source, "a.bin");
        EXPECT_EQ(a.target, "p.000");
        EXPECT_EQ(a.pieceSize, 2000000LL * 1024);
        EXPECT_TRUE(a.yes);
    }
}

struct SizeText {
    const char* text;
    std::int64_t bytes;
};

// A whole number is KB as the window reads it; units as coreutils reads them
// (KB, MB, ... powers of 1000; K, KiB, M, MiB, ... of 1024); presets are the
// window's menu.
TEST(CliArgumentsTest, SizesPresetsAndUnitsInBytes) {
    constexpr std::int64_t K = 1024, M = K * K, G = M * K;
    // A '$' begins a hexadecimal number, so $10 is 16. A bare 1.5 is still KB: 1.5 * 1024 = 1536.
    // 1.44M is 1.44 * 1048576 = 1509949.44, and the part below a byte is dropped. Case does not
    // matter, as 4.7gb and FAT32 show. The fat32 preset stops one KB short of 4 GiB, at
    // 4294966272.
    for (const SizeText& size : {
             SizeText{"2000", 2000 * K},
             {"$10", 16 * K},
             {"  700", 700 * K},
             {"99999999999", 99999999999 * K},
             {"1.5", 1536},
             {"2k", 2 * K},
             {"2KB", 2000},
             {"2KiB", 2 * K},
             {"700M", 700 * M},
             {"700MB", 700000000},
             {"4.7GB", 4700000000},
             {"4.7gb", 4700000000},
             {"1TB", 1000000000000},
             {"700MiB", 700 * M},
             {"700mib", 700 * M},
             {".5M", M / 2},
             {"1.5G", 3 * G / 2},
             {"1.44M", 1509949},
             {"$10M", 16 * M},
             {"2T", 2 * G * K},
             {"floppy", 1423 * K},
             {"cd", 716800 * K},
             {"dvd", 4590208 * K},
             {"fat32", 4 * G - K},
             {"FAT32", 4 * G - K},
             {"mail", 18000 * K},
         }) {
        const CliArguments a = Parse({"split", "a", "--size", size.text});
        EXPECT_EQ(a.pieceSize, size.bytes) << size.text;
        EXPECT_TRUE(a.sizeGiven);
    }
}

TEST(CliArgumentsTest, DoubleDashLetsANameBeginWithADash) {
    // The first word after -- is still the output and the rest are the items; their dashes no
    // longer make them options.
    const CliArguments a = Parse({"merge", "--", "-out", "-a", "-b"});
    EXPECT_EQ(a.output, "-out");
    EXPECT_EQ(a.items, (Words{"-a", "-b"}));
}

TEST(CliArgumentsTest, ExtractDefaultsToSourceDotPart) {
    const CliArguments a = Parse({"extract", "movie.mkv", "100", "612"});
    EXPECT_EQ(a.command, Command::Extract);
    EXPECT_EQ(a.source, "movie.mkv");
    EXPECT_EQ(a.startKb, 100);
    EXPECT_EQ(a.endKb, 612);
    // The suffix goes after the whole name, extension included; a plain --to name, such as seg
    // below, replaces it entirely.
    EXPECT_EQ(a.target, "movie.mkv.part");
    EXPECT_EQ(Parse({"extract", "m", "1", "2", "--to", "seg"}).target, "seg");
}

// A --to ending in '/' (or an existing folder) takes the default name inside it.
TEST(CliArgumentsTest, ToAFolderKeepsTheDefaultName) {
    EXPECT_EQ(Parse({"split", "dir.x/report.doc", "--to", "out/"}).target, "out/report$doc.000");
    // The root already ends in the separator, so the name follows it without a second one.
    EXPECT_EQ(Parse({"split", "report.doc", "--to", "/"}).target, "/report$doc.000");
    EXPECT_EQ(Parse({"extract", "d/m.bin", "1", "2", "--to", "seg/"}).target, "seg/m.bin.part");
    // join keeps the folder as given and sets a flag, where split and extract already have the
    // full target.
    const CliArguments join = Parse({"join", "x.001", "--to", "d/"});
    EXPECT_TRUE(join.targetIsFolder);
    EXPECT_EQ(join.target, "d/");
    EXPECT_FALSE(Parse({"join", "x.001", "--to", "-"}).targetIsFolder);
}

TEST(CliArgumentsTest, MergeKeepsTheItemsInTheGivenOrder) {
    // c, a, b is not sorted order, so a parser that sorted the items would fail here.
    const CliArguments a = Parse({"merge", "out", "c", "a", "b", "--yes"});
    EXPECT_EQ(a.command, Command::Merge);
    EXPECT_EQ(a.output, "out");
    EXPECT_EQ(a.items, (Words{"c", "a", "b"}));
    EXPECT_TRUE(a.yes);
}

TEST(CliArgumentsTest, HelpWinsAnywhere) {
    // Help comes before the check for missing arguments: "split --help" has no source and still
    // raises no UsageError.
    for (const Words& words : {Words{"--help"}, Words{"-h"}, Words{"help"},
                               Words{"split", "--help"}, Words{"merge", "x", "-h"}})
        EXPECT_EQ(Parse(words).command, Command::Help) << words[0];
}

struct BadLine {
    Words words;
    std::string says;
};

void PrintTo(const BadLine& line, std::ostream* out) {
    *out << "zarvok-cli";
    // Brackets show where a word begins and ends, and make an empty one visible: --size "" prints
    // [--size] [].
    for (const std::string& word : line.words)
        *out << " [" << word << "]";
}

class CliArgumentsUsageTest : public testing::TestWithParam<BadLine> {};

TEST_P(CliArgumentsUsageTest, IsRefusedWithAReason) {
    try {
        // When nothing is thrown, FAIL() records it; an exception of another type is not caught
        // here and fails the test through GoogleTest.
        Parse(GetParam().words);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos)
            << error.what();
    }
}

// Sizes fail in two ways: malformed text, an unknown unit or a value beyond 64 bits, such as
// 9000000000000T, is no size, while 0, -5 and 0.5K are read but too small. A --to for split has to
// leave part of a file name before its last three characters, where the piece number goes: abc and
// dir/000 leave nothing. Standard input has no name to take a default from, so a folder as --to is
// not enough there.
INSTANTIATE_TEST_SUITE_P(
    Table, CliArgumentsUsageTest,
    testing::Values(BadLine{{}, kNoCommand}, BadLine{{"cut", "a"}, "未知命令 'cut'"},
                    BadLine{{"--yes", "split", "a"}, "第一个词必须是命令"},
                    BadLine{{"split"}, kMissingArgument},
                    BadLine{{"split", "a", "b"}, "参数过多 (b)"},
                    BadLine{{"split", "a", "--bogus"}, "未知选项 --bogus"},
                    BadLine{{"split", "a", "-x"}, "未知选项 -x"},
                    BadLine{{"split", "a", "--size"}, "选项 --size 需要一个值"},
                    BadLine{{"split", "a", "--to"}, "选项 --to 需要一个值"},
                    BadLine{{"split", "a", "--size", ""}, "'' 不是大小"},
                    BadLine{{"split", "a", "--size", "abc"}, "'abc' 不是大小"},
                    BadLine{{"split", "a", "--size", "1.2.3G"}, "'1.2.3G' 不是大小"},
                    BadLine{{"split", "a", "--size", "G"}, "'G' 不是大小"},
                    BadLine{{"split", "a", "--size", "1e3"}, "'1e3' 不是大小"},
                    BadLine{{"split", "a", "--size", "1.5 G"}, "'1.5 G' 不是大小"},
                    BadLine{{"split", "a", "--size", "99999999999999999999"}, "不是大小"},
                    BadLine{{"split", "a", "--size", "9000000000000T"}, "不是大小"},
                    BadLine{{"split", "a", "--size", "0"}, "'0' 小于最小的存盘文件"},
                    BadLine{{"split", "a", "--size", "-5"}, "'-5' 小于最小的存盘文件"},
                    BadLine{{"split", "a", "--size", "-1G"}, "'-1G' 小于最小的"},
                    BadLine{{"split", "a", "--size", "0.5K"}, "'0.5K' 小于最小的"},
                    BadLine{{"split", "a", "--size", "1023b"}, "不是大小"},
                    BadLine{{"split", "a", "--to", "ab"}, "--to 'ab' 留不下存盘文件的名字"},
                    BadLine{{"split", "a", "--to", ""}, "--to '' 留不下存盘文件的名字"},
                    BadLine{{"split", "a", "--to", "abc"}, kNoRoomForPieceNames},
                    BadLine{{"split", "a", "--to", "dir/000"}, "留不下存盘文件的名字"},
                    BadLine{{"split", "a", "--pieces", "0"}, "--pieces: 至少为 1"},
                    BadLine{{"split", "a", "--pieces", "2", "--size", "9"}, kNotTogether},
                    BadLine{{"extract", "a", "1"}, kMissingArgument},
                    BadLine{{"extract", "a", "1", "2", "3"}, "参数过多 (3)"},
                    BadLine{{"extract", "a", "x1", "2"}, "START_KB: 'x1' is not a valid"},
                    BadLine{{"extract", "a", "1", "2kb"}, "END_KB: '2kb' is not a valid"},
                    BadLine{{"extract", "a", "1", "2", "--size", "3"}, "extract 不接受 --size"},
                    BadLine{{"extract", "a", "9", "2"}, "从 9 KB 到 2 KB 的范围结束在开始之前"},
                    BadLine{{"split", "-"}, "split - (标准输入) 需要 --to"},
                    BadLine{{"split", "-", "--to", "/"}, "split - (标准输入) 需要 --to"},
                    BadLine{{"merge"}, kMissingArgument},
                    BadLine{{"merge", "out"}, kMissingArgument},
                    BadLine{{"merge", "out", "a", "--to", "x"}, "merge 不接受 --to"}));

} // namespace
} // namespace zarvok::cli
