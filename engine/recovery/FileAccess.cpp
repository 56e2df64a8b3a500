/*
 * Opens, reads and replaces files through the engine's FileSystem, and supplies aligned memory.
 * Readers call OpenRegular, then SizeOf or ReadAt on the handle it returns. New content goes
 * through TemporaryBeside: Open creates the temporary, the caller writes through its handle, and
 * Commit renames it over the target, which keeps its old content until then. Errors carry the
 * errno of the step that failed.
 */
#include "engine/recovery/FileAccess.h"

#include "platform/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace zarvok::recovery {

FileSystem& RealOr(FileSystem* fileSystem) {
    static FileSystem real;
    return fileSystem ? *fileSystem : real;
}

FileHandle OpenRegular(FileSystem& fs, const std::string& name, Error& error) {
    FileHandle file = fs.OpenRead(name, ShareMode::Shared);
    if (!file) {
        const int e = errno;
        error = MakeError(e == EISDIR ? ErrorCode::NotRegularFile : ErrorCode::OpenFailed, name, e);
        return file;
    }
    // Asked of the open handle, not the name, so the answer holds for the very file that will be
    // read.
    if (!fs.HoldsFileData(file)) {
        error = MakeError(ErrorCode::NotRegularFile, name);
        file.Close();
    }
    return file;
}

std::int64_t SizeOf(FileSystem& fs, const FileHandle& file) {
    return fs.Seek(file, 0, SeekOrigin::End);
}

// At an offset, so threads may share a handle.
std::int64_t ReadAt(FileSystem& fs, const FileHandle& file, std::uint64_t offset, void* buffer,
                    std::size_t size) {
    std::size_t done = 0;
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (done < size) {
        // A short read is not taken for the end: the rest is asked for until a read gives 0. A
        // failure after some bytes still returns -1, not a partial count.
        const std::int64_t n =
            fs.ReadAt(file, p + done, size - done, static_cast<std::int64_t>(offset + done));
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool WriteAt(FileSystem& fs, const FileHandle& file, std::uint64_t offset, const void* data,
             std::size_t size) {
    // Moves the handle's position, so unlike with ReadAt, threads must not write through one
    // handle at once.
    if (fs.Seek(file, static_cast<std::int64_t>(offset), SeekOrigin::Start) < 0)
        return false;
    return fs.WriteAll(file, data, size);
}

TemporaryBeside::TemporaryBeside(FileSystem& fs, std::string target)
    : fs_(fs), target_(std::move(target)) {}

TemporaryBeside::~TemporaryBeside() {
    Discard();
}

Error TemporaryBeside::Open(std::optional<std::uint32_t> permissions) {
    file_ = fs_.CreateTemporary(target_, name_);
    if (!file_) {
        const int e = errno;
        name_.clear();
        return MakeError(ErrorCode::OpenFailed, target_, e);
    }
    if (permissions && !fs_.SetPermissions(file_, *permissions)) {
        const int e = errno;
        Discard();
        return MakeError(ErrorCode::OpenFailed, target_, e);
    }
    return {};
}

Error TemporaryBeside::Commit() {
    if (!fs_.Close(file_)) {
        // Saved first, since the calls in Discard can overwrite errno.
        const int e = errno;
        Discard();
        return MakeError(ErrorCode::WriteFailed, target_, e);
    }
    if (!fs_.Rename(name_, target_)) {
        const int e = errno;
        Discard();
        return MakeError(ErrorCode::RenameFailed, target_, e);
    }
    // An empty name leaves the destructor's Discard nothing to remove.
    name_.clear();
    return {};
}

void TemporaryBeside::Discard() {
    if (file_)
        fs_.Close(file_);
    if (!name_.empty())
        fs_.Remove(name_);
    name_.clear();
}

namespace {
constexpr std::size_t kHugePage = 2u << 20;
}

// Large buffers ask for huge pages: tens of MiB touched once in 4 KiB faults
// cost more than the work done in them.
AlignedBuffer::AlignedBuffer(std::size_t size) : size_(size) {
    const bool large = size >= kHugePage;
    const std::size_t alignment = large ? kHugePage : 64;
    // aligned_alloc wants a multiple of the alignment: 100 bytes become 128, 0 become 64 and 3 MiB
    // become 4 MiB. size_ keeps the size asked for.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) & ~(alignment - 1);
    data_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(alignment, rounded)));
    if (!data_)
        throw std::bad_alloc();
    if (large)
        ::madvise(data_.get(), rounded, MADV_HUGEPAGE);
}

void AlignedBuffer::Free::operator()(std::uint8_t* p) const {
    std::free(p);
}

} // namespace zarvok::recovery
