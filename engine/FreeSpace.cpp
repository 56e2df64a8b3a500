/*
 * Finds the free space for a file whose folder may not exist yet, by climbing to the nearest
 * parent that can be measured.
 */
#include "engine/FreeSpace.h"

#include <cerrno>

namespace zarvok {

std::string DirectoryOf(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // Drops repeated slashes as well: "a/b//c" gives "a/b", and "/c" gives "/".
    const auto end = fileName.find_last_not_of('/', slash);
    if (end == std::string::npos)
        return "/";
    return fileName.substr(0, end + 1);
}

std::int64_t FreeBytesFor(FileSystem& files, const std::string& fileName) {
    std::string folder = DirectoryOf(fileName);
    for (;;) {
        // Cleared so that a failure which sets no errno is not judged by an older one.
        errno = 0;
        const std::int64_t free = files.FreeBytes(folder);
        if (free >= 0)
            return free;
        // -1 means the space could not be learned; other failures that are not a missing folder
        // give 0.
        if (errno == EACCES || errno == EPERM || errno == ELOOP || errno == ENAMETOOLONG)
            return -1;
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        if (!missing || folder == "." || folder == "/")
            return 0;
        folder = DirectoryOf(folder);
    }
}

} // namespace zarvok
