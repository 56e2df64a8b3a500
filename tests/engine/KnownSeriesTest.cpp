// The series model: what the files prove a series is, whoever named its pieces.
#include "engine/series/KnownSeries.h"

#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/checksums/Sha256.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zarvok;
using namespace zarvok::test;

namespace {

// Suffixes as coreutils' split writes them, two symbols that widen when they run out.
TEST(PieceNaming, CountsCoreutilsWideningSuffixes) {
    const PieceNaming letters{"x", PieceNaming::Alphabet::Letters, 2, 0};
    const PieceNaming digits{"x", PieceNaming::Alphabet::Digits, 2, 0};
    const struct {
        const PieceNaming& naming;
        const char* name;
        long long number;
    } rows[] = {
        {letters, "xaa", 0},
        {letters, "xyz", 649},
        {letters, "xzaaa", 650},
        {letters, "xzabv", 697},
        {letters, "xzzaaaa", 650 + 25 * 26 * 26},
        {digits, "x00", 0},
        {digits, "x89", 89},
        {digits, "x9000", 90},
        {digits, "x9899", 989},
        {digits, "x990000", 990},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.naming.NumberOf(row.name), row.number) << row.name;
        EXPECT_EQ(row.naming.NameOf(row.number), row.name) << row.number;
    }
    for (const char* name : {"xza", "xzz", "x9", "x90", "xzzaa", "xAa", "ya"})
        EXPECT_FALSE(letters.NumberOf(name) || digits.NumberOf(name)) << name;
}

struct ModelRow {
    const char* label;
    std::vector<std::string> files;  // made in the folder, each holding "p"
    std::vector<std::string> listed; // the checksum file's pieces, if any ("x.sha256")
    bool incomplete;                 // the checksum file marks an unfinished split
    std::vector<std::string> named;  // what the user names ("." for the folder)
    std::vector<std::string> pieces; // the series' pieces there
    std::string missing;             // as NamesOf gives them, without folder
    std::vector<std::string> stale;
    FileFault fault; // SystemError with errno 0: no error
};

std::string WithoutFolder(const std::string& names, const std::string& folder) {
    std::string plain = names;
    const std::string prefix = folder + "/";
    for (auto at = plain.find(prefix); at != std::string::npos; at = plain.find(prefix))
        plain.erase(at, prefix.size());
    return plain;
}

