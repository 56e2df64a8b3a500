/*
 * Hands file operations to the real FileSystem after checking the fault fields, which either fail
 * the call with a chosen errno or cut its count short. Opening calls record each descriptor's
 * name, so that later calls, which get only a handle, can match it against the names set to fail.
 * Read and CopyRange add to one count per source name, and Write, CopyRange and, on request,
 * ReplaceAtomically draw on one shared room, so a limit holds whichever way the bytes move.
 */
#include "FaultFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvok::test {

// Entries stay after a close. When the system gives the same descriptor number out again, the new
// name overwrites the old one.
FileHandle FaultFileSystem::Remember(FileHandle file, const std::string& name) {
    const std::lock_guard lock(mutex_);
    if (file)
        names_[file.Fd()] = name;
    return file;
}

// Takes mutex_, which is not recursive, so callers must fetch the name before they lock.
std::string FaultFileSystem::NameOf(const FileHandle& file) const {
    const std::lock_guard lock(mutex_);
    const auto it = names_.find(file.Fd());
    return it == names_.end() ? std::string() : it->second;
}

FileHandle FaultFileSystem::OpenNoFollow(const std::string& name) {
    return Remember(FileSystem::OpenNoFollow(name), name);
}

FileHandle FaultFileSystem::CreateUnnamed(const std::string& folder) {
    if (noUnnamedFiles) {
        errno = EOPNOTSUPP;
        return FileHandle();
    }
    // An unnamed file goes by its folder's name, and faults set by name match it under that.
    return Remember(FileSystem::CreateUnnamed(folder), folder);
}

FileHandle FaultFileSystem::CreateTemporary(const std::string& path, std::string& name) {
    FileHandle file = FileSystem::CreateTemporary(path, name);
    if (file)
        created.push_back(name);
    return Remember(std::move(file), name);
}

FileHandle FaultFileSystem::Duplicate(const FileHandle& file) {
    return Remember(FileSystem::Duplicate(file), NameOf(file));
}

// Leaves readFrom_ and readCalls alone, so hashing a file does not use up its readFailAfter.
std::int64_t FaultFileSystem::ReadAt(const FileHandle& file, void* buffer, std::size_t count,
                                     std::int64_t offset) {
    if (!readAtFailName.empty() && NameOf(file) == readAtFailName) {
        errno = EIO;
        return -1;
    }
    return FileSystem::ReadAt(file, buffer, count, offset);
}

bool FaultFileSystem::Rename(const std::string& from, const std::string& to) {
    const auto inOther = [&](const std::string& name) {
        // The slash keeps a sibling out: with "/d" as the other device, "/d/a" is inside and
        // "/d2/a" is not. Renames within either side go on.
        return !otherDevice.empty() && name.starts_with(otherDevice + "/");
    };
    if (inOther(from) != inOther(to)) {
        errno = EXDEV;
        return false;
    }
    if (!renameFailName.empty() && (from == renameFailName || to == renameFailName)) {
        errno = renameError;
        return false;
    }
    if (!FileSystem::Rename(from, to))
        return false;
    const std::lock_guard lock(mutex_);
    renamed.emplace_back(from, to);
    return true;
}

bool FaultFileSystem::ReplaceAtomically(const std::string& path, std::string_view contents) {
    if (replaceError != 0) {
        errno = replaceError;
        return false;
    }
    {
        // A new file takes room of its own.
        const std::lock_guard lock(mutex_);
        // All or nothing, unlike Write: contents larger than the room fail without a part being
        // written.
        if (replaceTakesRoom && writeRoom &&
            *writeRoom < static_cast<std::int64_t>(contents.size())) {
            errno = writeError;
            return false;
        }
        if (replaceTakesRoom && writeRoom)
            *writeRoom -= static_cast<std::int64_t>(contents.size());
    }
    return FileSystem::ReplaceAtomically(path, contents);
}

FileHandle FaultFileSystem::OpenRead(const std::string& name, ShareMode mode) {
    if (locksIgnored)
        return Remember(FileHandle(::open(name.c_str(), O_RDONLY | O_CLOEXEC)), name);
    return Remember(FileSystem::OpenRead(name, mode), name);
}

FileHandle FaultFileSystem::OpenWrite(const std::string& name) {
    return Remember(FileSystem::OpenWrite(name), name);
}

FileHandle FaultFileSystem::Create(const std::string& name) {
    FileHandle file = Remember(FileSystem::Create(name), name);
    if (file)
        created.push_back(name);
    return file;
}

std::int64_t FaultFileSystem::ReadAllowance(const FileHandle& file, std::size_t count) {
    std::int64_t allowed = static_cast<std::int64_t>(count);
    if (chunkCap != 0)
        allowed = std::min<std::int64_t>(allowed, chunkCap);
    const std::string name = NameOf(file);
    if (!readFailName.empty() && name == readFailName) {
        const std::lock_guard lock(mutex_);
        // With readFailAfter 1024, a first read of 6000 is cut to 1024, and the next finds 0 left
        // and fails. The count goes by name, so opening the file again does not reset it.
        const std::int64_t left = readFailAfter - readFrom_[name];
        if (left <= 0) {
            errno = EIO;
            return -1;
        }
        allowed = std::min(allowed, left);
    }
    return allowed;
}

