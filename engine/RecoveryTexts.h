#pragma once

#include "engine/recovery/RecoveryError.h"

#include <cstdint>
#include <string>

namespace zarvok::texts {

// Texts of the recovery files, as the user reads them.
std::string RecoveryReason(const recovery::Error& error);
// "file (reason)", or the reason alone where no file is concerned.
std::string DescribeRecovery(const recovery::Error& error);

inline const char* const kCannotWriteRecovery = "错误: 不能写恢复文件:";
inline const char* const kCannotUseRecovery = "错误: 不能使用恢复文件:";
std::string TooManyPiecesForRecovery(long long pieces, std::uint32_t limit);
std::string RecoveryFilesWritten(const std::string& index, std::size_t volumes,
                                 std::uint32_t blocks);
std::string PiecesRebuilt(const std::string& names);
std::string NotEnoughRecovery(std::size_t badPieces, std::uint32_t blocksShort);
std::string RecoveryCanRepair(std::size_t badPieces);
std::string ConfirmRepair(const std::string& names);
inline const char* const kAllPiecesWhole = "每个存盘文件都完好, 无需修复";
inline const char* const kNoRecoveryFiles = "错误: 找不到恢复文件:";

} // namespace zarvok::texts
