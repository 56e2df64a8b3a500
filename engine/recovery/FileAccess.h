#pragma once

#include "engine/FileSystem.h"
#include "engine/recovery/RecoveryError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// File reads and writes of the recovery code, on top of the engine's FileSystem.
namespace zarvok::recovery {

FileSystem& RealOr(FileSystem* fileSystem);

// Opens name for reading, shared, only when it is a regular file: a FIFO,
// device or directory is never read (ErrorCode::NotRegularFile).
FileHandle OpenRegular(FileSystem& fs, const std::string& name, Error& error);
// The size of an open file; -1 on failure.
std::int64_t SizeOf(FileSystem& fs, const FileHandle& file);
// Reads up to size bytes at offset, as many as there are; -1 on failure.
std::int64_t ReadAt(FileSystem& fs, const FileHandle& file, std::uint64_t offset, void* buffer,
                    std::size_t size);
// Writes all bytes at offset; false (errno set) on a failed or short write.
bool WriteAt(FileSystem& fs, const FileHandle& file, std::uint64_t offset, const void* data,
             std::size_t size);

// A temporary beside a target, removed unless committed (renamed over the target).
class TemporaryBeside {
public:
    TemporaryBeside(FileSystem& fs, std::string target);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    // permissions: those the target's file should have (its own, or its
    // siblings'), else a new file's.
    Error Open(std::optional<std::uint32_t> permissions = std::nullopt);
    const FileHandle& Handle() const { return file_; }
    const std::string& Target() const { return target_; }
    // Closes (checked) and renames over the target.
    Error Commit();
    // Closes and removes it.
    void Discard();

private:
    FileSystem& fs_;
    std::string target_;
    std::string name_;
    FileHandle file_;
};

// 64-byte aligned bytes, on huge pages where large.
class AlignedBuffer {
public:
    AlignedBuffer() = default;
    explicit AlignedBuffer(std::size_t size);
    std::uint8_t* Data() { return data_.get(); }
    const std::uint8_t* Data() const { return data_.get(); }
    std::size_t Size() const { return size_; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> data_;
    std::size_t size_ = 0;
};

} // namespace zarvok::recovery
