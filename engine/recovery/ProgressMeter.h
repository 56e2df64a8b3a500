#pragma once

#include "engine/recovery/Recovery.h"

#include <chrono>
#include <cstdint>

namespace zarvok::recovery {

// Passes progress on and asks for cancellation no more than every 50 ms.
class ProgressMeter {
public:
    ProgressMeter(const Progress& progress, std::int64_t total);
    // Adds bytes done; true when the caller asked to stop.
    bool Add(std::int64_t bytes);
    // Asks without adding (long computations between reads).
    bool Poll() { return Add(0); }
    void Finish();
    void AddToTotal(std::int64_t bytes) { total_ += bytes; }

private:
    const Progress& progress_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    bool cancelled_ = false;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace zarvok::recovery
