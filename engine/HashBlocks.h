#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// What MD5 and SHA-256 share: bytes taken in 64-byte blocks, the padding that
// ends them, and digests written as hex.
namespace zarvok {

// Feeds size bytes to a hash with the block begun in buffer (length bytes fed
// so far): the begun block is filled first, whole blocks go straight from data
// to compress(blocks, count), and the tail waits in buffer.
template <class Compress>
void FeedBlocks(std::uint8_t (&buffer)[64], std::uint64_t& length, const std::uint8_t* data,
                std::size_t size, Compress&& compress) {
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
        compress(buffer, std::size_t{1});
    }
    if (size >= 64)
        compress(data, size / 64);
    if (size % 64)
        std::memcpy(buffer, data + size / 64 * 64, size % 64);
}

// The padding after length bytes: 0x80, zeros up to 56 bytes into a block,
// then the length in bits (little-endian for MD5, big-endian for SHA-256).
// Written to tail; its size is returned.
inline std::size_t FinalPadding(std::uint64_t length, bool bigEndian, std::uint8_t (&tail)[72]) {
    std::memset(tail, 0, sizeof tail);
    tail[0] = 0x80;
    const std::size_t pad = 1 + static_cast<std::size_t>((119 - length % 64) % 64);
    const std::uint64_t bits = length * 8;
    for (int k = 0; k < 8; ++k)
        tail[pad + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(bits >> (bigEndian ? 56 - 8 * k : 8 * k));
    return pad + 8;
}

// Bytes as lowercase hex digits, as sha256sum and par2 print digests.
inline std::string LowerHex(const std::uint8_t* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xf];
    }
    return text;
}

} // namespace zarvok
