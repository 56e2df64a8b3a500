#pragma once

#include "engine/FileError.h"
#include "platform/Errors.h"
#include "platform/Translate.h"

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
inline const char* NotRegularFileText() {
    return Tr("not a regular file");
}
inline const char* IsLinkText() {
    return Tr("a symbolic link");
}
inline const char* OutsideFolderText() {
    return Tr("not a file of the checksum file's folder");
}
inline const char* NotAChecksumFileText() {
    return Tr("not a SHA-256 checksum file");
}
inline const char* NotAPieceNameText() {
    return Tr("not the name of a piece");
}
// Why the file failed, as the user reads it.
inline std::string Reason(const FileError& error) {
    switch (error.fault) {
    case FileFault::SystemError:
        return ErrorText(error.error);
    case FileFault::NotRegular:
        return NotRegularFileText();
    case FileFault::IsLink:
        return IsLinkText();
    case FileFault::OutsideFolder:
        return OutsideFolderText();
    case FileFault::TooBig:
    case FileFault::NotChecksumFile:
        return NotAChecksumFileText();
    case FileFault::NotAPieceName:
        return NotAPieceNameText();
    case FileFault::NoSeriesInFolder:
        return Tr("holds no series of pieces");
    case FileFault::SeveralSeries:
        return Tr("more than one series; name a piece of the one to use");
    case FileFault::NotOneSeries:
        return Tr("not a piece of the same series, in the same folder, as the first name");
    }
    return ErrorText(error.error);
}
// "file (reason)".
inline std::string Describe(const FileError& error) {
    return error.file + " (" + Reason(error) + ")";
}
// The reason an output is refused that is a file the operation reads.
inline const char* IsTheSourceText() {
    return Tr("is the file being read");
}
// The reason an output is refused that another file has replaced during the merge.
inline const char* ReplacedMeanwhileText() {
    return Tr("replaced by another file meanwhile");
}
// A folder whose free space cannot be asked (no search right, a loop of links).
inline std::string FolderUnreachable(const std::string& folder, int error) {
    return TrFormat("Error: cannot reach the folder:{0}", {NameAndReason(folder, error)});
}

// Split.
inline const char* PieceTooSmallText() {
    return Tr("Error: a piece cannot be smaller than 1 KB");
}
inline const char* CannotReadSourceText() {
    return Tr("Error: cannot read the file:");
}
inline const char* DiskFullText() {
    return Tr("Disk full - insert a new disk?");
}
inline const char* DiskFullCaptionText() {
    return Tr("Attention");
}
inline const char* CannotCreatePieceText() {
    return Tr("Error: cannot create the piece. Try again?");
}
inline const char* CannotCreatePieceCaptionText() {
    return Tr("Warning");
}
inline std::string DiskFull(const std::string& folder) {
    return std::string(DiskFullText()) + " " + folder;
}
inline std::string CannotCreatePiece(const std::string& piece, const std::string& reason) {
    return std::string(CannotCreatePieceText()) + " " + NameAndReason(piece, reason);
}
// The name of the next piece leads to the source itself.
inline std::string PieceIsSource(const std::string& piece) {
    return TrFormat("Error: the piece {0} is the file being split", {piece});
}

// Recovery files are computed from a source that can be read again.
inline const char* RecoveryNeedsAFileText() {
    return Tr("Error: no recovery files when splitting standard input");
}

