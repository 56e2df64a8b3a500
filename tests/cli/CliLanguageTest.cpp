// The terminal speaks the locale's language from its first line to its last.
#include "CliRunner.h"
#include "FileBytes.h"
#include "ProgramTexts.h"
#include "TempFolder.h"
#include "cli/TerminalWidth.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace zarvok::cli::test {
namespace {

using namespace zarvok::test;

// Runs zarvok-cli on a damaged series, for its help and with a bad size, once under LANG=C and
// once under zh_CN.UTF-8, and checks the language of what it prints. Each Locale pairs a LANG
// value with the language expected, so one loop body serves both. A line counts as Chinese when it
// holds a non-ASCII byte, and as English when it holds none.
struct Locale {
    const char* lang;
    bool chinese;
};

// UTF-8 writes each non-ASCII character in bytes of 0x80 and above. The cast matters because plain
// char may be signed, and such a byte would then compare as negative.
bool HasNonAscii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

TEST(CliLanguageTest, JoinOfADamagedSeriesInEachLanguage) {
    TempFolder folder;
    WriteFile(folder / "x.bin", RandomBytes(5000, 7));
    // 5000 bytes in pieces of 1 KB make five: four of 1024 bytes and a last one of 904, so
    // x$bin.005 ends the series.
    ASSERT_EQ(RunCli({"split", "x.bin", "--size", "1"}, folder.Path()).exitCode, 0);
    std::filesystem::remove(folder / "x.bin");
    std::string piece = ReadFile(folder / "x$bin.003");
    // Flipping one bit keeps the piece's length, so only its content gives the damage away.
    piece[10] ^= 1;
    WriteFile(folder / "x$bin.003", piece);
    std::filesystem::remove(folder / "x$bin.005");

    for (const Locale locale : {Locale{"C", false}, Locale{"zh_CN.UTF-8", true}}) {
        // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG for messages, so values
        // inherited from the tester's shell must go first.
        const CliResult run = RunCli({"join", "x$bin.001", "--yes"}, folder.Path(), [&] {
            ::unsetenv("LANGUAGE");
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_MESSAGES");
            ::setenv("LANG", locale.lang, 1);
        });
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const std::vector<std::string> lines = Lines(run.err);
        // Must stop the test here: lines.back() below is undefined on an empty vector.
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines)
            EXPECT_EQ(HasNonAscii(line), locale.chinese) << locale.lang << ": " << line;
        const std::string last =
            locale.chinese ? "zarvok-cli: join 失败" : "zarvok-cli: join failed";
        EXPECT_EQ(lines.back(), last) << run.err;
    }
}

// --help and a usage error speak the language too; the usage lines and option
// names stay as they are typed.
TEST(CliLanguageTest, HelpAndUsageErrorsInEachLanguage) {
    TempFolder folder;
    for (const Locale locale : {Locale{"C", false}, Locale{"zh_CN.UTF-8", true}}) {
        SCOPED_TRACE(locale.lang);
        const auto inLocale = [&] {
            ::unsetenv("LANGUAGE");
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_MESSAGES");
            ::setenv("LANG", locale.lang, 1);
        };
        const CliResult help = RunCli({"--help"}, folder.Path(), inLocale);
        EXPECT_EQ(help.exitCode, 0);
        // Under C one non-ASCII byte anywhere fails this; under Chinese one is enough to pass.
        EXPECT_EQ(HasNonAscii(help.out), locale.chinese);
        EXPECT_TRUE(help.out.starts_with(locale.chinese ? "用法: zarvok-cli split SOURCE"
                                                        : "Usage: zarvok-cli split SOURCE"));
        EXPECT_NE(help.out.find(locale.chinese ? kExitStatus : "Exit status:"), std::string::npos);
        // A terminal of 80 columns shows the help unbroken, a Chinese character
        // taking two; only the synopsis runs longer.
        for (const std::string& line : Lines(help.out)) {
            if (!line.starts_with("Usage:") && !line.starts_with("用法:")) {
                EXPECT_LE(DisplayColumns(line), 80u) << line;
            }
        }

        // The folder holds no file a, so the size has to be rejected before the source is missed.
        const CliResult usage = RunCli({"split", "a", "--size", "abc"}, folder.Path(), inLocale);
        EXPECT_EQ(usage.exitCode, 2);
        EXPECT_EQ(
            usage.err,
            locale.chinese
                ? "zarvok-cli: --size: 'abc' 不是大小: 请给出 KB 数 (1423), 带单位的数 (1.5G, "
                  "700MiB, 4.7GB) 或预设名 (floppy, cd, dvd, fat32, mail)\n详见 'zarvok-cli "
                  "--help'。\n"
                : "zarvok-cli: --size: 'abc' is not a size: give KB (1423), a number with a unit "
                  "(1.5G, 700MiB, 4.7GB) or a preset (floppy, cd, dvd, fat32, mail)\nTry "
                  "'zarvok-cli "
                  "--help' for more.\n");
    }
}

} // namespace
} // namespace zarvok::cli::test
