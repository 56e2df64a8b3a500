/*
 * Feeds malformed, truncated and randomly damaged recovery files to LoadRecoverySet, and sets that
 * load in some tests on to CheckFiles and RebuildFile. Parts builds a small signed set in memory,
 * so a case can lie in one field while the packet hashes still agree. CountingFileSystem stands
 * between the loader and the disk to bound how much is read. The Error results convert to true on
 * failure, which is why success is written as ASSERT_FALSE.
 */
#include "RecoveryFixture.h"
#include "engine/FileSystem.h"
#include "engine/recovery/Packets.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

using namespace zarvok;
using namespace zarvok::test;
using namespace zarvok::recovery;
namespace pk = zarvok::recovery::packet;

namespace {

std::string AsString(const pk::Bytes& b) {
    return std::string(b.begin(), b.end());
}

// A small well-formed set: file "a.bin" (100 bytes) in 64-byte slices, with the
// parts a case may change before the packets are signed.
struct Parts {
    std::uint64_t sliceSize = 64;
    std::string name = "a.bin";
    std::uint64_t length = 100;
    // Written over the count in the encoded main packet, while the list of file IDs keeps its
    // single entry.
    std::uint32_t mainCount = 1;
    // 100 bytes in 64-byte slices make two, the second one short.
    std::size_t checksums = 2;

    std::string Build() const {
        pk::FileDescription d;
        d.length = length;
        d.name = name;
        // The ID is computed from the changed name and length, so a case is refused for its lie
        // and not for an ID that fails to match.
        d.fileId = pk::FileIdOf(d.md5First16k, length, name);
        pk::Main main;
        main.sliceSize = sliceSize;
        main.recoveryFileIds = {d.fileId};
        pk::Bytes mainBody = pk::EncodeMain(main);
        // The count follows the 8-byte slice size. It must be changed before the set ID and the
        // packet hash are computed, or the packet would fail on its hash first.
        pk::PutU32(mainBody.data() + 8, mainCount);
        const Md5Digest setId = Md5Of(mainBody.data(), mainBody.size());
        pk::SliceChecksums c;
        c.fileId = d.fileId;
        c.slices.resize(checksums);
        // The main packet has to come first: WithLength, the truncations and the flipped byte all
        // aim at it by position.
        return AsString(pk::Build(setId, pk::kMain, mainBody)) +
               AsString(pk::Build(setId, pk::kFileDescription, pk::EncodeFileDescription(d))) +
               AsString(pk::Build(setId, pk::kSliceChecksums, pk::EncodeSliceChecksums(c))) +
               AsString(pk::Build(setId, pk::kCreator, pk::EncodeCreator("test")));
    }
};

std::string WithLength(std::string file, std::uint64_t length) {
    // The length field sits right behind the 8-byte magic, so this changes the first packet only
    // and leaves its hash as it was.
    pk::PutU64(reinterpret_cast<std::uint8_t*>(file.data()) + 8, length);
    return file;
}

struct HostileCase {
    const char* name;
    // Called when the case runs, so each file is built from fresh Parts.
    std::function<std::string()> contents;
    ErrorCode expected;
};

TEST(HostileInputTest, EachLieGetsItsError) {
    const auto with = [](std::function<void(Parts&)> change) {
        return [change] {
            Parts p;
            change(p);
            return p.Build();
        };
    };
    // The truncation points follow from the layout: a 64-byte header and a 28-byte body (slice
    // size 8, count 4, one ID 16) end the main packet at byte 92. Cutting at 70 loses it, while
    // cutting at 100 keeps it and loses the packets after it.
    const std::vector<HostileCase> cases = {
        {"well formed", with([](Parts&) {}), ErrorCode::None},
        {"slice size 0", with([](Parts& p) { p.sliceSize = 0; }), ErrorCode::BadBlockSize},
        {"slice size 6", with([](Parts& p) { p.sliceSize = 6; }), ErrorCode::BadBlockSize},
        {"slice size 2^62 for 100 bytes", with([](Parts& p) {
             // 2^62 is a multiple of 4, and a single checksum matches the single slice, so only
             // the size itself is left to object to.
             p.sliceSize = 1ull << 62;
             p.checksums = 1;
         }),
         ErrorCode::BadBlockSize},
        {"2^32 slices", with([](Parts& p) { p.length = p.sliceSize << 32; }),
         ErrorCode::TooManyBlocks},
        {"length 2^64-1", with([](Parts& p) { p.length = ~std::uint64_t{0}; }),
         ErrorCode::TooManyBlocks},
        {"checksum count lies", with([](Parts& p) { p.checksums = 5; }), ErrorCode::IncompleteSet},
        {"main count lies", with([](Parts& p) { p.mainCount = 1000; }), ErrorCode::NoRecoverySet},
        {"main count lies by one", with([](Parts& p) { p.mainCount = 2; }),
         ErrorCode::NoRecoverySet},
        {"name with folder", with([](Parts& p) { p.name = "../etc/passwd"; }),
         ErrorCode::BadFileName},
        {"absolute name", with([](Parts& p) { p.name = "/tmp/x"; }), ErrorCode::BadFileName},
        {"packet length past the end", [] { return WithLength(Parts().Build(), 1 << 20); },
         ErrorCode::NoRecoverySet},
        {"packet length 2^63", [] { return WithLength(Parts().Build(), 1ull << 63); },
         ErrorCode::NoRecoverySet},
        {"packet length not a multiple of 4", [] { return WithLength(Parts().Build(), 78); },
         ErrorCode::NoRecoverySet},
        {"packet length below a header", [] { return WithLength(Parts().Build(), 8); },
         ErrorCode::NoRecoverySet},
        {"truncated in the main packet", [] { return Parts().Build().substr(0, 70); },
         ErrorCode::NoRecoverySet},
        {"truncated after the main packet", [] { return Parts().Build().substr(0, 100); },
         ErrorCode::IncompleteSet},
        {"flipped byte in the main packet",
         [] {
             std::string s = Parts().Build();
             // Byte 66 lies in the slice size, just past the header, and the hash is not computed
             // again.
             s[66] ^= 1;
             return s;
         },
         ErrorCode::NoRecoverySet},
        {"empty file", [] { return std::string(); }, ErrorCode::NoRecoverySet},
        {"magic only", [] { return std::string("PAR2\0PKT", 8); }, ErrorCode::NoRecoverySet},
    };
    TempFolder dir;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "x.par2", c.contents());
        RecoverySet set;
        EXPECT_EQ(LoadRecoverySet({dir / "x.par2"}, set).code, c.expected);
    }
}

