/*
 * Makes small piece files in a temporary folder, asks FindSeries about one name and compares what
 * it finds with what was put on disk. Where the expected names come from NumberedPieceName, which
 * also named the files, a test settles which numbers are found and in what order; spelling is
 * pinned by the tests that write names out in full. The last test covers names that yield an error
 * instead of a series.
 */
#include "engine/series/Series.h"

#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/FileError.h"
#include "engine/series/PieceNames.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zarvok;
using namespace zarvok::test;

namespace {

// Keeps the order given; results are compared element by element, so callers list the numbers
// ascending.
std::vector<std::string> Numbered(const std::string& base, std::vector<long long> numbers) {
    std::vector<std::string> names;
    for (const long long number : numbers)
        names.push_back(NumberedPieceName(base, number));
    return names;
}

// Both ends are included: Range(1, 1101) gives 1101 numbers.
std::vector<long long> Range(long long first, long long last) {
    std::vector<long long> numbers;
    for (long long n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

} // namespace

TEST(Series, FindsThePiecesInNumberOrderAndNamesTheGaps) {
    const struct {
        const char* label;
        std::vector<long long> numbers; // pieces made
        // Need not exist: asked about 7 with 1 and 2 on disk, the search finds both and reports no
        // gap from 3 to 7.
        long long from;                 // the piece asked about
        // Both ends of a run are included, so a lone gap is {3, 3}. One run also covers the nearly
        // 10^12 numbers before the stray far one.
        std::vector<NumberRun> missing;
    } cases[] = {
        {"past 999", Range(1, 1101), 550, {}},
        {"one gap", {1, 2, 4, 5}, 5, {{3, 3}}},
        {"001 missing", {2, 3}, 2, {{1, 1}}},
        {"gaps about 999", {1, 998, 1000, 1003}, 1, {{2, 997}, {999, 999}, {1001, 1002}}},
        {"a stray far number", {1, 999999999999}, 1, {{2, 999999999998}}},
        {"the piece asked about is gone", {1, 2}, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case: pieces left by the one before would fill the gaps expected
        // here.
        TempFolder dir;
        const std::string base = dir / "x$bin.";
        for (const std::string& piece : Numbered(base, c.numbers))
            WriteFile(piece, "p");
        FileSystem files;
        const Expected<Series> series = FindSeries(files, NumberedPieceName(base, c.from));
        ASSERT_TRUE(series);
        EXPECT_EQ(series->stem, base);
        EXPECT_EQ(series->pieces, Numbered(base, c.numbers));
        EXPECT_EQ(series->missing, c.missing);
    }
}

// Numbers of three digits or more, of regular files (or links to them) of this stem;
// of two spellings of one number, the one NumberedPieceName writes.
TEST(Series, IgnoresOtherNamesAndFolders) {
    TempFolder dir;
    const std::string base = dir / "x$bin.";
    for (const char* name : {"x$bin.001", "x$bin.0002", "x$bin.003", "x$bin.1000", "x$bin.01000"})
        WriteFile(dir / name, "p");
    for (const char* name :
         {"x$bin.01", "x$bin.004x", "y$bin.002", "xx$bin.002", "x$bin.sha256", "x.bin.002"})
        WriteFile(dir / name, "stray");
    // The folder and the dangling link are no pieces, so 4 and 5 are missing; the link to 001
    // makes 6 present and splits the runs there.
    std::filesystem::create_directory(dir / "x$bin.004");
    std::filesystem::create_symlink(dir / "nowhere", dir / "x$bin.005");
    std::filesystem::create_symlink(dir / "x$bin.001", dir / "x$bin.006");

    FileSystem files;
    const Expected<Series> series = FindSeries(files, base + "003");
    ASSERT_TRUE(series);
    EXPECT_EQ(series->pieces, (std::vector<std::string>{base + "001", base + "0002", base + "003",
                                                        base + "006", base + "1000"}));
    EXPECT_EQ(series->missing, (std::vector<NumberRun>{{4, 5}, {7, 999}}));
}

// Anyone's numbering: coreutils' `split -a 4` pieces are four digits wide, and the
// missing ones are named so.
TEST(Series, NamesPiecesAsTheSeriesSpellsThem) {
    TempFolder dir;
    for (const char* name : {"f.bin.0001", "f.bin.0002", "f.bin.0004"})
        WriteFile(dir / name, "p");
    FileSystem files;
    const Expected<Series> series = FindSeries(files, dir / "f.bin.0004");
    ASSERT_TRUE(series);
    EXPECT_EQ(series->naming.width, 4u);
    // A run of one is named alone, a longer one by the full paths of its first and last piece.
    EXPECT_EQ(series->NamesOf(series->missing), dir / "f.bin.0003");
    EXPECT_EQ(series->NamesOf({{5, 7}}), dir / "f.bin.0005 - " + dir / "f.bin.0007");
}

TEST(Series, KeepsFoldersByteForByte) {
    // Dots, dollars, non-ASCII bytes and even a folder that looks like a piece must not move the
    // place where the stem is cut.
    for (const std::string folder : {"v1.2", "$Data.x", "报告.1", "a$b.001"}) {
        TempFolder dir;
        std::filesystem::create_directory(dir / folder);
        const std::string base = dir / folder + "/r$doc.";
        WriteFile(base + "001", "p");
        WriteFile(base + "002", "p");
        FileSystem files;
        const Expected<Series> series = FindSeries(files, base + "002");
        ASSERT_TRUE(series) << folder;
        EXPECT_EQ(series->stem, base) << folder;
        EXPECT_EQ(series->pieces, Numbered(base, {1, 2})) << folder;
    }
}

TEST(Series, RefusesWhatIsNoSeries) {
    TempFolder dir;
    WriteFile(dir / "x$bin.001", "p");
    // The error is 0 where the name itself is refused, ENOENT where no piece turns up. x$bin.01
    // gets ENOENT although x$bin.001 exists: 01 does not stand for 001.
    const struct {
        std::string name;
        FileFault fault;
        int error;
    } cases[] = {
        {dir / "x$bin.01", FileFault::SystemError, ENOENT},
        {dir / "x$bin", FileFault::NotAPieceName, 0},
        {dir / "x$bin.001/", FileFault::NotAPieceName, 0},
        {"", FileFault::NotAPieceName, 0},
        {dir / "y$bin.001", FileFault::SystemError, ENOENT},
        {dir / "absent/x$bin.001", FileFault::SystemError, ENOENT},
    };
    FileSystem files;
    for (const auto& c : cases) {
        const Expected<Series> series = FindSeries(files, c.name);
        ASSERT_FALSE(series) << c.name;
        EXPECT_EQ(series.Error().fault, c.fault) << c.name;
        EXPECT_EQ(series.Error().error, c.error) << c.name;
    }
}
