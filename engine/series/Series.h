#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"
#include "engine/series/PieceNaming.h"

#include <string>
#include <vector>

namespace zarvok {

// Numbers first to last, both included.
struct NumberRun {
    long long first = 0;
    long long last = 0;
    friend bool operator==(const NumberRun&, const NumberRun&) = default;
};

// The pieces of one series, as they stand in their folder.
struct Series {
    std::string stem; // folder and the file name part every piece starts with
    PieceNaming naming;
    std::vector<std::string> pieces; // the pieces there, in number order
    std::vector<long long> numbers;  // their numbers
    // The numbers from the first to the highest found that have no piece. Runs,
    // not single numbers, so a stray x.999999999 costs one entry.
    std::vector<NumberRun> missing;

    // The name piece number has, or would have, in this series (with its folder).
    std::string PieceName(long long number) const;
    // Those pieces by name, runs as "first - last": for messages.
    std::string NamesOf(const std::vector<NumberRun>& runs) const;
    // The number of a file name of this series' folder; nullopt for none.
    std::optional<long long> NumberOf(const std::string& fileName) const {
        return naming.NumberOf(fileName);
    }
};

// Every piece of the series that pieceName belongs to: the regular files of its
// folder that the naming the folder shows claims. Errors: NotAPieceName for a
// name that is no piece, the folder's when it cannot be listed, ENOENT when it
// holds no piece.
Expected<Series> FindSeries(FileSystem& files, const std::string& pieceName);
// The series of that naming in folder, as FindSeries gives it.
Expected<Series> SeriesOfNaming(FileSystem& files, const std::string& folder,
                                const PieceNaming& naming, const std::vector<std::string>& names);

// The runs in number order, those that overlap or touch made one.
std::vector<NumberRun> Coalesced(std::vector<NumberRun> runs);

} // namespace zarvok