TEST(KnownSeries, IsWhatTheFilesProve) {
    const FileFault none = FileFault::SystemError;
    const ModelRow rows[] = {
        {"coreutils -d -a 3 counts from 000",
         {"f.bin.000", "f.bin.001", "f.bin.002", "f.bin.003"},
         {},
         false,
         {"f.bin.003"},
         {"f.bin.000", "f.bin.001", "f.bin.002", "f.bin.003"},
         "",
         {},
         none},
        {"coreutils -d",
         {"x00", "x01", "x02", "notes.txt"},
         {},
         false,
         {"x01"},
         {"x00", "x01", "x02"},
         "",
         {},
         none},
        {"coreutils letters",
         {"xaa", "xab", "xac", "xylophone"},
         {},
         false,
         {"xac"},
         {"xaa", "xab", "xac"},
         "",
         {},
         none},
        {"coreutils letters, the first lost",
         {"xab", "xac"},
         {},
         false,
         {"xac"},
         {"xab", "xac"},
         "xaa",
         {},
         none},
        {"7-Zip",
         {"big.iso.001", "big.iso.002"},
         {},
         false,
         {"big.iso.001"},
         {"big.iso.001", "big.iso.002"},
         "",
         {},
         none},
        {"ours with a gap",
         {"r$doc.001", "r$doc.003"},
         {},
         false,
         {"r$doc.003"},
         {"r$doc.001", "r$doc.003"},
         "r$doc.002",
         {},
         none},
        {"a piece named past the last there",
         {"r$doc.001", "r$doc.002"},
         {},
         false,
         {"r$doc.004"},
         {"r$doc.001", "r$doc.002"},
         "r$doc.003 - r$doc.004",
         {},
         none},
        {"the checksum file bounds it: stale pieces",
         {"r$doc.001", "r$doc.002", "r$doc.003", "r$doc.004"},
         {"r$doc.001", "r$doc.002"},
         false,
         {"r$doc.001"},
         {"r$doc.001", "r$doc.002"},
         "",
         {"r$doc.003", "r$doc.004"},
         none},
        {"the checksum file names the last piece lost",
         {"r$doc.001", "r$doc.002"},
         {"r$doc.001", "r$doc.002", "r$doc.003"},
         false,
         {"r$doc.002"},
         {"r$doc.001", "r$doc.002"},
         "r$doc.003",
         {},
         none},
        {"the checksum file named is the series, not piece 256",
         {"r$doc.001", "r$doc.002"},
         {"r$doc.001", "r$doc.002"},
         false,
         {"r.doc.sha256"},
         {"r$doc.001", "r$doc.002"},
         "",
         {},
         none},
        {"an unfinished split",
         {"r$doc.001", "r$doc.002"},
         {"r$doc.001", "r$doc.002"},
         true,
         {"r$doc.001"},
         {"r$doc.001", "r$doc.002"},
         "",
         {},
         none},
        {"a folder of one series",
         {"r$doc.001", "r$doc.002", "r.doc", "notes.txt"},
         {},
         false,
         {"."},
         {"r$doc.001", "r$doc.002"},
         "",
         {},
         none},
        {"a folder of two series",
         {"r$doc.001", "r$doc.002", "xaa", "xab"},
         {},
         false,
         {"."},
         {},
         "",
         {},
         FileFault::SeveralSeries},
        {"a folder of none",
         {"notes.txt", "r.doc"},
         {},
         false,
         {"."},
         {},
         "",
         {},
         FileFault::NoSeriesInFolder},
        {"pieces in any order",
         {"r$doc.001", "r$doc.002", "r$doc.003"},
         {},
         false,
         {"r$doc.003", "r$doc.001", "r$doc.002"},
         {"r$doc.001", "r$doc.002", "r$doc.003"},
         "",
         {},
         none},
        {"pieces of two series",
         {"r$doc.001", "s$doc.001"},
         {},
         false,
         {"r$doc.001", "s$doc.001"},
         {},
         "",
         {},
         FileFault::NotOneSeries},
        {"a word is no piece",
         {"notes.txt"},
         {},
         false,
         {"notes.txt"},
         {},
         "",
         {},
         FileFault::NotAPieceName},
    };
    for (const ModelRow& row : rows) {
        SCOPED_TRACE(row.label);
        TempFolder dir;
        for (const std::string& name : row.files)
            WriteFile(dir / name, "p");
        if (!row.listed.empty()) {
            std::vector<ChecksumEntry> entries;
            for (const std::string& name : row.listed)
                entries.push_back({Sha256::HexOf("p"), name});
            if (!row.incomplete)
                entries.push_back({Sha256::HexOf("pp"), "r.doc"});
            FileSystem writer;
            ASSERT_TRUE(WriteChecksumFile(writer, dir / "r.doc.sha256", entries, row.incomplete));
        }
        std::vector<std::string> named;
        for (const std::string& name : row.named)
            named.push_back(name == "." ? dir.Path() : dir / name);
        FileSystem files;
        const Expected<KnownSeries> known = KnowSeries(files, named);
        if (row.fault != none) {
            ASSERT_FALSE(known);
            EXPECT_EQ(known.Error().fault, row.fault);
            continue;
        }
        ASSERT_TRUE(known) << known.Error().file;
        std::vector<std::string> pieces;
        for (const std::string& piece : known->series.pieces)
            pieces.push_back(FileNameOf(piece));
        EXPECT_EQ(pieces, row.pieces);
        EXPECT_EQ(WithoutFolder(known->series.NamesOf(known->series.missing), dir.Path()),
                  row.missing);
        std::vector<std::string> stale;
        for (const std::string& piece : known->stale)
            stale.push_back(FileNameOf(piece));
        EXPECT_EQ(stale, row.stale);
        EXPECT_EQ(known->Incomplete(), row.incomplete);
    }
}

// Without a checksum file the sizes are what a split leaves: all alike but
// the last, which is not longer.
TEST(KnownSeries, TheSizeRuleNamesThePieceThatBreaksIt) {
    const struct {
        std::vector<std::size_t> sizes;
        std::string breaker; // "" for none
    } rows[] = {
        {{4, 4, 1}, ""},          {{4, 4, 4}, ""}, {{4, 2, 4}, "x$bin.002"},
        {{4, 4, 5}, "x$bin.003"}, {{4}, ""},
    };
    for (const auto& row : rows) {
        TempFolder dir;
        for (std::size_t i = 0; i < row.sizes.size(); ++i)
            WriteFile(dir / ("x$bin.00" + std::to_string(i + 1)), std::string(row.sizes[i], 'p'));
        FileSystem files;
        const Expected<KnownSeries> known = KnowSeries(files, {dir / "x$bin.001"});
        ASSERT_TRUE(known);
        const auto breaker = SizeRuleBreaker(files, *known);
        EXPECT_EQ(breaker ? FileNameOf(*breaker) : "", row.breaker);
    }
}