std::int64_t FaultFileSystem::WriteAllowance(std::size_t count) {
    std::int64_t allowed = static_cast<std::int64_t>(count);
    if (chunkCap != 0)
        allowed = std::min<std::int64_t>(allowed, chunkCap);
    if (writeRoom) {
        if (*writeRoom <= 0) {
            errno = writeError;
            return writeMovesNothing ? 0 : -1;
        }
        allowed = std::min(allowed, *writeRoom);
    }
    return allowed;
}

std::int64_t FaultFileSystem::Read(const FileHandle& file, void* buffer, std::size_t count) {
    ++readCalls;
    const std::int64_t allowed = ReadAllowance(file, count);
    if (allowed < 0)
        return -1;
    const std::int64_t n = FileSystem::Read(file, buffer, static_cast<std::size_t>(allowed));
    if (n > 0) {
        const std::string name = NameOf(file);
        const std::lock_guard lock(mutex_);
        readFrom_[name] += n;
    }
    return n;
}

std::int64_t FaultFileSystem::Write(const FileHandle& file, const void* buffer, std::size_t count) {
    // Bytes written over the file's own take no room, as on a disk.
    std::int64_t inside = 0;
    struct stat status {};
    // Must come before the write moves the position. In a file of 1000 bytes at position 800, a
    // write of 500 has 200 inside and asks room for 300. With 100 left it moves 300 in all and
    // takes 100 from the room.
    if (const off_t at = ::lseek(file.Fd(), 0, SEEK_CUR);
        at >= 0 && ::fstat(file.Fd(), &status) == 0)
        inside = std::clamp<std::int64_t>(status.st_size - at, 0, static_cast<std::int64_t>(count));
    std::int64_t allowed = inside;
    if (inside < static_cast<std::int64_t>(count)) {
        const std::int64_t more = WriteAllowance(count - static_cast<std::size_t>(inside));
        // Fails only when nothing can move. Otherwise the part inside the file is written as a
        // short write, and the next call meets the full medium.
        if (inside == 0 && more <= 0)
            return more;
        allowed += std::max<std::int64_t>(more, 0);
    }
    const std::int64_t n = FileSystem::Write(file, buffer, static_cast<std::size_t>(allowed));
    Alter(file, n);
    if (n > 0) {
        written += n;
        if (writeRoom)
            *writeRoom -= std::max<std::int64_t>(n - inside, 0);
    }
    return n;
}

std::int64_t FaultFileSystem::CopyRange(const FileHandle& from, const FileHandle& to,
                                        std::size_t count) {
    ++copyRangeCalls;
    if (refuseCopyRange != 0) {
        errno = refuseCopyRange;
        return -1;
    }
    const std::int64_t readable = ReadAllowance(from, count);
    if (readable < 0)
        return -1;
    const std::int64_t allowed = WriteAllowance(static_cast<std::size_t>(readable));
    if (allowed < 0)
        return -1;
    // A kernel copy that returns 0 means the end of the input, so a full medium must be an error
    // here even with writeMovesNothing.
    if (allowed == 0) {
        errno = writeError;
        return -1;
    }
    const std::int64_t n = FileSystem::CopyRange(from, to, static_cast<std::size_t>(allowed));
    Alter(to, n);
    if (n > 0) {
        const std::string name = NameOf(from);
        const std::lock_guard lock(mutex_);
        readFrom_[name] += n;
        written += n;
        if (writeRoom)
            *writeRoom -= n;
    }
    return n;
}

bool FaultFileSystem::Flush(const FileHandle& file) {
    flushed.push_back(NameOf(file));
    return FileSystem::Flush(file);
}

bool FaultFileSystem::Close(FileHandle& file) {
    // Looked up before the close, after which the number may belong to another file. The real
    // close still runs, so a reported failure leaks no descriptor.
    const bool failing = !closeFailName.empty() && NameOf(file) == closeFailName;
    const bool closed = FileSystem::Close(file);
    if (failing) {
        errno = EIO;
        return false;
    }
    return closed;
}

void FaultFileSystem::Alter(const FileHandle& file, std::int64_t moved) {
    if (moved <= 0 || alterWritesTo.empty() || NameOf(file) != alterWritesTo)
        return;
    // The position is already past the moved bytes, so stepping back by their count finds the
    // first. pread and pwrite leave the position alone, and the next write follows on correctly.
    const off_t at = ::lseek(file.Fd(), 0, SEEK_CUR) - moved;
    unsigned char byte = 0;
    if (::pread(file.Fd(), &byte, 1, at) == 1) {
        byte = static_cast<unsigned char>(~byte);
        (void)!::pwrite(file.Fd(), &byte, 1, at);
    }
}

std::int64_t FaultFileSystem::FreeBytes(const std::string& path) {
    // Recorded even when freeBytes replaces the real answer.
    freeAsked.push_back(path);
    return freeBytes ? freeBytes(path) : FileSystem::FreeBytes(path);
}

} // namespace zarvok::test
