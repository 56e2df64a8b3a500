#pragma once

#include "engine/FileSystem.h"
#include "engine/checksums/BackgroundHasher.h"
#include "engine/checksums/ChecksumFile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// The check of copied files against a checksum file as they are copied: every
// listed file is hashed in a thread of its own, and so is the whole output when
// the checksum file has a line for it.
class ChecksumVerifier {
public:
    // Items are named in itemFolder, the checksum file's own folder when empty
    // (a series whose checksum file was found in another folder names its
    // pieces in its own).
    ChecksumVerifier(FileSystem& files, ChecksumFile checksums, const std::string& itemFolder = {});

    const std::string& Path() const { return checksums_.Path(); }
    const ChecksumFile& Checksums() const { return checksums_; }
    bool Lists(const std::string& item) const { return DigestOf(item) != nullptr; }

    // Bytes [offset, offset + length) of item went into the output.
    void Copied(const std::string& item, const FileHandle& from, std::int64_t offset,
                std::int64_t length);
    // The item is in the output whole, from outputStart on.
    void ItemDone(const std::string& item, std::int64_t outputStart);
    // The item was hashed and matched its line just before the copy: it is not
    // hashed again, as the whole file's line still covers every byte copied.
    // Only where there is such a line.
    void AlreadyChecked(const std::string& item);
    bool HasWholeLine() const { return whole_.has_value(); }
    // Hashes everything copied so far, so that no file copied is held open any
    // longer (before a disc is taken out).
    void Drain();

    // The first listed item whose bytes differ from its line, among those hashed by
    // now (all of them when wait): its name and where it starts in the output.
    struct Mismatch {
        std::string item;
        std::int64_t outputStart = 0;
    };
    std::optional<Mismatch> FirstMismatch(bool wait);
    int ItemsChecked() const { return checked_; }

    enum class Whole { NoLine, Matches, Differs };
    // Waits for the hash of everything copied and compares it with the whole file's line.
    Whole CheckWhole();

private:
    const std::string* DigestOf(const std::string& item) const;
    bool IsAlreadyChecked(const std::string& item) const;

    ChecksumFile checksums_;
    std::string folder_;
    BackgroundHasher items_;
    std::optional<BackgroundHasher> whole_;
    struct Pending {
        std::size_t digest;
        std::string item;
        std::int64_t outputStart;
    };
    std::vector<Pending> pending_;
    std::vector<std::string> alreadyChecked_;
    int checked_ = 0;
};

// The checksum file of a series whose first piece is firstPiece, beside it and
// named after the file the series rebuilds. Absent: neither a verifier nor an
// error. There but unusable (not a regular file, unreadable, no checksum file):
// the error, so the caller can say why nothing is checked.
struct FoundChecksums {
    std::unique_ptr<ChecksumVerifier> verifier;
    std::optional<FileError> unusable;
};
FoundChecksums FindChecksums(FileSystem& files, const std::string& firstPiece);

} // namespace zarvok
