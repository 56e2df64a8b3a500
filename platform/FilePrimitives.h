#pragma once

#include "platform/FileHandle.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zarvok {

// Shared: others may read and write the file meanwhile.
// NotShared: no other open of the file succeeds while this one is held.
// Emulated with flock, so it holds between opens of one process and between processes.
enum class ShareMode { Shared, NotShared };

enum class SeekOrigin { Start, End };

// Device and inode: one file under every name it has.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The time of the last write, at full precision.
using FileDate = timespec;

// Each primitive returns a closed handle (negative Fd) or -1 on failure and leaves
// errno set; ErrorText(errno) names the cause.

// Opens an existing file for reading.
FileHandle FileOpenRead(const std::string& name, ShareMode mode);
// Opens an existing file for writing, not shared, without emptying it.
FileHandle FileOpenWrite(const std::string& name);
// Opens an existing file for reading and writing, not shared, without emptying it.
FileHandle FileOpenReadWrite(const std::string& name);
// Creates a file for reading and writing, not shared. An existing file of that
// name is emptied only once the exclusive lock is held, so a file that another
// open holds is never truncated.
FileHandle FileCreate(const std::string& name);

// Moves up to count bytes; returns the count moved (0 at the end of a file), -1 on failure.
std::int64_t FileRead(const FileHandle& file, void* buffer, std::size_t count);
std::int64_t FileWrite(const FileHandle& file, const void* buffer, std::size_t count);

// All count bytes through write (a call that moves up to n bytes, as FileWrite),
// on as many calls as it takes. A call that moves nothing is a full medium
// (ENOSPC). False, errno set, when a call fails.
template <class Write> bool WriteInFull(Write&& write, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    for (std::size_t done = 0; done < count;) {
        const std::int64_t n = write(bytes + done, count - done);
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
// Returns the new position (to the end: the size), -1 on failure.
std::int64_t FileSeek(const FileHandle& file, std::int64_t offset, SeekOrigin origin);
// Flushes the file's data to its medium.
bool FileFlush(const FileHandle& file);

std::optional<FileIdentity> IdentityOf(const std::string& name);
std::optional<FileIdentity> IdentityOf(const FileHandle& file);

std::optional<FileDate> FileGetDate(const FileHandle& file);
bool FileSetDate(const FileHandle& file, const FileDate& date);

// Whether the file holds data a copy can measure and read to its end: a regular
// file, not a device, a FIFO or a file the kernel makes up as it is read (/proc,
// /sys), whose size says nothing of its contents.
bool HoldsFileData(const FileHandle& file);

// What a name leads to, the name itself not followed when it is a link.
enum class FileKind { Regular, Folder, Link, Other };
struct FileStatus {
    FileKind kind = FileKind::Other;
    std::int64_t size = 0;
    FileIdentity identity;
    std::uint32_t permissions = 0; // the mode's permission bits (07777)
};
enum class FollowLinks { No, Yes };
std::optional<FileStatus> StatusOf(const std::string& name, FollowLinks follow = FollowLinks::No);

// What a symbolic link at name points to, as written in it; nullopt (errno set)
// when name is no link or cannot be read.
std::optional<std::string> LinkContents(const std::string& name);

// Gives the open file these permission bits (07777 of a mode); false, errno set,
// when it cannot.
bool FileSetPermissions(const FileHandle& file, std::uint32_t permissions);

// Opens an existing file for reading, shared, never through a symbolic link at
// name (ELOOP) and without waiting on a FIFO.
FileHandle FileOpenNoFollow(const std::string& name);

// Reads up to count bytes at offset, the position unchanged; the count read, -1 on failure.
std::int64_t FileReadAt(const FileHandle& file, void* buffer, std::size_t count,
                        std::int64_t offset);

// The names in folder, "." and ".." left out; false (errno set) when it cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// A new file without a name in folder (O_TMPFILE), for reading and writing, mode
// 0666 less the umask: gone with its handle unless it is linked. Fails (errno
// EOPNOTSUPP, EISDIR, EINVAL) on file systems that cannot make one.
FileHandle CreateUnnamedFile(const std::string& folder);
// Gives an unnamed file the name; fails (EEXIST) when the name is taken.
bool LinkUnnamedFile(const FileHandle& file, const std::string& name);

// Free bytes available to this user on the file system that holds path, -1 when
// it cannot be read.
std::int64_t FreeBytes(const std::string& path);

// Whether path lies on a block device the kernel marks removable.
bool IsOnRemovableDevice(const std::string& path);

} // namespace zarvok
