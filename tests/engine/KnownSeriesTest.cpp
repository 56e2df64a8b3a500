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
    // With letters, a first symbol of z is kept back to mark a wider suffix, so two letters give
    // 25 * 26 = 650 names, and xyz is 24 * 26 + 25 = 649. After one z come three symbols that
    // count on from 650: in xzabv, abv is 0, 1, 21, which makes 26 + 21 = 47, hence 697.
    const PieceNaming letters{"x", PieceNaming::Alphabet::Letters, 2, 0};
    // Digits widen in the same way with 9 as the mark: x89 is the last of the 90 short names,
    // x9000 is 90, x9899 is 90 + 899 = 989, and x990000 follows at 90 + 900 = 990.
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
    // Both directions are checked on the same row, so a change to how names are read must be
    // matched in how they are written.
    for (const auto& row : rows) {
        EXPECT_EQ(row.naming.NumberOf(row.name), row.number) << row.name;
        EXPECT_EQ(row.naming.NameOf(row.number), row.name) << row.number;
    }
    // A widened suffix has a fixed length for its marks: xza and x90 have the mark but too few
    // symbols after it, and xzzaa has two marks followed by two symbols where xzzaaaa has four.
    // The last two fail by an upper-case letter and by another stem.
    for (const char* name : {"xza", "xzz", "x9", "x90", "xzzaa", "xAa", "ya"})
        EXPECT_FALSE(letters.NumberOf(name) || digits.NumberOf(name)) << name;
}

// One folder to set up, what is named in it, and the model expected back. In a row that expects a
// fault, only the fault is compared; its pieces, missing, stale and incomplete are not looked at.
struct ModelRow {
    const char* label;
    std::vector<std::string> files;  // made in the folder, each holding "p"
    std::vector<std::string> listed; // the checksum file's pieces, if any ("x.sha256")
    // Used twice: it shapes the checksum file that is written, and it is the value Incomplete()
    // must give back.
    bool incomplete;                 // the checksum file marks an unfinished split
    std::vector<std::string> named;  // what the user names ("." for the folder)
    std::vector<std::string> pieces; // the series' pieces there
    std::string missing;             // as NamesOf gives them, without folder
    std::vector<std::string> stale;
    FileFault fault; // SystemError with errno 0: no error
};

// Removes the folder wherever it stands in the text, not only at the start, because one text can
// hold several paths: "/d/a.1 - /d/a.3" with folder "/d" becomes "a.1 - a.3". The folder must come
// without a slash at its end, since one is added here.
std::string WithoutFolder(const std::string& names, const std::string& folder) {
    std::string plain = names;
    const std::string prefix = folder + "/";
    // The search starts again from the front after each erase. It ends because the prefix holds at
    // least the slash, so each round shortens the text.
    for (auto at = plain.find(prefix); at != std::string::npos; at = plain.find(prefix))
        plain.erase(at, prefix.size());
    return plain;
}

