/*
 * Runs the par2 program against the engine in both directions: par2 verifies and repairs with
 * recovery files the engine made, and the engine repairs with files par2 made. MakePieces fills
 * the folder and keeps the original bytes, a test damages some pieces, and one side repairs them
 * before the contents are compared. The last test loses one block more than par2's files can
 * replace and expects the pieces to stay as they were.
 */
#include "RecoveryFixture.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace zarvok;
using namespace zarvok::test;
using namespace zarvok::recovery;

namespace {

class Par2InteropTest : public RecoveryFixture {
protected:
    // A skip raised in SetUp keeps the test body from running, so the tests need no check of their
    // own.
    void SetUp() override {
        if (!HavePar2())
            GTEST_SKIP() << "par2 is not installed (scripts/install-deps --test)";
    }
    void CreateOurs(std::uint32_t recovery) {
        CreateRequest request;
        request.inputs = pieces;
        request.base = Base();
        request.recoveryBlocks = recovery;
        const Error e = CreateRecoveryFiles(request);
        ASSERT_FALSE(e) << ErrorCodeName(e.code) << " " << e.file;
    }
    // Gives " 'data.bin.001' 'data.bin.002'" and so on. The leading space lets it follow the other
    // arguments directly, and bare names are enough because RunPar2 changes into the folder.
    std::string PieceNames() const {
        std::string names;
        for (const auto& p : pieces)
            names += " '" + p.substr(p.rfind('/') + 1) + "'";
        return names;
    }
    void ExpectPiecesAsMade() {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            ASSERT_EQ(ReadFile(pieces[i]), originals[i]) << pieces[i];
    }
};

TEST_F(Par2InteropTest, Par2VerifiesOurFiles) {
    MakePieces(20 * 5000 + 321, 5000);
    CreateOurs(5);
    EXPECT_EQ(RunPar2(dir.Path(), "verify data.bin.par2"), 0) << ReadFile(dir / "par2.log");
    // Only the volumes, no index.
    std::remove((Base() + ".par2").c_str());
    // This volume exists because five recovery blocks split into 1, 2 and 2; the name depends on
    // the count given to CreateOurs.
    EXPECT_EQ(RunPar2(dir.Path(), "verify data.bin.vol1+2.par2"), 0) << ReadFile(dir / "par2.log");
}

TEST_F(Par2InteropTest, Par2RepairsFromOurFiles) {
    MakePieces(20 * 5000 + 321, 5000);
    CreateOurs(4);
    std::remove(pieces[3].c_str());
    // Offset 4999 is the last byte of a 5000-byte piece, and pieces[20] below is the 321-byte
    // tail.
    FlipByte(pieces[7], 4999);
    TruncateFile(pieces[20], 10);
    EXPECT_EQ(RunPar2(dir.Path(), "repair data.bin.par2"), 0) << ReadFile(dir / "par2.log");
    ExpectPiecesAsMade();
}

struct Loss {
    const char* name;
    std::vector<int> deleted, truncated, flipped; // piece indexes
};

// par2 chooses a block smaller than a piece: a piece is several blocks.
TEST_F(Par2InteropTest, WeRepairWhatPar2Made) {
    // The mixed case loses ten of par2's 2048-byte blocks, within the 20 made: five of the deleted
    // piece, four of the one cut to 3000 bytes, which keeps its first block, and one for the
    // flipped byte.
    const std::vector<Loss> losses = {
        {"deleted", {2}, {}, {}},
        {"truncated", {}, {5}, {}},
        {"flipped", {}, {}, {0}},
        {"mixed", {9}, {1}, {4}},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        MakePieces(12 * 10000 + 555, 10000, 31);
        ASSERT_EQ(RunPar2(dir.Path(), "create -q -s2048 -r20 data.bin.par2" + PieceNames()), 0)
            << ReadFile(dir / "par2.log");
        for (int i : loss.deleted)
            std::remove(pieces[i].c_str());
        for (int i : loss.truncated)
            TruncateFile(pieces[i], 3000);
        for (int i : loss.flipped)
            FlipByte(pieces[i], 6000);
        RecoverySet set;
        SetCheck check;
        ASSERT_FALSE(LoadAndCheck(set, check));
        EXPECT_EQ(set.blockSize, 2048u);
        EXPECT_TRUE(check.Repairable()) << check.blocksNeeded << " > " << check.blocksAvailable;
        // A join's view first: the files as they should be, nothing written.
        for (int i : loss.deleted) {
            // Looks up the piece's place in the set by name, as the two orders differ. The loop
            // has no end test: the piece must be in the set.
            std::size_t f = 0;
            while (dir / set.files[f].description.name != pieces[i])
                ++f;
            std::string bytes;
            ASSERT_FALSE(
                RebuildFile(set, check, dir.Path(), f, [&](const std::uint8_t* d, std::size_t n) {
                    bytes.append(reinterpret_cast<const char*>(d), n);
                    return true;
                }));
            EXPECT_EQ(bytes, originals[i]);
            EXPECT_FALSE(Exists(pieces[i]));
        }
        const Error e = RepairFiles(set, check, dir.Path());
        ASSERT_FALSE(e) << ErrorCodeName(e.code) << " " << e.file;
        ExpectPiecesAsMade();
        EXPECT_EQ(RunPar2(dir.Path(), "verify data.bin.par2"), 0);
        // The rounds share the folder, so these files must go before par2 creates the next set
        // under the same names.
        std::system(("rm -f '" + dir.Path() + "'/*.par2").c_str());
    }
}

TEST_F(Par2InteropTest, TooMuchLostForPar2FilesReportsTheShortfall) {
    MakePieces(8 * 8192, 8192, 4);
    ASSERT_EQ(RunPar2(dir.Path(), "create -q -s4096 -c3 data.bin.par2" + PieceNames()), 0);
    std::remove(pieces[0].c_str()); // 2 blocks
    FlipByte(pieces[1], 10);        // 1 block
    // With 4096-byte blocks offset 5000 is in the second block, while offset 10 above is in the
    // first.
    FlipByte(pieces[2], 5000);      // 1 block
    const std::string before = ReadFile(pieces[1]);
    RecoverySet set;
    SetCheck check;
    ASSERT_FALSE(LoadAndCheck(set, check));
    EXPECT_EQ(check.blocksNeeded, 4u);
    EXPECT_EQ(check.blocksAvailable, 3u);
    EXPECT_EQ(RepairFiles(set, check, dir.Path()).code, ErrorCode::NotEnoughRecovery);
    EXPECT_EQ(ReadFile(pieces[1]), before);
    EXPECT_FALSE(Exists(pieces[0]));
}

} // namespace
