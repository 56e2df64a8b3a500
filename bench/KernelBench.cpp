// GF(2^16) multiply-accumulate speed of each kernel this processor runs, on one
// core: source bytes per second, on data that stays in L2 and on data streamed
// from memory; one source per pass, several per pass, and the XOR for factor 1.
// Then MD5 on one stream and on many at once with each lane width.
// Rates are per second of the thread's CPU time, so other load on the machine
// costs them little (though it still shares the caches).
//   zarvok-kernel-bench [SECONDS_PER_ROW]
// Not installed.
#include "engine/recovery/Hashes.h"
#include "engine/recovery/RegionMultiply.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <time.h>
#include <vector>

using namespace zarvok::recovery;

namespace {

// The thread's own CPU time: on a shared machine, the time the core was ours.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Region {
    explicit Region(std::size_t size)
        : bytes(static_cast<std::uint8_t*>(std::aligned_alloc(64, size))), size(size) {
        std::mt19937_64 random(size);
        for (std::size_t i = 0; i < size; i += 8) {
            const std::uint64_t v = random();
            std::memcpy(bytes.get() + i, &v, 8);
        }
    }
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> bytes;
    std::size_t size;
};

// Runs pass (which handles `perPass` source bytes) until `seconds` of CPU time
// have gone; gives GB/s.
template <typename Pass> double Rate(double seconds, std::size_t perPass, Pass pass) {
    pass(); // warm caches and clocks
    std::size_t passes = 0;
    const double start = CpuSeconds();
    double elapsed = 0;
    do {
        for (int i = 0; i < 8; ++i)
            pass();
        passes += 8;
        elapsed = CpuSeconds() - start;
    } while (elapsed < seconds);
    return static_cast<double>(passes) * static_cast<double>(perPass) / elapsed / 1e9;
}

constexpr std::size_t kSources = 8;

// One region's rates: single source, kSources per pass (dst in tiles of tile bytes).
void Measure(const char* label, Kernel kernel, std::size_t block, std::size_t tile,
             double seconds) {
    Region src(block * kSources), dst(block);
    std::vector<FactorTables> tables;
    std::vector<const FactorTables*> tablePointers;
    std::vector<const std::uint8_t*> sources;
    for (std::size_t k = 0; k < kSources; ++k)
        tables.emplace_back(static_cast<std::uint16_t>(0x1234 + 977 * k));
    for (std::size_t k = 0; k < kSources; ++k) {
        tablePointers.push_back(&tables[k]);
        sources.push_back(src.bytes.get() + k * block);
    }
    const double one = Rate(seconds, block, [&] {
        MultiplyAccumulate(dst.bytes.get(), src.bytes.get(), block, tables[0], kernel);
    });
    const double many = Rate(seconds, block * kSources, [&] {
        for (std::size_t at = 0; at < block; at += tile) {
            const std::uint8_t* tileSources[kSources];
            for (std::size_t k = 0; k < kSources; ++k)
                tileSources[k] = sources[k] + at;
            MultiplyAccumulateMany(dst.bytes.get() + at, tileSources, tablePointers.data(),
                                   kSources, std::min(tile, block - at), kernel);
        }
    });
    std::printf("%-12s %-7s %8.1f %8.1f\n", KernelName(kernel), label, one, many);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    // L2: sources and destination together well inside a 512 KiB L2.
    constexpr std::size_t kL2Block = 32u << 10;
    // Memory: far beyond any cache.
    constexpr std::size_t kMemoryBlock = 32u << 20;
    std::printf("GF(2^16) multiply-accumulate, one core, GB/s of source\n");
    std::printf("%-12s %-7s %8s %8s\n", "kernel", "data", "1 src", "8 src");
    for (Kernel kernel : kAllKernels) {
        if (!KernelSupported(kernel))
            continue;
        Measure("L2", kernel, kL2Block, kL2Block, seconds);
        Measure("memory", kernel, kMemoryBlock, 64u << 10, seconds);
    }
    for (std::size_t block : {kL2Block, kMemoryBlock}) {
        Region src(block), dst(block);
        const double rate =
            Rate(seconds, block, [&] { AddRegion(dst.bytes.get(), src.bytes.get(), block); });
        std::printf("%-12s %-7s %8.1f\n", "xor", block == kL2Block ? "L2" : "memory", rate);
    }
    // MD5 over 32 streams of 1 MiB each, as a batch of a split's pieces.
    constexpr std::size_t kStreams = 32, kStreamBytes = 1u << 20;
    Region text(kStreams * kStreamBytes);
    std::printf("MD5, one core, GB/s\n");
    for (const Md5Lanes& lanes : SupportedMd5Lanes()) {
        std::vector<Md5> streams(kStreams);
        std::vector<Md5*> pointers;
        std::vector<const std::uint8_t*> data;
        const std::vector<std::size_t> sizes(kStreams, kStreamBytes);
        for (std::size_t k = 0; k < kStreams; ++k) {
            pointers.push_back(&streams[k]);
            data.push_back(text.bytes.get() + k * kStreamBytes);
        }
        const double rate = Rate(seconds, kStreams * kStreamBytes, [&] {
            Md5::UpdateMany(pointers.data(), data.data(), sizes.data(), kStreams, lanes);
        });
        std::printf("%-12s %2zu lanes %8.2f\n", lanes.name, lanes.count, rate);
    }
    return 0;
}
