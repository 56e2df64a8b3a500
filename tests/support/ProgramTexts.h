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

// The window's captions and hints; arrays, so tables of const char* and QString
// take them alike.
inline constexpr char kMergePageTab[] = "合并文件";
inline constexpr char kCutPageTab[] = "切割文件";
inline constexpr char kSourceHint[] = "在此键入要切割的文件名及路径";
inline constexpr char kPickSourceHint[] = "调入要切割的文件名";
inline constexpr char kPickSavedNameHint[] = "调入要存盘的文件名";
inline constexpr char kCutGaugeHint[] = "显示切割文件的进度";
inline constexpr char kMergeGaugeHint[] = "显示执行合并文件时的进度";
inline constexpr char kMergeListHint[] = "按鼠标右键弹出菜单";
inline constexpr char kSizeOf700Kb[] = "文件大小为 700Kb";
inline constexpr char kSizeOf5000Kb[] = "文件大小为 5000Kb";
inline constexpr char kGoCutItem[] = "&Go,进行切割";
inline constexpr char kRecovery10Item[] = "&R生成恢复文件 10%";
inline constexpr char kMailPreset[] = "邮件附件 25M";
inline constexpr char kCheckingWord[] = "校验中";

// The menus of the page and of the tray icon.
inline constexpr char kStayOnTopItem[] = "&S保持在最前面";
inline constexpr char kHelpItem[] = "&H帮助";
inline constexpr char kAboutItem[] = "&b关于";
inline constexpr char kShowWindowItem[] = "&S显示主画面";
inline constexpr char kAddVerbItem[] = "&A将功能添加到系统菜单";
inline constexpr char kRemoveVerbItem[] = "&D将功能从系统菜单中删除";
inline constexpr char kQuitItem[] = "&x退出程序";

// The desktop: the file manager's verbs and the notice of a finished split.
inline constexpr char kSplitVerb[] = "用Zarvok拆分";
inline constexpr char kJoinVerb[] = "合并整套存盘文件";
inline constexpr char kSplitEndedNotice[] = "文件切割已结束";

} // namespace zarvok::test
