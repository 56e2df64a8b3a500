/*
 * Holds the copied bytes of a merge against the digests in a checksum file. Find loads the
 * digests; after that Copied feeds each byte range to the hashers, and ItemDone closes an item's
 * digest and queues it. FirstMismatch works through that queue from the front, and CheckWhole
 * settles the hash of the whole output, so it belongs after the last Copied.
 */
#include "engine/MergeChecksums.h"

#include "engine/FreeSpace.h"
#include "engine/Manifest.h"
#include "engine/PieceNames.h"

namespace zarvok {

std::unique_ptr<MergeChecksums> MergeChecksums::Find(FileSystem& files,
                                                     const std::vector<std::string>& items) {
    if (items.empty())
        return nullptr;
    const std::string path = ManifestNameFor(items.front());
    if (path.empty())
        return nullptr;
    std::string reason;
    const auto entries = ReadManifest(files, path, reason);
    if (!entries)
        return nullptr;
    auto checks = std::make_unique<MergeChecksums>();
    checks->path_ = path;
    checks->folder_ = DirectoryOf(path);
    const std::string sourceName = SourceNameIn(path);
    for (const ManifestEntry& entry : *entries) {
        // When a name is repeated, emplace keeps its first digest, while for the source's own name
        // the last line wins.
        if (entry.name == sourceName)
            checks->wholeDigest_ = entry.hexDigest;
        else
            checks->digests_.emplace(entry.name, entry.hexDigest);
    }
    if (checks->wholeDigest_)
        checks->whole_.emplace();
    return checks;
}

const std::string* MergeChecksums::Expected(const std::string& item) const {
    // The map is keyed by bare file name, so without this test an item from another folder would
    // be held against a like-named line.
    if (DirectoryOf(item) != folder_)
        return nullptr;
    const auto found = digests_.find(FileNameOf(item));
    return found == digests_.end() ? nullptr : &found->second;
}

void MergeChecksums::Copied(const std::string& item, const FileHandle& from, std::int64_t offset,
                            std::int64_t length) {
    if (Lists(item))
        items_.Add(from, offset, length);
    if (whole_)
        whole_->Add(from, offset, length);
}

void MergeChecksums::ItemDone(const std::string& item, std::int64_t outputStart) {
    if (Lists(item))
        pending_.push_back({items_.EndDigest(), item, outputStart});
}

std::optional<MergeChecksums::Mismatch> MergeChecksums::FirstMismatch(bool wait) {
    while (!pending_.empty()) {
        const Pending& next = pending_.front();
        const auto digest =
            wait ? std::optional(items_.Wait(next.digest)) : items_.Ready(next.digest);
        // Stopping at the first unfinished digest keeps mismatches in output order, even if a
        // later item is already hashed.
        if (!digest)
            return std::nullopt;
        // Expected cannot be null here, since ItemDone queues listed items only. A hashing error
        // counts as a mismatch, and the entry stays queued.
        if (digest->error != 0 || digest->hex != *Expected(next.item))
            return Mismatch{next.item, next.outputStart};
        ++checked_;
        pending_.erase(pending_.begin());
    }
    return std::nullopt;
}

MergeChecksums::Whole MergeChecksums::CheckWhole() {
    if (!whole_)
        return Whole::NoLine;
    const BackgroundHasher::Digest digest = whole_->Wait(whole_->EndDigest());
    return digest.error == 0 && digest.hex == *wholeDigest_ ? Whole::Matches : Whole::Differs;
}

} // namespace zarvok
