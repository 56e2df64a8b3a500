/*
 * Takes sets of pieces through the engine's whole cycle: create recovery files, damage the folder,
 * load and check, repair, compare with the originals. The fixture's Create stores the names of the
 * files written, and LoadAndCheck fills the set and check that RepairFiles and RebuildFile then
 * work from. Damage has to come after Create, since the recovery data must describe the undamaged
 * pieces. Other tests cover the refusals: too few recovery blocks, a sink that stops, a cancel and
 * bad requests, with the folder's contents checked after the first three.
 */
#include "RecoveryFixture.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;
using namespace zarvok::recovery;

namespace {

class RecoveryRoundTripTest : public RecoveryFixture {
protected:
    // Block size 0 leaves the choice to the engine, which takes the size of the largest piece,
    // rounded up to a multiple of 4. ASSERT leaves this helper alone, not the calling test.
    void Create(std::uint32_t recovery, std::uint64_t blockSize = 0,
                std::size_t budget = kMemoryBudget) {
        CreateRequest request;
        request.inputs = pieces;
        request.base = Base();
        request.blockSize = blockSize;
        request.recoveryBlocks = recovery;
        request.memoryBudget = budget;
        CreateResult result;
        const Error e = CreateRecoveryFiles(request, &result);
        ASSERT_FALSE(e) << ErrorCodeName(e.code) << " " << e.file;
        written = result.written;
    }
    void ExpectPiecesAsMade() {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            ASSERT_EQ(ReadFile(pieces[i]), originals[i]) << pieces[i];
    }
    std::vector<std::string> written;
};

// One kind of damage and the state it should give. expected follows piece order, not the set's
// order, and covers four pieces; the short fifth one is not damaged.
struct Damage {
    const char* name;
    std::function<void(const std::vector<std::string>&)> apply;
    std::vector<FileState> expected; // of pieces 1..4 (index 0..3)
};

const std::vector<Damage> kDamages = {
    {"deleted",
     [](auto& p) { std::remove(p[1].c_str()); },
     {FileState::Intact, FileState::Missing, FileState::Intact, FileState::Intact}},
    {"truncated",
     [](auto& p) { TruncateFile(p[2], 1000); },
     {FileState::Intact, FileState::Intact, FileState::Damaged, FileState::Intact}},
    {"flipped",
     [](auto& p) { FlipByte(p[0], 777); },
     {FileState::Damaged, FileState::Intact, FileState::Intact, FileState::Intact}},
    {"all three",
     [](auto& p) {
         // The costliest entry. With 4096-byte blocks it loses three; with 1024-byte blocks it
         // loses nine: four of the deleted piece, four of the one cut to 1000 bytes, where not
         // even the first block is whole, and one for the flip.
         std::remove(p[1].c_str());
         TruncateFile(p[2], 1000);
         FlipByte(p[0], 777);
     },
     {FileState::Damaged, FileState::Missing, FileState::Damaged, FileState::Intact}},
    {"longer",
     [](auto& p) { WriteFile(p[3], ReadFile(p[3]) + "tail"); },
     {FileState::Intact, FileState::Intact, FileState::Intact, FileState::Damaged}},
};

TEST_F(RecoveryRoundTripTest, WritesIndexAndDoublingVolumes) {
    MakePieces(10 * 4000 + 123, 4000);
    // Seven blocks split into 1, 2 and 4. A volume's name gives its first exponent and its count,
    // so vol3+4 holds exponents 3 to 6.
    Create(7);
    const std::vector<std::string> names = {Base() + ".par2", Base() + ".vol0+1.par2",
                                            Base() + ".vol1+2.par2", Base() + ".vol3+4.par2"};
    EXPECT_EQ(written, names);
    RecoverySet set;
    SetCheck check;
    ASSERT_FALSE(LoadAndCheck(set, check));
    EXPECT_EQ(set.blockSize, 4000u);
    // One block for each of the ten full pieces and one for the 123-byte tail.
    EXPECT_EQ(set.totalBlocks, 11u);
    EXPECT_EQ(set.recovery.size(), 7u);
    EXPECT_TRUE(check.AllIntact());
    EXPECT_EQ(check.blocksNeeded, 0u);
    EXPECT_EQ(set.creator, "Zarvok");
    // 40 splits into 1, 2, 4, 8 and 16, which make 31, and a rest of 9, written 09 beside the
    // two-digit 16. 19 splits into 1, 2, 4 and 8, which make 15, and a rest of 4 that stays one
    // digit.
    EXPECT_EQ(VolumeNames("b", 40).back().name, "b.vol31+09.par2");
    EXPECT_EQ(VolumeNames("b", 19).back().name, "b.vol15+4.par2");
}

TEST_F(RecoveryRoundTripTest, RepairsEachKindOfDamage) {
    for (std::uint64_t blockSize : {std::uint64_t{0}, std::uint64_t{1024}}) {
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(damage.name) + " block " + std::to_string(blockSize));
            MakePieces(4 * 4096 + 100, 4096, 99);
            // Enough for the worst entry of kDamages at either size: three blocks of a whole
            // piece, or nine of 1024 bytes.
            Create(blockSize ? 12 : 3, blockSize);
            damage.apply(pieces);
            RecoverySet set;
            SetCheck check;
            ASSERT_FALSE(LoadAndCheck(set, check));
            for (std::size_t i = 0; i < damage.expected.size(); ++i)
                EXPECT_EQ(CheckOf(check, pieces[i]).status, damage.expected[i]) << i;
            EXPECT_TRUE(check.Repairable());
            RepairResult result;
            const Error e = RepairFiles(set, check, dir.Path(), &result);
            ASSERT_FALSE(e) << ErrorCodeName(e.code) << " " << e.file;
            ExpectPiecesAsMade();
            // The files are read again from disk, so the repair is judged by a new check and not
            // by the old one.
            ASSERT_FALSE(LoadAndCheck(set, check));
            EXPECT_TRUE(check.AllIntact());
        }
    }
}

