/*
 * Checks the one-shot Sha256::HexOf against published digests, then uses it as the yardstick for
 * the other ways to hash: updates in pieces, Sha256Pair's part and whole digests, and
 * HashNamedFile. A fault in HexOf therefore shows first in KnownDigests, and the later comparisons
 * mean little until that test passes. The last test covers names that HashNamedFile must refuse
 * and a read that fails midway.
 */
#include "engine/checksums/Sha256.h"

#include "FaultFileSystem.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "engine/checksums/Sha256Pair.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zarvok;
using namespace zarvok::test;

namespace {} // namespace

// The FIPS 180-2 examples and one of a million bytes.
TEST(Sha256, KnownDigests) {
    // The 56-byte message needs a second 64-byte block, since the padding byte and the 8-byte
    // length no longer fit: 56 + 1 + 8 = 65.
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256::HexOf(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

TEST(Sha256, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    const std::string bytes = RandomBytes((1 << 20) + 1, 7);
    Sha256 hash;
    std::size_t done = 0;
    // Sizes run 0, 1, 4, 13, 40, 121 and so on, so updates start at odd places within a block. The
    // + 1 gets the loop past the empty first update.
    for (std::size_t size = 0; done < bytes.size(); size = size * 3 + 1) {
        const std::size_t n = std::min(size, bytes.size() - done);
        hash.Update(bytes.data() + done, n);
        done += n;
    }
    EXPECT_EQ(hash.HexDigest(), Sha256::HexOf(bytes));
}

TEST(Sha256, ADigestMidwayLeavesTheHashOpenAndResetStartsAgain) {
    Sha256 hash;
    hash.Update("ab", 2);
    // Taking the digest must not close the hash: the "c" added next has to give the digest of
    // "abc".
    EXPECT_EQ(hash.HexDigest(), Sha256::HexOf("ab"));
    hash.Update("c", 1);
    EXPECT_EQ(hash.HexDigest(), Sha256::HexOf("abc"));
    hash.Reset();
    hash.Update("xyz", 3);
    EXPECT_EQ(hash.HexDigest(), Sha256::HexOf("xyz"));
}

// Sizes about the 1 MiB chunk, read whole and in short reads.
// The parts' and the whole's digests against one-shot ones, with parts that
// start on a block boundary of the whole (scheduled once for both) and
// inside a block (two hashes), fed in uneven chunks.
TEST(Sha256Pair, PartsAndTheWholeMatchSeparateDigests) {
    const std::string bytes = RandomBytes(300000, 4);
    // Each row adds up to 300000. In the second, parts start at 0, 1, 64, 128, 100128 and 233128;
    // of these 0, 64 and 128 are multiples of the 64-byte block.
    const std::vector<std::vector<std::size_t>> partings = {
        {65536, 65536, 65536, 65536, 37856}, // a split's pieces
        {1, 63, 64, 100000, 133000, 66872},  // out of step, then in step again
        {300000},
        {0, 128, 299872},
    };
    for (const auto& parts : partings) {
        for (std::size_t chunk : {std::size_t{1000}, std::size_t{65536}, std::size_t{7}}) {
            Sha256Pair pair;
            std::size_t at = 0;
            for (std::size_t part : parts) {
                // A part of 0 bytes gets no Update at all, and EndPart must still give the digest
                // of nothing.
                for (std::size_t done = 0; done < part;) {
                    const std::size_t n = std::min(chunk, part - done);
                    pair.Update(bytes.data() + at + done, n);
                    done += n;
                }
                ASSERT_EQ(pair.EndPart(), Sha256::HexOf(std::string_view(bytes).substr(at, part)))
                    << "part at " << at << ", chunks of " << chunk;
                at += part;
            }
            EXPECT_EQ(pair.WholeHex(), Sha256::HexOf(bytes)) << "chunks of " << chunk;
        }
    }
}

TEST(HashFile, HashesTheWholeFile) {
    TempFolder dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1} << 20, (std::size_t{1} << 20) + 1,
                                   (std::size_t{2} << 20) + 3}) {
        // 65537 is one byte more than 1024 blocks and divides none of the nonzero sizes, so capped
        // reads end inside a block and the last one is shorter.
        for (const std::size_t chunkCap : {std::size_t{0}, std::size_t{65537}}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, reads capped at " << chunkCap);
            const std::string bytes = RandomBytes(size, size);
            WriteFile(dir / "f", bytes);
            FaultFileSystem files;
            files.chunkCap = chunkCap;
            const Expected<std::string> digest = HashNamedFile(files, dir / "f");
            ASSERT_TRUE(digest);
            EXPECT_EQ(*digest, Sha256::HexOf(bytes));
        }
    }
}

// Only regular files that are no links: a piece swapped for a link to /dev/zero
// or a FIFO must not keep the hash running or waiting for ever.
TEST(HashFile, NamesTheReasonItCannotOpenOrRead) {
    TempFolder dir;
    WriteFile(dir / "f", RandomBytes(3 << 20));
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_symlink(dir / "f", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // On Linux, opening a FIFO for reading and writing does not wait for a peer. Held until the
    // loop ends, it keeps a writer present, so a reader would wait for bytes instead of seeing the
    // end.
    const int writer = ::open((dir / "fifo").c_str(), O_RDWR);
    FaultFileSystem files;
    files.readFailName = dir / "f";
    // The file is 3 MiB, so the failure comes midway, and a digest of the first part must not be
    // returned.
    files.readFailAfter = 1 << 20;
    // Refusals by file type carry error 0, failed calls their errno. /dev/zero is IsLink through
    // the link and NotRegular by its own name, so a link is reported as such whatever it points
    // to.
    const struct {
        std::string name;
        FileFault fault;
        int error;
    } cases[] = {
        {dir / "absent", FileFault::SystemError, ENOENT},
        {dir / "f", FileFault::SystemError, EIO},
        {dir / "zero", FileFault::IsLink, 0},
        {dir / "link", FileFault::IsLink, 0},
        {dir / "fifo", FileFault::NotRegular, 0},
        {"/dev/zero", FileFault::NotRegular, 0},
        {dir.Path(), FileFault::NotRegular, 0},
    };
    for (const auto& c : cases) {
        const Expected<std::string> digest = HashNamedFile(files, c.name);
        ASSERT_FALSE(digest) << c.name;
        EXPECT_EQ(digest.Error().fault, c.fault) << c.name;
        EXPECT_EQ(digest.Error().error, c.error) << c.name;
    }
    ::close(writer);
}
