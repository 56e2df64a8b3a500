#pragma once

#include "engine/checksums/Sha256.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarvok {

// Two SHA-256 digests of one stream of bytes: the whole's, of everything fed,
// and the part's, of what came since the last EndPart (the pieces of a split
// and the file they make). Where the CPU has the SHA extensions and the part
// began at a 64-byte boundary of the whole, each block is scheduled once for
// both; elsewhere they are two hashes.
class Sha256Pair {
public:
    Sha256Pair();

    void Update(const void* data, std::size_t size);
    // The part's digest (64 hex digits); the next part starts here.
    std::string EndPart();
    std::string WholeHex() const;

private:
    // A digest of our own making, with the extensions.
    struct State {
        std::uint32_t h[8];
        std::uint64_t length = 0;
        std::uint8_t buffer[64];

        State();
        void Update(const std::uint8_t* data, std::size_t size);
        std::string Hex() const;
    };

    bool extensions_;
    State part_, whole_;
    Sha256 partOther_, wholeOther_; // without them
};

} // namespace zarvok