// Checksums.
inline std::string CannotHash(const std::string& name, int error) {
    return TrFormat("Error: cannot compute the checksum:{0}", {NameAndReason(name, error)});
}
inline const char* CannotWriteChecksumsText() {
    return Tr("Error: cannot write the checksum file:");
}
// Recovery data read from a source that changed would not rebuild the pieces.
inline std::string SourceChangedDuringSplit(const std::string& source) {
    return TrFormat("Error: {0} changed while it was split: the recovery files would not match "
                    "the pieces and were removed; the pieces and the checksum file hold what was "
                    "read",
                    {source});
}
// A disk's own checksum file, from a split that filled it and went on.
inline std::string SeriesGoesOn(const std::string& checksumFile) {
    return TrFormat("{0} is the checksum file of one disk of a series that goes on on another: "
                    "name the folders of the other disks with --from, or start from the last "
                    "disk",
                    {checksumFile});
}
// A glob of a carried series names its checksum and recovery files with its pieces.
inline std::string SeriesFileInMerge(const std::string& file) {
    return TrFormat("Error: {0} checks or repairs the series whose pieces are merged with it and "
                    "would be appended to the file; nothing was written. Join the series, or "
                    "merge its pieces alone",
                    {file});
}
// The mark a split without a checksum file leaves while it runs could not go.
inline std::string CannotRemoveMark(const std::string& path, int error) {
    return TrFormat("Error: the pieces are whole, but the mark of an unfinished split stays:{0}",
                    {NameAndReason(path, error)});
}
// A file under the checksum file's name that holds something else is never replaced.
inline std::string ChecksumFileKept(const std::string& path) {
    return TrFormat("Note: {0} exists but is not the checksum file of these pieces; it was left "
                    "alone, and this split has no checksum file",
                    {path});
}

// A checksum file that is there but cannot be used.
inline std::string ChecksumFileUnusable(const FileError& error) {
    return TrFormat("Error: cannot use the checksum file:{0}", {Describe(error)});
}
inline std::string ChecksumFileNotUsed(const FileError& error) {
    return TrFormat("Note: checksum file not used:{0} - the pieces were not checked",
                    {Describe(error)});
}
inline std::string WholeFileDiffers(const std::string& output) {
    return TrFormat("Error: the joined file does not match the checksum file:{0}", {output});
}
// Pieces of the folder past the last one the checksum file lists: an older split's.
inline std::string PiecesLeftOut(const std::string& names) {
    return TrFormat("Note: the checksum file does not list {0}; they are not of this series and "
                    "were not joined",
                    {names});
}
// The output of a join is something a file cannot replace.
inline const char* NotReplaceableText() {
    return Tr("not a regular file, cannot be replaced");
}

// A series whose pieces' name names no file (".001"): the output must be given.
inline std::string NoOutputName(const std::string& piece) {
    return TrFormat("Error: {0} gives no name for the joined file; name the output", {piece});
}

