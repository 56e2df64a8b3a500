#include "engine/series/SeriesOwnFiles.h"

#include "engine/series/SeriesRecovery.h"

#include <vector>

namespace zarvok {

std::optional<std::string> SeriesOwnFileAt(FileSystem& files, const KnownSeries& known,
                                           const std::string& output) {
    const auto target = files.Identity(output);
    if (!target)
        return std::nullopt;
    std::vector<std::string> own;
    if (known.checksums)
        own.push_back(known.checksums->Path());
    if (!known.recoveryNamed.empty())
        own.push_back(known.recoveryNamed);
    // Read only when a file is there to be replaced: a new output needs none of this.
    const FoundRecovery found = FindSeriesRecovery(files, known);
    if (found.recovery)
        own.insert(own.end(), found.recovery->files.begin(), found.recovery->files.end());
    for (const std::string& file : own)
        if (files.Identity(file) == target)
            return file;
    return std::nullopt;
}

} // namespace zarvok