TEST_F(RecoveryRoundTripTest, ManyPassesGiveTheSameFiles) {
    MakePieces(6 * 8192, 8192, 5);
    // The 4096-byte budget is shared by four recovery blocks, so an 8192-byte block takes eight
    // passes.
    Create(4, 0, 4096); // 1 KiB of each block per pass
    std::remove(pieces[0].c_str());
    std::remove(pieces[4].c_str());
    // Offset 8000 falls in the last of the eight 1 KiB parts, so the data made in the final pass
    // counts too.
    FlipByte(pieces[2], 8000);
    RecoverySet set;
    SetCheck check;
    ASSERT_FALSE(LoadAndCheck(set, check));
    EXPECT_EQ(check.blocksNeeded, 3u);
    ASSERT_FALSE(RepairFiles(set, check, dir.Path()));
    ExpectPiecesAsMade();
}

TEST_F(RecoveryRoundTripTest, NotEnoughRecoveryChangesNothing) {
    MakePieces(6 * 1000, 1000);
    // Two recovery blocks against three damaged pieces of one block each.
    Create(2);
    std::remove(pieces[0].c_str());
    std::remove(pieces[1].c_str());
    FlipByte(pieces[2], 10);
    const std::string damaged = ReadFile(pieces[2]);
    RecoverySet set;
    SetCheck check;
    ASSERT_FALSE(LoadAndCheck(set, check));
    EXPECT_FALSE(check.Repairable());
    EXPECT_EQ(check.blocksNeeded, 3u);
    EXPECT_EQ(check.blocksAvailable, 2u);
    EXPECT_EQ(RepairFiles(set, check, dir.Path()).code, ErrorCode::NotEnoughRecovery);
    // Index 0 is the first file in the set's order, which need not be pieces[0].
    EXPECT_EQ(RebuildFile(set, check, dir.Path(), 0, [](auto, auto) { return true; }).code,
              ErrorCode::NotEnoughRecovery);
    EXPECT_FALSE(Exists(pieces[0]));
    EXPECT_EQ(ReadFile(pieces[2]), damaged);
    // Counting the entries also catches a temporary file left behind by the refused repair.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}),
              4 + 3 /* index, two volumes */);
}

