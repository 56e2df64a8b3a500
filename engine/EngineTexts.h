#pragma once

#include "engine/FileError.h"
#include "platform/Errors.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarvok::texts {

// Texts the engines show. The fixed ones are the program's own; where a file or
// folder is at fault, it follows them by name with the reason in brackets.

// "name (reason)".
inline std::string NameAndReason(const std::string& name, const std::string& reason) {
    return name + " (" + reason + ")";
}
inline std::string NameAndReason(const std::string& name, int error) {
    return NameAndReason(name, ErrorText(error));
}
// The reason a device, a FIFO or a /proc file is refused as a source.
inline const char* const kNotRegularFile = "不是普通文件";
inline const char* const kIsLink = "是符号链接";
inline const char* const kOutsideFolder = "不是校验文件所在文件夹中的文件";
inline const char* const kNotAChecksumFile = "不是 SHA-256 校验文件";
inline const char* const kNotAPieceName = "不是存盘文件的名字";
// Why the file failed, as the user reads it.
inline std::string Reason(const FileError& error) {
    switch (error.fault) {
    case FileFault::SystemError:
        return ErrorText(error.error);
    case FileFault::NotRegular:
        return kNotRegularFile;
    case FileFault::IsLink:
        return kIsLink;
    case FileFault::OutsideFolder:
        return kOutsideFolder;
    case FileFault::TooBig:
    case FileFault::NotChecksumFile:
        return kNotAChecksumFile;
    case FileFault::NotAPieceName:
        return kNotAPieceName;
    }
    return ErrorText(error.error);
}
// "file (reason)".
inline std::string Describe(const FileError& error) {
    return error.file + " (" + Reason(error) + ")";
}
// The reason an output is refused that is a file the operation reads.
inline const char* const kIsTheSource = "是被读取的文件";
// The reason an output is refused that another file has replaced during the merge.
inline const char* const kReplacedMeanwhile = "已被另一文件替换";
// A folder whose free space cannot be asked (no search right, a loop of links).
inline std::string FolderUnreachable(const std::string& folder, int error) {
    return "错误: 不能访问文件夹:" + NameAndReason(folder, error);
}

// Split.
inline const char* const kPieceTooSmall = "错误: 切割文件的大小不能小于 1 KB";
inline const char* const kCannotReadSource = "错误: 不能读文件:";
inline const char* const kDiskFull = "磁盘已满 - 请插入新盘?";
inline const char* const kDiskFullCaption = "注意";
inline const char* const kCannotCreatePiece = "错误: 不能建立存盘文件,再试吗?";
inline const char* const kCannotCreatePieceCaption = "警告";
inline std::string DiskFull(const std::string& folder) {
    return std::string(kDiskFull) + " " + folder;
}
inline std::string CannotCreatePiece(const std::string& piece, const std::string& reason) {
    return std::string(kCannotCreatePiece) + " " + NameAndReason(piece, reason);
}
// The name of the next piece leads to the source itself.
inline std::string PieceIsSource(const std::string& piece) {
    return "错误: 存盘文件 " + piece + " 就是要切割的文件";
}

// Recovery files are computed from a source that can be read again.
inline const char* const kRecoveryNeedsAFile = "错误: 从标准输入切割时不能生成恢复文件";

// Checksums.
inline std::string CannotHash(const std::string& name, int error) {
    return "错误: 不能计算校验值:" + NameAndReason(name, error);
}
inline const char* const kCannotWriteChecksums = "错误: 不能写校验文件:";
// A file under the checksum file's name that holds something else is never replaced.
inline std::string ChecksumFileKept(const std::string& path) {
    return "注意: " + path + " 已存在, 但不是这些分块的校验文件, 没有改写它; 本次切割没有校验文件";
}

// A checksum file that is there but cannot be used.
inline std::string ChecksumFileUnusable(const FileError& error) {
    return "错误: 不能使用校验文件:" + Describe(error);
}
inline std::string ChecksumFileNotUsed(const FileError& error) {
    return "注意: 没有使用校验文件:" + Describe(error) + " - 分块没有校验";
}
inline std::string WholeFileDiffers(const std::string& output) {
    return "错误: 合并后的整个文件与校验文件不符:" + output;
}
// Pieces of the folder past the last one the checksum file lists: an older split's.
inline std::string PiecesLeftOut(const std::string& names) {
    return "注意: 校验文件没有列出 " + names + ", 这些文件不属于这套分块, 没有合并";
}
// The output of a join is something a file cannot replace.
inline const char* const kNotReplaceable = "不是普通文件, 不能替换";

// A series whose pieces' name names no file (".001"): the output must be given.
inline std::string NoOutputName(const std::string& piece) {
    return "错误: 不能从 " + piece + " 得出合并后的文件名, 请指定输出文件";
}

