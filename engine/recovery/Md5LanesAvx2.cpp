// Built with AVX2 enabled, and called only where the CPU has it.
#include "engine/recovery/Md5Lanes.h"
#include "engine/recovery/Md5Steps.h"

#include <immintrin.h>

namespace zarvok::recovery::md5 {

namespace {

// The operations Compress is written over, each on eight lanes of 32 bits.
struct Avx2Ops {
    using V = __m256i;
    static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    static V Set(std::uint32_t k) { return _mm256_set1_epi32(static_cast<int>(k)); }
    // Takes the bit of y where x is 1 and that of z where x is 0, without a separate NOT.
    static V F(V x, V y, V z) {
        return _mm256_xor_si256(z, _mm256_and_si256(x, _mm256_xor_si256(y, z)));
    }
    // The same selection with z as the selector: x where z is 1, y where it is 0.
    static V G(V x, V y, V z) {
        return _mm256_xor_si256(y, _mm256_and_si256(z, _mm256_xor_si256(x, y)));
    }
    static V H(V x, V y, V z) { return _mm256_xor_si256(_mm256_xor_si256(x, y), z); }
    // The exclusive or with all ones is NOT z.
    static V I(V x, V y, V z) {
        return _mm256_xor_si256(y, _mm256_or_si256(x, _mm256_xor_si256(z, _mm256_set1_epi32(-1))));
    }
    // AVX2 has no 32-bit rotate, so the bits shifted out at the top are brought back at the
    // bottom.
    template <int R> static V Rotl(V x) {
        return _mm256_or_si256(_mm256_slli_epi32(x, R), _mm256_srli_epi32(x, 32 - R));
    }
};

// m[half * 8 + j] = word half * 8 + j of each lane's block: two 8x8 transposes.
inline void LoadWords(__m256i (&m)[16], const std::uint8_t* const* data, std::size_t offset) {
    for (int half = 0; half < 2; ++half) {
        __m256i r[8], a[8], b[8];
        for (int l = 0; l < 8; ++l)
            r[l] =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data[l] + offset + 32 * half));
        for (int k = 0; k < 4; ++k) {
            // Unpacks stay within 128-bit lanes: a[0] holds words 0 and 1 of rows 0 and 1 in its
            // low lane, and words 4 and 5 in its high lane.
            a[2 * k] = _mm256_unpacklo_epi32(r[2 * k], r[2 * k + 1]);
            a[2 * k + 1] = _mm256_unpackhi_epi32(r[2 * k], r[2 * k + 1]);
        }
        // b[4k + c], 128-bit lane q: word 4q + c of rows 4k to 4k + 3.
        for (int k = 0; k < 2; ++k) {
            b[4 * k] = _mm256_unpacklo_epi64(a[4 * k], a[4 * k + 2]);
            b[4 * k + 1] = _mm256_unpackhi_epi64(a[4 * k], a[4 * k + 2]);
            b[4 * k + 2] = _mm256_unpacklo_epi64(a[4 * k + 1], a[4 * k + 3]);
            b[4 * k + 3] = _mm256_unpackhi_epi64(a[4 * k + 1], a[4 * k + 3]);
        }
        for (int c = 0; c < 4; ++c) {
            // 0x20 joins the two low lanes, giving word c of all eight rows; 0x31 joins the high
            // lanes, giving word 4 + c.
            m[half * 8 + c] = _mm256_permute2x128_si256(b[c], b[4 + c], 0x20);
            m[half * 8 + 4 + c] = _mm256_permute2x128_si256(b[c], b[4 + c], 0x31);
        }
    }
}

} // namespace

// The state stays in vectors over the whole run and goes back to memory after the last block; with
// blocks at 0 it is stored unchanged.
void LanesAvx2(std::uint32_t* state, const std::uint8_t* const* data, std::size_t blocks) {
    __m256i s[4];
    for (int w = 0; w < 4; ++w)
        s[w] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + w * 8));
    for (std::size_t block = 0; block < blocks; ++block) {
        __m256i m[16];
        LoadWords(m, data, block * 64);
        Compress<Avx2Ops>(s, m);
    }
    for (int w = 0; w < 4; ++w)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + w * 8), s[w]);
}

} // namespace zarvok::recovery::md5
