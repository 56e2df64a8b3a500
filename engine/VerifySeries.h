#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"
#include "engine/JobObserver.h"
#include "engine/series/SeriesRecovery.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// What the check of one file found.
struct FileCheck {
    enum class Result { Matches, Differs, Missing, Unreadable, NotInFolder, NotChecked };
    std::string name; // its file name, in the series' folder
    Result result = Result::Missing;
    std::optional<FileError> error; // why an existing file could not be read
    bool wholeFile = false;         // the line of the whole file, not of a piece
};

struct SeriesCheck {
    // What the pieces were checked against.
    enum class By { ChecksumFile, RecoverySet, Nothing };
    By by = By::Nothing;
    std::string checksumFile;       // the checksum file, when by it
    std::string recoveryFile;       // the recovery set's first file, when by it
    std::vector<FileCheck> files;   // pieces in number order, then the whole file
    bool incomplete = false;        // the split that made the series did not finish
    bool goesOn = false;            // known from a disk a split filled: the rest is on others
    std::vector<std::string> stale; // pieces past the checksum file's last
    // Pieces of the series the checksum file does not list (it does not say
    // where the series ends): there, NotChecked.
    std::vector<std::string> unchecked;
    std::optional<std::string> badSize; // without any check: a piece of a size no split makes
    std::vector<RecoveryProblem> recoveryNotUsed; // sets beside the series not used, and why
    // Pieces found by their content under other names: {file, piece}.
    std::vector<std::pair<std::string, std::string>> renamed;
    // Every piece is there and matches; the whole file may be absent. Pieces
    // not checked count only where nothing could check any of them.
    bool AllPiecesMatch() const;
};

// Checks every piece of the series the names stand for (see KnowSeries): against
// the checksum file when there is one, else against its recovery set, else only
// that the pieces are there and their sizes a split's. Only names of the
// series' folder are opened, and only regular files; files are hashed two at a
// time. Recovery sets are checked through the observer (progress, cancel).
Expected<SeriesCheck> VerifySeries(FileSystem& files, const std::vector<std::string>& named,
                                   JobObserver& observer,
                                   const std::vector<std::string>& from = {});

} // namespace zarvok
