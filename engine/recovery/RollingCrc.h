#pragma once

#include <array>
#include <cstdint>

// CRC32 (as Crc32 computes it) moved along bytes without hashing them again,
// from the linearity of the CRC over GF(2): a window sliding by one byte, and
// bytes followed by zeros.
namespace zarvok::recovery {

// The CRC32 of a window of fixed length sliding over bytes one at a time.
class RollingCrc32 {
public:
    explicit RollingCrc32(std::uint64_t windowLength);

    // The CRC of window [s + 1, s + 1 + length) from that of [s, s + length),
    // the byte leaving (at s) and the byte entering (at s + length).
    std::uint32_t Roll(std::uint32_t crc, std::uint8_t leaving, std::uint8_t entering) const {
        std::uint32_t r = ~crc;
        r = (r >> 8) ^ table_[(r ^ entering) & 0xFF];
        return ~r ^ leaving_[leaving];
    }

private:
    const std::array<std::uint32_t, 256>& table_;
    std::array<std::uint32_t, 256> leaving_{};
};

// The CRC32 of some bytes followed by a fixed number of zero bytes, from the
// CRC32 of the bytes alone, in constant time.
class Crc32ZeroExtension {
public:
    explicit Crc32ZeroExtension(std::uint64_t zeros);

    std::uint32_t Apply(std::uint32_t crc) const {
        const std::uint32_t r = ~crc;
        return ~(bytes_[0][r & 0xFF] ^ bytes_[1][(r >> 8) & 0xFF] ^ bytes_[2][(r >> 16) & 0xFF] ^
                 bytes_[3][r >> 24]);
    }

private:
    std::array<std::array<std::uint32_t, 256>, 4> bytes_{};
};

} // namespace zarvok::recovery
