#pragma once

#include "engine/recovery/Md5Lanes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// MD5 and CRC32 (ISA-L), the two checksums of PAR 2.0.
namespace zarvok::recovery {

using Md5Digest = std::array<std::uint8_t, 16>;

// A way to run MD5 on several streams at once; one lane is the plain code.
struct Md5Lanes {
    md5::LanesFunction run = nullptr;
    std::size_t count = 1;
    const char* name = "portable";
};
// Those the CPU runs, narrowest first; the last is the best.
std::vector<Md5Lanes> SupportedMd5Lanes();
const Md5Lanes& BestMd5Lanes();

class Md5 {
public:
    Md5();

    void Update(const void* data, std::size_t size);
    // Adds size zero bytes.
    void UpdateZeros(std::size_t size);
    // The digest; the object starts over afterwards.
    Md5Digest Final();
    // The digest of what was added so far followed by size zero bytes, leaving
    // this one as it was: a slice's padded MD5 from its file's own.
    Md5Digest FinalWithZeros(std::size_t size) const;

    // streams[k]->Update(data[k], sizes[k]) for every k, several streams at
    // once where the CPU has the lanes for it (the given lanes, for tests).
    static void UpdateMany(Md5* const* streams, const std::uint8_t* const* data,
                           const std::size_t* sizes, std::size_t count,
                           const Md5Lanes& lanes = BestMd5Lanes());

private:
    void Compress(const std::uint8_t* blocks, std::size_t count);

    std::uint32_t state_[4];
    std::uint64_t length_ = 0;
    std::uint8_t buffer_[64];
};

Md5Digest Md5Of(const void* data, std::size_t size);

// CRC32 as zip and Ethernet compute it.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);
std::uint32_t Crc32Zeros(std::uint32_t crc, std::size_t size);

} // namespace zarvok::recovery
