#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// What the check of one file against its line found.
struct FileCheck {
    enum class Result { Matches, Differs, Missing, Unreadable, NotInFolder };
    std::string name; // as the checksum file lists it, in its folder
    Result result = Result::Missing;
    std::optional<FileError> error; // why an existing file could not be read
    bool wholeFile = false;         // the line of the whole file, not of a piece
};

struct SeriesCheck {
    std::string checksumFile;
    std::vector<FileCheck> files; // in the checksum file's order
    // Every other line is there and matches; the whole file may be absent.
    bool AllPiecesMatch() const;
};

// Checks every file the checksum file of a series lists: given the checksum file
// itself (NAME.sha256) or any piece of the series. Only names of the checksum
// file's folder are opened, and only regular files; files are hashed two at a time.
Expected<SeriesCheck> VerifySeries(FileSystem& files, const std::string& pieceOrChecksumFile);

} // namespace zarvok
