// Piece-name rules on any names, one a line.
#include "engine/PieceNames.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarvok;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        names.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& name : names) {
        (void)MakePieceName(name);
        (void)PieceBaseName(name);
        (void)RestoreSourceName(name);
        (void)PieceNumber(name);
        (void)SeriesStem(name);
        (void)RebuiltFileName(name);
        (void)ChecksumFileNameFor(name);
        (void)IsChecksumFileName(name);
        if (const auto number = PieceNumber(name.size() > 4 ? name.substr(name.size() - 4) : name))
            (void)NumberedPieceName(name, *number);
    }
    (void)PutPiecesInNumberOrder(names);
    return 0;
}
