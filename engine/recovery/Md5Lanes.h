#pragma once

#include <cstddef>
#include <cstdint>

// MD5 of several streams at once, one stream per SIMD lane: a stream's steps
// depend each on the last, so a single stream leaves the vector units idle.
// Only what the files built for each instruction set share: no library code.
namespace zarvok::recovery::md5 {

// state holds word w of lane l at state[w * lanes + l]; lane l reads `blocks`
// 64-byte blocks from data[l] on.
using LanesFunction = void (*)(std::uint32_t* state, const std::uint8_t* const* data,
                               std::size_t blocks);

#if defined(__x86_64__)
inline constexpr std::size_t kAvx512Lanes = 16;
inline constexpr std::size_t kAvx2Lanes = 8;
void LanesAvx512(std::uint32_t* state, const std::uint8_t* const* data, std::size_t blocks);
void LanesAvx2(std::uint32_t* state, const std::uint8_t* const* data, std::size_t blocks);
#endif

} // namespace zarvok::recovery::md5
