#pragma once

#include "platform/FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>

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
// Creates a file for reading and writing, not shared. An existing file of that
// name is emptied only once the exclusive lock is held, so a file that another
// open holds is never truncated.
FileHandle FileCreate(const std::string& name);

// Moves up to count bytes; returns the count moved (0 at the end of a file), -1 on failure.
std::int64_t FileRead(const FileHandle& file, void* buffer, std::size_t count);
std::int64_t FileWrite(const FileHandle& file, const void* buffer, std::size_t count);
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

// Free bytes available to this user on the file system that holds path, -1 when
// it cannot be read.
std::int64_t FreeBytes(const std::string& path);

// Whether path lies on a block device the kernel marks removable.
bool IsOnRemovableDevice(const std::string& path);

} // namespace zarvok