// A whole series from one piece.
inline const char* CannotJoinText() {
    return Tr("Error: cannot find the whole series:");
}
inline std::string MissingPieces(const std::string& names) {
    return TrFormat("Error: missing pieces: {0} - nothing joined", {names});
}
// The checksum file of a split that stopped part-way.
inline std::string SplitIncomplete(const std::string& checksumFile, const std::string& lastWhole) {
    return TrFormat("The split did not finish: {0} lists the whole pieces up to {1} and marks the "
                    "series incomplete; it cannot be joined as the whole file",
                    {checksumFile, lastWhole});
}
// A piece found by its content under another name or in another folder.
inline std::string ServesAsPiece(const std::string& file, const std::string& piece) {
    return TrFormat("Note: {0} is {1} (found by its content)", {file, piece});
}
// A join's next piece is not there: the mirror of the split's disk question.
inline std::string PieceNotThere(const std::string& piece) {
    return TrFormat("{0} is not there. Insert the disc or stick that holds it, or name the "
                    "folder where it is.",
                    {piece});
}
inline const char* PieceNotThereCaptionText() {
    return Tr("Next piece");
}
// Pieces found by content, as "file -> piece" pairs: put back under their names?
inline std::string ConfirmRename(const std::string& pairs) {
    return TrFormat("Give these files their piece names back? {0}", {pairs});
}
inline std::string Renamed(const std::string& pairs) {
    return TrFormat("Named back as their pieces: {0}", {pairs});
}
// Naming back stopped part-way: what was named back has its old name again.
inline std::string NothingNamedBack(const std::string& failure) {
    return TrFormat("{0}; no file was named back", {failure});
}
// ...and these moves could not be undone.
inline std::string NamingBackNotUndone(const std::string& failure, const std::string& moves) {
    return TrFormat("{0}; these could not be undone: {1}", {failure, moves});
}
// After a note of missing pieces: what the recovery files beside them can do.
inline std::string RecoveryMayRebuild(std::size_t pieces) {
    return TrFormat("; the recovery files beside them can rebuild up to {0} lost pieces when "
                    "the series is merged",
                    {std::to_string(pieces)});
}
inline const char* NoRecoveryToRebuildText() {
    return Tr("; no recovery files can rebuild them");
}
// A series whose split stopped part-way: never joined as a whole file.
inline std::string SplitDidNotFinish(const std::string& lastWhole) {
    return lastWhole.empty()
               ? std::string(Tr("Error: the split that made this series did not finish, and no "
                                "piece of it is whole - nothing joined"))
               : TrFormat("Error: the split that made this series did not finish; its last "
                          "whole piece is {0} - nothing joined",
                          {lastWhole});
}
// Without a checksum file the sizes are all there is to check.
inline std::string PieceBreaksSizes(const std::string& piece) {
    return TrFormat("Error: {0} does not have the size of a piece of this series (every piece "
                    "but the last has one size, the last is not longer, or longer by less than "
                    "the number of pieces as split -n writes it) - nothing joined",
                    {piece});
}
// How a join or a merge of a whole series was checked, after "Merge done".
inline std::string CheckedByRecovery(const std::string& recoveryFile) {
    return TrFormat(" - every piece checked by the recovery files {0}", {recoveryFile});
}
inline const char* NotCheckedText() {
    return Tr(" - not checked: no checksum file");
}
// Pieces past the last line of a checksum file that does not say where the
// series ends (sha256sum's over the pieces).
inline std::string PiecesNotListed(const std::string& names) {
    return TrFormat(" - not checked: {0}, which the checksum file does not list", {names});
}
// A checksum file the user wrote with only a line for the whole file.
inline std::string WholeFileMatches(const std::string& checksumFile) {
    return TrFormat(" - the whole file matches {0}", {checksumFile});
}
inline std::string SeriesIncomplete(const std::string& names) {
    return TrFormat("Note: missing pieces: {0} - the series in the list is incomplete", {names});
}
// What a stream stopped early received whole, so the reader knows what it has.
inline std::string StreamSent(const std::string& stream, const std::vector<std::string>& sent) {
    if (sent.empty())
        return TrFormat("Note: no file went to {0}", {stream});
    if (sent.size() == 1)
        return TrFormat("Note: files sent whole to {0}: {1}", {stream, sent.front()});
    return TrFormat("Note: files sent whole to {0}: {1} to {2}",
                    {stream, sent.front(), sent.back()});
}
inline std::string NothingWritten(const std::string& output) {
    return TrFormat("Note: nothing written to {0}", {output});
}
inline std::string JoinCancelled(const std::string& output) {
    return TrFormat("Join cancelled - nothing written to {0}", {output});
}

// A split stopped by the cancel command: what stays on disk. `complete` pieces
// from first to lastComplete; `partial` is the piece it was writing, if any.
inline std::string SplitCancelled(long long complete, const std::string& first,
                                  const std::string& lastComplete, const std::string& partial) {
    std::string text = Tr("Split cancelled");
    if (complete == 1)
        text += TrFormat(" - the 1 finished piece is kept: {0}", {first});
    else if (complete > 1)
        text += TrFormat(" - the {0} finished pieces are kept: {1} to {2}",
                         {std::to_string(complete), first, lastComplete});
    if (!partial.empty())
        text += (complete > 0 ? "; " : " - ") + TrFormat("{0} is only partly written", {partial});
    return text;
}

