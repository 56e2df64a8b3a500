/*
 * Runs CreateRecoveryFiles on a worker thread that waits in beforeWriting until a verdict is set.
 * Finish sets Write and waits for the end; the destructor sets Drop if there is no verdict yet,
 * then joins. The mutex guards verdict, finish flag and results, while progress and the stop flag
 * are atomics.
 */
#include "engine/RecoveryAlongside.h"

namespace zarvok {

RecoveryAlongside::RecoveryAlongside(recovery::CreateRequest request)
    : request_(std::move(request)) {
    request_.progress = {[this](std::int64_t done, std::int64_t total) {
                             done_ = done;
                             total_ = total;
                         },
                         [this] { return stop_.load(); }};
    request_.beforeWriting = [this] {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return verdict_ != Verdict::Pending; });
        return verdict_ == Verdict::Write;
    };
    // Started last, because the worker reads request_ and needs both callbacks in place.
    worker_ = std::thread([this] { Work(); });
}

RecoveryAlongside::~RecoveryAlongside() {
    stop_ = true;
    {
        // Changing the verdict under the lock keeps the worker from missing the wake-up between
        // its test and its wait.
        const std::lock_guard lock(mutex_);
        if (verdict_ == Verdict::Pending)
            verdict_ = Verdict::Drop;
    }
    changed_.notify_all();
    worker_.join();
}

void RecoveryAlongside::Work() {
    recovery::CreateResult result;
    const recovery::Error error = recovery::CreateRecoveryFiles(request_, &result);
    const std::lock_guard lock(mutex_);
    error_ = error;
    result_ = std::move(result);
    finished_ = true;
    changed_.notify_all();
}

recovery::Error
RecoveryAlongside::Finish(const std::function<bool(std::int64_t, std::int64_t)>& tick,
                          std::chrono::milliseconds interval, recovery::CreateResult* result) {
    std::unique_lock lock(mutex_);
    verdict_ = Verdict::Write;
    changed_.notify_all();
    while (!finished_) {
        changed_.wait_for(lock, interval, [&] { return finished_; });
        if (finished_)
            break;
        // Work needs this mutex to store its result, so a slow tick must not hold it.
        lock.unlock();
        // A cancel only raises the flag; the loop still waits for the worker to return.
        if (tick(done_, total_))
            stop_ = true;
        lock.lock();
    }
    lock.unlock();
    tick(done_, total_); // the end, as a call of one's own reports it
    lock.lock();
    if (result)
        *result = result_;
    return error_;
}

} // namespace zarvok
