#pragma once

#include "engine/Sizes.h"
#include "platform/Translate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarvok::cli {

inline constexpr std::int64_t kKb = kBlock;
// The smallest piece the split makes.
inline constexpr std::int64_t kSmallestPiece = kKb;

// The window's size presets by a name a shell can take, in bytes.
struct SizePresetName {
    const char* name;
    std::int64_t kb;
    const char* says; // for --help, translated there
};
inline constexpr SizePresetName kSizePresetNames[] = {
    {"floppy", kFloppyPieceKb, N_("1.44 MB floppy disk (the default)")},
    {"cd", 716800, N_("700 MB CD")},
    {"dvd", 4590208, N_("4.7 GB single-layer DVD")},
    {"fat32", 4194303, N_("largest file FAT32 holds: 4 GiB less 1 KB")},
    {"mail", 18000, N_("25 MB mail limit, once base64 has added its third")},
};
// "floppy": what the split cuts when no size is given.
inline constexpr std::int64_t kDefaultPieceSize = kFloppyPieceKb * kKb;

// Reads --size: a preset name; a whole number of KB as the window reads it
// (StrToInt: decimal, or '$' and hex digits, with an optional sign); or a
// number, decimals allowed, with a unit as coreutils reads it: K, M, G, T and
// KiB, MiB, ... are powers of 1024, KB, MB, GB, TB powers of 1000 (1.5G, 700MiB,
// 4.7GB). The result is in bytes, rounded down. Throws UsageError, for a piece
// below 1 KB too.
std::int64_t ParsePieceSize(const std::string& text);

// The piece size in bytes that cuts sourceSize bytes into exactly count pieces,
// the last one no longer than the others; nullopt with the reason when no such
// size of 1 KB or more exists.
std::optional<std::int64_t> PieceSizeForCount(std::int64_t sourceSize, std::int64_t count,
                                              std::string& reason);

// How many pieces a split of sourceSize bytes in pieces of pieceSize makes.
std::int64_t PieceCountOf(std::int64_t sourceSize, std::int64_t pieceSize);

// "1.4 MiB", "716800 KB"-free sizes for people: bytes in B, KiB, MiB, GiB or TiB
// with one decimal below 100 of a unit.
std::string ReadableSize(std::int64_t bytes);

} // namespace zarvok::cli