TEST(HostileInputTest, FifoAndFolderAreNotRead) {
    TempFolder dir;
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that tried it
    // would hang this test.
    ASSERT_EQ(::mkfifo((dir / "fifo.par2").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "dir.par2").c_str(), 0700), 0);
    RecoverySet set;
    EXPECT_EQ(LoadRecoverySet({dir / "fifo.par2", dir / "dir.par2"}, set).code,
              ErrorCode::NoRecoverySet);
    ASSERT_EQ(set.report.filesSkipped.size(), 2u);
    EXPECT_EQ(set.report.filesSkipped[0].code, ErrorCode::NotRegularFile);
    EXPECT_EQ(set.report.filesSkipped[1].code, ErrorCode::NotRegularFile);
    // A set file that is a FIFO is NotRegular, never read or replaced.
    WriteFile(dir / "x.par2", Parts().Build());
    ASSERT_FALSE(LoadRecoverySet({dir / "x.par2"}, set));
    ASSERT_EQ(::mkfifo((dir / "a.bin").c_str(), 0600), 0);
    SetCheck check;
    ASSERT_FALSE(CheckFiles(set, dir.Path(), check));
    EXPECT_EQ(check.files[0].status, recovery::FileState::NotRegular);
    // Nothing of the 100-byte file can be used, so both of its 64-byte slices are needed.
    EXPECT_EQ(check.blocksNeeded, 2u);
}

// Counts the bytes read at an offset, which is how the set reader reads.
class CountingFileSystem : public FileSystem {
public:
    std::int64_t ReadAt(const FileHandle& file, void* buffer, std::size_t count,
                        std::int64_t offset) override {
        const std::int64_t got = FileSystem::ReadAt(file, buffer, count, offset);
        // End of file and errors add nothing; a negative result cast to unsigned would wrap the
        // total.
        if (got > 0)
            bytesRead += static_cast<std::uint64_t>(got);
        return got;
    }
    std::uint64_t bytesRead = 0;
};

// However many false packet starts come before the set, each byte is read about
// once: no fresh window per false start.
TEST(HostileInputTest, FalseStartsAreReadOnce) {
    // The explicit size keeps the zero byte inside the magic, where a plain C string would end
    // after PAR2.
    const std::string magic("PAR2\0PKT", 8);
    // A header that looks whole but whose hash is wrong.
    std::string header = magic + std::string(56, '\0');
    // 64 is the length of a bare header, so the length is plausible and only the hash can give it
    // away.
    pk::PutU64(reinterpret_cast<std::uint8_t*>(header.data()) + 8, 64);
    const struct {
        const char* name;
        std::string unit;
    } cases[] = {
        {"magics back to back", magic},
        {"headers with wrong hashes", header},
        {"magics one byte apart", magic + "x"},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string contents;
        // A mebibyte of the 8-byte magic alone makes 131072 false starts.
        while (contents.size() < (1u << 20))
            contents += c.unit;
        // The real set comes last, so the loader must get through all the false starts to find it.
        contents += Parts().Build();
        WriteFile(dir / "x.par2", contents);
        CountingFileSystem fs;
        RecoverySet set;
        ASSERT_FALSE(LoadRecoverySet({dir / "x.par2"}, set, &fs));
        EXPECT_EQ(set.files.size(), 1u);
        // Twice the size leaves room for some overlap between reads, but not for a new window at
        // each start.
        EXPECT_LT(fs.bytesRead, 2 * contents.size());
    }
}

