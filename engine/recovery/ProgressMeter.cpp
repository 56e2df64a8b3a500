/*
 * Counts the bytes done, and at intervals passes the count to the caller's progress callback and
 * asks its cancel callback.
 */
#include "engine/recovery/ProgressMeter.h"

#include "engine/JobObserver.h"

namespace zarvok::recovery {

namespace {
constexpr auto kInterval = kEventInterval;
}

ProgressMeter::ProgressMeter(const Progress& progress, std::int64_t total)
    : progress_(progress), total_(total) {}

bool ProgressMeter::Add(std::int64_t bytes) {
    done_ += bytes;
    // A cancel sticks: later calls return true at once, without asking again.
    if (cancelled_)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval)
        return false;
    last_ = now;
    // Capped, so a report does not go past the total.
    if (progress_.onProgress)
        progress_.onProgress(done_ < total_ ? done_ : total_, total_);
    if (progress_.cancelled && progress_.cancelled())
        cancelled_ = true;
    return cancelled_;
}

void ProgressMeter::Finish() {
    if (progress_.onProgress)
        progress_.onProgress(total_, total_);
}

} // namespace zarvok::recovery
