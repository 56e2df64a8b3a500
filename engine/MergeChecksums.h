#pragma once

#include "engine/BackgroundHasher.h"
#include "engine/FileSystem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// The check of a merge against the checksum file of its items (beside item 0,
// named after the source: x$bin.001 has x.bin.sha256). Every item the file lists
// is hashed as it is copied, in a thread of its own, and so is the whole output
// when the file has a line for it.
class MergeChecksums {
public:
    // The check for these items, or null when they have no checksum file.
    static std::unique_ptr<MergeChecksums> Find(FileSystem& files,
                                                const std::vector<std::string>& items);

    const std::string& Path() const { return path_; }
    bool Lists(const std::string& item) const { return Expected(item) != nullptr; }

    // Bytes [offset, offset + length) of item went into the output.
    void Copied(const std::string& item, const FileHandle& from, std::int64_t offset,
                std::int64_t length);
    // The item is in the output whole, from outputStart on.
    void ItemDone(const std::string& item, std::int64_t outputStart);

    // The first listed item whose bytes differ from its line, among those hashed by
    // now (all of them when wait): its name and where it starts in the output.
    struct Mismatch {
        std::string item;
        std::int64_t outputStart = 0;
    };
    std::optional<Mismatch> FirstMismatch(bool wait);
    int ItemsChecked() const { return checked_; }

    enum class Whole { NoLine, Matches, Differs };
    // Waits for the hash of everything copied and compares it with the source's line.
    Whole CheckWhole();

private:
    const std::string* Expected(const std::string& item) const;

    std::string path_;
    std::string folder_;
    std::map<std::string, std::string> digests_; // file name -> digest
    std::optional<std::string> wholeDigest_;
    BackgroundHasher items_;
    std::optional<BackgroundHasher> whole_;
    struct Pending {
        std::size_t digest;
        std::string item;
        std::int64_t outputStart;
    };
    std::vector<Pending> pending_;
    int checked_ = 0;
};

} // namespace zarvok
