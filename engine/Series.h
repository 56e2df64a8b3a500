#pragma once

#include "engine/FileError.h"
#include "engine/FileSystem.h"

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
    std::string stem;                // folder and file name less the number
    std::size_t width = 3;           // digits of the first piece's number, zeros in front
    std::vector<std::string> pieces; // the pieces there, in number order
    std::vector<long long> numbers;  // their numbers
    // The numbers from 1 to the highest found that have no piece. Runs, not
    // single numbers, so a stray x.999999999 costs one entry.
    std::vector<NumberRun> missing;

    // The name piece number has, or would have, in this series.
    std::string PieceName(long long number) const;
    // Those pieces by name, runs as "first - last": for messages.
    std::string NamesOf(const std::vector<NumberRun>& runs) const;
};

// Every piece of the series that pieceName belongs to: the regular files of its
// folder named stem and piece number. Errors: NotAPieceName for a name that is no
// piece, the folder's when it cannot be listed, ENOENT when it holds no piece.
Expected<Series> FindSeries(FileSystem& files, const std::string& pieceName);

// The runs in number order, those that overlap or touch made one.
std::vector<NumberRun> Coalesced(std::vector<NumberRun> runs);

} // namespace zarvok
