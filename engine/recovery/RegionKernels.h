#pragma once

#include "engine/recovery/RegionMultiply.h"

// The kernels behind MultiplyAccumulate, each built for its instruction set.
// Each handles any even length: what is left after its whole vectors goes to
// the portable kernel.
namespace zarvok::recovery::kernels {

void Portable(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, const FactorTables& t);

#if defined(__x86_64__) || defined(__i386__)
#define ZARVOK_RECOVERY_X86 1

void Ssse3(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, const FactorTables& t);
void Avx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, const FactorTables& t);
void GfniAvx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes, const FactorTables& t);
void GfniAvx512(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes,
                const FactorTables& t);
// Up to kMaxSources sources per pass over dst.
inline constexpr std::size_t kMaxSources = 8;
void GfniAvx512Many(std::uint8_t* dst, const std::uint8_t* const* sources,
                    const FactorTables* const* tables, std::size_t count, std::size_t bytes);
void XorAvx512(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes);
void XorAvx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t bytes);
#endif

} // namespace zarvok::recovery::kernels
