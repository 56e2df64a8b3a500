// Built with AVX-512 enabled, and called only where the CPU has it.
#include "engine/recovery/Md5Lanes.h"
#include "engine/recovery/Md5Steps.h"

#include <immintrin.h>

// GCC 12's own AVX-512 intrinsics read an undefined vector as their unused
// merge source and warn about it (its bug 105593).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace zarvok::recovery::md5 {

namespace {

struct Avx512Ops {
    using V = __m512i;
    static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
    static V Set(std::uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
    // The truth tables of F, G, H and I over (x, y, z) = (0xf0, 0xcc, 0xaa).
    static V F(V x, V y, V z) { return _mm512_ternarylogic_epi32(x, y, z, 0xca); }
    static V G(V x, V y, V z) { return _mm512_ternarylogic_epi32(x, y, z, 0xe4); }
    static V H(V x, V y, V z) { return _mm512_ternarylogic_epi32(x, y, z, 0x96); }
    static V I(V x, V y, V z) { return _mm512_ternarylogic_epi32(x, y, z, 0x39); }
    template <int R> static V Rotl(V x) { return _mm512_rol_epi32(x, R); }
};

// m[j] = word j of each lane's block: a 16x16 transpose of the blocks' words.
inline void LoadWords(__m512i (&m)[16], const std::uint8_t* const* data, std::size_t offset) {
    __m512i r[16], a[16], b[16];
    for (int l = 0; l < 16; ++l)
        r[l] = _mm512_loadu_si512(data[l] + offset);
    for (int k = 0; k < 8; ++k) {
        a[2 * k] = _mm512_unpacklo_epi32(r[2 * k], r[2 * k + 1]);
        a[2 * k + 1] = _mm512_unpackhi_epi32(r[2 * k], r[2 * k + 1]);
    }
    // b[4k + c], 128-bit lane q: word 4q + c of rows 4k to 4k + 3.
    for (int k = 0; k < 4; ++k) {
        b[4 * k] = _mm512_unpacklo_epi64(a[4 * k], a[4 * k + 2]);
        b[4 * k + 1] = _mm512_unpackhi_epi64(a[4 * k], a[4 * k + 2]);
        b[4 * k + 2] = _mm512_unpacklo_epi64(a[4 * k + 1], a[4 * k + 3]);
        b[4 * k + 3] = _mm512_unpackhi_epi64(a[4 * k + 1], a[4 * k + 3]);
    }
    for (int c = 0; c < 4; ++c) {
        const __m512i low01 = _mm512_shuffle_i32x4(b[c], b[4 + c], 0x44);
        const __m512i high01 = _mm512_shuffle_i32x4(b[c], b[4 + c], 0xee);
        const __m512i low23 = _mm512_shuffle_i32x4(b[8 + c], b[12 + c], 0x44);
        const __m512i high23 = _mm512_shuffle_i32x4(b[8 + c], b[12 + c], 0xee);
        m[c] = _mm512_shuffle_i32x4(low01, low23, 0x88);
        m[4 + c] = _mm512_shuffle_i32x4(low01, low23, 0xdd);
        m[8 + c] = _mm512_shuffle_i32x4(high01, high23, 0x88);
        m[12 + c] = _mm512_shuffle_i32x4(high01, high23, 0xdd);
    }
}

} // namespace

void LanesAvx512(std::uint32_t* state, const std::uint8_t* const* data, std::size_t blocks) {
    __m512i s[4];
    for (int w = 0; w < 4; ++w)
        s[w] = _mm512_loadu_si512(state + w * 16);
    for (std::size_t block = 0; block < blocks; ++block) {
        __m512i m[16];
        LoadWords(m, data, block * 64);
        Compress<Avx512Ops>(s, m);
    }
    for (int w = 0; w < 4; ++w)
        _mm512_storeu_si512(state + w * 16, s[w]);
}

} // namespace zarvok::recovery::md5
