/*
 * Checks the rules that turn a source path into piece names and back, with tables of literal names
 * and no disk access. A source gives a name numbered 000, its base takes the later numbers, and
 * restoring a piece name gives the source again. Dots and $ signs are exchanged in the file name
 * only, never in the folders.
 */
#include "engine/series/PieceNames.h"

#include <gtest/gtest.h>
#include <vector>

using namespace zarvok;

// Follows one name through all four functions; the base in between is /data/report$doc. with its
// final dot.
TEST(PieceNames, WorkedExampleRoundTrips) {
    EXPECT_EQ(MakePieceName("/data/report.doc"), "/data/report$doc.000");
    const std::string base = PieceBaseName(MakePieceName("/data/report.doc"));
    EXPECT_EQ(NumberedPieceName(base, 1), "/data/report$doc.001");
    EXPECT_EQ(NumberedPieceName(base, 2), "/data/report$doc.002");
    EXPECT_EQ(RestoreSourceName(NumberedPieceName(base, 2)), "/data/report.doc");
}

// Every dot of the file name becomes $, even a leading one, and .000 is appended. An empty source
// still gets the number.
TEST(PieceNames, MakePieceName) {
    const struct {
        const char* source;
        const char* piece;
    } cases[] = {
        {"/home/u/v1.2/report.doc", "/home/u/v1.2/report$doc.000"},
        {"/tmp/tmp.AbC123/a.b.c", "/tmp/tmp.AbC123/a$b$c.000"},
        {"/home/u/.cache/x", "/home/u/.cache/x.000"},
        {"/data/readme", "/data/readme.000"},
        {"/$Data/a.txt", "/$Data/a$txt.000"},
        {"./.hidden", "./$hidden.000"},
        {"", ".000"},
        {"报告.文档", "报告$文档.000"},
        {"目录.1/报告.文档", "目录.1/报告$文档.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakePieceName(c.source), c.piece) << c.source;
}

// Cuts the last three characters whatever they are; three or fewer leave an empty base.
TEST(PieceNames, PieceBaseName) {
    const struct {
        const char* target;
        const char* base;
    } cases[] = {
        {"Cuted.QXJ", "Cuted."}, {"a$b.000", "a$b."}, {"abc", ""}, {"ab", ""}, {"", ""},
        {"abcd", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PieceBaseName(c.target), c.base) << c.target;
}

// Numbers are padded to three digits and grow wider from 1000 on, never cut.
TEST(PieceNames, NumberedPieceName) {
    const struct {
        const char* base;
        long long number;
        const char* name;
    } cases[] = {
        {"Cuted.", 7, "Cuted.007"}, {"x", 42, "x042"},    {"x", 100, "x100"},
        {"x", 999, "x999"},         {"x", 1000, "x1000"}, {"", 1, "001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberedPieceName(c.base, c.number), c.name) << c.base << c.number;
}

// When the file name holds a $, exactly four characters are cut from its end. That fits .001, but
// .1000 leaves its dot behind: report.doc. is the result. A file name of four characters or fewer
// gives an empty string.
TEST(PieceNames, RestoreSourceName) {
    const struct {
        const char* piece;
        const char* source;
    } cases[] = {
        {"/data/readme.001", "/data/readme.001"}, // no '$': unchanged
        {"/tmp/$Data/a$txt.001", "/tmp/$Data/a.txt"},
        {"/tmp/$Data/readme.001", "/tmp/$Data/readme.001"}, // '$' only in a folder
        {"/home/u/v1.2/report$doc.001", "/home/u/v1.2/report.doc"},
        {"/tmp/x/a$b", ""}, // too short a file name: no name, never the folder
        {"report$doc.1000", "report.doc."},
        {"abcdefg$h", "abcde"},
        {"a$b", ""},
        {"a$bc", ""},
        {"", ""},
        {"$/notes.txt", "$/notes.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestoreSourceName(c.piece), c.source) << c.piece;
}

// Returns true only if it changed the order. Sorting is by value, so 1000 follows 999, where text
// order puts it before 101.
TEST(PieceNames, PutPiecesInNumberOrder) {
    const struct {
        std::vector<std::string> given;
        std::vector<std::string> merged; // empty: kept as given
    } cases[] = {
        // What a shell glob gives past 999.
        {{"x$bin.001", "x$bin.1000", "x$bin.101", "x$bin.999"},
         {"x$bin.001", "x$bin.101", "x$bin.999", "x$bin.1000"}},
        {{"d/x$bin.003", "d/x$bin.001", "d/x$bin.002"},
         {"d/x$bin.001", "d/x$bin.002", "d/x$bin.003"}},
        {{"x$bin.001", "x$bin.002"}, {}},          // already in order
        {{"x.bin", "x$bin.002", "x$bin.001"}, {}}, // not all pieces: the user's order
        {{"a$bin.002", "b$bin.001"}, {}},          // two bases
        {{"part12", "part3"}, {}},                 // fewer than three digits
    };
    for (const auto& c : cases) {
        std::vector<std::string> names = c.given;
        EXPECT_EQ(PutPiecesInNumberOrder(names), !c.merged.empty()) << c.given.front();
        // A false result must also leave the list untouched.
        EXPECT_EQ(names, c.merged.empty() ? c.given : c.merged);
    }
}
