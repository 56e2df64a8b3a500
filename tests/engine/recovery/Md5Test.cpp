/*
 * Holds the engine's Md5 against published digests and against OpenSSL. It covers one-shot
 * hashing, a stream fed in two parts, a stream closed with a run of zeros, and many streams
 * advanced together by UpdateMany. The random text comes from fixed seeds, and the tests keep or
 * rebuild the exact bytes a stream was fed, so Reference can hash the same bytes in one go.
 */
#include "FileBytes.h"
#include "engine/HashBlocks.h"
#include "engine/recovery/Hashes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace zarvok::recovery;

namespace {

std::string Hex(const Md5Digest& d) {
    return zarvok::LowerHex(d.data(), d.size());
}

// OpenSSL's MD5, the oracle.
Md5Digest Reference(const std::string& bytes) {
    Md5Digest d{};
    unsigned int length = 0;
    // The one-shot call writes the 16 digest bytes straight into d; the null engine selects
    // OpenSSL's default implementation.
    EVP_Digest(bytes.data(), bytes.size(), d.data(), &length, EVP_md5(), nullptr);
    return d;
}

TEST(Md5Test, KnownAnswers) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(Hex(Md5Of(text.data(), text.size())), digest) << '"' << text << '"';
}

TEST(Md5Test, PiecewiseAndZeroPaddedMatchTheWhole) {
    const std::string text = zarvok::test::RandomBytes(5000, 3);
    // The cuts lie around the 64-byte block: 63 leaves a block one byte short, 64 fills it, 65
    // leaves one byte waiting. Cut 0 makes the first Update empty.
    for (std::size_t cut : {0u, 1u, 63u, 64u, 65u, 127u, 4999u}) {
        Md5 md5;
        md5.Update(text.data(), cut);
        md5.Update(text.data() + cut, text.size() - cut);
        EXPECT_EQ(md5.Final(), Reference(text)) << cut;
        // The same object is used again, so Final has to leave it as a fresh stream.
        // FinalWithZeros is then called five times on this one prefix, so it must not change the
        // stream.
        md5.Update(text.data(), cut);
        // With cut 0, 55 zeros plus the 0x80 byte and the 8-byte length fill exactly one block,
        // while 56 spill into a second.
        for (std::size_t zeros : {0u, 1u, 55u, 56u, 4097u})
            EXPECT_EQ(md5.FinalWithZeros(zeros),
                      Reference(text.substr(0, cut) + std::string(zeros, '\0')))
                << cut << " + " << zeros;
    }
}

// Every lane width the CPU has, against the oracle: streams of unequal
// lengths, some with bytes already waiting in their buffer, fed in rounds.
TEST(Md5Test, EveryLaneWidthMatchesTheOracle) {
    const std::string text = zarvok::test::RandomBytes(40000, 11);
    for (const Md5Lanes& lanes : SupportedMd5Lanes()) {
        SCOPED_TRACE(lanes.name);
        for (std::size_t count : {1u, 2u, 8u, 9u, 17u, 40u}) {
            std::vector<Md5> streams(count);
            std::vector<std::string> fed(count);
            for (std::size_t k = 0; k < count; ++k) {
                // Leads run from 0 to 69 bytes: stream 5 gets 65, one full block and one waiting
                // byte, and stream 6 wraps round to 8.
                const std::size_t lead = (k * 13) % 70;
                streams[k].Update(text.data() + k, lead);
                fed[k] = text.substr(k, lead);
            }
            for (int round = 0; round < 3; ++round) {
                std::vector<Md5*> pointers;
                std::vector<const std::uint8_t*> data;
                std::vector<std::size_t> sizes;
                for (std::size_t k = 0; k < count; ++k) {
                    // Offsets stay below 20000 and sizes below 9000, so a chunk ends well inside
                    // the 40000 bytes of text. Stream 0 gets size 0 in the first round, an empty
                    // chunk beside full ones.
                    const std::size_t offset = (k * 977 + round * 4111) % 20000;
                    // Equal lengths for most, as a split's pieces; others differ.
                    const std::size_t size = k % 3 ? 6400 : (k * 1237 + round * 311) % 9000;
                    pointers.push_back(&streams[k]);
                    data.push_back(reinterpret_cast<const std::uint8_t*>(text.data()) + offset);
                    sizes.push_back(size);
                    // fed must grow by the same bytes in the same order as the stream, or the
                    // oracle hashes something else.
                    fed[k] += text.substr(offset, size);
                }
                Md5::UpdateMany(pointers.data(), data.data(), sizes.data(), count, lanes);
            }
            for (std::size_t k = 0; k < count; ++k)
                ASSERT_EQ(Hex(streams[k].Final()), Hex(Reference(fed[k])))
                    << count << " streams, stream " << k;
        }
    }
}

} // namespace
