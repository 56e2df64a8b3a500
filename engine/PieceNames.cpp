/*
 * Builds piece names from a source name, undoes that, and sorts a list of pieces by number.
 * "dir/a.txt" becomes "dir/a$txt.000" in MakePieceName, PieceBaseName cuts that to "dir/a$txt.",
 * and NumberedPieceName with 7 gives "dir/a$txt.007". RestoreSourceName turns this back into
 * "dir/a.txt".
 */
#include "engine/PieceNames.h"

#include "platform/NameOrder.h"

#include <algorithm>
#include <cstdio>

namespace zarvok {

namespace {

// Where the file's own name starts: after the last '/'.
std::string::size_type FileNameStart(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

std::string MakePieceName(const std::string& sourceName) {
    std::string name = sourceName;
    std::replace(name.begin() + static_cast<std::ptrdiff_t>(FileNameStart(name)), name.end(), '.',
                 '$');
    return name + ".000";
}

std::string PieceBaseName(const std::string& targetName) {
    return targetName.size() <= 3 ? std::string() : targetName.substr(0, targetName.size() - 3);
}

std::string NumberedPieceName(const std::string& baseName, long long pieceNumber) {
    char digits[32];
    // The width is a minimum: 7 gives "007", and 1000 keeps its four digits.
    std::snprintf(digits, sizeof digits, "%03lld", pieceNumber);
    return baseName + digits;
}

std::string RestoreSourceName(const std::string& pieceName) {
    const auto start = FileNameStart(pieceName);
    if (pieceName.find('$', start) == std::string::npos)
        return pieceName;
    // Only the file's own name counts: "dir/$001" has four bytes after the slash, so nothing would
    // be left of it.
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
    // One name with another stem, or with fewer than three bytes after it, leaves the whole list
    // untouched.
    for (const NameOrderKey& key : keys)
        if (key.Name().size() - key.Stem().size() < 3 || key.Stem() != keys.front().Stem())
            return false;
    // False here means nothing had to move, not that the names are no series.
    if (std::is_sorted(keys.begin(), keys.end()))
        return false;
    std::stable_sort(keys.begin(), keys.end());
    std::transform(keys.begin(), keys.end(), names.begin(),
                   [](const NameOrderKey& key) { return key.Name(); });
    return true;
}

} // namespace zarvok