// Extraction.
inline const char* CannotReadSegmentSourceText() {
    return Tr("Error: cannot read the source file:");
}
inline const char* CannotCreateText() {
    return Tr("Error: cannot create the file:");
}
inline const char* NegativeStartText() {
    return Tr("Error: the start cannot be below 0 KB");
}
// An end below the start: the range error of the window's platform, as it stands.
inline std::string ExtractCancelled(const std::string& target, std::int64_t keptKb) {
    return TrFormat("Extraction cancelled - {0} holds only the first {1} KB of the range",
                    {target, std::to_string(keptKb)});
}
inline const char* const kRangeError = "Value must be between 1 and 2147483647";

// Merge.
inline const char* TooFewFilesText() {
    return Tr("Not enough files in the file list");
}
inline const char* CannotOpenText() {
    return Tr("Cannot open the file:");
}
inline const char* MergeDoneText() {
    return Tr("Merge done");
}
// A merge stopped by the cancel command: what stays of the output.
inline std::string MergeCancelled(const std::string& output, int itemsWhole, bool partItem) {
    return partItem ? TrFormat("Merge cancelled - {0} holds only the first {1} files and part of "
                               "the next one",
                               {output, std::to_string(itemsWhole)})
                    : TrFormat("Merge cancelled - {0} holds only the first {1} files",
                               {output, std::to_string(itemsWhole)});
}
inline std::string PieceDiffers(const std::string& item, const std::string& output,
                                bool outputKept) {
    return outputKept
               ? TrFormat("Error: {0} does not match the checksum file, the merge stopped; "
                          "{1} holds only the files before it",
                          {item, output})
               : TrFormat("Error: {0} does not match the checksum file, the merge stopped", {item});
}
inline std::string MergeDoneChecked(int pieces, bool wholeChecked, bool wholeMatches) {
    std::string text =
        std::string(MergeDoneText()) + " - " +
        (pieces == 1 ? Tr("1 piece matches the checksum file")
                     : TrFormat("{0} pieces match the checksum file", {std::to_string(pieces)}));
    if (wholeChecked)
        text += wholeMatches ? Tr(", and so does the whole file")
                             : Tr(", but the whole file does not match the checksum file");
    return text;
}

// The join's output is the series' checksum file or one of its recovery files.
inline std::string OutputIsSeriesFile(const std::string& output) {
    return TrFormat("Error: {0} is the checksum file or a recovery file of the series; the join "
                    "never writes over it",
                    {output});
}
inline std::string SameFileInList(const std::string& output) {
    return TrFormat("The same file:{0} is in the list", {output});
}
inline std::string ConfirmMerge(const std::string& output) {
    return TrFormat("Merge these files into {0}?", {output});
}
inline std::string CannotOpenOutput(const std::string& output, const std::string& reason) {
    return TrFormat("Error opening the file :{0}! ({1})", {output, reason});
}

// Any operation.
inline std::string WriteFailed(const std::string& name, int error) {
    return TrFormat("Error: writing the file failed:{0} ({1})", {name, ErrorText(error)});
}
inline std::string ReadFailed(const std::string& name, int error) {
    return TrFormat("Error: reading the file failed:{0} ({1})", {name, ErrorText(error)});
}
// The source held fewer bytes than it had when the operation measured it.
inline std::string SplitSourceEnded(const std::string& source) {
    return TrFormat("Error: the file ended early:{0} - the split is not finished", {source});
}
inline std::string SegmentShort(const std::string& source, const std::string& target) {
    return TrFormat("Note: the file {0} ends within the chosen range; {1} is shorter than asked",
                    {source, target});
}
inline std::string MergeItemShort(const std::string& item, const std::string& output) {
    return TrFormat("Error: the file ended early:{0} - {1} is incomplete", {item, output});
}

} // namespace zarvok::texts
