#include "engine/FileSystem.h"

#include <cerrno>
#include <unistd.h>

namespace zarvok {

std::int64_t FileSystem::CopyRange(const FileHandle& from, const FileHandle& to,
                                   std::size_t count) {
    ssize_t n;
    do
        n = ::copy_file_range(from.Fd(), nullptr, to.Fd(), nullptr, count, 0);
    while (n < 0 && errno == EINTR);
    return n;
}

bool FileSystem::Truncate(const FileHandle& file, std::int64_t size) {
    int result;
    do
        result = ::ftruncate(file.Fd(), size);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

std::int64_t FileSystem::SeekCurrent(const FileHandle& file, std::int64_t offset) {
    return ::lseek(file.Fd(), offset, SEEK_CUR);
}

} // namespace zarvok
