#pragma once

#include <cstddef>
#include <cstdint>

// dst ^= factor * src over a region of little-endian 16-bit words in GF(2^16):
// the one operation Reed-Solomon coding spends its time in. Vector kernels are
// chosen at run time: GFNI (multiplying by a constant is linear over GF(2), so
// each word's low and high bytes go through four 8x8 bit matrices), AVX2 and
// SSSE3 (nibble tables looked up with a byte shuffle); the portable kernel does
// the same with plain table lookups.
namespace zarvok::recovery {

enum class Kernel { Portable, Ssse3, Avx2, GfniAvx2, GfniAvx512 };
inline constexpr Kernel kAllKernels[] = {Kernel::Portable, Kernel::Ssse3, Kernel::Avx2,
                                         Kernel::GfniAvx2, Kernel::GfniAvx512};

// The products of a factor with every nibble of a word, ready for each kernel.
struct FactorTables {
    explicit FactorTables(std::uint16_t factor);
    std::uint16_t factor;
    // products[k][n] = factor * (n << 4k)
    std::uint16_t products[4][16];
    // Their low and high bytes, 16-byte rows for the byte shuffle.
    alignas(16) std::uint8_t low[4][16];
    alignas(16) std::uint8_t high[4][16];
    // The product as 8x8 bit matrices for GFNI's affine instruction, from the
    // input's low or high byte to the output's low or high byte.
    std::uint64_t lowToLow, highToLow, lowToHigh, highToHigh;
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

// dst ^= sum of tables[k] * sources[k] for k < count: one pass over dst for
// several sources, which is where a kernel that keeps dst in registers wins.
void MultiplyAccumulateMany(std::uint8_t* dst, const std::uint8_t* const* sources,
                            const FactorTables* const* tables, std::size_t count, std::size_t bytes,
                            Kernel kernel);

// dst ^= src
void AddRegion(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes);

} // namespace zarvok::recovery
