#include "engine/copy/ChunkCopier.h"

#include <algorithm>
#include <cerrno>

namespace zarvok {

namespace {

// Errors by which the kernel says it cannot copy between these two files at all
// (other file systems, special files, old kernels); the buffer copy then serves
// the rest of the run.
bool KernelCopyRefused(int error) {
    switch (error) {
    case EXDEV:
    case ENOSYS:
    case EINVAL:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case EBADF:
    case EPERM:
    case ETXTBSY:
    case EOVERFLOW:
        return true;
    default:
        return false;
    }
}

} // namespace

ChunkResult ChunkCopier::Copy(const FileHandle& from, const FileHandle& to, std::int64_t count) {
    if (pendingEnd_ > pendingStart_)
        return CopyPending(to, count);
    if (kernelCopy_) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(kKernelChunk)));
        const std::int64_t moved = files_.CopyRange(from, to, chunk);
        if (moved > 0)
            return {moved, ChunkStatus::Moved, 0};
        if (moved < 0 && KernelCopyRefused(errno))
            kernelCopy_ = false;
        // A failure, or no bytes where some were expected (some file systems say
        // so for files they cannot copy): the buffer copy tells which side failed
        // and whether the source really ended.
    }
    return CopyThroughBuffer(from, to, count);
}

ChunkResult ChunkCopier::CopyThroughBuffer(const FileHandle& from, const FileHandle& to,
                                           std::int64_t count) {
    if (buffer_.empty())
        buffer_.resize(kBufferSize);
    const auto chunk = static_cast<std::size_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer_.size())));
    const std::int64_t got = files_.Read(from, buffer_.data(), chunk);
    if (got < 0)
        return {0, ChunkStatus::ReadFailed, errno};
    if (got == 0)
        return {0, ChunkStatus::SourceEnded, 0};

    std::int64_t written = 0;
    int error = 0;
    while (written < got) {
        const std::int64_t n =
            files_.Write(to, buffer_.data() + written, static_cast<std::size_t>(got - written));
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) {
            // A write that moves nothing and names no cause: the medium took no more.
            error = ENOSPC;
            break;
        }
        written += n;
    }
    if (written == got)
        return {written, ChunkStatus::Moved, 0};

    // Give back what did not reach the destination, so both sides stay in step;
    // a pipe cannot take it back, so it waits in the buffer.
    if (files_.SeekCurrent(from, written - got) < 0) {
        if (errno != ESPIPE)
            return {written, ChunkStatus::ReadFailed, errno};
        pendingStart_ = static_cast<std::size_t>(written);
        pendingEnd_ = static_cast<std::size_t>(got);
    }
    return {written, ChunkStatus::WriteFailed, error};
}

ChunkResult ChunkCopier::CopyPending(const FileHandle& to, std::int64_t count) {
    const auto chunk = static_cast<std::size_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(pendingEnd_ - pendingStart_)));
    const std::int64_t n = files_.Write(to, buffer_.data() + pendingStart_, chunk);
    if (n <= 0)
        return {0, ChunkStatus::WriteFailed, n == 0 ? ENOSPC : errno};
    pendingStart_ += static_cast<std::size_t>(n);
    return {n, ChunkStatus::Moved, 0};
}

int ChunkCopier::SourceHasMore(const FileHandle& from) {
    if (pendingEnd_ > pendingStart_)
        return 1;
    if (buffer_.empty())
        buffer_.resize(kBufferSize);
    const std::int64_t got = files_.Read(from, buffer_.data(), buffer_.size());
    if (got < 0)
        return -1;
    pendingStart_ = 0;
    pendingEnd_ = static_cast<std::size_t>(got);
    return got > 0 ? 1 : 0;
}

} // namespace zarvok
