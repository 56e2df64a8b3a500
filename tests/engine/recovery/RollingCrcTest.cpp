/*
 * Compares different routes to the same CRC-32: one call against two chained ones, a window rolled
 * byte by byte against a fresh hash of that window, and a prepared extension by zeros against
 * Crc32Zeros. Apart from the known answer, the tests prove that the routes agree, so that first
 * check anchors the rest.
 */
#include "engine/recovery/RollingCrc.h"

#include "FileBytes.h"
#include "engine/recovery/Hashes.h"

#include <gtest/gtest.h>

using namespace zarvok::recovery;

namespace {

TEST(Crc32Test, KnownAnswerAndChaining) {
    EXPECT_EQ(Crc32(0, "123456789", 9), 0xcbf43926u);
    EXPECT_EQ(Crc32(0, "", 0), 0u);
    const std::string text = zarvok::test::RandomBytes(100000, 2);
    for (std::size_t cut : {0u, 1u, 15u, 64u, 4097u, 99999u})
        EXPECT_EQ(Crc32(Crc32(0, text.data(), cut), text.data() + cut, text.size() - cut),
                  Crc32(0, text.data(), text.size()))
            << cut;
}

TEST(RollingCrcTest, EveryWindowMatchesTheCrcOfItsBytes) {
    const std::string text = zarvok::test::RandomBytes(3000, 5);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t length : {1u, 2u, 7u, 64u, 1000u, 2999u, 3000u}) {
        SCOPED_TRACE(length);
        const RollingCrc32 rolling(length);
        std::uint32_t crc = Crc32(0, bytes, length);
        // Roll takes the byte entering at s + length, so the loop ends when that index leaves the
        // text: length 2999 rolls once, length 3000 not at all.
        for (std::size_t s = 0; s + length < text.size(); ++s) {
            crc = rolling.Roll(crc, bytes[s], bytes[s + length]);
            ASSERT_EQ(crc, Crc32(0, bytes + s + 1, length)) << "window at " << s + 1;
        }
    }
}

TEST(RollingCrcTest, ZeroExtensionMatchesHashingTheZeros) {
    const std::string text = zarvok::test::RandomBytes(777, 9);
    for (std::uint64_t zeros : {0u, 1u, 3u, 4096u, 1000003u}) {
        SCOPED_TRACE(zeros);
        const Crc32ZeroExtension extension(zeros);
        for (std::size_t length : {0u, 1u, 777u}) {
            const std::uint32_t crc = Crc32(0, text.data(), length);
            EXPECT_EQ(extension.Apply(crc), Crc32Zeros(crc, zeros)) << length;
        }
    }
}

} // namespace