// A whole series from one piece.
inline const char* const kCannotJoin = "错误: 不能找到整套分块:";
inline std::string MissingPieces(const std::string& names) {
    return "错误: 缺少分块: " + names + " - 没有合并";
}
inline std::string SeriesIncomplete(const std::string& names) {
    return "注意: 缺少分块: " + names + " - 列表中的这套分块不完整";
}
// What a stream stopped early received whole, so the reader knows what it has.
inline std::string StreamSent(const std::string& stream, const std::vector<std::string>& sent) {
    if (sent.empty())
        return "注意: 没有文件送到 " + stream;
    return "注意: 已完整送到 " + stream + " 的文件: " + sent.front() +
           (sent.size() > 1 ? " 至 " + sent.back() : std::string());
}
inline std::string NothingWritten(const std::string& output) {
    return "注意: 没有写入 " + output;
}
inline std::string JoinCancelled(const std::string& output) {
    return "合并已取消 - 没有写入 " + output;
}

// A split stopped by the cancel command: what stays on disk. `complete` pieces
// from first to lastComplete; `partial` is the piece it was writing, if any.
inline std::string SplitCancelled(long long complete, const std::string& first,
                                  const std::string& lastComplete, const std::string& partial) {
    std::string text = "切割已取消";
    if (complete == 1)
        text += " - 已写好的 1 个分块保留: " + first;
    else if (complete > 1)
        text += " - 已写好的 " + std::to_string(complete) + " 个分块保留: " + first + " 至 " +
                lastComplete;
    if (!partial.empty())
        text += (complete > 0 ? "; " : " - ") + partial + " 只写了一部分";
    return text;
}

// Extraction.
inline const char* const kCannotReadSegmentSource = "错误: 不能读取文件:";
inline const char* const kCannotCreate = "错误: 不能建立文件:";
inline const char* const kNegativeStart = "错误: 开始位置不能小于 0 KB";
// An end below the start: the range error of the window's platform, as it stands.
inline std::string ExtractCancelled(const std::string& target, std::int64_t keptKb) {
    return "截取已取消 - " + target + " 只含所截取的前 " + std::to_string(keptKb) + " KB";
}
inline const char* const kRangeError = "Value must be between 1 and 2147483647";

// Merge.
inline const char* const kTooFewFiles = "在文件列表框中无足够文件";
inline const char* const kCannotOpen = "不能打开文件:";
inline const char* const kMergeDone = "合并结束";
// A merge stopped by the cancel command: what stays of the output.
inline std::string MergeCancelled(const std::string& output, int itemsWhole, bool partItem) {
    return "合并已取消 - " + output + " 只含前 " + std::to_string(itemsWhole) + " 个文件" +
           (partItem ? "和下一个文件的一部分" : "");
}
inline std::string PieceDiffers(const std::string& item, const std::string& output,
                                bool outputKept) {
    return "错误: " + item + " 与校验文件不符, 合并已停止" +
           (outputKept ? "; " + output + " 只含此前的文件" : std::string());
}
inline std::string MergeDoneChecked(int pieces, bool wholeChecked, bool wholeMatches) {
    std::string text =
        std::string(kMergeDone) + " - " + std::to_string(pieces) + " 个分块与校验文件相符";
    if (wholeChecked)
        text += wholeMatches ? ", 整个文件也相符" : ", 但整个文件与校验文件不符";
    return text;
}

inline std::string SameFileInList(const std::string& output) {
    return "有一相同文件:" + output + " 在列表框中";
}
inline std::string ConfirmMerge(const std::string& output) {
    return "将这些文件合并到 " + output + " - 确认吗?";
}
inline std::string CannotOpenOutput(const std::string& output, const std::string& reason) {
    return "打开文件 :" + output + " 出错! (" + reason + ")";
}

// Any operation.
inline std::string WriteFailed(const std::string& name, int error) {
    return "错误: 写文件出错:" + name + " (" + ErrorText(error) + ")";
}
inline std::string ReadFailed(const std::string& name, int error) {
    return "错误: 读文件出错:" + name + " (" + ErrorText(error) + ")";
}
// The source held fewer bytes than it had when the operation measured it.
inline std::string SplitSourceEnded(const std::string& source) {
    return "错误: 文件提前结束:" + source + " - 切割没有完成";
}
inline std::string SegmentShort(const std::string& source, const std::string& target) {
    return "注意: 文件 " + source + " 在所选范围内提前结束, " + target + " 比要求的短";
}
inline std::string MergeItemShort(const std::string& item, const std::string& output) {
    return "错误: 文件提前结束:" + item + " - " + output + " 不完整";
}

} // namespace zarvok::texts
