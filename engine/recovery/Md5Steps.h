#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

// The 64 steps of MD5's compression (RFC 1321), written once over a vector
// type: Ops::V holds one 32-bit word of each of several independent streams,
// so one call compresses a block of every stream. Included by each file that
// builds it for an instruction set, hence the unnamed namespace.
namespace zarvok::recovery::md5 {
namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The message word step i adds.
constexpr std::size_t WordOf(std::size_t i) {
    switch (i / 16) {
    case 0:
        return i;
    case 1:
        return (5 * i + 1) % 16;
    case 2:
        return (3 * i + 5) % 16;
    default:
        return (7 * i) % 16;
    }
}

// Step i updates one of the four words; the other three are its inputs, in order.
template <class Ops, std::size_t I>
inline void Step(typename Ops::V (&v)[4], const typename Ops::V (&m)[16]) {
    constexpr std::size_t target = (4 - I % 4) % 4;
    using V = typename Ops::V;
    V& a = v[target];
    const V b = v[(target + 1) % 4], c = v[(target + 2) % 4], d = v[(target + 3) % 4];
    V mixed;
    if constexpr (I < 16)
        mixed = Ops::F(b, c, d);
    else if constexpr (I < 32)
        mixed = Ops::G(b, c, d);
    else if constexpr (I < 48)
        mixed = Ops::H(b, c, d);
    else
        mixed = Ops::I(b, c, d);
    const V sum = Ops::Add(Ops::Add(a, mixed), Ops::Add(m[WordOf(I)], Ops::Set(kSine[I])));
    a = Ops::Add(b, Ops::template Rotl<kShift[I / 16][I % 4]>(sum));
}

template <class Ops, std::size_t... I>
inline void Steps(typename Ops::V (&v)[4], const typename Ops::V (&m)[16],
                  std::index_sequence<I...>) {
    (Step<Ops, I>(v, m), ...);
}

// state += the compression of one 64-byte block given as its 16 words.
template <class Ops>
inline void Compress(typename Ops::V (&state)[4], const typename Ops::V (&m)[16]) {
    typename Ops::V v[4] = {state[0], state[1], state[2], state[3]};
    Steps<Ops>(v, m, std::make_index_sequence<64>());
    for (int k = 0; k < 4; ++k)
        state[k] = Ops::Add(state[k], v[k]);
}

} // namespace
} // namespace zarvok::recovery::md5
