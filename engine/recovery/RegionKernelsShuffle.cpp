/*
 * Adds factor * src to dst over 16-bit words by splitting each word into four nibbles and XORing
 * their four products. The multiplying kernels read the same finished FactorTables, so they give
 * the same bytes and differ only in how many words one step handles. The vector kernels take whole
 * blocks and pass what is left to Portable, which can also run alone. XorAvx2 is the plain
 * addition, needing no tables and no word boundaries. No state is kept between calls.
 */
#include "engine/recovery/RegionKernels.h"

#ifdef ZARVOK_RECOVERY_X86
#include <immintrin.h>
#endif

// The nibble-table kernels: each nibble of a word looked up in a table of its
// products, with a byte shuffle in the vector kernels.
namespace zarvok::recovery::kernels {

// Multiplication distributes over XOR, so a word's product is the XOR of its nibbles' products.
// The word 0x1234 is stored as 0x34, 0x12 and reads products[0][4], products[1][3], products[2][2]
// and products[3][1].
void Portable(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
              const FactorTables& t) {
    // Testing i + 1 keeps the pair inside the region and also holds for bytes == 0, where bytes -
    // 1 would wrap. An odd last byte would be left unchanged.
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const unsigned lo = src[i];
        const unsigned hi = src[i + 1];
        const std::uint16_t p = t.products[0][lo & 15] ^ t.products[1][lo >> 4] ^
                                t.products[2][hi & 15] ^ t.products[3][hi >> 4];
        // Both source bytes are already read here, so dst may be the same region as src.
        dst[i] ^= static_cast<std::uint8_t>(p & 0xff);
        dst[i + 1] ^= static_cast<std::uint8_t>(p >> 8);
    }
}

#ifdef ZARVOK_RECOVERY_X86

// Per 128-bit lane: the bytes of 8 words of a and 8 of b are split into their low
// and high bytes, each nibble is looked up, and the product bytes are interleaved
// back into words.
__attribute__((target("ssse3"))) void Ssse3(std::uint8_t* dst, const std::uint8_t* src,
                                            std::size_t bytes, const FactorTables& t) {
    // The byte shuffle writes zero where an index has its top bit set, so indices must be cut down
    // to 0..15 before a lookup.
    const __m128i mask = _mm_set1_epi8(0x0f);
    const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    __m128i lo[4], hi[4];
    for (int k = 0; k < 4; ++k) {
        // This is the aligned load: it relies on the alignas(16) of the low and high rows in
        // FactorTables. Source and destination use unaligned loads instead.
        lo[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(t.low[k]));
        hi[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(t.high[k]));
    }
    std::size_t i = 0;
    // For 70 bytes the loop runs twice and stops at i = 64, leaving 6 bytes, or three words, to
    // Portable.
    for (; i + 32 <= bytes; i += 32) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        a = _mm_shuffle_epi8(a, split);
        b = _mm_shuffle_epi8(b, split);
        // After the split each vector has its low bytes in the lower half and its high bytes in
        // the upper half. Joining equal halves gives the low bytes of all 16 words in wl and the
        // high bytes in wh, both in word order.
        const __m128i wl = _mm_unpacklo_epi64(a, b);
        const __m128i wh = _mm_unpackhi_epi64(a, b);
        const __m128i n0 = _mm_and_si128(wl, mask);
        // There is no shift of single bytes, so 16-bit lanes are shifted and bits of the upper
        // byte spill into the lower one. The lane 0xAB12 becomes 0x0AB1, and the mask turns its
        // low byte 0xB1 into the wanted nibble 1.
        const __m128i n1 = _mm_and_si128(_mm_srli_epi16(wl, 4), mask);
        const __m128i n2 = _mm_and_si128(wh, mask);
        const __m128i n3 = _mm_and_si128(_mm_srli_epi16(wh, 4), mask);
        // Low and high nibbles of both input bytes affect both output bytes, so the same four
        // indices are used twice: on the low rows for rl and on the high rows for rh.
        const __m128i rl =
            _mm_xor_si128(_mm_xor_si128(_mm_shuffle_epi8(lo[0], n0), _mm_shuffle_epi8(lo[1], n1)),
                          _mm_xor_si128(_mm_shuffle_epi8(lo[2], n2), _mm_shuffle_epi8(lo[3], n3)));
        const __m128i rh =
            _mm_xor_si128(_mm_xor_si128(_mm_shuffle_epi8(hi[0], n0), _mm_shuffle_epi8(hi[1], n1)),
                          _mm_xor_si128(_mm_shuffle_epi8(hi[2], n2), _mm_shuffle_epi8(hi[3], n3)));
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        // With rl as the first operand each low byte lands before its high byte, which restores
        // little-endian words.
        _mm_storeu_si128(d, _mm_xor_si128(_mm_loadu_si128(d), _mm_unpacklo_epi8(rl, rh)));
        _mm_storeu_si128(d + 1, _mm_xor_si128(_mm_loadu_si128(d + 1), _mm_unpackhi_epi8(rl, rh)));
    }
    Portable(dst + i, src + i, bytes - i, t);
}

