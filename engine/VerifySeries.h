#pragma once

#include "engine/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// What the check of one file against its line found.
struct FileCheck {
    enum class Result { Matches, Differs, Missing, Unreadable };
    std::string name; // as the checksum file lists it, in its folder
    Result result = Result::Missing;
    std::string reason;     // why an existing file could not be read
    bool wholeFile = false; // the line of the source, not of a piece
};

struct SeriesCheck {
    std::string checksumFile;
    std::vector<FileCheck> files; // in the checksum file's order
    // Every piece listed is present and matches; the whole file may be absent.
    bool AllPiecesMatch() const;
};

// Checks every file the checksum file of a series lists: given the checksum file
// itself (NAME.sha256) or any piece of the series. Files are hashed two at a time.
// Nullopt with the reason when there is no checksum file to read.
std::optional<SeriesCheck> VerifySeries(FileSystem& files, const std::string& pieceOrChecksumFile,
                                        std::string& reason);

} // namespace zarvok
