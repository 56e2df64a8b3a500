/*
 * Prepares a factor's tables, finds out which kernels the processor can run, and sends regions to
 * the chosen one. A FactorTables is filled once from sixteen field products and then only read,
 * whichever kernel uses it. MultiplyAccumulate settles factors 0 and 1 without a multiplying
 * kernel, while MultiplyAccumulateMany either groups its sources for the AVX-512 kernel or calls
 * MultiplyAccumulate for each. The kernel argument is not checked against the processor here, so
 * callers should pass one that KernelSupported accepts or BestKernel returns.
 */
#include "engine/recovery/RegionMultiply.h"

#include "engine/recovery/Galois16.h"
#include "engine/recovery/RegionKernels.h"

#include <cstring>
#include <initializer_list>

namespace zarvok::recovery {

namespace {

// The 8x8 block of a word's product from input byte `from` to output byte `to`
// (0 low, 1 high), as vgf2p8affineqb takes it: byte 7 - i holds the input bits
// that make output bit i.
std::uint64_t AffineBlock(const std::uint16_t (&bitProducts)[16], int from, int to) {
    // For factor 1, bitProducts[j] is 1 << j, so the low-to-low block has row i equal to 1 << i.
    // Row 0 goes to the top byte and row 7 to the bottom one, giving 0x0102040810204080, the
    // identity matrix of the affine instruction.
    std::uint64_t matrix = 0;
    for (int i = 0; i < 8; ++i) {
        std::uint64_t row = 0;
        for (int j = 0; j < 8; ++j)
            row |= static_cast<std::uint64_t>((bitProducts[8 * from + j] >> (8 * to + i)) & 1u)
                   << j;
        matrix |= row << (8 * (7 - i));
    }
    return matrix;
}

} // namespace

// The order matters: products come first, then the byte rows and the bit matrices are both derived
// from them.
FactorTables::FactorTables(std::uint16_t f) : factor(f) {
    for (int k = 0; k < 4; ++k) {
        products[k][0] = 0;
        // Multiplication is linear over XOR: fill from the four single-bit products.
        for (int bit = 0; bit < 4; ++bit) {
            // The shift runs from 0 to 15 over both loops, so the field multiplication is called
            // 16 times instead of once for each of the 64 entries.
            const std::uint16_t p =
                gf::Multiply(f, static_cast<std::uint16_t>(1u << (4 * k + bit)));
            const int step = 1 << bit;
            // Each bit doubles the filled part of the row, starting from the zero entry set above.
            // For bit 2, entries 4..7 come from entries 0..3, so entry 6 is entry 2 XOR the
            // product of bit 2.
            for (int n = 0; n < step; ++n)
                products[k][step + n] = static_cast<std::uint16_t>(products[k][n] ^ p);
        }
        for (int n = 0; n < 16; ++n) {
            low[k][n] = static_cast<std::uint8_t>(products[k][n] & 0xff);
            high[k][n] = static_cast<std::uint8_t>(products[k][n] >> 8);
        }
    }
    std::uint16_t bitProducts[16];
    // Recovers the single-bit products from the table: bit 13 is products[3][2], since 13 / 4 is 3
    // and 1 << (13 % 4) is 2.
    for (int bit = 0; bit < 16; ++bit)
        bitProducts[bit] = products[bit / 4][1 << (bit % 4)];
    lowToLow = AffineBlock(bitProducts, 0, 0);
    highToLow = AffineBlock(bitProducts, 1, 0);
    lowToHigh = AffineBlock(bitProducts, 0, 1);
    highToHigh = AffineBlock(bitProducts, 1, 1);
}

bool KernelSupported(Kernel kernel) {
    switch (kernel) {
    case Kernel::Portable:
        return true;
#ifdef ZARVOK_RECOVERY_X86
    case Kernel::Ssse3:
        return __builtin_cpu_supports("ssse3");
    case Kernel::Avx2:
        return __builtin_cpu_supports("avx2");
    case Kernel::GfniAvx2:
        return __builtin_cpu_supports("gfni") && __builtin_cpu_supports("avx2");
    case Kernel::GfniAvx512:
        // AVX2 is required as well because GfniAvx512 hands its tail to GfniAvx2. The byte
        // permutes across two vectors need avx512vbmi.
        return __builtin_cpu_supports("gfni") && __builtin_cpu_supports("avx2") &&
               __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
#else
    default:
        return false;
#endif
    }
    // Reached on x86 for a value that is no enumerator.
    return false;
}

Kernel BestKernel() {
    // The processor is asked once, on the first call; initialization of a local static is
    // thread-safe. The list is in order of preference and the first supported entry wins.
    static const Kernel best = [] {
        for (Kernel k : {Kernel::GfniAvx512, Kernel::GfniAvx2, Kernel::Avx2, Kernel::Ssse3})
            if (KernelSupported(k))
                return k;
        return Kernel::Portable;
    }();
    return best;
}

// The names are string literals, so callers may keep the pointer and must not free it.
const char* KernelName(Kernel kernel) {
    switch (kernel) {
    case Kernel::Portable:
        return "portable";
    case Kernel::Ssse3:
        return "ssse3";
    case Kernel::Avx2:
        return "avx2";
    case Kernel::GfniAvx2:
        return "gfni-avx2";
    case Kernel::GfniAvx512:
        return "gfni-avx512";
    }
    return "?";
}

void MultiplyAccumulate(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
                        const FactorTables& tables, Kernel kernel) {
    if (tables.factor == 0)
        return;
    // AddRegion chooses its own instructions from the processor, so for factor 1 the kernel
    // argument has no effect.
    if (tables.factor == 1) {
        AddRegion(dst, src, bytes);
        return;
    }
    switch (kernel) {
#ifdef ZARVOK_RECOVERY_X86
    case Kernel::GfniAvx512:
        return kernels::GfniAvx512(dst, src, bytes, tables);
    case Kernel::GfniAvx2:
        return kernels::GfniAvx2(dst, src, bytes, tables);
    case Kernel::Avx2:
        return kernels::Avx2(dst, src, bytes, tables);
    case Kernel::Ssse3:
        return kernels::Ssse3(dst, src, bytes, tables);
#endif
    // Takes Kernel::Portable and, in a build without the x86 kernels, any other value too.
    default:
        return kernels::Portable(dst, src, bytes, tables);
    }
}

void MultiplyAccumulateMany(std::uint8_t* dst, const std::uint8_t* const* sources,
                            const FactorTables* const* tables, std::size_t count, std::size_t bytes,
                            Kernel kernel) {
#ifdef ZARVOK_RECOVERY_X86
    // Only this kernel has a form that takes several sources in one pass over dst. Factor 1 gets
    // no shortcut here: its tables multiply like any other.
    if (kernel == Kernel::GfniAvx512) {
        // Zero factors add nothing; the rest go through in groups.
        const std::uint8_t* groupSources[kernels::kMaxSources];
        const FactorTables* groupTables[kernels::kMaxSources];
        std::size_t n = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (tables[k]->factor == 0)
                continue;
            groupSources[n] = sources[k];
            groupTables[n] = tables[k];
            // Sends the group when it is full or the last source has joined it. n then restarts at
            // 0, so the fixed arrays never overflow.
            if (++n == kernels::kMaxSources || k + 1 == count) {
                kernels::GfniAvx512Many(dst, groupSources, groupTables, n, bytes);
                n = 0;
            }
        }
        // A zero factor in last place skips the check above, so a group may still be waiting:
        // factors 5, 0 can end the loop with n at 1. With no sources, or only zero factors, n is 0
        // and dst stays as it was.
        if (n)
            kernels::GfniAvx512Many(dst, groupSources, groupTables, n, bytes);
        return;
    }
#endif
    // One pass over dst for each source, with the shortcuts for factors 0 and 1 applied to each.
    for (std::size_t k = 0; k < count; ++k)
        MultiplyAccumulate(dst, sources[k], bytes, *tables[k], kernel);
}

void AddRegion(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes) {
#ifdef ZARVOK_RECOVERY_X86
    static const bool wide = __builtin_cpu_supports("avx512f");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (wide)
        return kernels::XorAvx512(dst, src, bytes);
    if (avx2)
        return kernels::XorAvx2(dst, src, bytes);
#endif
    std::size_t i = 0;
    // memcpy allows any alignment, and XOR gives the same bytes in either byte order. For 20
    // bytes, two steps cover 16 and the byte loop adds the last 4.
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, dst + i, 8);
        std::memcpy(&b, src + i, 8);
        a ^= b;
        std::memcpy(dst + i, &a, 8);
    }
    for (; i < bytes; ++i)
        dst[i] ^= src[i];
}

} // namespace zarvok::recovery
