#pragma once

#include <string>

namespace zarvok {

// Names are byte strings; '.' and '$' are single bytes in UTF-8, so the byte
// rules never touch a multi-byte character.

// Every '.' becomes '$', then ".000" is appended.
std::string MakePieceName(const std::string& sourceName);
// The name less its last three bytes (empty for three bytes or fewer).
std::string PieceBaseName(const std::string& targetName);
// The base and the number, the number with at least three digits.
std::string NumberedPieceName(const std::string& baseName, long long pieceNumber);
// For a name holding '$': its first length-4 bytes with every '$' made '.'.
// A name without '$' comes back unchanged.
std::string RestoreSourceName(const std::string& pieceName);

} // namespace zarvok
