/*
 * Converts between a source file's name, the names of its pieces and the name of the file they
 * rebuild, working on strings alone. PieceNumber decides whether trailing digits make a piece,
 * SeriesStem cuts them off, RebuiltFileName turns that stem into a file name and
 * ChecksumFileNameFor adds its suffix. A refusal travels up this chain as nullopt and ends as an
 * empty string. Wherever '.' and '$' are traded, FileNameStart keeps the change out of the folder
 * part.
 */
#include "engine/series/PieceNames.h"

#include "platform/NameOrder.h"
#include "platform/PathNames.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace zarvok {

namespace {

constexpr std::string_view kChecksumSuffix = ".sha256";

// Where the file's own name starts: after the last '/'.
std::string::size_type FileNameStart(const std::string& name) {
    return FolderPrefixOf(name).size();
}

} // namespace

std::string MakePieceName(const std::string& sourceName) {
    std::string name = sourceName;
    // Starting past the folder turns "a.d/report.doc" into "a.d/report$doc", not "a$d/report$doc".
    std::replace(name.begin() + static_cast<std::ptrdiff_t>(FileNameStart(name)), name.end(), '.',
                 '$');
    return name + ".000";
}

std::string PieceBaseName(const std::string& targetName) {
    return targetName.size() <= 3 ? std::string() : targetName.substr(0, targetName.size() - 3);
}

std::string NumberedPieceName(const std::string& baseName, long long pieceNumber) {
    char digits[32];
    // Three is a minimum width: 7 gives "007" and 1000 gives "1000".
    std::snprintf(digits, sizeof digits, "%03lld", pieceNumber);
    return baseName + digits;
}

std::string RestoreSourceName(const std::string& pieceName) {
    const auto start = FileNameStart(pieceName);
    if (pieceName.find('$', start) == std::string::npos)
        return pieceName;
    // Taking four bytes from so short a name would leave no file name, or cut into the folder and
    // put start past the end.
    if (pieceName.size() - start <= 4)
        return std::string();
    std::string name = pieceName.substr(0, pieceName.size() - 4);
    std::replace(name.begin() + static_cast<std::ptrdiff_t>(start), name.end(), '$', '.');
    return name;
}

bool PutPiecesInNumberOrder(std::vector<std::string>& names) {
    if (names.empty())
        return false;
    std::vector<NameOrderKey> keys(names.begin(), names.end());
    for (const NameOrderKey& key : keys)
        if (key.Name().size() - key.Stem().size() < 3 || key.Stem() != keys.front().Stem())
            return false;
    // True means the order changed, so a list already in order gives false like one that is no
    // series.
    if (std::is_sorted(keys.begin(), keys.end()))
        return false;
    std::stable_sort(keys.begin(), keys.end());
    std::transform(keys.begin(), keys.end(), names.begin(),
                   [](const NameOrderKey& key) { return key.Name(); });
    return true;
}

std::optional<long long> PieceNumber(std::string_view digits) {
    if (digits.size() < 3)
        return std::nullopt;
    long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // "000" fails on the value, "12a" on the end pointer, and a number too large for long long on
    // the error code.
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1)
        return std::nullopt;
    return number;
}

std::optional<std::string> SeriesStem(const std::string& pieceName) {
    const NameOrderKey key(pieceName);
    const std::string_view digits = std::string_view(key.Name()).substr(key.Stem().size());
    if (!PieceNumber(digits))
        return std::nullopt;
    return std::string(key.Stem());
}

std::optional<std::string> RebuiltFileName(const std::string& pieceName) {
    const std::optional<std::string> stem = SeriesStem(pieceName);
    if (!stem)
        return std::nullopt;
    return RebuiltFileNameOfStem(*stem);
}

std::optional<std::string> RebuiltFileNameOfStem(std::string stem) {
    const auto start = FileNameStart(stem);
    // The size check comes first because back() needs a non-empty string. Only one '.' goes, so
    // "f..001" rebuilds "f.".
    if (stem.size() > start && stem.back() == '.')
        stem.pop_back();
    if (stem.size() == start)
        return std::nullopt;
    std::replace(stem.begin() + static_cast<std::ptrdiff_t>(start), stem.end(), '$', '.');
    return stem;
}

std::string ChecksumFileNameFor(const std::string& pieceName) {
    const std::optional<std::string> rebuilt = RebuiltFileName(pieceName);
    return rebuilt ? *rebuilt + std::string(kChecksumSuffix) : std::string();
}

bool IsChecksumFileName(const std::string& path) {
    return path.size() > kChecksumSuffix.size() &&
           std::string_view(path).substr(path.size() - kChecksumSuffix.size()) == kChecksumSuffix;
}

} // namespace zarvok
