#pragma once

#include <string>

// The program's texts as a Chinese user reads them, spelled once for every test
// folder that checks them.
namespace zarvok::test {

// Questions.
inline const std::string kDiskFull = "磁盘已满 - 请插入新盘?";
inline const std::string kRetryCreate = "错误: 不能建立存盘文件,再试吗?";
inline std::string ConfirmMerge(const std::string& output) {
    return "将这些文件合并到 " + output + " - 确认吗?";
}

// Messages of the jobs.
inline const std::string kMergeDone = "合并结束";
inline const std::string kTooFewItems = "在文件列表框中无足够文件";
inline const std::string kMergedThreeChecked =
    "合并结束 - 3 个存盘文件与校验文件相符, 整个文件也相符";

// The command line's refusals and help.
inline const std::string kNoCommand =
    "没有给出命令 (split, extract, merge, join, verify, repair 或 list)";
inline const std::string kMissingArgument = "缺少参数";
inline const std::string kNoRoomForPieceNames = "留不下存盘文件的名字";
inline const std::string kNotTogether = "不能同时使用";
inline const std::string kRecoveryAtMost100 = "至多为 100 (存盘文件的百分比)";
inline const std::string kExitStatus = "退出状态:";

} // namespace zarvok::test
