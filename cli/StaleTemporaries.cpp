#include "cli/StaleTemporaries.h"

#include "engine/series/PieceNames.h"
#include "platform/TemporaryFile.h"

namespace zarvok::cli {

namespace {

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// "dir/report.doc.vol3+2.par2" and "dir/report.doc.par2" give "dir/report.doc".
std::string RecoveryBase(std::string path) {
    path.resize(path.size() - 5); // less ".par2"
    const auto dot = path.rfind('.');
    if (dot != std::string::npos && path.compare(dot, 4, ".vol") == 0 &&
        path.find('+', dot) != std::string::npos)
        path.resize(dot);
    return path;
}

} // namespace

std::vector<std::string> RemoveSeriesTemporaries(const std::string& pieceOrRecoveryFile) {
    const std::string& path = pieceOrRecoveryFile;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    std::vector<std::string> prefixes;
    if (path.ends_with(".par2")) {
        const std::string base = RecoveryBase(path);
        prefixes = {NameOf(base) + ".", NameOf(PieceBaseName(MakePieceName(base)))};
    } else {
        // A split's first piece name (NAME.000) is no piece yet: its first piece is.
        const std::string stem = SeriesStem(path).value_or(PieceBaseName(path));
        const auto rebuilt = RebuiltFileName(NumberedPieceName(stem, 1));
        prefixes = {NameOf(stem)};
        if (rebuilt)
            prefixes.push_back(NameOf(*rebuilt) + ".");
    }
    return RemoveStaleTemporaries(folder, prefixes);
}

} // namespace zarvok::cli
