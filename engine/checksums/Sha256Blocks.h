#pragma once

#include <cstddef>
#include <cstdint>

// SHA-256's compression (FIPS 180-4) with the x86 SHA extensions, built in a
// file of its own for them and called only where the CPU has them.
namespace zarvok::sha256 {

#if defined(__x86_64__)
// Compresses `blocks` 64-byte blocks from data into state (h0..h7), and into
// second as well when given: the message schedule is worked out once for both
// and their rounds interleave, so two digests of the same bytes cost little
// more than one.
void CompressShaNi(std::uint32_t* state, std::uint32_t* second, const std::uint8_t* data,
                   std::size_t blocks);
#endif

} // namespace zarvok::sha256
