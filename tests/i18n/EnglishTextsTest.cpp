// The most-used messages as an English reader gets them: this runs in the C locale.
#include "cli/CliArguments.h"
#include "cli/HelpText.h"
#include "cli/PieceSize.h"
#include "cli/ProgressLine.h"
#include "cli/SplitPlan.h"
#include "cli/TerminalText.h"
#include "engine/EngineTexts.h"
#include "engine/RecoveryTexts.h"
#include "platform/Errors.h"
#include "platform/Translate.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace zarvok {
namespace {

// One message as the program builds it, beside the exact English it must give, punctuation and
// spacing included.
struct Row {
    std::string text;
    std::string english;
};

TEST(EnglishTextsTest, MostUsedMessages) {
    using namespace texts;
    // An empty name means that no catalogue is in use. The test stops here otherwise, since under
    // a translation the rows would differ for a reason that has nothing to do with the wording.
    ASSERT_EQ(CurrentLanguage(), "");
    // The calls run while the array is filled, so each text is made in the language checked just
    // above. Pairs of rows cover choices within one message: MergeDoneChecked gives "3 pieces
    // match" for 3 but "1 piece matches" for 1, and mentions the whole file in the first row but
    // not in the second. Error number 28 must come out as "No space left on device", the Linux
    // text for it.
    const Row rows[] = {
        {DiskFull("/media/disk"), "Disk full - insert a new disk? /media/disk"},
        {CannotCreatePiece("a.001", "Permission denied"),
         "Error: cannot create the piece. Try again? a.001 (Permission denied)"},
        {PieceTooSmallText(), "Error: a piece cannot be smaller than 1 KB"},
        {MissingPieces("x.003, x.005"), "Error: missing pieces: x.003, x.005 - nothing joined"},
        {ConfirmMerge("out.bin"), "Merge these files into out.bin?"},
        {SameFileInList("out.bin"), "The same file:out.bin is in the list"},
        {MergeDoneText(), "Merge done"},
        {MergeDoneChecked(3, true, true),
         "Merge done - 3 pieces match the checksum file, and so does the whole file"},
        {MergeDoneChecked(1, false, true), "Merge done - 1 piece matches the checksum file"},
        {PieceDiffers("x.002", "out.bin", true),
         "Error: x.002 does not match the checksum file, the merge stopped; out.bin holds only "
         "the files before it"},
        {SplitCancelled(2, "a.001", "a.002", "a.003"),
         "Split cancelled - the 2 finished pieces are kept: a.001 to a.002; a.003 is only partly "
         "written"},
        {JoinCancelled("out.bin"), "Join cancelled - nothing written to out.bin"},
        {WriteFailed("a.001", 28),
         "Error: writing the file failed:a.001 (No space left on device)"},
        {ExtractCancelled("seg.bin", 12),
         "Extraction cancelled - seg.bin holds only the first 12 KB of the range"},
        {TooFewFilesText(), "Not enough files in the file list"},
        {RecoveryFilesWritten("x.par2", 2, 10),
         "Recovery files: x.par2 and 2 volume files (10 recovery blocks)"},
        {ConfirmRepair("x.003"), "Rebuild x.003 from the recovery files?"},
        {AllPiecesWholeText(), "Every piece is whole; nothing to repair"},
        {kRangeError, "Value must be between 1 and 2147483647"},
        {Tr("Warning"), "Warning"},
        {ErrorText(ENOENT), "No such file or directory"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong text.
    for (const Row& row : rows)
        EXPECT_EQ(row.text, row.english);
}

// The terminal's own words: usage errors, the log's progress line and the help.
TEST(EnglishTextsTest, TerminalTexts) {
    ASSERT_EQ(CurrentLanguage(), "");
    // Gives the message of the UsageError that a command line causes. The words are taken by value
    // because the program name is put in front of them, in the place of argv[0]. A command line
    // that parses gives "(accepted)", which matches no row and so shows up as a failed comparison.
    auto usageError = [](std::vector<std::string> words) {
        words.insert(words.begin(), "zarvok-cli");
        try {
            cli::ParseArguments(words);
        } catch (const cli::UsageError& error) {
            return std::string(error.what());
        }
        return std::string("(accepted)");
    };
    // The figures behind the progress row: 1073741824 of 4294967296 bytes is 1.0 of 4.0 GiB, or
    // 25%; 65 seconds print as 1:05 and 195 seconds as 3:15.
    cli::ProgressFigures figures;
    figures.label = "join";
    figures.doneBytes = 1073741824;
    figures.totalBytes = 4294967296;
    figures.secondsTaken = 65;
    figures.secondsLeft = 195;
    // WriteFailed appears here a second time because SpacedAfterLabel changes it: "failed:a.001"
    // becomes "failed: a.001" on the terminal. Of the split plan just the first line is compared.
    const Row rows[] = {
        {usageError({}), "no command given (split, extract, merge, join, verify, repair or list)"},
        {usageError({"frobnicate"}), "unknown command 'frobnicate'"},
        {usageError({"split", "a", "--size", "abc"}),
         "--size: 'abc' is not a size: give KB (1423), a number with a unit (1.5G, 700MiB, "
         "4.7GB) or a preset (floppy, cd, dvd, fat32, mail)"},
        {usageError({"merge", "out"}), "missing arguments; usage: zarvok-cli merge OUTPUT ITEM..."},
        {usageError({"join", "x.001", "--recovery", "5"}), "only split takes --recovery"},
        {usageError({"extract", "a", "10", "5"}),
         "the range from 10 KB to 5 KB ends before it starts: END_KB must not be below START_KB"},
        {cli::SpacedAfterLabel(texts::WriteFailed("a.001", 28)),
         "Error: writing the file failed: a.001 (No space left on device)"},
        {cli::PlainProgressLine(figures),
         "zarvok-cli: join: 25%, 1.0 GiB of 4.0 GiB in 1:05, 3:15 left"},
        {cli::SplitPlanLines(cli::CliArguments{}, 1024, 0).front(),
         "the source is empty: there is nothing to split, and no piece, checksum file or "
         "recovery file is written"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text, row.english);
    // The help is searched for a few fragments, so its other wording can change without touching
    // this test. The last fragment includes the quotation marks around the question.
    const std::string help = cli::HelpText();
    for (const char* part :
         {"Usage: zarvok-cli split", "Exit status:", "1.44 MB floppy disk (the default)",
          "\"Disk full - insert a new disk?\""})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

} // namespace
} // namespace zarvok