// Where the series ends: a checksum file without the whole file's line
// (sha256sum's over the pieces) proves the pieces it lists, and the names say
// the rest; pieces in another folder named continue the series too.
TEST(KnownSeries, AChecksumFileWithoutTheEndLeavesItToTheNames) {
    const struct {
        const char* label;
        std::vector<std::string> here;   // in the series' folder
        std::vector<std::string> there;  // in the folder given as --from
        std::vector<std::string> listed; // lines of r.doc.sha256, none for the whole file
        std::vector<std::string> pieces; // the series' pieces, without folder
        long long last;
        std::string missing;
        std::string unchecked;
    } rows[] = {
        {"pieces past the last line continue it",
         {"r$doc.001", "r$doc.002", "r$doc.003", "r$doc.004", "r$doc.005"},
         {},
         {"r$doc.001", "r$doc.002", "r$doc.003"},
         {"r$doc.001", "r$doc.002", "r$doc.003", "r$doc.004", "r$doc.005"},
         5,
         "",
         "r$doc.004 - r$doc.005"},
        {"a gap past the last line is missing",
         {"r$doc.001", "r$doc.002", "r$doc.004"},
         {},
         {"r$doc.001", "r$doc.002"},
         {"r$doc.001", "r$doc.002", "r$doc.004"},
         4,
         "r$doc.003",
         "r$doc.004"},
        {"and so do pieces in another folder",
         {"r$doc.001", "r$doc.002"},
         {"r$doc.003", "r$doc.004"},
         {"r$doc.001", "r$doc.002"},
         {"r$doc.001", "r$doc.002", "r$doc.003", "r$doc.004"},
         4,
         "",
         "r$doc.003 - r$doc.004"},
        {"without a checksum file, pieces in another folder past the last here",
         {"r$doc.001", "r$doc.002"},
         {"r$doc.003", "r$doc.004", "notes.txt"},
         {},
         {"r$doc.001", "r$doc.002", "r$doc.003", "r$doc.004"},
         4,
         "",
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        TempFolder dir;
        TempFolder other;
        for (const std::string& name : row.here)
            WriteFile(dir / name, "p");
        for (const std::string& name : row.there)
            WriteFile(other / name, "p");
        FileSystem files;
        if (!row.listed.empty()) {
            std::vector<ChecksumEntry> entries;
            for (const std::string& name : row.listed)
                entries.push_back({Sha256::HexOf("p"), name});
            ASSERT_TRUE(WriteChecksumFile(files, dir / "r.doc.sha256", entries));
        }
        const Expected<KnownSeries> known = KnowSeries(files, {dir / "r$doc.001"}, {other.Path()});
        ASSERT_TRUE(known);
        std::vector<std::string> pieces;
        for (const std::string& piece : known->series.pieces)
            pieces.push_back(FileNameOf(piece));
        EXPECT_EQ(pieces, row.pieces);
        EXPECT_EQ(known->lastNumber, row.last);
        EXPECT_TRUE(known->stale.empty());
        EXPECT_EQ(WithoutFolder(known->series.NamesOf(known->series.missing), dir.Path()),
                  row.missing);
        EXPECT_EQ(WithoutFolder(known->series.NamesOf(known->Unchecked()), dir.Path()),
                  row.unchecked);
        EXPECT_FALSE(known->EndKnown());
    }
}

// Series told from the other names of a folder, however many there are.
TEST(KnownSeries, SeriesInFolderFindsEachSeriesOnce) {
    std::vector<std::string> names = {"x.aa",     "x.ab",     "x.zaaa",   "b.001",    "b.002",
                                      "IMG_0001", "IMG_0002", "solo.001", "word.txt", "c.001"};
    for (int i = 0; i < 2000; ++i)
        names.push_back("note-" + std::to_string(i) + ".txt");
    const std::vector<PieceNaming> found = SeriesInFolder(names);
    std::vector<std::string> stems;
    for (const PieceNaming& naming : found)
        stems.push_back(naming.stem);
    std::sort(stems.begin(), stems.end());
    EXPECT_EQ(stems, (std::vector<std::string>{"IMG_", "b.", "c.", "solo.", "x."}));
    for (const PieceNaming& naming : found) {
        if (naming.stem == "x.") {
            EXPECT_EQ(naming.NumberOf("x.zaaa"), 650);
        }
    }
}

} // namespace
