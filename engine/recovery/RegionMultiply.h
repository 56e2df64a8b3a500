#pragma once

#include <cstddef>
#include <cstdint>

// dst ^= factor * src over a region of little-endian 16-bit words in GF(2^16):
// the one operation Reed-Solomon coding spends its time in. Vector kernels
// (AVX2, SSSE3: nibble tables looked up with a byte shuffle) are chosen at run
// time; the portable kernel does the same with plain table lookups.
namespace zarvok::recovery {

enum class Kernel { Portable, Ssse3, Avx2 };

// The products of a factor with every nibble of a word, ready for each kernel.
struct FactorTables {
    explicit FactorTables(std::uint16_t factor);
    std::uint16_t factor;
    // products[k][n] = factor * (n << 4k)
    std::uint16_t products[4][16];
    // Their low and high bytes, 16-byte rows for the byte shuffle.
    alignas(16) std::uint8_t low[4][16];
    alignas(16) std::uint8_t high[4][16];
};

// The fastest kernel this processor runs.
Kernel BestKernel();
bool KernelSupported(Kernel kernel);
const char* KernelName(Kernel kernel);

// bytes must be even. Any alignment.
void MultiplyAccumulate(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
                        const FactorTables& tables, Kernel kernel);
inline void MultiplyAccumulate(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
                               const FactorTables& tables) {
    MultiplyAccumulate(dst, src, bytes, tables, BestKernel());
}

// dst ^= src
void AddRegion(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes);

} // namespace zarvok::recovery
