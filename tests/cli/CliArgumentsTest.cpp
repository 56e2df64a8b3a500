#include "cli/CliArguments.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace zarvok::cli {
namespace {

using Words = std::vector<std::string>;

CliArguments Parse(Words words) {
    words.insert(words.begin(), "zarvok-cli");
    return ParseArguments(words);
}

TEST(CliArgumentsTest, SplitTakesDefaultsFromTheSource) {
    const CliArguments a = Parse({"split", "dir.x/report.doc"});
    EXPECT_EQ(a.command, Command::Split);
    EXPECT_EQ(a.source, "dir.x/report.doc");
    EXPECT_EQ(a.target, "dir.x/report$doc.000");
    EXPECT_EQ(a.pieceSizeKb, 1423);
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
        EXPECT_EQ(a.pieceSizeKb, 2000000);
        EXPECT_TRUE(a.yes);
    }
}

TEST(CliArgumentsTest, SizeTextIsKeptAsTypedWhenItIsAWholeNumber) {
    // The engine gets the field's text; $ hex and signs are StrToInt's to judge.
    EXPECT_EQ(Parse({"split", "a", "--size", "$10"}).pieceSizeKb, 16);
    EXPECT_EQ(Parse({"split", "a", "--size", "0"}).pieceSizeKb, 0);
}

TEST(CliArgumentsTest, DoubleDashLetsANameBeginWithADash) {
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
    EXPECT_EQ(a.target, "movie.mkv.part");
    EXPECT_EQ(Parse({"extract", "m", "1", "2", "--to", "seg"}).target, "seg");
}

TEST(CliArgumentsTest, MergeKeepsTheItemsInTheGivenOrder) {
    const CliArguments a = Parse({"merge", "out", "c", "a", "b", "--yes"});
    EXPECT_EQ(a.command, Command::Merge);
    EXPECT_EQ(a.output, "out");
    EXPECT_EQ(a.items, (Words{"c", "a", "b"}));
    EXPECT_TRUE(a.yes);
}

TEST(CliArgumentsTest, HelpWinsAnywhere) {
    for (const Words& words : {Words{"--help"}, Words{"-h"}, Words{"help"},
                               Words{"split", "--help"}, Words{"merge", "x", "-h"}})
        EXPECT_EQ(Parse(words).command, Command::Help) << words[0];
}

struct BadLine {
    Words words;
    const char* says;
};

void PrintTo(const BadLine& line, std::ostream* out) {
    *out << "zarvok-cli";
    for (const std::string& word : line.words)
        *out << " [" << word << "]";
}

class CliArgumentsUsageTest : public testing::TestWithParam<BadLine> {};

TEST_P(CliArgumentsUsageTest, IsRefusedWithAReason) {
    try {
        Parse(GetParam().words);
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliArgumentsUsageTest,
    testing::Values(BadLine{{}, "no command"}, BadLine{{"cut", "a"}, "unknown command 'cut'"},
                    BadLine{{"--yes", "split", "a"}, "command must come first"},
                    BadLine{{"split"}, "missing arguments"},
                    BadLine{{"split", "a", "b"}, "too many arguments (b)"},
                    BadLine{{"split", "a", "--bogus"}, "unknown option --bogus"},
                    BadLine{{"split", "a", "-q"}, "unknown option -q"},
                    BadLine{{"split", "a", "--size"}, "--size needs a value"},
                    BadLine{{"split", "a", "--to"}, "--to needs a value"},
                    BadLine{{"split", "a", "--size", "1.44M"},
                            "'1.44M' is not a valid integer value."},
                    BadLine{{"split", "a", "--size", ""}, "'' is not a valid integer value."},
                    BadLine{{"split", "a", "--size", "99999999999"}, "not a valid integer"},
                    BadLine{{"extract", "a", "1"}, "missing arguments"},
                    BadLine{{"extract", "a", "1", "2", "3"}, "too many arguments (3)"},
                    BadLine{{"extract", "a", "x1", "2"}, "START_KB: 'x1' is not a valid"},
                    BadLine{{"extract", "a", "1", "2kb"}, "END_KB: '2kb' is not a valid"},
                    BadLine{{"extract", "a", "1", "2", "--size", "3"}, "no option of extract"},
                    BadLine{{"merge"}, "missing arguments"},
                    BadLine{{"merge", "out"}, "missing arguments"},
                    BadLine{{"merge", "out", "a", "--to", "x"}, "no option of merge"}));

} // namespace
} // namespace zarvok::cli
