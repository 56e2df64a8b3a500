#include "engine/Series.h"

#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/PieceNames.h"
#include "platform/Errors.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zarvok;
using namespace zarvok::test;

namespace {

std::vector<std::string> Numbered(const std::string& base, std::vector<long long> numbers) {
    std::vector<std::string> names;
    for (const long long number : numbers)
        names.push_back(NumberedPieceName(base, number));
    return names;
}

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
        long long from;                 // the piece asked about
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
        TempFolder dir;
        const std::string base = dir / "x$bin.";
        for (const std::string& piece : Numbered(base, c.numbers))
            WriteFile(piece, "p");
        std::string reason;
        const std::optional<Series> series = FindSeries(NumberedPieceName(base, c.from), reason);
        ASSERT_TRUE(series) << reason;
        EXPECT_EQ(series->base, base);
        EXPECT_EQ(series->pieces, Numbered(base, c.numbers));
        EXPECT_EQ(series->missing, c.missing);
    }
}

// Only the spellings NumberedPieceName writes, of regular files of this base.
TEST(Series, IgnoresOtherNamesAndFolders) {
    TempFolder dir;
    const std::string base = dir / "x$bin.";
    for (const char* name : {"x$bin.001", "x$bin.003", "x$bin.1000"})
        WriteFile(dir / name, "p");
    for (const char* name : {"x$bin.0002", "x$bin.000", "x$bin.01000", "x$bin.01", "x$bin.004x",
                             "y$bin.002", "xx$bin.002", "x$bin.sha256", "x.bin.002"})
        WriteFile(dir / name, "stray");
    std::filesystem::create_directory(dir / "x$bin.002");
    std::filesystem::create_symlink(dir / "nowhere", dir / "x$bin.005");

    std::string reason;
    const std::optional<Series> series = FindSeries(base + "003", reason);
    ASSERT_TRUE(series) << reason;
    EXPECT_EQ(series->pieces, Numbered(base, {1, 3, 1000}));
    EXPECT_EQ(series->missing, (std::vector<NumberRun>{{2, 2}, {4, 999}}));
}

TEST(Series, KeepsFoldersByteForByte) {
    for (const std::string folder : {"v1.2", "$Data.x", "报告.1", "a$b.001"}) {
        TempFolder dir;
        std::filesystem::create_directory(dir / folder);
        const std::string base = dir / folder + "/r$doc.";
        WriteFile(base + "001", "p");
        WriteFile(base + "002", "p");
        std::string reason;
        const std::optional<Series> series = FindSeries(base + "002", reason);
        ASSERT_TRUE(series) << folder << ": " << reason;
        EXPECT_EQ(series->base, base) << folder;
        EXPECT_EQ(series->pieces, Numbered(base, {1, 2})) << folder;
    }
}

TEST(Series, RefusesWhatIsNoSeries) {
    TempFolder dir;
    WriteFile(dir / "x$bin.001", "p");
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {dir / "x$bin.01", kNotAPieceName},     {dir / "x$bin", kNotAPieceName},
        {dir / "x$bin.001/", kNotAPieceName},   {"", kNotAPieceName},
        {dir / "y$bin.001", ErrorText(ENOENT)}, {dir / "absent/x$bin.001", ErrorText(ENOENT)},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(FindSeries(c.name, reason), std::nullopt) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}
