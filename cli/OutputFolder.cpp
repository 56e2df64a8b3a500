/*
 * Decides whether an output name means a folder and builds the path of the file to write in it.
 */
#include "cli/OutputFolder.h"

#include "engine/FileSystem.h"
#include "engine/checksums/ChecksumFile.h"
#include "engine/series/KnownSeries.h"
#include "engine/series/PieceNames.h"

#include <sys/stat.h>

namespace zarvok::cli {

bool NamesFolder(const std::string& name) {
    if (!name.empty() && name.back() == '/')
        return true;
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string InFolder(const std::string& folder, const std::string& path) {
    // Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name:
    // b.txt in out gives out/b.txt. folder must not be empty, as back() needs a character.
    const std::string name = path.substr(path.rfind('/') + 1);
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

std::optional<std::string> RebuiltFileInFolder(const std::string& folder,
                                               const std::vector<std::string>& named) {
    FileSystem files;
    const Expected<KnownSeries> known = KnowSeries(files, named);
    const auto name = known ? known->OutputName() : std::nullopt;
    if (!name)
        return std::nullopt;
    return InFolder(folder, *name);
}

} // namespace zarvok::cli
