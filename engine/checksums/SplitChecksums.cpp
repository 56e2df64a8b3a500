#include "engine/checksums/SplitChecksums.h"

#include "engine/EngineTexts.h"
#include "engine/series/PieceNames.h"
#include "platform/PathNames.h"

namespace zarvok {

std::int64_t ChecksumFileSizeBound(const std::string& lastPiece, const std::string& wholeName,
                                   long long pieces) {
    // A line: a digest, two spaces, the name (escaped: at most twice as long,
    // and a backslash before the line) and a newline.
    const auto line = [](const std::string& name) {
        return static_cast<std::int64_t>(64 + 2 + 2 * FileNameOf(name).size() + 2);
    };
    // The finished file's head: what it is, with the first and last piece's
    // names, and the whole file's line; a disk's own file has a head instead.
    const auto what = static_cast<std::int64_t>(64 + 4 * FileNameOf(lastPiece).size());
    const auto wholeLine =
        what + static_cast<std::int64_t>(kWholeFileMark.size()) + line(wholeName);
    const auto head = static_cast<std::int64_t>(ChecksumFile::GoesOnHead(lastPiece).size());
    return pieces * line(lastPiece) + std::max(wholeLine, head);
}

void SplitChecksums::Copied(const FileHandle& piece, std::int64_t offset, std::int64_t length) {
    pieces_.Add(piece, offset, length);
    // Lines go in as soon as their pieces are hashed, not a piece later.
    if (linesAppended_ < pieceNames_.size())
        AppendReady();
}

void SplitChecksums::Drain() {
    pieces_.Drain();
}

void SplitChecksums::PieceDone(const std::string& pieceName) {
    pieces_.EndDigest();
    pieceNames_.push_back(pieceName);
    AppendReady();
}

// The lines of the pieces hashed by now, in order, without waiting.
void SplitChecksums::AppendReady() {
    std::vector<ChecksumEntry> lines;
    for (; linesAppended_ < pieceNames_.size(); ++linesAppended_) {
        const std::optional<BackgroundHasher::Digest> digest = pieces_.Ready(linesAppended_);
        if (!digest || digest->error != 0)
            break;
        lines.push_back({digest->hex, FileNameOf(pieceNames_[linesAppended_])});
    }
    unfinished_.Append(lines);
}

std::string WholeFileName(const std::string& sourceName, const std::string& piece) {
    // From a pipe, the whole file is what the pieces rebuild.
    return sourceName == "-" ? RebuiltFileName(piece).value_or(sourceName) : sourceName;
}

bool IsChecksumFileOf(const ChecksumFile& file, const std::string& stemName,
                      const std::string& sourceFileName) {
    for (const ChecksumEntry& entry : file.Entries()) {
        const auto stem = SeriesStem(entry.name);
        if (entry.name != sourceFileName && (!stem || *stem != stemName))
            return false;
    }
    return file.Incomplete() || !file.Entries().empty();
}

bool MayHoldChecksumsOf(FileSystem& files, const std::string& path, const std::string& firstPiece,
                        const std::string& wholeName, const std::optional<FileIdentity>& source) {
    if (!files.Status(path))
        return true;
    if (source && files.Identity(path) == *source)
        return false;
    const auto existing = ReadChecksumFile(files, path);
    const auto stem = SeriesStem(FileNameOf(firstPiece));
    return existing && stem && IsChecksumFileOf(*existing, *stem, FileNameOf(wholeName));
}

SplitChecksums::Written SplitChecksums::Begin(const std::string& firstPiece,
                                              const std::string& sourceName, long long lastPiece,
                                              const std::optional<FileIdentity>& source) {
    using How = Written::How;
    if (keptOther_)
        return {};
    path_ = ChecksumFileNameFor(firstPiece);
    if (path_.empty())
        return {};
    firstPiece_ = firstPiece;
    const std::string wholeName = WholeFileName(sourceName, firstPiece);
    if (!unfinished_.IsPlaced() &&
        !MayHoldChecksumsOf(files_, path_, firstPiece, wholeName, source)) {
        keptOther_ = true;
        return {How::KeptOther, path_, texts::ChecksumFileKept(path_)};
    }
    released_ = false;
    const std::int64_t finalSize =
        lastPiece > 0
            ? ChecksumFileSizeBound(NumberedPieceName(PieceBaseName(firstPiece), lastPiece),
                                    wholeName, lastPiece)
            : 0;
    if (!unfinished_.Begin(path_, firstPiece, std::min(finalSize, kChecksumFileSizeLimit))) {
        const int error = errno;
        return {How::Failed, path_,
                texts::CannotWriteChecksumsText() + texts::NameAndReason(path_, error), error};
    }
    // A disk begun after others lists their pieces too: its file stands for the series so far.
    linesAppended_ = 0;
    AppendReady();
    return {How::Written, path_, {}};
}

// The disk is full: it keeps a checksum file of its own (so the disks' files
// can share a folder) that lists every piece whole so far and says the series
// goes on; where that cannot be written, the marked one stays.
void SplitChecksums::Release() {
    if (!unfinished_.IsPlaced())
        return;
    ++disksFilled_;
    const std::vector<ChecksumEntry> entries = ProvenLines();
    unfinished_.Replace(ChecksumFile::GoesOnHead(firstPiece_) + ChecksumFile::Format(entries),
                        DiskChecksumFileName(path_, disksFilled_));
    unfinished_.Release();
    released_ = true;
}

std::vector<ChecksumEntry> SplitChecksums::ProvenLines() {
    std::optional<std::string> failure;
    std::vector<ChecksumEntry> entries = PieceLines(failure);
    // Only the lines before a piece that could not be hashed prove anything.
    const auto bad = std::find_if(entries.begin(), entries.end(), [](const ChecksumEntry& entry) {
        return entry.hexDigest.empty();
    });
    entries.erase(bad, entries.end());
    return entries;
}

std::string DiskChecksumFileName(const std::string& checksumFile, int disk) {
    const std::string stem =
        checksumFile.substr(0, checksumFile.size() - kChecksumFileSuffix.size());
    return stem + ".disk" + std::to_string(disk) + std::string(kChecksumFileSuffix);
}

std::vector<ChecksumEntry> SplitChecksums::PieceLines(std::optional<std::string>& failure) {
    std::vector<ChecksumEntry> entries;
    for (std::size_t i = 0; i < pieceNames_.size(); ++i) {
        const BackgroundHasher::Digest digest = pieces_.Wait(i);
        if (digest.error != 0 && !failure)
            failure = texts::CannotHash(pieceNames_[i], digest.error);
        entries.push_back({digest.hex, FileNameOf(pieceNames_[i])});
    }
    return entries;
}

SplitChecksums::Written SplitChecksums::Write(const std::string& sourceName) {
    using How = Written::How;
    if (pieceNames_.empty())
        return {};
    const std::string wholeName = WholeFileName(sourceName, pieceNames_.back());
    std::optional<std::string> failure;
    std::vector<ChecksumEntry> entries = PieceLines(failure);
    const BackgroundHasher::Digest whole = pieces_.Whole();
    if (whole.error != 0 && !failure)
        failure = texts::CannotHash(wholeName, whole.error);
    if (failure)
        return {How::Failed, {}, *failure};
    if (keptOther_)
        return {How::KeptOther, path_, texts::ChecksumFileKept(path_)};
    return Replace(ChecksumFile::FormatFinished(entries, {whole.hex, FileNameOf(wholeName)}));
}

SplitChecksums::Written SplitChecksums::WriteIncomplete() {
    using How = Written::How;
    if (!unfinished_.IsPlaced() && !released_)
        return {};
    const std::vector<ChecksumEntry> entries = ProvenLines();
    const std::string contents =
        ChecksumFile::UnfinishedHead(path_, firstPiece_) + ChecksumFile::Format(entries);
    Written written =
        unfinished_.IsPlaced() ? Replace(contents)
        : ReplaceAfterRelease(contents)
            ? Written{How::Written, path_}
            : Written{How::Failed, path_,
                      texts::CannotWriteChecksumsText() + texts::NameAndReason(path_, errno),
                      errno};
    if (written.how == How::Written && entries.empty())
        return {};
    if (!entries.empty())
        written.lastPiece = pieceNames_[entries.size() - 1];
    return written;
}

// Stopped at a disk question: the disk in the drive says the series stopped.
// A disk full to the last byte takes no new file, but its own file, written
// over in place and renamed, needs no room.
bool SplitChecksums::ReplaceAfterRelease(const std::string& contents) {
    if (files_.ReplaceAtomically(path_, contents))
        return true;
    const int error = errno;
    const std::string own = DiskChecksumFileName(path_, disksFilled_);
    FileHandle file = files_.OpenReadWrite(own);
    const bool rewritten = file && files_.Seek(file, 0, SeekOrigin::Start) == 0 &&
                           files_.WriteAll(file, contents.data(), contents.size()) &&
                           files_.Truncate(file, static_cast<std::int64_t>(contents.size())) &&
                           files_.Close(file) && files_.Rename(own, path_);
    files_.Close(file);
    if (!rewritten)
        errno = error;
    return rewritten;
}

SplitChecksums::Written SplitChecksums::Replace(const std::string& contents) {
    using How = Written::How;
    if (!unfinished_.Replace(contents)) {
        const int error = errno;
        return {How::Failed, path_,
                texts::CannotWriteChecksumsText() + texts::NameAndReason(path_, error), error};
    }
    return {How::Written, path_, {}};
}

} // namespace zarvok
