// Recovery data pinned to what the par2 client made for the same two files, so
// the field, the input constants and the order of the slices are checked
// without par2 installed.
#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/recovery/Recovery.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace zarvok::recovery;
using namespace zarvok::test;

namespace {

constexpr std::size_t kBlock = 64;

// 64 bytes: byte i is (i * step + start) mod 256.
std::string Pattern(unsigned step, unsigned start) {
    std::string bytes(kBlock, '\0');
    for (unsigned i = 0; i < kBlock; ++i)
        bytes[i] = static_cast<char>((i * step + start) & 0xFF);
    return bytes;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    for (const unsigned char byte : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

struct KnownSlice {
    std::uint32_t exponent;
    const char* hex; // the slice's data as par2 wrote it
};

// par2cmdline 0.8.1, in a folder holding first.bin = Pattern(37, 11) and
// second.bin = Pattern(101, 200):
//   par2 create -s64 -c1 set first.bin second.bin
//   par2 create -s64 -f1000 -c1 set first.bin second.bin
// Exponent 0 makes every factor 1 (the slice is the XOR of the inputs); 1000
// needs each input's constant, so the order of the slices: the two File IDs
// sort one way from their first byte, the other way as the format's
// little-endian numbers.
const KnownSlice kMadeByPar2[] = {
    {0, "c31dc78dc305cf85c30dc7bd43055f8543fd478d43054f85c30dc79dc305ff85"
        "c31dc78dc3054f85430d47fd43055f85433dc78dc305cf85c30dc79dc3053f85"},
    {1000, "8c1dd93a0915cd0e493eb4b3d227d7d8d98e2cd17e50292c57b58dbfc516152d"
           "1dbbbb8f643237a733f8ed23b092467e5e71561784f953eac613ef0a54b08167"},
};

TEST(RecoveryKnownAnswerTest, RecoverySlicesAreThoseOfPar2) {
    for (const KnownSlice& known : kMadeByPar2) {
        SCOPED_TRACE(known.exponent);
        TempFolder dir;
        WriteFile(dir / "first.bin", Pattern(37, 11));
        WriteFile(dir / "second.bin", Pattern(101, 200));
        CreateRequest request;
        request.inputs = {dir / "first.bin", dir / "second.bin"};
        request.base = dir / "set";
        request.blockSize = kBlock;
        request.recoveryBlocks = known.exponent + 1;
        const Error made = CreateRecoveryFiles(request);
        ASSERT_FALSE(made) << ErrorCodeName(made.code) << " " << made.file;

        RecoverySet set;
        const Error loaded = LoadRecoverySet(RecoveryFilesBeside(dir / "set.par2"), set);
        ASSERT_FALSE(loaded) << ErrorCodeName(loaded.code) << " " << loaded.file;
        ASSERT_EQ(set.recovery.size(), known.exponent + 1);
        const RecoverySlice& slice = set.recovery[known.exponent];
        EXPECT_EQ(slice.exponent, known.exponent);
        EXPECT_EQ(Hex(ReadFile(slice.path).substr(slice.offset, kBlock)), known.hex);
    }
}

} // namespace
