#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"
#include "engine/series/PieceNaming.h"
#include "engine/series/SeriesRecovery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// What a series is made of, as list shows it: read from names, sizes and the
// checksum and recovery files, without hashing a piece that is there.
struct SeriesListing {
    struct Piece {
        long long number = 0;
        std::string name; // its name in the series
        std::string path; // the file that holds it (another name or folder when found so)
        std::int64_t size = 0;
        bool foundByContent = false;
    };
    struct Missing {
        long long first = 0;
        long long last = 0;
    };
    struct RecoverySet {
        std::vector<std::string> files; // the index first, then its volumes
        std::uint32_t blocks = 0;
        std::uint64_t blockSize = 0;
        std::size_t piecesItCanRebuild = 0;
        std::vector<std::string> others; // files it lists that are no piece of the series
    };

    std::string folder;
    PieceNaming naming;
    std::vector<Piece> pieces; // those there, in number order
    std::vector<Missing> missing;
    long long firstNumber = 0;
    long long lastNumber = 0;
    std::int64_t totalBytes = 0;       // of the pieces there
    std::optional<std::string> output; // the file the series rebuilds
    std::optional<std::string> checksumFile;
    bool incomplete = false; // the split that made it did not finish
    bool goesOn = false;     // known from a disk a split filled: the rest is on others
    std::optional<RecoverySet> recovery;
    std::vector<RecoveryProblem> recoveryNotUsed;
    std::vector<std::string> stale; // pieces past the checksum file's last
    // The name of a number of the series, without folder.
    std::string NameOf(long long number) const { return naming.NameOf(number); }
    std::size_t PieceCount() const {
        return static_cast<std::size_t>(lastNumber - firstNumber + 1);
    }
};

// Lists the series the names stand for (see KnowSeries): the same errors.
Expected<SeriesListing> ListSeries(FileSystem& files, const std::vector<std::string>& named,
                                   const std::vector<std::string>& from = {});

} // namespace zarvok
