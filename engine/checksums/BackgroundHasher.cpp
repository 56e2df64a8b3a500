#include "engine/checksums/BackgroundHasher.h"

#include "engine/checksums/Sha256.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace zarvok {

namespace {

// Large enough that a read is cheap per byte, small enough to stay in the cache.
constexpr std::size_t kReadSize = 1 << 20;

} // namespace

BackgroundHasher::BackgroundHasher(FileSystem& files)
    : files_(files), worker_([this] { Work(); }) {}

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
    changed_.wait(lock, [&] { return backlog_ < kMaxBacklog; });
    // A handle of our own, so the caller may close its own meanwhile; one call a
    // chunk of many MB.
    tasks_.push_back({std::make_shared<FileHandle>(files_.Duplicate(file)), offset, length});
    backlog_ += length;
    changed_.notify_all();
}

std::size_t BackgroundHasher::EndDigest() {
    const std::lock_guard lock(mutex_);
    tasks_.push_back({});
    changed_.notify_all();
    return digestsEnded_++;
}

void BackgroundHasher::Drain() {
    std::unique_lock lock(mutex_);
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

void BackgroundHasher::Work() {
    Sha256 hash;
    int error = 0;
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
            if (!task.file) {
                done_.push_back({error == 0 ? hash.HexDigest() : std::string(), error});
                hash.Reset();
                error = 0;
                changed_.notify_all();
                continue;
            }
        }
        std::int64_t left = task.length;
        std::int64_t at = task.offset;
        while (left > 0 && error == 0) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())));
            const std::int64_t got = task.file->IsOpen()
                                         ? files_.ReadAt(*task.file, buffer.data(), want, at)
                                         : (errno = EBADF, -1);
            if (got <= 0) {
                // The file ended or failed under us: this digest cannot be right.
                error = got < 0 ? errno : EIO;
                break;
            }
            try {
                hash.Update(buffer.data(), static_cast<std::size_t>(got));
            } catch (const std::exception&) {
                error = EIO; // the library failed: no digest to trust
                break;
            }
            at += got;
            left -= got;
        }
        task.file.reset(); // closed before Drain returns: its disc may go
        {
            const std::lock_guard lock(mutex_);
            backlog_ -= task.length;
        }
        changed_.notify_all();
    }
}

} // namespace zarvok
