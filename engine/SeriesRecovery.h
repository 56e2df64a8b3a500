#pragma once

#include "engine/EventPump.h"
#include "engine/FileSystem.h"
#include "engine/JobObserver.h"
#include "engine/recovery/Recovery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// The recovery files of a series, read, and what they found of its pieces.
struct SeriesRecovery {
    std::string folder;             // where the set's files are (the .par2 files' folder)
    std::vector<std::string> files; // the .par2 files read
    recovery::RecoverySet set;
    recovery::SetCheck check; // after CheckSeriesRecovery

    // The index in set.files of a file name (no folder); nullopt when not listed.
    std::optional<std::size_t> IndexOf(const std::string& fileName) const;
    bool Lists(const std::string& fileName) const { return IndexOf(fileName).has_value(); }
    // The set's files that are missing or damaged, by name, in number order of
    // the pieces (names otherwise).
    std::vector<std::string> BadFiles() const;
    // Recovery blocks short of rebuilding them; 0 when they can be.
    std::uint32_t BlocksShort() const;
    // The set's file names, pieces in number order.
    std::vector<std::string> FileNames() const;
};

// The recovery files for a piece or a .par2 file: for a .par2 file, its set's
// index and volumes; for a piece, BASE.par2 and its volumes (BASE being the
// checksum file's name less ".sha256"; the volumes alone do), else the first
// .par2 file beside the piece whose set lists it. Nullopt when there are none
// (or none lists the piece); an error text when they are there but unusable.
struct FoundRecovery {
    std::optional<SeriesRecovery> recovery;
    std::optional<std::string> unusable;
};
FoundRecovery FindSeriesRecovery(FileSystem& files, const std::string& pieceOrPar2);

// Whether the name ends in ".par2".
bool IsRecoveryFileName(const std::string& path);

// Progress and cancel of recovery work, reported as KB to the observer.
recovery::Progress RecoveryProgress(JobObserver& observer, EventPump& pump);

// Reads every file of the set and fills recovery.check; the error text, or
// nullopt. Cancelled by the observer: "" (nothing to say).
std::optional<std::string> CheckSeriesRecovery(FileSystem& files, SeriesRecovery& recovery,
                                               JobObserver& observer, EventPump& pump);

} // namespace zarvok
