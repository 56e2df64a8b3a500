/*
 * Tests what a user sees of a running job: the line drawn for a terminal, the plain line for logs,
 * the column counting that fits names into them, and the byte count behind them. Busy() supplies
 * one set of figures that the line tests share and alter. JobProgress is tested apart, by feeding
 * it Update calls in KB and reading back bytes and the current item's name.
 */
#include "cli/ProgressLine.h"

#include "cli/JobProgress.h"
#include "cli/TerminalWidth.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace zarvok::cli {
namespace {

// The figures sit just where rounding shows: 1.25 GiB must read 1.2, 31.25% must read 31%, and the
// speed is a fraction of a byte below 85.3 MiB/s, so it must read 85.2.
ProgressFigures Busy() {
    ProgressFigures figures;
    figures.label = "join";
    figures.doneBytes = 1342177280;  // 1.25 GiB
    figures.totalBytes = 4294967296; // 4 GiB
    figures.bytesPerSecond = 89443532;
    figures.secondsLeft = 32;
    figures.current = "/media/备份/report$doc.017";
    return figures;
}

TEST(ProgressLineTest, WideTerminalShowsEveryFigure) {
    const std::string line = TerminalProgressLine(Busy(), 120);
    for (const char* part : {"join", "1.2 GiB / 4.0 GiB", "31%", "[###", "85.2 MiB/s", "剩余 0:32",
                             "/media/备份/report$doc.017"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    EXPECT_LE(DisplayColumns(line), 119u) << line;
}

// Every width, to the narrowest: the line never reaches the last column, the
// percentage stays while anything fits, and a name is cut at its front.
TEST(ProgressLineTest, FitsEveryWidth) {
    for (int columns = 1; columns <= 160; ++columns) {
        const std::string line = TerminalProgressLine(Busy(), columns);
        // One column stays free, except at width 1, where the limit is 1 and not 0.
        EXPECT_LE(DisplayColumns(line), static_cast<std::size_t>(columns - 1 > 0 ? columns - 1 : 1))
            << columns << ": " << line;
        if (columns >= 5) {
            EXPECT_NE(line.find("31%"), std::string::npos) << columns << ": " << line;
        }
        // The end of the name without its start means that it was cut, and a cut must show.
        if (line.find("doc.017") != std::string::npos && line.find("/media") == std::string::npos) {
            EXPECT_NE(line.find("…"), std::string::npos) << columns << ": " << line;
        }
    }
    // A width of 0 is treated as 80 columns.
    EXPECT_EQ(TerminalProgressLine(Busy(), 0), TerminalProgressLine(Busy(), 80));
}

TEST(ProgressLineTest, UnknownFiguresAreLeftOut) {
    ProgressFigures figures;
    figures.label = "join";
    figures.doneBytes = 5 * 1048576;
    EXPECT_EQ(TerminalProgressLine(figures, 80), "join  5.0 MiB");
    EXPECT_EQ(PlainProgressLine(figures), "zarvok-cli: join: 5.0 MiB");
}

// In the Chinese the tests run in; english_texts_tests has the English line.
TEST(ProgressLineTest, PlainLineForLogs) {
    EXPECT_EQ(PlainProgressLine(Busy()), "zarvok-cli: join: 31%, 1.2 GiB / 4.0 GiB, 85.2 MiB/s, "
                                         "剩余 0:32, /media/备份/report$doc.017");
    ProgressFigures end = Busy();
    end.doneBytes = end.totalBytes;
    // A negative secondsLeft drops the remaining time. 3725 seconds are 1 hour, 2 minutes and 5
    // seconds, shown as 1:02:05.
    end.secondsLeft = -1;
    end.secondsTaken = 3725;
    end.current.clear();
    EXPECT_EQ(PlainProgressLine(end),
              "zarvok-cli: join: 100%, 4.0 GiB / 4.0 GiB 用时 1:02:05, 85.2 MiB/s");
}

// The name takes 10 columns: two wide characters of 2 and six narrow ones. At 9, the ellipsis, one
// wide character and the six fit exactly. At 8 that wide character no longer fits and is dropped
// whole, which leaves 7 columns used. An invalid byte counts as one column.
TEST(TerminalWidthTest, WideCharactersTakeTwoColumns) {
    EXPECT_EQ(DisplayColumns("abc"), 3u);
    EXPECT_EQ(DisplayColumns("备份"), 4u);
    EXPECT_EQ(DisplayColumns("\xff"), 1u);
    EXPECT_EQ(KeepEnd("备份/x.001", 20), "备份/x.001");
    EXPECT_EQ(KeepEnd("备份/x.001", 9), "…份/x.001");
    EXPECT_EQ(KeepEnd("备份/x.001", 8), "…/x.001");
}

using Calls = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The calls are pairs of done and total in KB, while the plan's sizes and done are in bytes.
struct ItemsCase {
    const char* what;
    std::vector<PlannedItem> plan;
    Calls calls;
    std::int64_t done;
    std::string current;
};

// A merge reports each item from 0 to its own size; items below 1 KB report 0 of
// 0 once or twice, and the plan's sizes keep the count right.
TEST(JobProgressTest, ItemsAddUpToTheWholeJob) {
    // A finished item counts with its planned size, so a after 4 of 4 KB is 5000 bytes and not
    // 4096. In the row that reaches d, the sum is 5000 + 300 + 0 + 1024 = 6324.
    const std::vector<PlannedItem> plan = {{"a", 5000}, {"b", 300}, {"c", 0}, {"d", 5000}};
    for (const ItemsCase& c : {
             ItemsCase{"first item under way", plan, {{0, 4}, {2, 4}}, 2048, "a"},
             {"first item done", plan, {{0, 4}, {4, 4}}, 5000, "a"},
             {"tiny items", plan, {{0, 4}, {4, 4}, {0, 0}, {0, 0}, {0, 0}}, 5000, "b"},
             {"past the tiny ones",
              plan,
              {{0, 4}, {4, 4}, {0, 0}, {0, 0}, {0, 0}, {0, 4}, {1, 4}},
              6324,
              "d"},
             {"equal sizes one after the other",
              {{"x", 4096}, {"y", 4096}},
              {{0, 4}, {4, 4}, {0, 4}, {3, 4}},
              7168,
              "y"},
             {"no plan", {}, {{0, 4}, {4, 4}, {0, 8}, {2, 8}}, 6144, ""},
         }) {
        JobProgress job;
        job.SetPlan(c.plan);
        for (const auto& [done, total] : c.calls)
            job.Update(done, total);
        EXPECT_EQ(job.DoneBytes(), c.done) << c.what;
        EXPECT_EQ(job.Current(), c.current) << c.what;
    }
}

// No SetPlan here, so the total comes from the Update calls and the name from PieceStarted.
TEST(JobProgressTest, OneRunIsItsOwnTotal) {
    JobProgress job;
    job.Update(0, 100);
    job.PieceStarted("p.001");
    job.Update(40, 100);
    EXPECT_EQ(job.DoneBytes(), 40 * 1024);
    EXPECT_EQ(job.TotalBytes(), 100 * 1024);
    EXPECT_EQ(job.Current(), "p.001");

    // A repair checks, then rebuilds: the second run never counts past its total.
    job.Update(100, 100);
    job.Update(0, 50);
    // 60 of 50 is cut to 50, and the finished 100 KB of the first run are not added.
    job.Update(60, 50);
    EXPECT_EQ(job.DoneBytes(), 50 * 1024);
    EXPECT_EQ(job.TotalBytes(), 50 * 1024);
}

} // namespace
} // namespace zarvok::cli
