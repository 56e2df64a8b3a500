#pragma once

#include "engine/recovery/RecoveryError.h"
#include "platform/Translate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarvok {
struct RecoveryProblem;
}

namespace zarvok::texts {

// Texts of the recovery files, as the user reads them.
std::string RecoveryReason(const recovery::Error& error);
// "file (reason)", or the reason alone where no file is concerned.
std::string DescribeRecovery(const recovery::Error& error);

inline const char* CannotWriteRecoveryText() {
    return Tr("Error: cannot write the recovery files:");
}
inline const char* CannotUseRecoveryText() {
    return Tr("Error: cannot use the recovery files:");
}
std::string TooManyPiecesForRecovery(long long pieces, std::uint32_t limit);
std::string RecoveryFilesWritten(const std::string& index, std::size_t volumes,
                                 std::uint32_t blocks);
std::string PiecesRebuilt(const std::string& names);
// Begins the text of NotEnoughRecovery, which front ends recognise by it.
inline const char* NotEnoughRecoveryText() {
    return Tr("Error: not enough recovery data:");
}
// names, when given, lists the pieces missing or damaged.
std::string NotEnoughRecovery(std::size_t badPieces, std::uint32_t blocksShort,
                              const std::string& names = {});
std::string RecoveryCanRepair(std::size_t badPieces);
std::string ConfirmRepair(const std::string& names);
inline const char* AllPiecesWholeText() {
    return Tr("Every piece is whole; nothing to repair");
}
// Why a recovery set beside the series was not used: "file (reason)".
std::string RecoveryNotUsed(const RecoveryProblem& problem);
// Every set skipped, one note.
std::string RecoveryNotUsed(const std::vector<RecoveryProblem>& problems);
inline const char* NoRecoveryFilesText() {
    return Tr("Error: no recovery files found:");
}

} // namespace zarvok::texts