// A real set of many small packets is read about once too.
class ReaderCostTest : public RecoveryFixture {};

TEST_F(ReaderCostTest, ManyPacketsAreReadOnce) {
    MakePieces(400 * 512, 512, 21);
    CreateRequest request;
    request.inputs = pieces;
    request.base = Base();
    request.blockSize = 512;
    request.recoveryBlocks = 40;
    ASSERT_FALSE(CreateRecoveryFiles(request));
    const std::vector<std::string> files = RecoveryFilesBeside(Base() + ".par2");
    std::uint64_t total = 0;
    for (const std::string& f : files)
        total += ReadFile(f).size();
    CountingFileSystem fs;
    RecoverySet set;
    ASSERT_FALSE(LoadRecoverySet(files, set, &fs));
    // All forty blocks must be found, so a low byte count cannot come from skipping packets.
    EXPECT_EQ(set.recovery.size(), 40u);
    EXPECT_LT(fs.bytesRead, 2 * total);
}

// Random damage to real recovery files: never a crash or a hang, and a repair
// that says it succeeded leaves the pieces as they were made.
class RecoveryFuzzTest : public RecoveryFixture {};

TEST_F(RecoveryFuzzTest, RandomMutationsOfRecoveryFiles) {
    MakePieces(6 * 700 + 50, 700, 17);
    CreateRequest request;
    request.inputs = pieces;
    request.base = Base();
    request.blockSize = 256;
    request.recoveryBlocks = 4;
    ASSERT_FALSE(CreateRecoveryFiles(request));
    const std::string index = ReadFile(Base() + ".par2");
    const std::string volume = ReadFile(Base() + ".vol1+2.par2");
    std::mt19937_64 random(1234);
    // Time, not a round count, ends the loop, so a faster machine tries more mutations from the
    // same fixed seed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        std::string a = index, b = volume;
        // Only one of the two files is damaged in a round; the other is written back whole.
        std::string& target = random() % 2 ? a : b;
        const int edits = 1 + static_cast<int>(random() % 8);
        // Truncating or erasing can empty the target, and the modulo below would then divide by
        // zero.
        for (int e = 0; e < edits && !target.empty(); ++e) {
            const std::size_t at = random() % target.size();
            switch (random() % 5) {
            case 0:
                // The mask is 1 to 255, never 0, so the byte does change.
                target[at] ^= static_cast<char>(1 + random() % 255);
                break;
            case 1:
                target.resize(at);
                break;
            case 2:
                // Inserting one to nine bytes shifts everything behind it, often off a multiple of
                // four.
                target.insert(at, std::string(1 + random() % 9, static_cast<char>(random())));
                break;
            case 3: // a length field with a wild value
                // The offset is rounded down to a multiple of 4, so the 8 bytes written stay
                // inside: at 13 they cover 12 to 19. The random shift spreads the values over all
                // magnitudes, from tiny to near 2^64.
                if (at + 16 <= target.size())
                    pk::PutU64(reinterpret_cast<std::uint8_t*>(target.data()) +
                                   (at & ~std::size_t{3}),
                               random() >> (random() % 64));
                break;
            default:
                // The count may run past the end; erase then stops at the end of the string.
                target.erase(at, random() % 70);
                break;
            }
        }
        WriteFile(dir / "m.par2", a);
        WriteFile(dir / "m.vol01+02.par2", b);
        RecoverySet set;
        // Refusing a damaged set is a good outcome, so the round ends there.
        if (LoadRecoverySet({dir / "m.par2", dir / "m.vol01+02.par2"}, set))
            continue;
        SetCheck check;
        // Whatever loads must also be checkable, however odd its contents.
        ASSERT_FALSE(CheckFiles(set, dir.Path(), check));
        // The pieces on disk are undamaged, so a rebuild is reached only where the set disagrees
        // with them and still has enough blocks.
        if (check.AllIntact() || !check.Repairable())
            continue;
        std::string out;
        // The rebuilt bytes go to a string and not over a piece. Success and failure are both
        // accepted here.
        const Error e =
            RebuildFile(set, check, dir.Path(), 0, [&](const std::uint8_t* d, std::size_t n) {
                out.append(reinterpret_cast<const char*>(d), n);
                return true;
            });
        (void)e;
    }
    // After all the rounds the pieces on disk must still be the bytes they were made with.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        ASSERT_EQ(ReadFile(pieces[i]), originals[i]);
    GTEST_LOG_(INFO) << rounds << " mutated sets read";
}

} // namespace
