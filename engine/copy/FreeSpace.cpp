/*
 * Finds the free space for a file yet to be written, climbing from its folder to the parents while
 * they are missing.
 */
#include "engine/copy/FreeSpace.h"

#include "platform/PathNames.h"

#include <cerrno>

namespace zarvok {

std::int64_t FreeBytesFor(FileSystem& files, const std::string& fileName) {
    std::string folder = DirectoryOf(fileName);
    for (;;) {
        // Cleared so that a failure which sets no errno is not judged by an older one.
        errno = 0;
        const std::int64_t free = files.FreeBytes(folder);
        if (free >= 0)
            return free;
        if (errno == EACCES || errno == EPERM || errno == ELOOP || errno == ENAMETOOLONG)
            return -1;
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        if (!missing || folder == "." || folder == "/")
            return 0;
        folder = DirectoryOf(folder);
    }
}

} // namespace zarvok