// Each row gets its own folder, is passed to KnowSeries as a user would name it, and is compared
// as plain file names, so the table needs no temporary paths.
TEST(KnownSeries, IsWhatTheFilesProve) {
    // Stands for success in the table, so a row cannot expect a real SystemError: the loop would
    // take it for a row that must succeed.
    const FileFault none = FileFault::SystemError;
    // A piece that is named counts even if it is not there: naming r$doc.004 beside 001 and 002
    // makes 003 and 004 missing. A checksum file with the whole file's line sets the end instead:
    // with two pieces listed, 003 and 004 in the folder are stale, and with three listed, an
    // absent 003 is missing. Letters count from xaa, so xab and xac alone leave xaa missing.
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
        {"a folder of one series beside words that share stems",
         {"r$doc.001", "r$doc.002", "notes.txt", "notes.pdf", "v.out", "v.err"},
         {},
         false,
         {"."},
         {"r$doc.001", "r$doc.002"},
         "",
         {},
         none},
        {"a folder of split -a 3 pieces beside words that share stems",
         {"xaaa", "xaab", "xaac", "notes.txt", "notes.pdf"},
         {},
         false,
         {"."},
         {"xaaa", "xaab", "xaac"},
         "",
         {},
         none},
        {"a folder of words that share stems",
         {"notes.txt", "notes.pdf", "v.out", "v.err"},
         {},
         false,
         {"."},
         {},
         "",
         {},
         FileFault::NoSeriesInFolder},
        {"a word beside another of its stem is no piece",
         {"notes.txt", "notes.pdf"},
         {},
         false,
         {"notes.txt"},
         {},
         "",
         {},
         FileFault::NotAPieceName},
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
        // An empty list means that no checksum file is made at all, which is a different case from
        // a file that lists too little.
        if (!row.listed.empty()) {
            std::vector<ChecksumEntry> entries;
            for (const std::string& name : row.listed)
                entries.push_back({Sha256::HexOf("p"), name});
            // The whole file's line carries the rebuilt name, r.doc, and closes the list of
            // pieces. An unfinished split has no such line, so it is left out here and the flag is
            // passed on to the writer as well.
            if (!row.incomplete)
                entries.push_back({Sha256::HexOf("pp"), "r.doc"});
            FileSystem writer;
            ASSERT_TRUE(WriteChecksumFile(writer, dir / "r.doc.sha256", entries, row.incomplete));
        }
        std::vector<std::string> named;
        // The dot is only the table's sign for the folder; KnowSeries gets the full path of the
        // temporary folder, never a path relative to the current one.
        for (const std::string& name : row.named)
            named.push_back(name == "." ? dir.Path() : dir / name);
        FileSystem files;
        const Expected<KnownSeries> known = KnowSeries(files, named);
        // Rows that expect a fault must leave the loop here, as there is no model to read after a
        // failure.
        if (row.fault != none) {
            ASSERT_FALSE(known);
            EXPECT_EQ(known.Error().fault, row.fault);
            continue;
        }
        // An ASSERT rather than an EXPECT, because the lines below read through known. The error's
        // file is only evaluated when the check fails, so reading it here does no harm on success.
        ASSERT_TRUE(known) << known.Error().file;
        std::vector<std::string> pieces;
        // The vectors are compared in order, so the pieces must come back by number however they
        // were named: 003, 001, 002 gives 001, 002, 003.
        for (const std::string& piece : known->series.pieces)
            pieces.push_back(FileNameOf(piece));
        EXPECT_EQ(pieces, row.pieces);
        // NamesOf turns the missing numbers into one text, with neighbours drawn together as
        // "r$doc.003 - r$doc.004" and nothing missing as an empty text.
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
// the last, which is not longer (split by size) or longer by less than the
// number of pieces (split -n N; the layouts are coreutils' own).
TEST(KnownSeries, TheSizeRuleNamesThePieceThatBreaksIt) {
    // The limit on a longer last piece is strict. Four pieces of 2, 2, 2, 4 pass, as 2 extra bytes
    // are fewer than 4 pieces; 4, 4, 7 fails, as 3 extra bytes are not fewer than 3 pieces. The
    // piece blamed is not simply the first that differs from piece 1: in 2, 4, 4 it is piece 1
    // itself.
    const struct {
        std::vector<std::size_t> sizes;
        std::string breaker; // "" for none
    } rows[] = {
        // split by size
        {{4, 4, 1}, ""},
        {{4, 4, 4}, ""},
        {{4}, ""},
        // split -n N: 13 bytes in 3, 11 in 3, 5 in 3, 10 in 4, 14 in 4, 11 in 2
        {{4, 4, 5}, ""},
        {{3, 3, 5}, ""},
        {{1, 1, 3}, ""},
        {{2, 2, 2, 4}, ""},
        {{3, 3, 3, 5}, ""},
        {{5, 6}, ""},
        // split -n N of fewer than N bytes: 1 in 3, 2 in 4
        {{1, 0, 0}, ""},
        {{1, 1, 0, 0}, ""},
        // no split makes these
        {{4, 2, 4}, "x$bin.002"},
        {{4, 2, 5}, "x$bin.002"},
        {{2, 4, 4}, "x$bin.001"},
        {{4, 4, 7}, "x$bin.003"},
        {{3, 3, 3, 7}, "x$bin.004"},
        {{5, 7}, "x$bin.002"},
        {{0, 0, 3}, "x$bin.003"},
        {{1, 0, 1}, "x$bin.002"},
        {{1, 1, 0, 1}, "x$bin.003"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.sizes));
        TempFolder dir;
        // Pieces are numbered from 1 while i counts from 0. The fixed "00" gives three digits only
        // up to nine pieces, so a longer row would need real padding. A size of 0 makes an empty
        // file, not an absent one.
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
    // The end is open in all these rows, so the last number is the highest piece found in either
    // folder, and later pieces extend the series instead of being stale.
    const struct {
        const char* label;
        std::vector<std::string> here;   // in the series' folder
        std::vector<std::string> there;  // in the folder given as --from
        std::vector<std::string> listed; // lines of r.doc.sha256, none for the whole file
        std::vector<std::string> pieces; // the series' pieces, without folder
        long long last;
        std::string missing;
        // Pieces that are there but have no line in the checksum file. A missing piece is not
        // among them: with 003 lost, only 004 is unchecked. Without a checksum file this is empty.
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
            // No line for the whole file is added, and that is what keeps the end unknown; with
            // one, the pieces past the list would be stale.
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
        // Only the series' own folder is stripped, so the expected text also requires that pieces
        // lying in the other folder are not shown with that folder's path.
        EXPECT_EQ(WithoutFolder(known->series.NamesOf(known->Unchecked()), dir.Path()),
                  row.unchecked);
        EXPECT_FALSE(known->EndKnown());
    }
}

// Series told from the other names of a folder, however many there are.
TEST(KnownSeries, SeriesInFolderFindsEachSeriesOnce) {
    // A single numbered name such as solo.001 or c.001 is enough for a series, while word.txt is
    // not. The three x. names must come out as one series although x.zaaa has a wider suffix.
    std::vector<std::string> names = {"x.aa",     "x.ab",     "x.zaaa",   "b.001",    "b.002",
                                      "IMG_0001", "IMG_0002", "solo.001", "word.txt", "c.001"};
    // These names have 2000 different stems and the same ending, so they add many candidates but
    // no series.
    for (int i = 0; i < 2000; ++i)
        names.push_back("note-" + std::to_string(i) + ".txt");
    const std::vector<PieceNaming> found = SeriesInFolder(names);
    std::vector<std::string> stems;
    for (const PieceNaming& naming : found)
        stems.push_back(naming.stem);
    // Sorted because the order of the series found is not part of the check. A series reported
    // twice would still fail, as its stem would stand in the list twice.
    std::sort(stems.begin(), stems.end());
    EXPECT_EQ(stems, (std::vector<std::string>{"IMG_", "b.", "c.", "solo.", "x."}));
    for (const PieceNaming& naming : found) {
        if (naming.stem == "x.") {
            // 650 shows that the naming was taken with two letters, from x.aa, and that x.zaaa is
            // read as its widened form.
            EXPECT_EQ(naming.NumberOf("x.zaaa"), 650);
        }
    }
}

// Letters are a split's suffixes where they run as one: the first there, or
// two that follow one another. Words that share a stem are not (notes.txt,
// notes.pdf), however many of them there are.
TEST(KnownSeries, LettersCountWhereTheyRunAsASplit) {
    // The pair xaa, xac passes with a gap because xaa is the first name, while xab, xad has
    // neither the first name nor two neighbours. The pair xzaaa, xyz is 650 and 649, so neighbours
    // also count across a widening.
    const struct {
        std::vector<std::string> names; // the folder's; the first is the one asked about
        std::vector<long long> numbers; // of each name in the naming found; empty for none
    } rows[] = {
        {{"xaa", "xab", "xac"}, {0, 1, 2}},
        {{"xac", "xab"}, {2, 1}},
        {{"xaa", "xac"}, {0, 2}},
        {{"xaa"}, {0}},
        {{"xzaaa", "xyz"}, {650, 649}},
        {{"xaaa", "xaab", "xaac"}, {0, 1, 2}},
        {{"big.iso.aa", "big.iso.ab"}, {0, 1}},
        {{"notes.txt", "notes.pdf"}, {}},
        {{"v.out", "v.err"}, {}},
        {{"v.err", "v.out", "v.log"}, {}},
        {{"xab", "xad"}, {}},
        {{"xab"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.names));
        // The name asked about is itself among the folder's names, so a row with one name tests
        // that name with no neighbour to support it.
        const std::optional<PieceNaming> naming = NamingOf(row.names.front(), row.names);
        if (row.numbers.empty()) {
            EXPECT_FALSE(naming) << naming->stem;
            continue;
        }
        ASSERT_TRUE(naming);
        for (std::size_t i = 0; i < row.names.size(); ++i)
            EXPECT_EQ(naming->NumberOf(row.names[i]), row.numbers[i]) << row.names[i];
    }
    // The same rule holds when a whole folder is searched: a lone xab gives no series, although
    // xaa alone would.
    EXPECT_TRUE(SeriesInFolder({"notes.pdf", "notes.txt", "v.err", "v.out", "xab"}).empty());
}

// A folder of two series is refused naming a piece of each that is there,
// not a first piece that is lost.
TEST(KnownSeries, SeveralSeriesAreNamedByPiecesThere) {
    // Both series lack their first piece, r$doc.001 and xaa, so an error text built from the first
    // number of each would name files that are not there.
    TempFolder dir;
    for (const char* name : {"r$doc.002", "r$doc.003", "xab", "xac", "notes.txt", "notes.pdf"})
        WriteFile(dir / name, "p");
    FileSystem files;
    const Expected<KnownSeries> known = KnowSeries(files, {dir.Path()});
    ASSERT_FALSE(known);
    EXPECT_EQ(known.Error().fault, FileFault::SeveralSeries);
    // The error's file holds two paths in one text, parted by a comma, and the folder is stripped
    // from both.
    EXPECT_EQ(WithoutFolder(known.Error().file, dir.Path()), "r$doc.002, xab");
}

} // namespace
