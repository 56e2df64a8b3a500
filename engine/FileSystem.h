#pragma once

#include "platform/FilePrimitives.h"
#include "platform/TemporaryFile.h"

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvok {

// The engines reach files only through this interface, so tests can inject
// faults (short writes, ENOSPC, read errors, little free space) by overriding
// one call. The default implementation is the real file system.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual FileHandle OpenRead(const std::string& name, ShareMode mode) {
        return FileOpenRead(name, mode);
    }
    virtual FileHandle OpenWrite(const std::string& name) { return FileOpenWrite(name); }
    // An existing file for reading and writing, not shared, without emptying it.
    virtual FileHandle OpenReadWrite(const std::string& name) { return FileOpenReadWrite(name); }
    virtual FileHandle Create(const std::string& name) { return FileCreate(name); }
    // Opens a stream to write in order: a device, FIFO or socket by name, nothing
    // created or emptied; "-" is standard output.
    virtual FileHandle OpenStream(const std::string& name);
    // Standard input, to read in order.
    virtual FileHandle OpenStandardInput();

    // Opens an existing file for reading without a share lock: a reader that must
    // not keep a writer of the same file out.
    virtual FileHandle OpenUnlocked(const std::string& name) {
        return FileHandle(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    }
    // Opens a file another file names: never through a link at name, never
    // waiting on a FIFO. Whether it is a regular file is the caller's to check.
    virtual FileHandle OpenNoFollow(const std::string& name) { return FileOpenNoFollow(name); }
    // A new file beside path under a hidden random name, which goes to name.
    virtual FileHandle CreateTemporary(const std::string& path, std::string& name) {
        return CreateTemporaryBeside(path, name);
    }
    // A file with no name yet in folder; a closed handle where the file system
    // cannot make one (see CreateUnnamedFile).
    virtual FileHandle CreateUnnamed(const std::string& folder) {
        return CreateUnnamedFile(folder);
    }
    virtual bool LinkUnnamed(const FileHandle& file, const std::string& name) {
        return LinkUnnamedFile(file, name);
    }

    virtual std::int64_t Read(const FileHandle& file, void* buffer, std::size_t count) {
        return FileRead(file, buffer, count);
    }
    // Reads at offset without moving the position: the background hashers read so.
    virtual std::int64_t ReadAt(const FileHandle& file, void* buffer, std::size_t count,
                                std::int64_t offset) {
        return FileReadAt(file, buffer, count, offset);
    }
    virtual std::int64_t Write(const FileHandle& file, const void* buffer, std::size_t count) {
        return FileWrite(file, buffer, count);
    }
    // Writes all count bytes, in as many writes as it takes; false (errno set,
    // ENOSPC for a write that moves nothing) when one fails.
    bool WriteAll(const FileHandle& file, const void* buffer, std::size_t count);
    // Copies up to count bytes in the kernel from the current position of from to
    // the current position of to, advancing both; the count moved, 0 at the end of
    // from, -1 on failure (errno EXDEV, ENOSYS, EINVAL, ... where the kernel cannot).
    virtual std::int64_t CopyRange(const FileHandle& from, const FileHandle& to, std::size_t count);

    virtual std::int64_t Seek(const FileHandle& file, std::int64_t offset, SeekOrigin origin) {
        return FileSeek(file, offset, origin);
    }
    // Moves the position by offset from where it is; the new position, -1 on failure.
    virtual std::int64_t SeekCurrent(const FileHandle& file, std::int64_t offset);
    virtual bool Flush(const FileHandle& file) { return FileFlush(file); }
    // Cuts the file to size bytes; false (errno set) on failure.
    virtual bool Truncate(const FileHandle& file, std::int64_t size);
    virtual bool Close(FileHandle& file) { return file.Close(); }
    // A second handle of the same open file, for a reader in another thread.
    virtual FileHandle Duplicate(const FileHandle& file);

    virtual std::optional<FileIdentity> Identity(const std::string& name) {
        return IdentityOf(name);
    }
    virtual std::optional<FileIdentity> Identity(const FileHandle& file) {
        return IdentityOf(file);
    }
    virtual std::optional<FileDate> GetDate(const FileHandle& file) { return FileGetDate(file); }
    virtual bool SetDate(const FileHandle& file, const FileDate& date) {
        return FileSetDate(file, date);
    }

    virtual bool HoldsFileData(const FileHandle& file) { return zarvok::HoldsFileData(file); }
    // What name leads to: the name itself unless links are followed; nullopt
    // (errno set) when there is nothing.
    virtual std::optional<FileStatus> Status(const std::string& name,
                                             FollowLinks follow = FollowLinks::No) {
        return StatusOf(name, follow);
    }
    virtual bool SetPermissions(const FileHandle& file, std::uint32_t permissions) {
        return FileSetPermissions(file, permissions);
    }
    virtual std::optional<std::string> LinkContents(const std::string& name) {
        return zarvok::LinkContents(name);
    }
    virtual bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
        return zarvok::ListFolder(folder, names);
    }
    virtual bool Rename(const std::string& from, const std::string& to);
    virtual bool Remove(const std::string& name);
    // Makes path hold contents in one step, or leaves it as it was.
    virtual bool ReplaceAtomically(const std::string& path, std::string_view contents) {
        return ReplaceFileAtomically(path, contents);
    }

    // Free bytes on the file system that holds path, -1 when it cannot be read.
    virtual std::int64_t FreeBytes(const std::string& path) { return zarvok::FreeBytes(path); }
    virtual bool IsRemovable(const std::string& path) { return IsOnRemovableDevice(path); }
};

} // namespace zarvok
