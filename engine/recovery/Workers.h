#pragma once

#include <algorithm>
#include <thread>

namespace zarvok::recovery {

// Threads for the work that runs on every core: checksums and sums of blocks.
inline unsigned Workers() {
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(n, 1u, 16u);
}

} // namespace zarvok::recovery
