#include "engine/checksums/SplitChecksums.h"

#include "engine/EngineTexts.h"
#include "engine/series/PieceNames.h"
#include "platform/PathNames.h"

namespace zarvok {

void SplitChecksums::Copied(const FileHandle& piece, std::int64_t offset, std::int64_t length) {
    pieces_.Add(piece, offset, length);
}

void SplitChecksums::Drain() {
    pieces_.Drain();
}

void SplitChecksums::PieceDone(const std::string& pieceName) {
    pieces_.EndDigest();
    pieceNames_.push_back(pieceName);
}

bool IsChecksumFileOf(const ChecksumFile& file, const std::string& stemName,
                      const std::string& sourceFileName) {
    for (const ChecksumEntry& entry : file.Entries()) {
        const auto stem = SeriesStem(entry.name);
        if (entry.name != sourceFileName && (!stem || *stem != stemName))
            return false;
    }
    return true;
}

SplitChecksums::Written SplitChecksums::Write(const std::string& sourceName) {
    using How = Written::How;
    if (pieceNames_.empty())
        return {};
    // From a pipe, the whole file is what the pieces rebuild.
    const std::string wholeName =
        sourceName == "-" ? RebuiltFileName(pieceNames_.back()).value_or(sourceName) : sourceName;
    std::vector<ChecksumEntry> entries;
    std::optional<std::string> failure;
    const auto addDigest = [&](BackgroundHasher::Digest digest, const std::string& name) {
        if (digest.error != 0 && !failure)
            failure = texts::CannotHash(name, digest.error);
        entries.push_back({digest.hex, FileNameOf(name)});
    };
    for (std::size_t i = 0; i < pieceNames_.size(); ++i)
        addDigest(pieces_.Wait(i), pieceNames_[i]);
    addDigest(pieces_.Whole(), wholeName);
    if (failure)
        return {How::Failed, {}, *failure};
    return WriteEntries(entries, wholeName, /*incomplete=*/false);
}

SplitChecksums::Written SplitChecksums::WriteIncomplete(const std::string& sourceName) {
    using How = Written::How;
    if (pieceNames_.empty())
        return {};
    std::vector<ChecksumEntry> entries;
    for (std::size_t i = 0; i < pieceNames_.size(); ++i) {
        const BackgroundHasher::Digest digest = pieces_.Wait(i);
        if (digest.error != 0)
            return {How::Failed, {}, texts::CannotHash(pieceNames_[i], digest.error)};
        entries.push_back({digest.hex, FileNameOf(pieceNames_[i])});
    }
    const std::string wholeName =
        sourceName == "-" ? RebuiltFileName(pieceNames_.back()).value_or(sourceName) : sourceName;
    return WriteEntries(entries, wholeName, /*incomplete=*/true);
}

SplitChecksums::Written SplitChecksums::WriteEntries(const std::vector<ChecksumEntry>& entries,
                                                     const std::string& wholeName,
                                                     bool incomplete) {
    using How = Written::How;
    const std::string& last = pieceNames_.back();
    const std::string path = ChecksumFileNameFor(last);
    if (path.empty())
        return {};
    if (const auto status = files_.Status(path)) {
        const auto existing = ReadChecksumFile(files_, path);
        const auto stem = SeriesStem(FileNameOf(last));
        if (!existing || !stem || !IsChecksumFileOf(*existing, *stem, FileNameOf(wholeName)))
            return {How::KeptOther, path, texts::ChecksumFileKept(path)};
    }
    if (const Expected<void> written = WriteChecksumFile(files_, path, entries, incomplete);
        !written)
        return {How::Failed, path,
                texts::CannotWriteChecksumsText() + texts::Describe(written.Error())};
    return {How::Written, path, {}};
}

} // namespace zarvok