TEST_F(RecoveryRoundTripTest, VolumesAloneWithoutIndex) {
    MakePieces(5 * 3000, 3000);
    Create(3);
    // The volumes must carry the description of the files themselves. LoadAndCheck still passes
    // the index's name, which now serves just to find the files beside it.
    std::remove((Base() + ".par2").c_str());
    std::remove(pieces[3].c_str());
    RecoverySet set;
    SetCheck check;
    ASSERT_FALSE(LoadAndCheck(set, check));
    EXPECT_EQ(CheckOf(check, pieces[3]).status, FileState::Missing);
    ASSERT_FALSE(RepairFiles(set, check, dir.Path()));
    ExpectPiecesAsMade();
}

TEST_F(RecoveryRoundTripTest, DamagedRecoveryPacketIsSkipped) {
    MakePieces(5 * 3000, 3000);
    Create(3);
    // The first recovery packet of vol01+02 (exponent 1): flip a byte of its data.
    FlipByte(Base() + ".vol1+2.par2", 68 + 100);
    // Two pieces are lost and exponents 0 and 2 are left, so the repair needs both of them.
    std::remove(pieces[1].c_str());
    std::remove(pieces[2].c_str());
    RecoverySet set;
    SetCheck check;
    ASSERT_FALSE(LoadAndCheck(set, check));
    EXPECT_GE(set.report.damagedPackets, 1u);
    ASSERT_EQ(set.recovery.size(), 2u);
    EXPECT_EQ(set.recovery[0].exponent, 0u);
    EXPECT_EQ(set.recovery[1].exponent, 2u);
    ASSERT_FALSE(RepairFiles(set, check, dir.Path()));
    ExpectPiecesAsMade();
}

// The packets of a volume are hashed side by side: one damaged anywhere in the
// run costs that packet alone.
TEST_F(RecoveryRoundTripTest, ADamagedPacketInARunCostsItAlone) {
    for (std::uint32_t damaged = 0; damaged < 4; ++damaged) {
        SCOPED_TRACE(damaged);
        MakePieces(8 * 3000, 3000, 40 + damaged);
        Create(7);
        // vol3+4 holds exponents 3 to 6, each packet 68 bytes of header and
        // exponent before its 3000 bytes.
        FlipByte(Base() + ".vol3+4.par2", damaged * 3068 + 68 + 100);
        // Six of the eight pieces go and six of the seven recovery blocks remain, so dropping one
        // more packet would make the repair fail.
        for (int n : {1, 2, 4, 5, 7, 8})
            std::remove(pieces[static_cast<std::size_t>(n - 1)].c_str());
        RecoverySet set;
        SetCheck check;
        ASSERT_FALSE(LoadAndCheck(set, check));
        EXPECT_EQ(set.report.damagedPackets, 1u);
        std::vector<std::uint32_t> exponents;
        for (const RecoverySlice& slice : set.recovery)
            exponents.push_back(slice.exponent);
        std::vector<std::uint32_t> expected;
        // For damaged = 1 this gives 0, 1, 2, 3, 5, 6. The comparison is ordered, so the slices
        // have to come sorted by exponent.
        for (std::uint32_t e = 0; e < 7; ++e)
            if (e != 3 + damaged)
                expected.push_back(e);
        EXPECT_EQ(exponents, expected);
        ASSERT_FALSE(RepairFiles(set, check, dir.Path()));
        ExpectPiecesAsMade();
    }
}

