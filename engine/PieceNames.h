#pragma once

#include <string>
#include <vector>

namespace zarvok {

// Names are byte strings; '.' and '$' are single bytes in UTF-8, so the byte
// rules never touch a multi-byte character. The rules that trade '.' for '$'
// work on the file's own name, after the last '/': folders keep their dots and
// dollars byte for byte.

// Every '.' of the file's name becomes '$', then ".000" is appended.
std::string MakePieceName(const std::string& sourceName);
// The name less its last three bytes (empty for three bytes or fewer).
std::string PieceBaseName(const std::string& targetName);
// The base and the number, the number with at least three digits.
std::string NumberedPieceName(const std::string& baseName, long long pieceNumber);
// For a file name holding '$': the name less its last four bytes, every '$' made
// '.', in the same folder. A file name without '$' comes back unchanged; one of
// four bytes or fewer gives the empty name.
std::string RestoreSourceName(const std::string& pieceName);

// When every name is a numbered piece of one base (the base and three digits or
// more) and they stand out of number order, as a shell glob leaves pieces past
// 999, puts them in number order and returns true. Any other list stays as it is.
bool PutPiecesInNumberOrder(std::vector<std::string>& names);

} // namespace zarvok
