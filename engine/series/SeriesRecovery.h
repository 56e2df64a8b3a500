#pragma once

#include "engine/EventPump.h"
#include "engine/FileSystem.h"
#include "engine/JobObserver.h"
#include "engine/recovery/Recovery.h"
#include "engine/series/KnownSeries.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// A recovery set of a series, read, and what it found of the series' pieces.
// The set may list other files too (another client's set over a folder): they
// are unknowns of the solve, read where they are whole and never written.
struct SeriesRecovery {
    std::string folder;             // where the set's files are (the .par2 files' folder)
    std::vector<std::string> files; // the .par2 files read
    recovery::RecoverySet set;
    // Where each of set.files is read: a piece where the series found it (in
    // another folder too), another file beside the .par2 files.
    std::vector<std::string> paths;
    // For each of set.files: the SHA-256 the series' checksum file gives it, or
    // "": a piece that matches it needs no slice check.
    std::vector<std::string> sha256;
    recovery::SetCheck check; // after CheckSeriesRecovery
    // For each of set.files: its piece number, nullopt for a file that is no piece.
    std::vector<std::optional<long long>> numbers;

    // The index in set.files of a file name (no folder); nullopt when not listed.
    std::optional<std::size_t> IndexOf(const std::string& fileName) const;
    bool IsPiece(std::size_t index) const { return numbers[index].has_value(); }
    // The pieces it lists that are missing or damaged, in number order.
    std::vector<std::string> BadPieces() const;
    // The other files it lists that are missing or damaged: never written.
    std::vector<std::string> BadOthers() const;
    // Recovery blocks short of rebuilding them; 0 when they can be.
    std::uint32_t BlocksShort() const;
    // The highest piece number it lists.
    long long LastPieceNumber() const;
    // How many pieces of the series' size it can rebuild (its recovery blocks,
    // counted in pieces).
    std::size_t PiecesItCanRebuild() const;
};

// Why a set beside a series was not used.
struct RecoveryProblem {
    enum class Kind {
        Unreadable,   // no set could be read from the files (error says why)
        ListsNoPiece, // a set of other files (par2's default over the whole file)
        Stale,        // an earlier split's: the pieces the checksum file proves differ
        PastTheEnd,   // lists pieces past the checksum file's last
        BreaksSizes,  // its pieces' sizes are no split's
    };
    Kind kind = Kind::Unreadable;
    std::string file; // the set's first .par2 file
    recovery::Error error{};
};

// The first usable recovery set of the series: the one the user named, then the
// one named after the file it rebuilds, then the folder's other sets in name
// order. Those tried and skipped, with why.
struct FoundRecovery {
    std::optional<SeriesRecovery> recovery;
    std::vector<RecoveryProblem> skipped;
};
FoundRecovery FindSeriesRecovery(FileSystem& files, const KnownSeries& known);

// Whether the name ends in ".par2".
bool IsRecoveryFileName(const std::string& path);

// Progress and cancel of recovery work, reported as KB to the observer.
recovery::Progress RecoveryProgress(JobObserver& observer, EventPump& pump);

// Reads every file of the set and fills recovery.check. An error with code
// Cancelled when the observer cancelled.
recovery::Error CheckSeriesRecovery(FileSystem& files, SeriesRecovery& recovery,
                                    JobObserver& observer, EventPump& pump);

// Fills recovery.check without reading a byte: the pieces there, at the set's
// length, as intact and the others as lost. Only where every file of the set
// is a piece with a SHA-256 line, so that a rebuilt piece that matches its
// line proves the pieces it was computed from (any byte wrong in them changes
// it). False, and nothing filled, where a file is there at another length or
// cannot be looked at.
bool PresumeSeriesIntact(FileSystem& files, SeriesRecovery& recovery);

} // namespace zarvok
