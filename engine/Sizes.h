#pragma once

#include <cstdint>

namespace zarvok {

// The unit of sizes, of the gauge and of the split's room test: 1 KB.
inline constexpr std::int64_t kBlock = 1024;

// The piece size a split takes when none is chosen, in KB: a 1.44 MB floppy's.
inline constexpr std::int64_t kFloppyPieceKb = 1423;

} // namespace zarvok
