#include "engine/recovery/RegionKernels.h"

#ifdef ZARVOK_RECOVERY_X86

#include <immintrin.h>

// y = A x over GF(2) for a 16-bit word x = (xl, xh) and y = (yl, yh) splits into
// four 8x8 blocks: yl = Ll xl + Hl xh, yh = Lh xl + Hh xh. vgf2p8affineqb
// applies one 8x8 block to every byte, so the words' low and high bytes are
// first gathered into vectors of their own and the results interleaved back.
namespace zarvok::recovery::kernels {

namespace {

#define ZARVOK_GFNI_256 __attribute__((target("gfni,avx2")))
#define ZARVOK_GFNI_512 __attribute__((target("gfni,avx512f,avx512bw,avx512vl,avx512vbmi")))

struct Matrices512 {
    __m512i lowToLow, highToLow, lowToHigh, highToHigh;
};

ZARVOK_GFNI_512 inline Matrices512 Load512(const FactorTables& t) {
    return {_mm512_set1_epi64(static_cast<long long>(t.lowToLow)),
            _mm512_set1_epi64(static_cast<long long>(t.highToLow)),
            _mm512_set1_epi64(static_cast<long long>(t.lowToHigh)),
            _mm512_set1_epi64(static_cast<long long>(t.highToHigh))};
}

// Byte indices for vpermt2b over the 128 bytes of two vectors.
struct Permutes512 {
    __m512i lowBytes, highBytes, firstWords, secondWords;
};

ZARVOK_GFNI_512 inline Permutes512 MakePermutes512() {
    alignas(64) std::uint8_t low[64], high[64], first[64], second[64];
    for (int k = 0; k < 64; ++k) {
        low[k] = static_cast<std::uint8_t>(2 * k);
        high[k] = static_cast<std::uint8_t>(2 * k + 1);
    }
    // Word k of the result: low byte k of the low vector, high byte k (from
    // the second table, index + 64) of the high vector.
    for (int k = 0; k < 32; ++k) {
        first[2 * k] = static_cast<std::uint8_t>(k);
        first[2 * k + 1] = static_cast<std::uint8_t>(64 + k);
        second[2 * k] = static_cast<std::uint8_t>(32 + k);
        second[2 * k + 1] = static_cast<std::uint8_t>(96 + k);
    }
    return {_mm512_load_si512(low), _mm512_load_si512(high), _mm512_load_si512(first),
            _mm512_load_si512(second)};
}

} // namespace

ZARVOK_GFNI_256 void GfniAvx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
                              const FactorTables& t) {
    const __m256i lowToLow = _mm256_set1_epi64x(static_cast<long long>(t.lowToLow));
    const __m256i highToLow = _mm256_set1_epi64x(static_cast<long long>(t.highToLow));
    const __m256i lowToHigh = _mm256_set1_epi64x(static_cast<long long>(t.lowToHigh));
    const __m256i highToHigh = _mm256_set1_epi64x(static_cast<long long>(t.highToHigh));
    // Per 128-bit lane: the 8 low bytes, then the 8 high bytes.
    const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0,
                                           2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32));
        a = _mm256_shuffle_epi8(a, split);
        b = _mm256_shuffle_epi8(b, split);
        const __m256i xl = _mm256_unpacklo_epi64(a, b);
        const __m256i xh = _mm256_unpackhi_epi64(a, b);
        const __m256i yl = _mm256_xor_si256(_mm256_gf2p8affine_epi64_epi8(xl, lowToLow, 0),
                                            _mm256_gf2p8affine_epi64_epi8(xh, highToLow, 0));
        const __m256i yh = _mm256_xor_si256(_mm256_gf2p8affine_epi64_epi8(xl, lowToHigh, 0),
                                            _mm256_gf2p8affine_epi64_epi8(xh, highToHigh, 0));
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(d,
                            _mm256_xor_si256(_mm256_loadu_si256(d), _mm256_unpacklo_epi8(yl, yh)));
        _mm256_storeu_si256(
            d + 1, _mm256_xor_si256(_mm256_loadu_si256(d + 1), _mm256_unpackhi_epi8(yl, yh)));
    }
    Portable(dst + i, src + i, bytes - i, t);
}

