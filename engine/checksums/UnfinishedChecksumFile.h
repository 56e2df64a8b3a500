#pragma once

#include "engine/FileSystem.h"
#include "engine/checksums/ChecksumFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvok {

// A split's checksum file while the split runs. It is in place before the first
// piece byte, marked so that no join, verify or `sha256sum -c` takes the pieces
// for a whole series, and a line is appended as each piece is hashed, so a split
// stopped by anything (SIGKILL and a full disk included) leaves its mark. The
// room for the finished file is taken at once, in a temporary beside it that
// becomes the finished file, so a split that fills its disk to the last byte can
// still write it.
class UnfinishedChecksumFile {
public:
    explicit UnfinishedChecksumFile(FileSystem& files) : files_(files) {}
    ~UnfinishedChecksumFile();
    UnfinishedChecksumFile(const UnfinishedChecksumFile&) = delete;
    UnfinishedChecksumFile& operator=(const UnfinishedChecksumFile&) = delete;

    // Puts the marked file at path for the series whose first piece is named,
    // with room for finalSize bytes set aside where the disk has it (0: none).
    // False (errno set) when the marked file cannot be placed.
    bool Begin(const std::string& path, const std::string& firstPiece, std::int64_t finalSize);
    bool IsPlaced() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    // Lines of whole pieces, after those appended before; a failure only costs
    // the lines (the mark stays), and it is reported by the file being read.
    void Append(const std::vector<ChecksumEntry>& lines);
    // Makes path hold contents in one step, in the room set aside. False (errno
    // set) when it cannot: the marked file stays.
    bool Replace(std::string_view contents) { return Replace(contents, path_); }
    // The same under another name (a disk's own); the marked file then goes.
    bool Replace(std::string_view contents, const std::string& target);
    // The split is done and wants no checksum file: the mark goes.
    bool Remove();
    // Lets go of the files (before a disk may be changed); the mark stays.
    void Release();

private:
    bool SetAside(std::int64_t size);
    void DropReserve();

    FileSystem& files_;
    std::string path_;
    FileHandle appending_;
    std::int64_t appended_ = 0; // the file's size as written
    std::string reserveName_;
    FileHandle reserve_;
    std::int64_t reserved_ = 0;
};

} // namespace zarvok