// The same steps as Ssse3 on two 128-bit lanes at once, 32 words per turn.
__attribute__((target("avx2"))) void Avx2(std::uint8_t* dst, const std::uint8_t* src,
                                          std::size_t bytes, const FactorTables& t) {
    const __m256i mask = _mm256_set1_epi8(0x0f);
    const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0,
                                           2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    __m256i lo[4], hi[4];
    for (int k = 0; k < 4; ++k) {
        // The 256-bit byte shuffle looks up only within its own lane, so both lanes need a copy of
        // the row.
        lo[k] =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.low[k])));
        hi[k] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(t.high[k])));
    }
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32));
        a = _mm256_shuffle_epi8(a, split);
        b = _mm256_shuffle_epi8(b, split);
        // Unpacking stays within lanes, so wl holds the low bytes of words 0-7, 16-23, 8-15 and
        // 24-31 in that order. The lane-wise unpacks at the end undo this: the low one yields
        // words 0-15, the high one words 16-31. Changing just one of the two steps would scramble
        // the words.
        const __m256i wl = _mm256_unpacklo_epi64(a, b);
        const __m256i wh = _mm256_unpackhi_epi64(a, b);
        const __m256i n0 = _mm256_and_si256(wl, mask);
        const __m256i n1 = _mm256_and_si256(_mm256_srli_epi16(wl, 4), mask);
        const __m256i n2 = _mm256_and_si256(wh, mask);
        const __m256i n3 = _mm256_and_si256(_mm256_srli_epi16(wh, 4), mask);
        const __m256i rl = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(lo[0], n0), _mm256_shuffle_epi8(lo[1], n1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(lo[2], n2), _mm256_shuffle_epi8(lo[3], n3)));
        const __m256i rh = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_shuffle_epi8(hi[0], n0), _mm256_shuffle_epi8(hi[1], n1)),
            _mm256_xor_si256(_mm256_shuffle_epi8(hi[2], n2), _mm256_shuffle_epi8(hi[3], n3)));
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(d,
                            _mm256_xor_si256(_mm256_loadu_si256(d), _mm256_unpacklo_epi8(rl, rh)));
        _mm256_storeu_si256(
            d + 1, _mm256_xor_si256(_mm256_loadu_si256(d + 1), _mm256_unpackhi_epi8(rl, rh)));
    }
    Portable(dst + i, src + i, bytes - i, t);
}

// Works on bytes, so odd lengths are fine. XorAvx512 also ends here with its last 0 to 127 bytes.
__attribute__((target("avx2"))) void XorAvx2(std::uint8_t* dst, const std::uint8_t* src,
                                             std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(
            d, _mm256_xor_si256(_mm256_loadu_si256(d),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i))));
    }
    // For 100 bytes, three vectors cover 96 and this loop adds the last 4.
    for (; i < bytes; ++i)
        dst[i] ^= src[i];
}

#endif

} // namespace zarvok::recovery::kernels
