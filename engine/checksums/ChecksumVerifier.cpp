/*
 * Compares copied files with the lines of a checksum file while the copy runs. Copied feeds each
 * range to one hasher if its item is listed, and to a second one if the output as a whole has a
 * line. ItemDone closes the item's digest and queues it, FirstMismatch works through that queue
 * from the front, and CheckWhole settles the output at the end. Listed items share one hasher with
 * only EndDigest between them, so ItemDone must come after the item's last Copied and before the
 * next item's first.
 */
#include "engine/checksums/ChecksumVerifier.h"

#include "engine/series/PieceNames.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>

namespace zarvok {

ChecksumVerifier::ChecksumVerifier(FileSystem& files, ChecksumFile checksums,
                                   const std::string& itemFolder)
    : checksums_(std::move(checksums)),
      folder_(itemFolder.empty() ? checksums_.Folder() : itemFolder), items_(files) {
    if (checksums_.Whole())
        whole_.emplace(files);
}

FoundChecksums FindChecksums(FileSystem& files, const std::string& firstPiece) {
    const std::string path = ChecksumFileNameFor(firstPiece);
    if (path.empty())
        return {};
    if (!files.Status(path)) {
        // A missing checksum file is normal and gives an empty result; any other failure of Status
        // is handed to the caller.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return {nullptr, SystemError(path, errno)};
    }
    Expected<ChecksumFile> read = ReadChecksumFile(files, path);
    if (!read)
        return {nullptr, read.Error()};
    return {std::make_unique<ChecksumVerifier>(files, std::move(*read)), std::nullopt};
}

const std::string* ChecksumVerifier::DigestOf(const std::string& item) const {
    if (DirectoryOf(item) != folder_)
        return nullptr;
    const ChecksumEntry* entry = checksums_.Find(FileNameOf(item));
    // The whole output's own line does not count as an item's, so a file of that name is treated
    // as unlisted.
    if (entry == nullptr || entry == checksums_.Whole())
        return nullptr;
    return &entry->hexDigest;
}

void ChecksumVerifier::Drain() {
    items_.Drain();
    if (whole_)
        whole_->Drain();
}

void ChecksumVerifier::AlreadyChecked(const std::string& item) {
    // Without a whole line nothing would cover the bytes read during the copy, so the mark is
    // dropped and the item is hashed again.
    if (whole_ && Lists(item))
        alreadyChecked_.push_back(item);
}

bool ChecksumVerifier::IsAlreadyChecked(const std::string& item) const {
    return std::find(alreadyChecked_.begin(), alreadyChecked_.end(), item) != alreadyChecked_.end();
}

void ChecksumVerifier::Copied(const std::string& item, const FileHandle& from, std::int64_t offset,
                              std::int64_t length) {
    if (Lists(item) && !IsAlreadyChecked(item))
        items_.Add(from, offset, length);
    if (whole_)
        whole_->Add(from, offset, length);
}

void ChecksumVerifier::ItemDone(const std::string& item, std::int64_t outputStart) {
    if (IsAlreadyChecked(item))
        ++checked_;
    else if (Lists(item))
        pending_.push_back({items_.EndDigest(), item, outputStart});
}

std::optional<ChecksumVerifier::Mismatch> ChecksumVerifier::FirstMismatch(bool wait) {
    while (!pending_.empty()) {
        const Pending& next = pending_.front();
        const auto digest =
            wait ? std::optional(items_.Wait(next.digest)) : items_.Ready(next.digest);
        if (!digest)
            return std::nullopt;
        // DigestOf cannot give null here, as ItemDone queues listed items only. A mismatch stays
        // at the front, so the next call reports it again.
        if (digest->error != 0 || digest->hex != *DigestOf(next.item))
            return Mismatch{next.item, next.outputStart};
        ++checked_;
        pending_.erase(pending_.begin());
    }
    return std::nullopt;
}

ChecksumVerifier::Whole ChecksumVerifier::CheckWhole() {
    if (!whole_)
        return Whole::NoLine;
    const BackgroundHasher::Digest digest = whole_->Wait(whole_->EndDigest());
    return digest.error == 0 && digest.hex == checksums_.Whole()->hexDigest ? Whole::Matches
                                                                            : Whole::Differs;
}

} // namespace zarvok
