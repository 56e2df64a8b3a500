#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarvok {

// The reason a name is refused that does not end in a piece number.
inline const char* const kNotAPieceName = "不是存盘文件的名字";

// Numbers first to last, both included.
struct NumberRun {
    long long first = 0;
    long long last = 0;
    friend bool operator==(const NumberRun&, const NumberRun&) = default;
};

// The pieces of one split, as they stand in their folder.
struct Series {
    std::string base;                // folder and file name less the number
    std::vector<std::string> pieces; // the pieces there, in number order
    // The numbers from 1 to the highest found that have no piece. Runs, not
    // single numbers, so a stray x.999999999 costs one entry.
    std::vector<NumberRun> missing;
};

// The base of a piece name: the name less its trailing digits when there are at
// least three of them; nullopt for any other name.
std::optional<std::string> PieceSeriesBase(const std::string& pieceName);

// Every piece of the series that pieceName belongs to: the regular files of its
// folder named base and number as NumberedPieceName writes it, numbers from 1
// on. Nullopt with the reason when pieceName is no piece name, the folder cannot
// be listed or holds no piece.
std::optional<Series> FindSeries(const std::string& pieceName, std::string& reason);

// The pieces of those numbers by name, runs as "first - last": for messages.
std::string NamesOfNumbers(const std::string& base, const std::vector<NumberRun>& runs);

} // namespace zarvok
