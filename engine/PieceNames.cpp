#include "engine/PieceNames.h"

#include <algorithm>
#include <cstdio>

namespace zarvok {

std::string MakePieceName(const std::string& sourceName) {
    std::string name = sourceName;
    std::replace(name.begin(), name.end(), '.', '$');
    return name + ".000";
}

std::string PieceBaseName(const std::string& targetName) {
    return targetName.size() <= 3 ? std::string() : targetName.substr(0, targetName.size() - 3);
}

std::string NumberedPieceName(const std::string& baseName, long long pieceNumber) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%03lld", pieceNumber);
    return baseName + digits;
}

std::string RestoreSourceName(const std::string& pieceName) {
    if (pieceName.find('$') == std::string::npos)
        return pieceName;
    if (pieceName.size() <= 4)
        return std::string();
    std::string name = pieceName.substr(0, pieceName.size() - 4);
    std::replace(name.begin(), name.end(), '$', '.');
    return name;
}

} // namespace zarvok
