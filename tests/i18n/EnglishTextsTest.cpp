// The most-used messages as an English reader gets them: this runs in the C locale.
#include "engine/EngineTexts.h"
#include "engine/RecoveryTexts.h"
#include "platform/Translate.h"

#include <gtest/gtest.h>
#include <string>

namespace zarvok {
namespace {

struct Row {
    std::string text;
    std::string english;
};

TEST(EnglishTextsTest, MostUsedMessages) {
    using namespace texts;
    ASSERT_EQ(CurrentLanguage(), "");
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
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text, row.english);
}

} // namespace
} // namespace zarvok
