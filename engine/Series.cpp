/*
 * Finds the numbered files that make up one split series and works out the gaps in their
 * numbering. FindSeries lists the folder, orders the matches by number and records the pieces and
 * the missing runs. PieceName and NamesOf turn numbers back into names with the stem and width
 * stored there, and Coalesced tidies runs a caller has gathered bit by bit.
 */
#include "engine/Series.h"

#include "engine/PieceNames.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace zarvok {

std::string Series::PieceName(long long number) const {
    char digits[32];
    // The width is a minimum: at width 3, 7 becomes 007 and 1000 stays 1000.
    std::snprintf(digits, sizeof digits, "%0*lld", static_cast<int>(width), number);
    return stem + digits;
}

std::string Series::NamesOf(const std::vector<NumberRun>& runs) const {
    std::string names;
    for (const NumberRun& run : runs) {
        if (!names.empty())
            names += ", ";
        names += PieceName(run.first);
        if (run.last != run.first)
            names += " - " + PieceName(run.last);
    }
    return names;
}

Expected<Series> FindSeries(FileSystem& files, const std::string& pieceName) {
    const std::optional<std::string> stem = SeriesStem(pieceName);
    if (!stem)
        return FileError{FileFault::NotAPieceName, 0, pieceName};
    const std::string folder = DirectoryOf(pieceName);
    const std::string stemName = FileNameOf(*stem);
    const std::string prefix = FolderPrefixOf(*stem);

    std::vector<std::string> names;
    if (!files.ListFolder(folder, names))
        return SystemError(folder, errno);
    // By number; where two names share one (x.001 and x.0001), the spelling
    // NumberedPieceName gives, else the shorter.
    std::map<long long, std::string> found;
    for (const std::string& name : names) {
        if (name.size() <= stemName.size() || name.compare(0, stemName.size(), stemName) != 0)
            continue;
        const std::string_view digits = std::string_view(name).substr(stemName.size());
        const std::optional<long long> number = PieceNumber(digits);
        if (!number)
            continue;
        // A link to a piece counts, as its target would.
        const auto status = files.Status(prefix + name, FollowLinks::Yes);
        if (!status || status->kind != FileKind::Regular)
            continue;
        // emplace leaves an earlier entry in place and returns it, so at is the spelling to beat.
        // Where neither is canonical, x.00001 gives way to x.0001; a canonical one is not
        // displaced.
        const auto [at, added] = found.emplace(*number, name);
        const std::string canonical = NumberedPieceName(stemName, *number);
        if (!added && at->second != canonical &&
            (name == canonical || name.size() < at->second.size()))
            at->second = name;
    }
    if (found.empty())
        return SystemError(pieceName, ENOENT);

    Series series;
    series.stem = *stem;
    // The map is ordered by number, so this is the lowest piece. begin() may be read only because
    // an empty map has returned above.
    series.width = found.begin()->second.size() - stemName.size();
    // Starting from 0 makes a gap before the first piece count. Pieces 2, 3 and 6 give the runs 1
    // to 1 and 4 to 5; pieces lost after 6 leave no trace here.
    long long previous = 0;
    for (const auto& [number, name] : found) {
        if (number - previous > 1)
            series.missing.push_back({previous + 1, number - 1});
        series.pieces.push_back(prefix + name);
        series.numbers.push_back(number);
        previous = number;
    }
    return series;
}

std::vector<NumberRun> Coalesced(std::vector<NumberRun> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const NumberRun& a, const NumberRun& b) { return a.first < b.first; });
    std::vector<NumberRun> merged;
    // Sorting lets each run be compared with the last merged one alone. The + 1 joins neighbours:
    // 1-3 and 4-6 become 1-6. The larger end is kept because a run can lie inside another, as 2-3
    // does in 1-9.
    for (const NumberRun& run : runs) {
        if (!merged.empty() && run.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, run.last);
        else
            merged.push_back(run);
    }
    return merged;
}

} // namespace zarvok
