/*
 * Splits and joins path names purely as text, without touching the file system.
 */
#include "platform/PathNames.h"

namespace zarvok {

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A path ending in '/' gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // Steps back over a run of slashes: "a//b" gives "a", while "//b" has nothing before them and
    // gives "/".
    const auto end = path.find_last_not_of('/', slash);
    if (end == std::string::npos)
        return "/";
    return path.substr(0, end + 1);
}

std::string FolderPrefixOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == ".")
        return name;
    // A folder that already ends in '/' gets no second one, so "/" and "x" give "/x".
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace zarvok
