#include "engine/PieceNames.h"

#include <gtest/gtest.h>

using namespace zarvok;

TEST(PieceNames, WorkedExampleRoundTrips) {
    EXPECT_EQ(MakePieceName("/work/report.doc"), "/work/report$doc.000");
    const std::string base = PieceBaseName(MakePieceName("/work/report.doc"));
    EXPECT_EQ(NumberedPieceName(base, 1), "/work/report$doc.001");
    EXPECT_EQ(NumberedPieceName(base, 2), "/work/report$doc.002");
    EXPECT_EQ(RestoreSourceName(NumberedPieceName(base, 2)), "/work/report.doc");
}

TEST(PieceNames, MakePieceName) {
    const struct {
        const char* source;
        const char* piece;
    } cases[] = {
        {"/work.1/report.doc", "/work$1/report$doc.000"},
        {"/work/readme", "/work/readme.000"},
        {"/$Data/a.txt", "/$Data/a$txt.000"},
        {"", ".000"},
        {"报告.文档", "报告$文档.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakePieceName(c.source), c.piece) << c.source;
}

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

TEST(PieceNames, RestoreSourceName) {
    const struct {
        const char* piece;
        const char* source;
    } cases[] = {
        {"/work/readme.001", "/work/readme.001"}, // no '$': unchanged
        {"/$Data/a$txt.001", "/.Data/a.txt"},
        {"report$doc.1000", "report.doc."},
        {"abcdefg$h", "abcde"},
        {"a$b", ""},
        {"a$bc", ""},
        {"", ""},
        {"/$Data/notes.txt", "/.Data/notes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestoreSourceName(c.piece), c.source) << c.piece;
}
