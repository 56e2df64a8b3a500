#pragma once

#include "engine/FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarvok::test {

// The real file system with faults on demand, and a record of what was asked.
class FaultFileSystem : public FileSystem {
public:
    FileHandle OpenRead(const std::string& name, ShareMode mode) override;
    FileHandle OpenWrite(const std::string& name) override;
    FileHandle Create(const std::string& name) override;
    FileHandle OpenNoFollow(const std::string& name) override;
    FileHandle CreateUnnamed(const std::string& folder) override;
    FileHandle CreateTemporary(const std::string& path, std::string& name) override;
    FileHandle Duplicate(const FileHandle& file) override;
    std::int64_t ReadAt(const FileHandle& file, void* buffer, std::size_t count,
                        std::int64_t offset) override;
    bool ReplaceAtomically(const std::string& path, std::string_view contents) override;
    std::int64_t Read(const FileHandle& file, void* buffer, std::size_t count) override;
    std::int64_t Write(const FileHandle& file, const void* buffer, std::size_t count) override;
    std::int64_t CopyRange(const FileHandle& from, const FileHandle& to,
                           std::size_t count) override;
    bool Flush(const FileHandle& file) override;
    bool Close(FileHandle& file) override;
    std::int64_t FreeBytes(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool IsRemovable(const std::string&) override { return removable; }

    // Faults.
    int refuseCopyRange = 0;               // errno with which every kernel copy fails; 0: none
    std::size_t chunkCap = 0;              // the most any one read, write or copy moves; 0: no cap
    std::optional<std::int64_t> writeRoom; // bytes all writes together may still move
    bool replaceTakesRoom = false;         // atomic replaces count against writeRoom too
    int writeError = ENOSPC;               // errno of a write beyond the room
    bool writeMovesNothing = false;        // beyond the room a write returns 0 instead of failing
    std::string readFailName;              // reads of this file fail with EIO...
    std::int64_t readFailAfter = 0;        // ...once this many bytes were read from it
    std::string closeFailName;             // closing this file reports EIO
    std::string readAtFailName;            // reads at an offset (the hashers') of this file fail
    int replaceError = 0;                  // errno of every atomic replace; 0: none
    bool noUnnamedFiles = false;           // a file system without O_TMPFILE, as vfat
    // A folder on another file system: renames into or out of it fail with EXDEV.
    std::string otherDevice;
    std::string renameFailName; // renames of this file, to or from its name, fail...
    int renameError = EACCES;   // ...with this errno
    std::function<std::int64_t(const std::string&)> freeBytes; // replaces the real answer
    bool removable = false;
    // The first byte of every write or copy into this file lands inverted: the
    // bytes written are not the bytes read.
    std::string alterWritesTo;
    // Reads take no share lock, as on a file system that ignores them: only the
    // engine's own identity checks then keep an output off its input.
    bool locksIgnored = false;

    // What happened.
    int copyRangeCalls = 0;
    int readCalls = 0;
    std::int64_t written = 0;
    std::vector<std::string> created;
    std::vector<std::string> flushed;
    std::vector<std::string> freeAsked;
    std::vector<std::pair<std::string, std::string>> renamed; // (from, to), as done

private:
    std::string NameOf(const FileHandle& file) const;
    FileHandle Remember(FileHandle file, const std::string& name);
    // The count a read of this file may move, -1 (errno set) when it must fail.
    std::int64_t ReadAllowance(const FileHandle& file, std::size_t count);
    std::int64_t WriteAllowance(std::size_t count);
    void Alter(const FileHandle& file, std::int64_t moved);

    // The hashers call from threads of their own.
    mutable std::mutex mutex_;
    std::map<int, std::string> names_;
    std::map<std::string, std::int64_t> readFrom_;
};

} // namespace zarvok::test
