#include "engine/checksums/Sha256Pair.h"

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
    if (size == 0)
        return;
    const std::size_t buffered = static_cast<std::size_t>(length % 64);
    length += size;
    if (buffered) {
        const std::size_t take = std::min(size, 64 - buffered);
        std::memcpy(buffer + buffered, data, take);
        data += take;
        size -= take;
        if (buffered + take < 64)
            return;
        Compress(h, nullptr, buffer, 1);
    }
    Compress(h, nullptr, data, size / 64);
    if (size % 64)
        std::memcpy(buffer, data + size / 64 * 64, size % 64);
}

std::string Sha256Pair::State::Hex() const {
    State copy = *this;
    const std::uint64_t bits = length * 8;
    std::uint8_t tail[72] = {0x80};
    const std::size_t pad = 1 + (119 - length % 64) % 64;
    for (int k = 0; k < 8; ++k)
        tail[pad + k] = static_cast<std::uint8_t>(bits >> (56 - 8 * k));
    copy.Update(tail, pad + 8);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint32_t word : copy.h)
        for (int shift = 28; shift >= 0; shift -= 4)
            text += digits[(word >> shift) & 0xf];
    return text;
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
    // In step, their buffers hold the same bytes.
    const std::size_t buffered = static_cast<std::size_t>(whole_.length % 64);
    if (buffered) {
        const std::size_t take = std::min(size, 64 - buffered);
        part_.Update(bytes, take);
        whole_.length += take;
        std::memcpy(whole_.buffer + buffered, bytes, take);
        bytes += take;
        size -= take;
        if (buffered + take < 64)
            return;
        // part_ compressed the full buffer itself; the whole's is the same block.
        Compress(whole_.h, nullptr, whole_.buffer, 1);
    }
    const std::size_t blocks = size / 64;
    Compress(part_.h, whole_.h, bytes, blocks);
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
    part_ = State();
    return hex;
}

std::string Sha256Pair::WholeHex() const {
    return extensions_ ? whole_.Hex() : wholeOther_.HexDigest();
}

} // namespace zarvok