TEST_F(RecoveryRoundTripTest, RebuildFileFeedsTheSinkAndTouchesNothing) {
    // The sixth piece has 17 bytes in a 3000-byte block. Its rebuilt bytes must end at 17, without
    // the block's padding.
    MakePieces(5 * 3000 + 17, 3000);
    Create(2);
    std::remove(pieces[1].c_str());
    FlipByte(pieces[5], 3);
    const std::string flipped = ReadFile(pieces[5]);
    RecoverySet set;
    SetCheck check;
    ASSERT_FALSE(LoadAndCheck(set, check));
    // Intact files are rebuilt as well: the sink gets their bytes just as it gets those of missing
    // ones.
    for (std::size_t f = 0; f < set.files.size(); ++f) {
        std::string bytes;
        const Error e =
            RebuildFile(set, check, dir.Path(), f, [&](const std::uint8_t* d, std::size_t n) {
                bytes.append(reinterpret_cast<const char*>(d), n);
                return true;
            });
        ASSERT_FALSE(e) << ErrorCodeName(e.code);
        const auto piece =
            std::find(pieces.begin(), pieces.end(), dir / set.files[f].description.name);
        EXPECT_EQ(bytes, originals[static_cast<std::size_t>(piece - pieces.begin())]);
    }
    EXPECT_FALSE(Exists(pieces[1]));
    EXPECT_EQ(ReadFile(pieces[5]), flipped);
}

TEST_F(RecoveryRoundTripTest, SinkRefusalAndCancelStopWithTheirCodes) {
    MakePieces(4 * 3000, 3000);
    Create(1);
    std::remove(pieces[0].c_str());
    RecoverySet set;
    SetCheck check;
    ASSERT_FALSE(LoadAndCheck(set, check));
    // One lost block and one recovery block: the set is repairable, so the code comes from the
    // sink's false and not from a shortage.
    EXPECT_EQ(RebuildFile(set, check, dir.Path(), 0, [](auto, auto) { return false; }).code,
              ErrorCode::SinkFailed);
    Progress stop;
    stop.cancelled = [] { return true; };
    EXPECT_EQ(RepairFiles(set, check, dir.Path(), nullptr, stop).code, ErrorCode::Cancelled);
    EXPECT_FALSE(Exists(pieces[0]));
    // Three pieces, the index and one volume: the cancelled repair left no partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3 + 2);
}

TEST_F(RecoveryRoundTripTest, CreateRefusesBadRequests) {
    MakePieces(3 * 100, 100);
    struct Case {
        std::vector<std::string> inputs;
        std::uint64_t blockSize;
        std::uint32_t recovery;
        ErrorCode expected;
    };
    // The refused requests each differ from a plain one in one respect, such as a block size of 6,
    // which is no multiple of 4. The last entry is that plain request and succeeds, so the
    // refusals come from the changed field.
    const std::vector<Case> cases = {
        {{}, 0, 1, ErrorCode::NoInputFiles},
        {{pieces[0], pieces[0]}, 0, 1, ErrorCode::DuplicateName},
        {{pieces[0]}, 6, 1, ErrorCode::BadBlockSize},
        {{pieces[0]}, 0, 65536, ErrorCode::TooManyRecoveryBlocks},
        {{pieces[0], dir / "none"}, 0, 1, ErrorCode::OpenFailed},
        {{dir.Path()}, 0, 1, ErrorCode::NotRegularFile},
        {{pieces[0]}, 0, 1, ErrorCode::None},
    };
    for (const Case& c : cases) {
        CreateRequest request;
        request.inputs = c.inputs;
        request.base = Base();
        request.blockSize = c.blockSize;
        request.recoveryBlocks = c.recovery;
        EXPECT_EQ(CreateRecoveryFiles(request).code, c.expected) << ErrorCodeName(c.expected);
    }
    // The largest size is taken as it is when it divides by 4, and 1457153 is rounded up to
    // 1457156. A block belongs to one file, so 32769 files need at least 32769 blocks, one above
    // the format's limit of 32768; 0 reports that no size fits.
    EXPECT_EQ(ChooseBlockSize({1457152, 1457152, 100}), 1457152u);
    EXPECT_EQ(ChooseBlockSize({1457153}), 1457156u);
    EXPECT_EQ(ChooseBlockSize(std::vector<std::uint64_t>(32769, 10)), 0u);
}

} // namespace
