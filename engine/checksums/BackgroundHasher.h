#pragma once

#include "engine/FileSystem.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zarvok {

// Hashes (SHA-256) byte ranges of open files in a thread of its own while the
// caller goes on copying: each range is read again where the copy just left it,
// from the page cache. Ranges form digests in the order they are added; EndDigest
// closes one. The caller waits only when it falls too far behind (a bounded
// amount of bytes queued), so memory and cache stay flat for any file size.
// With wholeToo, every byte added also goes to one digest of them all.
class BackgroundHasher {
public:
    // A finished digest: 64 hex digits, or the errno of a failed read; with
    // slices, the CRC32 of each slice of the digest's bytes, the last one
    // zero-padded to the slice size, as a recovery set's slice checksums.
    struct Digest {
        std::string hex;
        int error = 0;
        std::vector<std::uint32_t> sliceCrcs;
    };

    explicit BackgroundHasher(FileSystem& files, bool wholeToo = false);
    ~BackgroundHasher();
    BackgroundHasher(const BackgroundHasher&) = delete;
    BackgroundHasher& operator=(const BackgroundHasher&) = delete;

    // Each digest also gets its slices' CRC32 (see Digest); before the first Add.
    void SetSliceSize(std::uint64_t size) { sliceSize_ = size; }
    // Queues bytes [offset, offset + length) of file for the current digest. The
    // file may be closed by the caller afterwards: the hasher keeps its own handle.
    void Add(const FileHandle& file, std::int64_t offset, std::int64_t length);
    // Closes the current digest; returns its index (0 for the first).
    std::size_t EndDigest();
    // Waits until every byte queued so far is hashed.
    void Drain();
    // The digest of that index once it is done; waits for it.
    Digest Wait(std::size_t index);
    // The digest of that index if it is done by now.
    std::optional<Digest> Ready(std::size_t index);
    // With wholeToo: the digest of every byte added so far; waits for it.
    Digest Whole();

    // Bytes queued and not hashed yet above which Add waits.
    static constexpr std::int64_t kMaxBacklog = std::int64_t{256} << 20;

private:
    struct Task {
        std::shared_ptr<FileHandle> file; // empty: the end of a digest, or the whole's
        std::int64_t offset = 0;
        std::int64_t length = 0;
        bool whole = false;
    };

    void Work();

    FileSystem& files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> tasks_;
    std::vector<Digest> done_;
    const bool wholeToo_;
    std::optional<Digest> wholeDone_;
    std::size_t digestsEnded_ = 0;
    std::uint64_t sliceSize_ = 0;
    std::int64_t backlog_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace zarvok
