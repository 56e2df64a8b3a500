/*
 * Collects hashes while a source is being split and writes them out as one checksum file. Copied
 * feeds the same range to two hashers, PieceDone closes the digest of the current piece, and Write
 * waits for the results and puts them on disk. Write comes once, after the last PieceDone, because
 * it also closes the digest of the whole source.
 */
#include "engine/SeriesChecksums.h"

#include "engine/EngineTexts.h"
#include "engine/Series.h"

#include <cerrno>
#include <sys/stat.h>

namespace zarvok {

void SplitChecksums::Copied(const FileHandle& source, std::int64_t offset, std::int64_t length) {
    pieces_.Add(source, offset, length);
    whole_.Add(source, offset, length);
}

void SplitChecksums::PieceDone(const std::string& pieceName) {
    // Write pairs digests and names by index, so each digest ended here needs exactly one name
    // added.
    pieces_.EndDigest();
    pieceNames_.push_back(pieceName);
}

bool IsChecksumFileOf(const std::vector<ManifestEntry>& entries, const std::string& baseFileName,
                      const std::string& sourceFileName) {
    // One foreign line is enough for false; with no lines at all the answer is true.
    for (const ManifestEntry& entry : entries) {
        const auto base = PieceSeriesBase(entry.name);
        if (entry.name != sourceFileName && (!base || *base != baseFileName))
            return false;
    }
    return true;
}

std::optional<std::string> SplitChecksums::Write(FileSystem& files, const std::string& sourceName,
                                                 std::string& message, bool& failed) {
    failed = false;
    if (pieceNames_.empty())
        return std::nullopt;
    std::vector<ManifestEntry> entries;
    // Only the first error goes into message, but the remaining digests are still waited for.
    const auto addDigest = [&](BackgroundHasher::Digest digest, const std::string& name) {
        if (digest.error != 0 && !failed) {
            message = texts::CannotHash(sourceName, digest.error);
            failed = true;
        }
        entries.push_back({digest.hex, FileNameOf(name)});
    };
    for (std::size_t i = 0; i < pieceNames_.size(); ++i)
        addDigest(pieces_.Wait(i), pieceNames_[i]);
    addDigest(whole_.Wait(whole_.EndDigest()), sourceName);
    if (failed)
        return std::nullopt;

    const std::string& last = pieceNames_.back();
    const std::string path = ManifestNameFor(last);
    if (path.empty())
        return std::nullopt;
    struct stat st {};
    // lstat looks at a link itself, so a link in this place fails the regular-file test and is
    // kept. failed stays false then: keeping the file gives a message, not a failure.
    if (::lstat(path.c_str(), &st) == 0) {
        std::string reason;
        const auto existing = ReadManifest(files, path, reason);
        const auto base = PieceSeriesBase(FileNameOf(last));
        if (!S_ISREG(st.st_mode) || !existing || !base ||
            !IsChecksumFileOf(*existing, *base, FileNameOf(sourceName))) {
            message = texts::ChecksumFileKept(path);
            return std::nullopt;
        }
    }
    std::string reason;
    if (!WriteManifestAtomically(path, FormatManifest(entries), reason)) {
        message = texts::kCannotWriteChecksums + texts::NameAndReason(path, reason);
        failed = true;
        return std::nullopt;
    }
    return path;
}

} // namespace zarvok
