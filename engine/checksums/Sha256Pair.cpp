/*
 * Keeps two SHA-256 digests over one stream, one for the current part and one for everything. The
 * constructor asks the CPU once, and from then on either the State pair or the Sha256 pair does
 * all the work, since neither can take over the other's progress. Update compresses shared blocks
 * for both when their block boundaries coincide, and EndPart restarts the part alone.
 */
#include "engine/checksums/Sha256Pair.h"

#include "engine/HashBlocks.h"
#include "engine/checksums/Sha256Blocks.h"

#include <algorithm>
#if defined(__x86_64__)
#include <cpuid.h>
#endif
#include <cstring>

namespace zarvok {

namespace {

constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Asked of cpuid itself: not every compiler's __builtin_cpu_supports knows "sha".
bool HaveExtensions() {
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The compression also uses SSE4.1 blends, so the SHA bit alone is not enough.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1))
        return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
#else
    return false;
#endif
}

void Compress(std::uint32_t* state, std::uint32_t* second, const std::uint8_t* data,
              std::size_t blocks) {
#if defined(__x86_64__)
    if (blocks)
        sha256::CompressShaNi(state, second, data, blocks);
#else
    (void)state, (void)second, (void)data, (void)blocks;
#endif
}

} // namespace

Sha256Pair::State::State() {
    std::memcpy(h, kInitial, sizeof h);
}

void Sha256Pair::State::Update(const std::uint8_t* data, std::size_t size) {
    FeedBlocks(buffer, length, data, size, [this](const std::uint8_t* blocks, std::size_t count) {
        Compress(h, nullptr, blocks, count);
    });
}

std::string Sha256Pair::State::Hex() const {
    State copy = *this;
    std::uint8_t tail[72];
    // Padding takes 9 to 72 bytes: 55 buffered bytes need 9 to fill the block, 56 need 72 and
    // spill into another. It ends on a block boundary, so copy.h is then final.
    copy.Update(tail, FinalPadding(length, /*bigEndian=*/true, tail));
    std::uint8_t digest[32];
    for (int w = 0; w < 8; ++w)
        for (int k = 0; k < 4; ++k)
            digest[4 * w + k] = static_cast<std::uint8_t>(copy.h[w] >> (24 - 8 * k));
    return LowerHex(digest, sizeof digest);
}

Sha256Pair::Sha256Pair() : extensions_(HaveExtensions()) {}

void Sha256Pair::Update(const void* data, std::size_t size) {
    if (size == 0)
        return;
    if (!extensions_) {
        partOther_.Update(data, size);
        wholeOther_.Update(data, size);
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Out of step (a part that began inside a block): two hashes.
    if ((whole_.length - part_.length) % 64 != 0) {
        part_.Update(bytes, size);
        whole_.Update(bytes, size);
        return;
    }
    // In step: each fills the block it has begun on its own, then the whole
    // blocks go to both at once.
    const std::size_t buffered = static_cast<std::size_t>(whole_.length % 64);
    const std::size_t head = buffered ? std::min(size, 64 - buffered) : 0;
    part_.Update(bytes, head);
    whole_.Update(bytes, head);
    bytes += head;
    size -= head;
    const std::size_t blocks = size / 64;
    Compress(part_.h, whole_.h, bytes, blocks);
    // Compress changes only the hash words, so the lengths are advanced by hand; the padding and
    // the next buffer position depend on them.
    part_.length += blocks * 64;
    whole_.length += blocks * 64;
    part_.Update(bytes + blocks * 64, size % 64);
    whole_.Update(bytes + blocks * 64, size % 64);
}

std::string Sha256Pair::EndPart() {
    if (!extensions_) {
        std::string hex = partOther_.HexDigest();
        partOther_.Reset();
        return hex;
    }
    std::string hex = part_.Hex();
    // The part's length restarts at 0 while the whole's runs on. A part ending at byte 100 leaves
    // them out of step until some later part starts at a multiple of 64.
    part_ = State();
    return hex;
}

std::string Sha256Pair::WholeHex() const {
    return extensions_ ? whole_.Hex() : wholeOther_.HexDigest();
}

} // namespace zarvok
