/*
 * Holds the FileSystem calls that need more than a one-line pass to the platform helpers, most of
 * them thin wrappers over system calls.
 */
#include "engine/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

bool FileSystem::WriteAll(const FileHandle& file, const void* buffer, std::size_t count) {
    // Goes through the virtual Write, so a fault injected by an override shows up here too.
    return WriteInFull([&](const void* bytes, std::size_t n) { return Write(file, bytes, n); },
                       buffer, count);
}

FileHandle FileSystem::OpenStream(const std::string& name) {
    if (name == "-")
        return FileHandle(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
    return FileHandle(::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
}

FileHandle FileSystem::OpenStandardInput() {
    return FileHandle(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
}

FileHandle FileSystem::Duplicate(const FileHandle& file) {
    // Both descriptors share one file position; a reader in another thread should use ReadAt,
    // which leaves it alone.
    return FileHandle(::fcntl(file.Fd(), F_DUPFD_CLOEXEC, 0));
}

bool FileSystem::Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileSystem::Remove(const std::string& name) {
    return ::unlink(name.c_str()) == 0;
}

} // namespace zarvok
