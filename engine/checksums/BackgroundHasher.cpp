/*
 * Hashes queued byte ranges on one worker thread. Add, EndDigest and Whole append tasks to a
 * single queue and Work takes them strictly in order, so a digest covers exactly the ranges added
 * between two ends. The queue, the backlog and the finished digests are shared under one mutex,
 * with one condition variable for both directions; the running hash states belong to the worker
 * alone.
 */
#include "engine/checksums/BackgroundHasher.h"

#include "engine/checksums/Sha256.h"
#include "engine/checksums/Sha256Pair.h"
#include "engine/recovery/Hashes.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace zarvok {

namespace {

// Large enough that a read is cheap per byte, small enough to stay in the cache.
constexpr std::size_t kReadSize = 1 << 20;

// The CRC32 of each slice of a digest's bytes, fed in any runs.
class SliceCrcs {
public:
    // sliceSize must be above zero and stay the same until End. With slices of 4 bytes, runs of 3
    // and then 6 bytes take 3, then 1 (closing a slice), 4 (closing another) and 1, which leaves
    // filled_ at 1.
    void Update(std::uint64_t sliceSize, const char* data, std::size_t size) {
        while (size > 0) {
            const auto take =
                static_cast<std::size_t>(std::min<std::uint64_t>(size, sliceSize - filled_));
            crc_ = recovery::Crc32(crc_, data, take);
            filled_ += take;
            data += take;
            size -= take;
            if (filled_ == sliceSize)
                crcs_.push_back(crc_), crc_ = 0, filled_ = 0;
        }
    }
    // A last slice holding 1 of 4 bytes is carried on over 3 zeros; bytes that end on a slice
    // boundary add nothing here. The state is left empty for the next digest.
    std::vector<std::uint32_t> End(std::uint64_t sliceSize) {
        if (filled_ > 0)
            crcs_.push_back(recovery::Crc32Zeros(crc_, sliceSize - filled_));
        crc_ = 0, filled_ = 0;
        return std::exchange(crcs_, {});
    }

private:
    std::vector<std::uint32_t> crcs_;
    std::uint32_t crc_ = 0;
    std::uint64_t filled_ = 0;
};

} // namespace

// The thread starts inside the initializer list, so worker_ has to stay the last member declared:
// Work uses the others at once.
BackgroundHasher::BackgroundHasher(FileSystem& files, bool wholeToo)
    : files_(files), wholeToo_(wholeToo), worker_([this] { Work(); }) {}

// Work returns only once the queue is empty, so ranges still queued are hashed before the join
// ends.
BackgroundHasher::~BackgroundHasher() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void BackgroundHasher::Add(const FileHandle& file, std::int64_t offset, std::int64_t length) {
    if (length <= 0)
        return;
    std::unique_lock lock(mutex_);
    // The backlog is tested before this range is added, so it may pass the limit by one range, and
    // a range larger than the limit still gets in.
    changed_.wait(lock, [&] { return backlog_ < kMaxBacklog; });
    // A handle of our own, so the caller may close its own meanwhile; one call a
    // chunk of many MB.
    tasks_.push_back({std::make_shared<FileHandle>(files_.Duplicate(file)), offset, length});
    backlog_ += length;
    changed_.notify_all();
}

std::size_t BackgroundHasher::EndDigest() {
    const std::lock_guard lock(mutex_);
    // A task without a file is the end marker. Two in a row give a digest of no bytes.
    tasks_.push_back({});
    changed_.notify_all();
    // Counting the ends queued gives the place in done_, because the worker finishes them in the
    // same order.
    return digestsEnded_++;
}

void BackgroundHasher::Drain() {
    std::unique_lock lock(mutex_);
    // Markers do not count in the backlog, so a digest just ended may not be in done_ yet; Wait is
    // what guarantees that.
    changed_.wait(lock, [&] { return backlog_ == 0; });
}

BackgroundHasher::Digest BackgroundHasher::Wait(std::size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_.size() > index; });
    return done_[index];
}

std::optional<BackgroundHasher::Digest> BackgroundHasher::Ready(std::size_t index) {
    const std::lock_guard lock(mutex_);
    if (done_.size() > index)
        return done_[index];
    return std::nullopt;
}

BackgroundHasher::Digest BackgroundHasher::Whole() {
    std::unique_lock lock(mutex_);
    // Clears the result of an earlier call, which would otherwise satisfy the wait below at once.
    wholeDone_.reset();
    tasks_.push_back({{}, 0, 0, /*whole=*/true});
    changed_.notify_all();
    changed_.wait(lock, [&] { return wholeDone_.has_value(); });
    return *wholeDone_;
}

void BackgroundHasher::Work() {
    // Pieces and the whole file from one reading, the two hashes sharing work.
    Sha256Pair hashes;
    Sha256 hash;
    SliceCrcs slices;
    // error belongs to the current digest and is cleared at its end. wholeError keeps the first
    // failure for good, since the digest of all bytes cannot recover from a gap.
    int error = 0;
    int wholeError = 0;
    std::vector<char> buffer(kReadSize);
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            if (task.whole) {
                wholeDone_ = {wholeError == 0 ? hashes.WholeHex() : std::string(), wholeError, {}};
                changed_.notify_all();
                continue;
            }
            // The hash and the slices are ended even after an error, so the next digest starts
            // fresh.
            if (!task.file) {
                std::string hex = wholeToo_ ? hashes.EndPart() : hash.HexDigest();
                if (!wholeToo_)
                    hash.Reset();
                done_.push_back(
                    {error == 0 ? std::move(hex) : std::string(), error,
                     sliceSize_ ? slices.End(sliceSize_) : std::vector<std::uint32_t>{}});
                error = 0;
                changed_.notify_all();
                continue;
            }
        }
        std::int64_t left = task.length;
        std::int64_t at = task.offset;
        // After an error the digest's remaining ranges are skipped unread, but their bytes still
        // leave the backlog below.
        while (left > 0 && error == 0) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())));
            const std::int64_t got = task.file->IsOpen()
                                         ? files_.ReadAt(*task.file, buffer.data(), want, at)
                                         : (errno = EBADF, -1);
            if (got <= 0) {
                // The file ended or failed under us: this digest cannot be right.
                error = got < 0 ? errno : EIO;
                wholeError = wholeError ? wholeError : error;
                break;
            }
            // An exception leaving the thread's function would end the whole process.
            try {
                if (wholeToo_)
                    hashes.Update(buffer.data(), static_cast<std::size_t>(got));
                else
                    hash.Update(buffer.data(), static_cast<std::size_t>(got));
                if (sliceSize_)
                    slices.Update(sliceSize_, buffer.data(), static_cast<std::size_t>(got));
            } catch (const std::exception&) {
                error = EIO; // the library failed: no digest to trust
                wholeError = wholeError ? wholeError : error;
                break;
            }
            at += got;
            left -= got;
        }
        task.file.reset(); // closed before Drain returns: its disc may go
        {
            const std::lock_guard lock(mutex_);
            // Takes off the full length even when reading broke off early; otherwise Drain would
            // wait forever.
            backlog_ -= task.length;
        }
        changed_.notify_all();
    }
}

} // namespace zarvok
