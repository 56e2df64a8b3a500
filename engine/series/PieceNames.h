#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// Series. A series is any run NAME.NNN of one folder (three digits or more,
// numbered from 1), whoever made it: report$doc.001, coreutils' f.bin.001,
// 7-Zip's big.001.

// The number of a piece's trailing digits: three or more of them, above 0
// ("001", "0001", "1000"); nullopt otherwise.
std::optional<long long> PieceNumber(std::string_view digits);
// The name less its trailing digits when they are a piece number: the part every
// piece of its series shares ("dir/report$doc."); nullopt for any other name.
std::optional<std::string> SeriesStem(const std::string& pieceName);
// The file a series rebuilds, in the pieces' folder: the stem less a final '.',
// every '$' of the file's own name made '.' ("dir/report$doc.001" gives
// "dir/report.doc", "f.bin.003" gives "f.bin"). Nullopt for a name that is no
// piece or whose stem names no file.
std::optional<std::string> RebuiltFileName(const std::string& pieceName);
// The file a series of stem (with its folder) rebuilds: the stem less a final
// '.', every '$' of the file's own name made '.'. Nullopt when nothing is left.
std::optional<std::string> RebuiltFileNameOfStem(std::string stem);
// The checksum file of the series pieceName belongs to: the rebuilt file's name
// and ".sha256", beside the pieces. Empty when there is no rebuilt name.
std::string ChecksumFileNameFor(const std::string& pieceName);
// Whether path names a checksum file (it ends in ".sha256").
bool IsChecksumFileName(const std::string& path);

} // namespace zarvok
