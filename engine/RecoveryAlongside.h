#pragma once

#include "engine/recovery/Recovery.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace zarvok {

// A split's recovery files computed from its source in a thread of their own
// while the pieces are copied, so the cores the copy leaves idle do the work.
// Nothing is written until the split says its pieces came out as planned
// (Finish); otherwise, or when this is destroyed first, the work is dropped
// and the split makes the files afterwards, as it would without this.
class RecoveryAlongside {
public:
    // Starts the work; request.progress and request.beforeWriting are its own.
    explicit RecoveryAlongside(recovery::CreateRequest request);
    ~RecoveryAlongside();
    RecoveryAlongside(const RecoveryAlongside&) = delete;
    RecoveryAlongside& operator=(const RecoveryAlongside&) = delete;

    const recovery::CreateRequest& Request() const { return request_; }

    // The pieces are as planned: the files are written. Waits for the work,
    // calling tick on this thread about every interval with the bytes done and
    // in all; tick returns true to cancel (the error is then Cancelled).
    recovery::Error Finish(const std::function<bool(std::int64_t done, std::int64_t total)>& tick,
                           std::chrono::milliseconds interval, recovery::CreateResult* result);

private:
    enum class Verdict { Pending, Write, Drop };

    void Work();

    recovery::CreateRequest request_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Verdict verdict_ = Verdict::Pending;
    bool finished_ = false;
    recovery::Error error_;
    recovery::CreateResult result_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
    std::thread worker_;
};

} // namespace zarvok
