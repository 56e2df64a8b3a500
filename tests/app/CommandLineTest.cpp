// The window program's command line: help, version, "--", unknown options, and
// what Qt is shown of it.
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zarvok::test {
namespace {

using Arguments = std::vector<std::string>;

struct Case {
    Arguments arguments;
    ProgramRequest request;
    Arguments files;
    std::string unknownOption;
};

TEST(CommandLineTest, ReadsRequestFilesAndUnknownOptions) {
    using enum ProgramRequest;
    const Case cases[] = {
        {{}, Run, {}, ""},
        {{"a.doc"}, Run, {"a.doc"}, ""},
        {{"a.doc", "b.doc"}, Run, {"a.doc", "b.doc"}, ""},
        // "-" alone is a name, not an option.
        {{"-"}, Run, {"-"}, ""},
        {{"--help"}, Help, {}, ""},
        {{"-h"}, Help, {}, ""},
        {{"--version"}, Version, {}, ""},
        {{"a.doc", "--version"}, Version, {}, ""},
        {{"--version", "--help"}, Version, {}, ""},
        {{"--bogus", "--help"}, Help, {}, ""},
        // After "--" everything is a file name, options and "--" too.
        {{"--", "-a.doc"}, Run, {"-a.doc"}, ""},
        {{"--", "--help"}, Run, {"--help"}, ""},
        {{"--", "--"}, Run, {"--"}, ""},
        {{"a.doc", "--"}, Run, {"a.doc"}, ""},
        {{"-a.doc"}, Usage, {}, "-a.doc"},
        {{"a.doc", "--bogus", "-x"}, Usage, {}, "--bogus"},
        {{"-platform", "xcb"}, Usage, {}, "-platform"},
        {{"-x", "--", "--help"}, Usage, {}, "-x"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += " '" + argument + "'";
        SCOPED_TRACE("zarvok" + shown);
        const CommandLine line = ReadCommandLine(c.arguments);
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.unknownOption, c.unknownOption);
    }
}

// "Merge the series" from the file manager: the file after the option, or
// after its '='; nothing after it is an unknown option.
TEST(CommandLineTest, MergeSeriesTakesTheFileAfterIt) {
    using enum ProgramRequest;
    struct SeriesCase {
        Arguments arguments;
        ProgramRequest request;
        std::string series;
        Arguments files;
    };
    const SeriesCase cases[] = {
        {{"--merge-series", "/d/a$doc.002"}, Run, "/d/a$doc.002", {}},
        {{"--merge-series=/d/a.doc.sha256"}, Run, "/d/a.doc.sha256", {}},
        {{"--merge-series", "-odd.001", "b.doc"}, Run, "-odd.001", {"b.doc"}},
        {{"--merge-series"}, Usage, "", {}},
        {{"--merge-series="}, Usage, "", {}},
        {{"--merge-series", "--", "x.001"}, Usage, "", {}},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0]);
        const CommandLine line = ReadCommandLine(c.arguments);
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.seriesToMerge, c.series);
        EXPECT_EQ(line.files, c.files);
    }
}

// QApplication takes its own options out of what it is shown, the value after
// "-style" included: it must never see a file name after "--".
TEST(CommandLineTest, QtIsShownNothingAfterTheEndOfOptions) {
    char program[] = "zarvok", style[] = "-style", fusion[] = "fusion", end[] = "--",
         reverse[] = "-reverse", file[] = "a.doc";
    char* argv[] = {program, style, fusion, end, reverse, file, nullptr};
    QtArguments qt(6, argv);
    ASSERT_EQ(qt.argc(), 3);
    EXPECT_EQ(qt.argv()[3], nullptr);
    EXPECT_EQ(std::string(qt.argv()[1]), "-style");

    // As Qt leaves it after taking "-style fusion".
    qt.argc() = 1;
    qt.argv()[1] = nullptr;
    EXPECT_EQ(qt.leftArguments(), (Arguments{"--", "-reverse", "a.doc"}));
    EXPECT_EQ(ReadCommandLine(qt.leftArguments()).files, (Arguments{"-reverse", "a.doc"}));

    char* plain[] = {program, file, nullptr};
    QtArguments all(2, plain);
    EXPECT_EQ(all.argc(), 2);
    EXPECT_EQ(all.leftArguments(), Arguments{"a.doc"});
}

} // namespace
} // namespace zarvok::test
