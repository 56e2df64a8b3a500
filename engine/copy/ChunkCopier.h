#pragma once

#include "engine/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarvok {

// How one call of ChunkCopier::Copy ended.
enum class ChunkStatus {
    Moved,       // some bytes moved; call again for the rest
    SourceEnded, // the source had no more bytes; nothing moved
    ReadFailed,  // reading (or repositioning) the source failed; error holds errno
    WriteFailed, // writing failed or moved nothing; error holds errno (ENOSPC when full)
};

struct ChunkResult {
    std::int64_t moved = 0;
    ChunkStatus status = ChunkStatus::Moved;
    int error = 0;
};

// Moves bytes between two open files for one run of an operation. Each call moves
// one chunk: in the kernel (copy_file_range) where the two files allow it, else
// through one buffer allocated on first use and kept for the run. After every
// call source and destination have advanced by exactly the count moved, so a
// caller can stop, ask the user, and go on from there.
class ChunkCopier {
public:
    // Large kernel copies cost nothing in user space; the caller's event pump runs
    // between chunks, so a chunk stays well below a second even on slow media.
    static constexpr std::size_t kKernelChunk = 16 * 1024 * 1024;
    // Big enough to keep write calls few, small enough to stay in the cache.
    static constexpr std::size_t kBufferSize = 128 * 1024;

    explicit ChunkCopier(FileSystem& files) : files_(files) {}

    // Moves at most count bytes (count above 0) from the current position of
    // from to the current position of to.
    ChunkResult Copy(const FileHandle& from, const FileHandle& to, std::int64_t count);

    // Whether the kernel copy is still tried (false once it was refused).
    bool UsesKernelCopy() const { return kernelCopy_; }

    // For a source that cannot be repositioned (a pipe): whether it has another
    // byte, read ahead into the buffer and copied first by the next Copy. False at
    // its end; -1 (errno set) when the read fails.
    int SourceHasMore(const FileHandle& from);

private:
    ChunkResult CopyThroughBuffer(const FileHandle& from, const FileHandle& to, std::int64_t count);
    ChunkResult CopyPending(const FileHandle& to, std::int64_t count);

    FileSystem& files_;
    bool kernelCopy_ = true;
    std::vector<char> buffer_;
    // Bytes read from a pipe that did not reach the destination yet: a pipe cannot
    // take them back, so they wait here for the next Copy.
    std::size_t pendingStart_ = 0;
    std::size_t pendingEnd_ = 0;
};

} // namespace zarvok
