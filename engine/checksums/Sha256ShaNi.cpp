// Built with the SHA extensions enabled, and called only where the CPU has them.
#include "engine/checksums/Sha256Blocks.h"

#include <immintrin.h>

namespace zarvok::sha256 {

namespace {

// Aligned to 16 bytes because the rounds fetch four constants at a time with _mm_load_si128, which
// faults on an unaligned address.
alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The extensions keep the eight words as (A, B, E, F) and (C, D, G, H), each
// vector's highest lane first.
struct Words {
    __m128i abef, cdgh;
};

Words Load(const std::uint32_t* h) {
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)),
                                           0xb1); // lanes C D A B
    const __m128i hgfe =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4)), 0x1b);
    // The first vector joins A, B from dcba's low half to E, F from hgfe's high half; the blend
    // takes C, D from the high half of dcba and G, H from the low half of hgfe.
    return {_mm_alignr_epi8(dcba, hgfe, 8), _mm_blend_epi16(hgfe, dcba, 0xf0)};
}

// Undoes Load: the shuffles reverse the lanes so that A to D and E to H land in memory order
// again.
void Store(const Words& w, std::uint32_t* h) {
    const __m128i feba = _mm_shuffle_epi32(w.abef, 0x1b);
    const __m128i dchg = _mm_shuffle_epi32(w.cdgh, 0xb1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_blend_epi16(feba, dchg, 0xf0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// Four rounds: the schedule's words plus their constants, two rounds a call.
inline void FourRounds(Words& w, __m128i wk) {
    // Two rounds turn the old ABEF into the new CDGH, so only the new ABEF is computed and the two
    // members swap roles. The second call swaps them back. Each call reads the low two lanes of
    // wk, hence the shuffle that brings the upper two down.
    w.cdgh = _mm_sha256rnds2_epu32(w.cdgh, w.abef, wk);
    w.abef = _mm_sha256rnds2_epu32(w.abef, w.cdgh, _mm_shuffle_epi32(wk, 0x0e));
}

template <bool Two>
void Compress(std::uint32_t* state, std::uint32_t* second, const std::uint8_t* data,
              std::size_t blocks) {
    // The message's words are big-endian.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    Words a = Load(state);
    Words b = Two ? Load(second) : a;
    for (std::size_t block = 0; block < blocks; ++block, data += 64) {
        // Kept because SHA-256 adds the state from before a block to the result of its rounds.
        const Words startA = a, startB = b;
        __m128i w[16];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
        // Each vector holds four schedule words, so 16 vectors make the 64. For i = 4, giving
        // words 16 to 19, msg1 combines words 0 to 4, alignr picks words 9 to 12 (seven back), and
        // msg2 adds the part that depends on words 14 to 17, two of which it has just made.
        for (int i = 4; i < 16; ++i)
            w[i] = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w[i - 4], w[i - 3]),
                                                      _mm_alignr_epi8(w[i - 1], w[i - 2], 4)),
                                        w[i - 1]);
        for (int i = 0; i < 16; ++i) {
            const __m128i wk = _mm_add_epi32(
                w[i], _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * i)));
            FourRounds(a, wk);
            // The same wk serves both states, so the second digest costs only its rounds, not
            // another schedule.
            if constexpr (Two)
                FourRounds(b, wk);
        }
        a = {_mm_add_epi32(a.abef, startA.abef), _mm_add_epi32(a.cdgh, startA.cdgh)};
        if constexpr (Two)
            b = {_mm_add_epi32(b.abef, startB.abef), _mm_add_epi32(b.cdgh, startB.cdgh)};
    }
    // The states stay in registers across all blocks and are written back once, so the caller's
    // arrays are not current until the return.
    Store(a, state);
    if constexpr (Two)
        Store(b, second);
}

} // namespace

void CompressShaNi(std::uint32_t* state, std::uint32_t* second, const std::uint8_t* data,
                   std::size_t blocks) {
    // The choice is made once per call, which keeps the block loop free of a test for second.
    if (second)
        Compress<true>(state, second, data, blocks);
    else
        Compress<false>(state, nullptr, data, blocks);
}

} // namespace zarvok::sha256
