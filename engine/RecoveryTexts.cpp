/*
 * Turns error codes and counts from recovery work into the sentences the user reads.
 * RecoveryReason gives the bare reason for a code, DescribeRecovery puts the file in front of it,
 * and RecoveryNotUsed uses this to explain the sets passed over. The other functions put counts
 * and names the caller has worked out into a sentence. No state is kept, so they can be called in
 * any order.
 */
#include "engine/RecoveryTexts.h"

#include "engine/EngineTexts.h"
#include "engine/series/SeriesRecovery.h"

namespace zarvok::texts {

// The result leaves out error.file; DescribeRecovery adds it. The switch has no default label, so
// a compiler that warns about unhandled enumerators can point out a code added later.
std::string RecoveryReason(const recovery::Error& error) {
    using recovery::ErrorCode;
    switch (error.code) {
    // For these four the system's error number supplies the words, so sysError has to be set where
    // the error is made.
    case ErrorCode::OpenFailed:
    case ErrorCode::ReadFailed:
    case ErrorCode::WriteFailed:
    case ErrorCode::RenameFailed:
        return ErrorText(error.sysError);
    case ErrorCode::NotRegularFile:
        return NotRegularFileText();
    case ErrorCode::FileChanged:
        return Tr("changed while it was read");
    case ErrorCode::Cancelled:
        return Tr("cancelled");
    case ErrorCode::NoInputFiles:
        return Tr("no files to protect");
    case ErrorCode::DuplicateName:
        return Tr("a name occurs twice");
    case ErrorCode::BadBlockSize:
        return Tr("invalid block size");
    // The limit is written out in the text, here and in the next case, so it has to change
    // together with the check that raises the code.
    case ErrorCode::TooManyBlocks:
        return Tr("more than 32768 blocks");
    case ErrorCode::TooManyRecoveryBlocks:
        return Tr("more than 65535 recovery blocks");
    case ErrorCode::NoRecoverySet:
        return Tr("no usable PAR 2.0 recovery data");
    case ErrorCode::IncompleteSet:
        return Tr("the recovery data is incomplete");
    case ErrorCode::BadFileName:
        return Tr("an invalid file name in the recovery data");
    case ErrorCode::NotEnoughRecovery:
        return Tr("not enough recovery data");
    case ErrorCode::Unsolvable:
        return Tr("the recovery data cannot solve the lost blocks");
    case ErrorCode::ChecksumMismatch:
        return Tr("the rebuilt data does not match its checksum");
    case ErrorCode::SinkFailed:
        return ErrorText(error.sysError);
    case ErrorCode::TooLarge:
        return Tr("the recovery data is too large");
    case ErrorCode::None:
        break;
    }
    return ErrorText(error.sysError);
}

std::string DescribeRecovery(const recovery::Error& error) {
    return error.file.empty() ? RecoveryReason(error)
                              : NameAndReason(error.file, RecoveryReason(error));
}

std::string TooManyPiecesForRecovery(long long pieces, std::uint32_t limit) {
    return TrFormat("Error: there would be {0} pieces; more than {1} cannot have recovery files",
                    {std::to_string(pieces), std::to_string(limit)});
}

std::string RecoveryFilesWritten(const std::string& index, std::size_t volumes,
                                 std::uint32_t blocks) {
    return TrFormat("Recovery files: {0} and {1} volume files ({2} recovery blocks)",
                    {index, std::to_string(volumes), std::to_string(blocks)});
}

std::string PiecesRebuilt(const std::string& names) {
    return TrFormat("Rebuilt from the recovery files: {0}", {names});
}

// For one bad piece, three blocks short and the name x.002, the untranslated text ends: 1 piece
// damaged or missing (x.002), 3 more recovery blocks needed. Each count chooses singular or plural
// on its own, and without names the brackets go too.
std::string NotEnoughRecovery(std::size_t badPieces, std::uint32_t blocksShort,
                              const std::string& names) {
    const std::string pieces =
        badPieces == 1 ? std::string(Tr("1 piece damaged or missing"))
                       : TrFormat("{0} pieces damaged or missing", {std::to_string(badPieces)});
    const std::string blocks = blocksShort == 1 ? std::string(Tr("1 more recovery block needed"))
                                                : TrFormat("{0} more recovery blocks needed",
                                                           {std::to_string(blocksShort)});
    return std::string(NotEnoughRecoveryText()) + " " + pieces +
           (names.empty() ? std::string() : " (" + names + ")") + ", " + blocks;
}

std::string RecoveryCanRepair(std::size_t badPieces) {
    return TrFormat("The recovery files can rebuild {0} damaged or missing pieces",
                    {std::to_string(badPieces)});
}

// An Unreadable problem carries its own error, which may name a particular file, so
// DescribeRecovery words it. The other kinds pair problem.file with a fixed reason.
std::string RecoveryNotUsed(const RecoveryProblem& problem) {
    using Kind = RecoveryProblem::Kind;
    switch (problem.kind) {
    case Kind::Unreadable:
        return DescribeRecovery(problem.error);
    case Kind::ListsNoPiece:
        return NameAndReason(problem.file, Tr("lists no piece of this series"));
    case Kind::Stale:
        return NameAndReason(problem.file, Tr("made for an earlier split of these pieces"));
    case Kind::PastTheEnd:
        return NameAndReason(problem.file,
                             Tr("lists pieces past the last one the checksum file lists"));
    case Kind::BreaksSizes:
        return NameAndReason(problem.file, Tr("its pieces' sizes are not those of a split"));
    }
    return problem.file;
}

// Joins the results of the overload above with commas. An empty list would leave nothing after the
// colon, so RepairSeries tests for that first.
std::string RecoveryNotUsed(const std::vector<RecoveryProblem>& problems) {
    std::string list;
    for (const RecoveryProblem& problem : problems)
        list += (list.empty() ? "" : ", ") + RecoveryNotUsed(problem);
    return TrFormat("Note: recovery files not used: {0}", {list});
}

std::string ConfirmRepair(const std::string& names) {
    return TrFormat("Rebuild {0} from the recovery files?", {names});
}

} // namespace zarvok::texts
