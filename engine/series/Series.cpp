/*
 * Builds the picture of one series from a folder listing. FindSeries screens the name, lists the
 * folder and lets NamingOf choose the naming; SeriesOfNaming then keeps the regular files that
 * naming claims, one per number, and records the gaps between them. The pieces and numbers vectors
 * run in parallel, so an index into one serves the other.
 */
#include "engine/series/Series.h"

#include "platform/PathNames.h"

#include <algorithm>
#include <cerrno>
#include <map>

namespace zarvok {

std::string Series::PieceName(long long number) const {
    return FolderPrefixOf(stem) + naming.NameOf(number);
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

Expected<Series> SeriesOfNaming(FileSystem& files, const std::string& folder,
                                const PieceNaming& naming, const std::vector<std::string>& names) {
    // The current folder adds no prefix, so its pieces keep bare names.
    const std::string prefix =
        folder.empty() || folder == "." ? std::string() : InFolder(folder, "");
    // By number; where two names share one (x.001 and x.0001), the one the
    // naming gives, else the shorter.
    std::map<long long, std::string> found;
    for (const std::string& name : names) {
        const std::optional<long long> number = naming.NumberOf(name);
        if (!number)
            continue;
        // A link to a piece counts, as its target would.
        const auto status = files.Status(prefix + name, FollowLinks::Yes);
        if (!status || status->kind != FileKind::Regular)
            continue;
        const auto [at, added] = found.emplace(*number, name);
        const std::string canonical = naming.NameOf(*number);
        // With width 3, x.001 replaces x.0001 whichever is listed first, because only x.001 is
        // what NameOf gives for 1.
        if (!added && at->second != canonical &&
            (name == canonical || name.size() < at->second.size()))
            at->second = name;
    }
    if (found.empty())
        return SystemError(prefix + naming.NameOf(naming.first), ENOENT);

    Series series;
    series.stem = prefix + naming.stem;
    series.naming = naming;
    // Starting one below the first number lets a gap at the front count: with first 1 and pieces 3
    // and 5 found, missing becomes 1-2 and 4-4.
    long long previous = naming.first - 1;
    for (const auto& [number, name] : found) {
        if (number - previous > 1)
            series.missing.push_back({previous + 1, number - 1});
        series.pieces.push_back(prefix + name);
        series.numbers.push_back(number);
        previous = number;
    }
    return series;
}

Expected<Series> FindSeries(FileSystem& files, const std::string& pieceName) {
    // This looks at the last two characters only, and spares listing the folder for a name that
    // cannot be a piece.
    if (!MayBePieceName(FileNameOf(pieceName)))
        return FileError{FileFault::NotAPieceName, 0, pieceName};
    const std::string folder = DirectoryOf(pieceName);
    std::vector<std::string> names;
    if (!files.ListFolder(folder, names))
        return SystemError(folder, errno);
    const std::optional<PieceNaming> naming = NamingOf(FileNameOf(pieceName), names);
    if (!naming)
        return FileError{FileFault::NotAPieceName, 0, pieceName};
    return SeriesOfNaming(files, folder, *naming, names);
}

std::vector<NumberRun> Coalesced(std::vector<NumberRun> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const NumberRun& a, const NumberRun& b) { return a.first < b.first; });
    std::vector<NumberRun> merged;
    for (const NumberRun& run : runs) {
        // Sorting by first means only the last merged run can meet the next one. The + 1 joins
        // runs that merely touch: 1-3 and 4-6 become 1-6. The max keeps 1-9 whole when 2-3 follows
        // it.
        if (!merged.empty() && run.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, run.last);
        else
            merged.push_back(run);
    }
    return merged;
}

} // namespace zarvok
