// Piece-name rules on any names, one a line.
#include "engine/series/KnownSeries.h"
#include "engine/series/PieceNames.h"
#include "engine/series/PieceNaming.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zarvok;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    // Running up to and including text.size() yields an empty name for empty input and after a
    // final newline, so the rules meet that case too.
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
        // The last four characters are tried as an ending of their own: report.doc.001 gives .001.
        // Shorter names are tried whole.
        if (const auto number = PieceNumber(name.size() > 4 ? name.substr(name.size() - 4) : name))
            (void)NumberedPieceName(name, *number);
    }
    (void)PutPiecesInNumberOrder(names);
    // The series model's naming: whatever it claims must name back to itself.
    if (names.size() <= 256) {
        // Each naming is tested against all names, so the limits of 256 names and 8 namings keep
        // one input quick.
        for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
            const auto naming = NamingOf(names[i], names);
            if (!naming)
                continue;
            // A number read from a name must survive being written and read again. The rebuilt
            // name itself may differ from the one given.
            for (const std::string& name : names)
                if (const auto number = naming->NumberOf(name);
                    number && naming->NumberOf(naming->NameOf(*number)) != number)
                    __builtin_trap();
        }
        (void)SeriesInFolder(names);
    }
    return 0;
}
