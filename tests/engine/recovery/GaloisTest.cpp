/*
 * Checks the 16-bit field arithmetic and the region routines built on it as a chain. The field
 * laws and known values pin gf::Multiply, the portable kernel is compared with gf::Multiply word
 * by word, and the other supported kernels are compared with the portable one. The generators
 * start from constant seeds, so a failing round comes back on the same machine.
 */
#include "FileBytes.h"
#include "engine/recovery/Galois16.h"
#include "engine/recovery/RegionMultiply.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace zarvok::recovery;

TEST(GaloisTest, InputConstantsAreTheFormatsPowersOfTwo) {
    // The exponents of 2 skip multiples of 3, 5, 17 and 257, the prime factors of 65535: 1, 2, 4,
    // 7, 8, 11, 13, 14, 16, 19, 22. From 2^16 on the values are reduced, so the ninth is 4107
    // (0x100B).
    const std::uint16_t first[] = {2, 4, 16, 128, 256, 2048, 8192, 16384, 4107, 32856, 17132};
    for (std::uint32_t i = 0; i < std::size(first); ++i)
        EXPECT_EQ(gf::InputConstant(i), first[i]) << i;
    EXPECT_NO_THROW(gf::InputConstantLog(gf::kMaxInputSlices - 1));
}

TEST(GaloisTest, FieldLaws) {
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        const auto a = static_cast<std::uint16_t>(random());
        // The low bit keeps b from being zero, which has no inverse to divide by.
        const auto b = static_cast<std::uint16_t>(random() | 1);
        const auto c = static_cast<std::uint16_t>(random());
        EXPECT_EQ(gf::Multiply(a, b), gf::Multiply(b, a));
        EXPECT_EQ(gf::Divide(gf::Multiply(a, b), b), a);
        // Distributive over XOR.
        EXPECT_EQ(gf::Multiply(a, static_cast<std::uint16_t>(b ^ c)),
                  gf::Multiply(a, b) ^ gf::Multiply(a, c));
    }
    // x^16 = x^12 + x^3 + x + 1
    EXPECT_EQ(gf::Multiply(0x8000, 2), 0x100B);
    // The field has 65535 nonzero elements, so any of them raised to that power is 1.
    EXPECT_EQ(gf::Power(2, 65535), 1);
    EXPECT_EQ(gf::Power(0x1234, 3), gf::Multiply(0x1234, gf::Multiply(0x1234, 0x1234)));
    EXPECT_EQ(gf::InputFactor(5, 7), gf::Power(gf::InputConstant(5), 7));
}

// Every vector kernel gives the portable kernel's bytes, at any length and at any
// offset of source and destination, one source at a time or several per pass.
TEST(GaloisTest, KernelsAgreeWithPortable) {
    // Room for 12 sources 17000 bytes apart, each up to 16 KiB long.
    const std::string bytes = zarvok::test::RandomBytes(1 << 18, 11);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::mt19937 random(5);
    // 0 and 1 take their own paths: give them a fair share.
    auto randomFactor = [&] {
        const auto pick = random() % 8;
        return static_cast<std::uint16_t>(pick < 2 ? pick : random());
    };
    for (Kernel kernel : kAllKernels) {
        // Portable is the reference here; comparing it with itself would prove nothing.
        if (kernel == Kernel::Portable)
            continue;
        if (!KernelSupported(kernel)) {
            GTEST_LOG_(INFO) << KernelName(kernel) << " not supported here";
            continue;
        }
        for (int round = 0; round < 300; ++round) {
            // The first eight rounds take the short lengths 0, 74, 148 up to 518 bytes. Doubling
            // keeps each length even, as a field word is two bytes.
            const std::size_t length = (round < 8 ? round * 37 : random() % 8192) * 2;
            const std::size_t dstOffset = random() % 64;
            const std::size_t sourceCount = 1 + random() % 12;
            std::vector<FactorTables> tables;
            std::vector<const std::uint8_t*> sources;
            for (std::size_t k = 0; k < sourceCount; ++k) {
                tables.emplace_back(k == 0 && round < 3 ? round : randomFactor());
                // Starts vary by up to 126 bytes and lengths reach 16382, so a source ends before
                // the next one's 17000-byte stride.
                sources.push_back(data + random() % 64 * 2 + k * 17000);
            }
            std::vector<std::uint8_t> expected(length + 64), single(length + 64), many;
            // The destinations start from the same random bytes, so a kernel that overwrites
            // instead of accumulating is caught.
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = single[i] = data[100000 + i];
            many = single;
            std::vector<const FactorTables*> tablePointers;
            for (std::size_t k = 0; k < sourceCount; ++k) {
                // The addresses hold because tables no longer grows at this point.
                tablePointers.push_back(&tables[k]);
                MultiplyAccumulate(expected.data() + dstOffset, sources[k], length, tables[k],
                                   Kernel::Portable);
                MultiplyAccumulate(single.data() + dstOffset, sources[k], length, tables[k],
                                   kernel);
            }
            MultiplyAccumulateMany(many.data() + dstOffset, sources.data(), tablePointers.data(),
                                   sourceCount, length, kernel);
            // Whole buffers are compared, so a write before the offset or past the length fails as
            // well.
            ASSERT_EQ(expected, single)
                << KernelName(kernel) << " factor " << tables[0].factor << " length " << length;
            ASSERT_EQ(expected, many)
                << KernelName(kernel) << " sources " << sourceCount << " length " << length;
        }
    }
}

TEST(GaloisTest, AddRegionIsXorAtAnyLengthAndOffset) {
    const std::string bytes = zarvok::test::RandomBytes(1 << 12, 12);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t length : {0, 1, 31, 64, 127, 128, 129, 1000}) {
        for (std::size_t offset : {0, 1, 33}) {
            // The bytes ahead of the offset are kept in both copies, to show that AddRegion leaves
            // them alone.
            std::vector<std::uint8_t> dst(data + 2000, data + 2000 + length + offset);
            std::vector<std::uint8_t> expected = dst;
            for (std::size_t i = 0; i < length; ++i)
                expected[offset + i] ^= data[offset + i];
            AddRegion(dst.data() + offset, data + offset, length);
            ASSERT_EQ(expected, dst) << length << " at " << offset;
        }
    }
}

TEST(GaloisTest, PortableKernelMultipliesEachWord) {
    const std::string bytes = zarvok::test::RandomBytes(4096, 2);
    const FactorTables tables(0xBEEF);
    std::vector<std::uint8_t> out(bytes.size(), 0);
    // Accumulating into zeros leaves the bare product, which is then read back as little-endian
    // words.
    MultiplyAccumulate(out.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       bytes.size(), tables, Kernel::Portable);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const std::uint16_t word =
            static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        const std::uint16_t got = out[i] | out[i + 1] << 8;
        ASSERT_EQ(got, gf::Multiply(word, 0xBEEF)) << i;
    }
}
