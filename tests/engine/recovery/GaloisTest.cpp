#include "FileBytes.h"
#include "engine/recovery/Galois16.h"
#include "engine/recovery/RegionMultiply.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace zarvok::recovery;

TEST(GaloisTest, InputConstantsAreTheFormatsPowersOfTwo) {
    const std::uint16_t first[] = {2, 4, 16, 128, 256, 2048, 8192, 16384, 4107, 32856, 17132};
    for (std::uint32_t i = 0; i < std::size(first); ++i)
        EXPECT_EQ(gf::InputConstant(i), first[i]) << i;
    EXPECT_NO_THROW(gf::InputConstantLog(gf::kMaxInputSlices - 1));
}

TEST(GaloisTest, FieldLaws) {
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        const auto a = static_cast<std::uint16_t>(random());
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
    EXPECT_EQ(gf::Power(2, 65535), 1);
    EXPECT_EQ(gf::Power(0x1234, 3), gf::Multiply(0x1234, gf::Multiply(0x1234, 0x1234)));
    EXPECT_EQ(gf::InputFactor(5, 7), gf::Power(gf::InputConstant(5), 7));
}

// Every vector kernel gives the portable kernel's bytes, at any length and offset.
TEST(GaloisTest, KernelsAgreeWithPortable) {
    const std::string bytes = zarvok::test::RandomBytes(1 << 16, 11);
    std::mt19937 random(5);
    for (Kernel kernel : {Kernel::Ssse3, Kernel::Avx2}) {
        if (!KernelSupported(kernel)) {
            GTEST_LOG_(INFO) << KernelName(kernel) << " not supported here";
            continue;
        }
        for (int round = 0; round < 300; ++round) {
            const auto factor = static_cast<std::uint16_t>(round < 3 ? round : random());
            const std::size_t offset = random() % 64 * 2;
            const std::size_t length = (random() % 8192) * 2;
            std::vector<std::uint8_t> expected(length), actual(length);
            for (std::size_t i = 0; i < length; ++i)
                expected[i] = actual[i] = static_cast<std::uint8_t>(bytes[20000 + i]);
            const auto* src = reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
            const FactorTables tables(factor);
            MultiplyAccumulate(expected.data(), src, length, tables, Kernel::Portable);
            MultiplyAccumulate(actual.data(), src, length, tables, kernel);
            ASSERT_EQ(expected, actual) << KernelName(kernel) << " factor " << factor;
        }
    }
}

TEST(GaloisTest, PortableKernelMultipliesEachWord) {
    const std::string bytes = zarvok::test::RandomBytes(4096, 2);
    const FactorTables tables(0xBEEF);
    std::vector<std::uint8_t> out(bytes.size(), 0);
    MultiplyAccumulate(out.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       bytes.size(), tables, Kernel::Portable);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const std::uint16_t word =
            static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        const std::uint16_t got = out[i] | out[i + 1] << 8;
        ASSERT_EQ(got, gf::Multiply(word, 0xBEEF)) << i;
    }
}
