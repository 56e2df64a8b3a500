// The checksum-file parser on any text.
#include "engine/checksums/ChecksumFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto entries = zarvok::ParseChecksumLines(text, "fuzz.sha256");
    if (entries) {
        for (const auto& entry : *entries)
            (void)zarvok::IsNameInFolder(entry.name);
        // Which lines are pieces and which is the whole file is decided on any text.
        const zarvok::ChecksumFile file("fuzz.sha256", *entries);
        (void)file.Pieces();
        (void)file.LastPieceNumber();
    }
    return 0;
}