ZARVOK_GFNI_512 void GfniAvx512(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
                                const FactorTables& t) {
    const Matrices512 m = Load512(t);
    const Permutes512 p = MakePermutes512();
    std::size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        const __m512i a = _mm512_loadu_si512(src + i);
        const __m512i b = _mm512_loadu_si512(src + i + 64);
        const __m512i xl = _mm512_permutex2var_epi8(a, p.lowBytes, b);
        const __m512i xh = _mm512_permutex2var_epi8(a, p.highBytes, b);
        const __m512i yl = _mm512_xor_si512(_mm512_gf2p8affine_epi64_epi8(xl, m.lowToLow, 0),
                                            _mm512_gf2p8affine_epi64_epi8(xh, m.highToLow, 0));
        const __m512i yh = _mm512_xor_si512(_mm512_gf2p8affine_epi64_epi8(xl, m.lowToHigh, 0),
                                            _mm512_gf2p8affine_epi64_epi8(xh, m.highToHigh, 0));
        std::uint8_t* d = dst + i;
        _mm512_storeu_si512(d, _mm512_xor_si512(_mm512_loadu_si512(d),
                                                _mm512_permutex2var_epi8(yl, p.firstWords, yh)));
        _mm512_storeu_si512(d + 64,
                            _mm512_xor_si512(_mm512_loadu_si512(d + 64),
                                             _mm512_permutex2var_epi8(yl, p.secondWords, yh)));
    }
    GfniAvx2(dst + i, src + i, bytes - i, t);
}

namespace {

// The words of 128 bytes at src split into low and high bytes, multiplied, and
// added to yl and yh.
ZARVOK_GFNI_512 inline void AddProduct(__m512i& yl, __m512i& yh, const std::uint8_t* src,
                                       const Permutes512& p, const __m512i (&m)[4]) {
    const __m512i a = _mm512_loadu_si512(src);
    const __m512i b = _mm512_loadu_si512(src + 64);
    const __m512i xl = _mm512_permutex2var_epi8(a, p.lowBytes, b);
    const __m512i xh = _mm512_permutex2var_epi8(a, p.highBytes, b);
    // 0x96: three-way XOR.
    yl = _mm512_ternarylogic_epi64(yl, _mm512_gf2p8affine_epi64_epi8(xl, m[0], 0),
                                   _mm512_gf2p8affine_epi64_epi8(xh, m[1], 0), 0x96);
    yh = _mm512_ternarylogic_epi64(yh, _mm512_gf2p8affine_epi64_epi8(xl, m[2], 0),
                                   _mm512_gf2p8affine_epi64_epi8(xh, m[3], 0), 0x96);
}

// dst's 128 bytes ^= the words whose low bytes are yl and high bytes yh.
ZARVOK_GFNI_512 inline void AddWords(std::uint8_t* dst, __m512i yl, __m512i yh,
                                     const Permutes512& p) {
    _mm512_storeu_si512(dst, _mm512_xor_si512(_mm512_loadu_si512(dst),
                                              _mm512_permutex2var_epi8(yl, p.firstWords, yh)));
    _mm512_storeu_si512(dst + 64,
                        _mm512_xor_si512(_mm512_loadu_si512(dst + 64),
                                         _mm512_permutex2var_epi8(yl, p.secondWords, yh)));
}

} // namespace

ZARVOK_GFNI_512 void GfniAvx512Many(std::uint8_t* dst, const std::uint8_t* const* sources,
                                    const FactorTables* const* tables, std::size_t count,
                                    std::size_t bytes) {
    const Permutes512 p = MakePermutes512();
    std::size_t i = 0;
    // kBlocks blocks of 128 bytes at a time: each source's matrices are set up
    // once for all of them.
    constexpr std::size_t kBlocks = 2;
    for (; i + 128 * kBlocks <= bytes; i += 128 * kBlocks) {
        __m512i yl[kBlocks], yh[kBlocks];
        for (std::size_t b = 0; b < kBlocks; ++b)
            yl[b] = yh[b] = _mm512_setzero_si512();
        for (std::size_t k = 0; k < count; ++k) {
            const Matrices512 t = Load512(*tables[k]);
            const __m512i m[4] = {t.lowToLow, t.highToLow, t.lowToHigh, t.highToHigh};
            for (std::size_t b = 0; b < kBlocks; ++b)
                AddProduct(yl[b], yh[b], sources[k] + i + 128 * b, p, m);
        }
        for (std::size_t b = 0; b < kBlocks; ++b)
            AddWords(dst + i + 128 * b, yl[b], yh[b], p);
    }
    for (std::size_t k = 0; k < count; ++k)
        GfniAvx512(dst + i, sources[k] + i, bytes - i, *tables[k]);
}

__attribute__((target("avx512f"))) void XorAvx512(std::uint8_t* dst, const std::uint8_t* src,
                                                  std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        _mm512_storeu_si512(
            dst + i, _mm512_xor_si512(_mm512_loadu_si512(dst + i), _mm512_loadu_si512(src + i)));
        _mm512_storeu_si512(dst + i + 64, _mm512_xor_si512(_mm512_loadu_si512(dst + i + 64),
                                                           _mm512_loadu_si512(src + i + 64)));
    }
    XorAvx2(dst + i, src + i, bytes - i);
}

} // namespace zarvok::recovery::kernels

#endif
