#include "cli/StaleTemporaries.h"

#include "engine/checksums/ChecksumFile.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/PieceNames.h"
#include "engine/series/SeriesOwnFiles.h"
#include "platform/FilePrimitives.h"
#include "platform/TemporaryFile.h"

namespace zarvok::cli {

namespace {

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The checksum and recovery files of a series are named after the file it
// rebuilds (base); its pieces after the base with '$' for '.'.
std::vector<std::string> PrefixesOfBase(const std::string& base) {
    return {NameOf(base) + ".", NameOf(PieceBaseName(MakePieceName(base)))};
}

std::vector<std::string> PrefixesOfStem(const std::string& stem) {
    std::vector<std::string> prefixes = {NameOf(stem)};
    if (const auto rebuilt = RebuiltFileName(NumberedPieceName(stem, 1)))
        prefixes.push_back(NameOf(*rebuilt) + ".");
    return prefixes;
}

} // namespace

std::vector<std::string> RemoveSeriesTemporaries(const std::string& named) {
    const auto status = StatusOf(named, FollowLinks::Yes);
    if (status && status->kind == FileKind::Folder) {
        std::vector<std::string> names;
        if (!ListFolder(named, names))
            return {};
        // A folder of two series is refused by the job: neither is touched.
        const std::vector<PieceNaming> series = SeriesInFolder(names);
        if (series.size() != 1)
            return {};
        return RemoveStaleTemporaries(named, PrefixesOfStem(series.front().stem));
    }
    const std::string folder = named.substr(0, named.rfind('/') + 1);
    if (named.ends_with(".par2") || IsChecksumFileName(named))
        return RemoveStaleTemporaries(folder, PrefixesOfBase(RebuiltNameOfSeriesFile(named)));
    // A split's first piece name (NAME.000) is no piece yet: its first piece is.
    return RemoveStaleTemporaries(folder,
                                  PrefixesOfStem(SeriesStem(named).value_or(PieceBaseName(named))));
}

} // namespace zarvok::cli
