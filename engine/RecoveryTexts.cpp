#include "engine/RecoveryTexts.h"

#include "engine/EngineTexts.h"

namespace zarvok::texts {

std::string RecoveryReason(const recovery::Error& error) {
    using recovery::ErrorCode;
    switch (error.code) {
    case ErrorCode::OpenFailed:
    case ErrorCode::ReadFailed:
    case ErrorCode::WriteFailed:
    case ErrorCode::RenameFailed:
        return ErrorText(error.sysError);
    case ErrorCode::NotRegularFile:
        return kNotRegularFile;
    case ErrorCode::FileChanged:
        return "读取时被改动";
    case ErrorCode::Cancelled:
        return "已取消";
    case ErrorCode::NoInputFiles:
        return "没有要保护的文件";
    case ErrorCode::DuplicateName:
        return "名字重复";
    case ErrorCode::BadBlockSize:
        return "块大小无效";
    case ErrorCode::TooManyBlocks:
        return "超过 32768 个块";
    case ErrorCode::TooManyRecoveryBlocks:
        return "超过 65535 个恢复块";
    case ErrorCode::NoRecoverySet:
        return "没有可用的 PAR 2.0 恢复数据";
    case ErrorCode::IncompleteSet:
        return "恢复数据不完整";
    case ErrorCode::BadFileName:
        return "恢复数据中的文件名无效";
    case ErrorCode::NotEnoughRecovery:
        return "恢复数据不够";
    case ErrorCode::Unsolvable:
        return "恢复数据不能解出丢失的块";
    case ErrorCode::ChecksumMismatch:
        return "重建的数据与校验值不符";
    case ErrorCode::SinkFailed:
        return ErrorText(error.sysError);
    case ErrorCode::TooLarge:
        return "恢复数据过大";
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
    return "错误: 将有 " + std::to_string(pieces) + " 个存盘文件, 超过 " + std::to_string(limit) +
           " 个不能带恢复文件";
}

std::string RecoveryFilesWritten(const std::string& index, std::size_t volumes,
                                 std::uint32_t blocks) {
    return "恢复文件: " + index + " 和 " + std::to_string(volumes) + " 个卷文件 (" +
           std::to_string(blocks) + " 个恢复块)";
}

std::string PiecesRebuilt(const std::string& names) {
    return "已用恢复文件重建: " + names;
}

std::string NotEnoughRecovery(std::size_t badPieces, std::uint32_t blocksShort) {
    return "错误: 恢复数据不够: " + std::to_string(badPieces) + " 个存盘文件损坏或缺少, 还需要 " +
           std::to_string(blocksShort) + " 个恢复块";
}

std::string RecoveryCanRepair(std::size_t badPieces) {
    return "恢复文件能重建 " + std::to_string(badPieces) + " 个损坏或缺少的存盘文件";
}

std::string ConfirmRepair(const std::string& names) {
    return "用恢复文件重建 " + names + " 吗?";
}

} // namespace zarvok::texts
